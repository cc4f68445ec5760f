// The texts the TIFF reader and writer show.
#pragma once

inline constexpr const char* TiffCantOpen = "Can't open '%s'";
inline constexpr const char* TiffNotTiff = "'%s' is not a TIFF file";
// libtiff's own words follow these.
inline constexpr const char* TiffInvalid = "Invalid or unsupported TIFF file: %s";
// A strip or tile that cannot be read: Yes keeps the rows read up to there.
inline constexpr const char* TiffDamaged = "Damaged TIFF image: %s";

inline constexpr const char* TiffCantCreate = "Can't create '%s'";
inline constexpr const char* TiffWriteError = "Output file write error";
