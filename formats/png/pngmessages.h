// The texts the PNG reader and writer show.
#pragma once

inline constexpr const char* PngCantOpen = "Can't open '%s'";
inline constexpr const char* PngNotPng = "'%s' is not a PNG file";
inline constexpr const char* PngInvalid = "Invalid or unsupported PNG file";
inline constexpr const char* PngPrematureEof = "Premature EOF in PNG file";
inline constexpr const char* PngBadChecksum = "Checksum error in PNG file";
inline constexpr const char* PngNoPalette = "Missing palette in PNG file";
inline constexpr const char* PngNoImageData = "No image data in PNG file";
inline constexpr const char* PngTooLarge = "Image too large: %ld x %ld pixels";
// Warnings about the image data: Yes keeps what was decoded up to there.
inline constexpr const char* PngPrematureEnd = "Premature end of PNG image";
inline constexpr const char* PngCorruptData = "Corrupt data in PNG file";
// The image data is inflated on a thread of its own, which the system may refuse.
inline constexpr const char* PngNoThread = "Can't start a thread to read the PNG image";

inline constexpr const char* PngCantCreate = "Can't create '%s'";
inline constexpr const char* PngWriteError = "Output file write error";
inline constexpr const char* PngNoMemory = "Not enough memory";
