// TIFF files, through libtiff.
#pragma once
#include <string>

#include "formats/codec.h"

// ReadTIFF: the first page of a file of strips or tiles, in any of libtiff's
// compressions. Palette files of 1 to 8 bits and gray files of 1 to 16 bits become
// 8-bit pictures with their colors; RGB files of 8 or 16 bits, and every other kind
// (CMYK, YCbCr, Lab, separate planes) through libtiff's RGBA interface, 24-bit ones,
// or 8 bits through the color cube when "8-bit Bitmap" is on. 16-bit samples keep
// their high byte; alpha is composited over white. The rows stay in the file's
// order: the Orientation tag is kept in the metadata (turned upright after the read,
// as EXIF's orientation is), with the ICC profile and the XMP packet.
ReadResult ReadTIFF(const ImageSource& source, const ReadOptions& options, CodecReport& report);
// WriteTIFF: 8-bit pictures as palette files, 24-bit ones as RGB, compressed as
// TiffCompression says; upright (Orientation 1), with the profile and the XMP packet.
WriteResult WriteTIFF(const ImageRecord& image, const WriteOptions& options, const std::string& path,
                      CodecReport& report);

// WriteOptions::TiffCompression.
enum TiffCompressionCode : int { TiffCompressionNone = 0, TiffCompressionLzw = 1, TiffCompressionDeflate = 2 };
