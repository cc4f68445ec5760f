// The texts the BMP reader shows; %s is the path.
#pragma once

namespace bmp {

inline constexpr const char* CantOpen = "Can't open: '%s'.";
inline constexpr const char* ShortFile = "Short file: '%s'.";
inline constexpr const char* NotBitmap = "Not a BITMAP file: '%s'.";
inline constexpr const char* Compressed = "Compressed BMPs not supported: '%s'.";
inline constexpr const char* BadBitCount = "Only 1, 4, 8 and 24 bit bitmaps supported: '%s'.";
inline constexpr const char* BadPlanes = "Number of planes not supported: '%s'.";
inline constexpr const char* BadHeader = "Not a Windows or OS/2 BMP file: '%s'.";
inline constexpr const char* CantSeek = "Can't seek to start of image: '%s'";
inline constexpr const char* BadSize = "Invalid image size in bitmap: '%s'.";
inline constexpr const char* BadMasks = "Invalid color masks in bitmap: '%s'.";
// Asked once, with the question whether to go on, when run-length data stops early.
inline constexpr const char* PrematureEnd = "Premature end of BMP image: '%s'.";

}  // namespace bmp
