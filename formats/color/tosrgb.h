// A picture's pixels converted to sRGB, for files that other programs show as sRGB.
#pragma once

struct ImageRecord;

// Converts the record's pixels (an 8-bit picture's colors) from the picture's
// profile to sRGB, perceptual intent with black-point compensation, and makes its
// metadata say sRGB: the profile and PNG's gAMA and cHRM go, an sRGB mark stays
// (a PNG file then has its sRGB chunk, a JPEG file lcms2's sRGB profile). A picture
// already sRGB only gets the mark. False when its profile cannot be used for its
// pixels (unreadable, or not RGB or gray): they stay as they are, taken as sRGB.
bool ConvertToSrgb(ImageRecord& image);
