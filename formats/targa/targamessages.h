// The texts the Targa reader and writer show.
#pragma once

inline constexpr const char* TargaInvalid = "Invalid or unsupported Targa file";
inline constexpr const char* TargaShortHeader = "Unexpected end of file";
inline constexpr const char* TargaColormapTooLarge = "Colormap too large";
inline constexpr const char* TargaColormapFormat = "Unsupported Targa colormap format";
inline constexpr const char* TargaPrematureEof = "Premature EOF in Targa file";
inline constexpr const char* TargaHeaderWriteError = "Could not write Targa header";
inline constexpr const char* TargaWriteError = "Write error.";
// A Targa file holds at most 65535 x 65535 pixels.
inline constexpr const char* TargaTooLarge = "Image too large for a Targa file";
