// The texts the JPEG XL reader and writer show.
#pragma once

inline constexpr const char* JxlCantOpen = "Can't open '%s'";
inline constexpr const char* JxlNotJxl = "'%s' is not a JPEG XL file";
inline constexpr const char* JxlInvalid = "Invalid or unsupported JPEG XL file";
// The file ends before the picture does: Yes keeps what was decoded (the rest white).
inline constexpr const char* JxlPrematureEnd = "Premature end of JPEG XL file";

inline constexpr const char* JxlCantEncode = "Can't encode the JPEG XL image";
inline constexpr const char* JxlCantCreate = "Can't create '%s'";
inline constexpr const char* JxlWriteError = "Output file write error";
