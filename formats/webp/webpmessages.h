// The texts the WebP reader and writer show.
#pragma once

inline constexpr const char* WebpCantOpen = "Can't open '%s'";
inline constexpr const char* WebpNotWebp = "'%s' is not a WebP file";
inline constexpr const char* WebpReadError = "Error reading WebP file";
// A damaged file: the decoder's verdict follows.
inline constexpr const char* WebpDamaged = "Damaged WebP file: %s";
// Warning about a cut file: Yes keeps the rows decoded up to there.
inline constexpr const char* WebpPrematureEnd = "Premature end of WebP image";

inline constexpr const char* WebpCantCreate = "Can't create '%s'";
inline constexpr const char* WebpWriteError = "Output file write error";
inline constexpr const char* WebpTooLargeToWrite =
    "WebP files hold at most %ld x %ld pixels; this picture is %ld x %ld";
inline constexpr const char* WebpEncodeError = "The WebP encoder failed: %s";
