// The EXIF block (a little TIFF file: a header and chains of tag directories) as
// far as the program needs it: checking that every directory and value lies inside
// the block, the orientation tag, and the block as a saved file should carry it.
// Every function reads only inside the block; a block that fails the check is left
// alone by the others.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "image/metadata.h"
#include "platform/win/types.h"

// Whether every directory the block links (IFD0 and its chain, the EXIF, GPS and
// interoperability directories) and every value of theirs lies inside it, with no
// directory reached twice.
bool ExifSound(const std::vector<std::uint8_t>& exif);

// The orientation tag of IFD0, 1 to 8; 0 when there is none or it is out of range.
int ExifOrientation(const std::vector<std::uint8_t>& exif);
// Sets the orientation tag where the block has one; false when it has none.
bool SetExifOrientation(std::vector<std::uint8_t>& exif, int orientation);
// The orientation a picture is stored in, 1 to 8 (0: none recorded): the format's
// own tag where it has one, else the EXIF block's.
int PictureOrientation(const PictureMetadata& m);
// The picture was turned upright: every orientation the metadata records says 1.
void MarkUpright(PictureMetadata& m);

// The block for a saved picture of width x height pixels: the thumbnail and its
// directory (IFD1 and what follows it) dropped, so that no other program shows the
// old picture, and the size tags (PixelXDimension, PixelYDimension, ImageWidth,
// ImageLength, where present) saying the saved size. Empty for an unsound block.
std::vector<std::uint8_t> ExifForSave(const std::vector<std::uint8_t>& exif, LONG width, LONG height);

// The fields a user looks for, as text; empty where the block has none.
struct ExifSummary {
  std::string Camera;     // make and model
  std::string Lens;       // lens model (or make)
  std::string Exposure;   // exposure time, f-number, ISO, focal length
  std::string DateTaken;  // DateTimeOriginal, else DateTime, as written
  std::string Position;   // GPS latitude and longitude in degrees, "48.858370 N, 2.294481 E"
};
// All empty for an unsound block.
ExifSummary SummarizeExif(const std::vector<std::uint8_t>& exif);
