// WebP files, through libwebp.
#pragma once
#include <string>

#include "formats/animation/animation.h"
#include "formats/codec.h"

// ReadWEBP: lossy, lossless and alpha files (alpha composited over white); an
// animated file gives its first frame as composited. True color, or 8 bits through
// the color cube when "8-bit Bitmap" is on. A cut file asks whether to keep the rows
// decoded. The EXIF block, ICC profile and XMP packet are kept; the EXIF orientation
// is applied after the read, not here.
ReadResult ReadWEBP(const ImageSource& source, const ReadOptions& options, CodecReport& report);
// The frames of an animated WebP file, composited by libwebp on its canvas; empty for
// a still or a file whose animation cannot be read.
std::unique_ptr<AnimationSource> OpenWebpAnimation(const ImageSource& source, CodecReport& report);
// WriteWEBP: lossy at WebpQuality, or lossless, with the encoder's effort WebpEffort;
// the picture's EXIF block, RGB profile and XMP packet in chunks of their own.
WriteResult WriteWEBP(const ImageRecord& image, const WriteOptions& options, const std::string& path,
                      CodecReport& report);
// Every frame of an animation as an animated WebP file, with the same settings, its
// delays and the number of plays.
WriteResult WriteWEBPAnimation(AnimationSource& frames, const WriteOptions& options, const std::string& path,
                               CodecReport& report);

// The largest side a WebP file holds.
inline constexpr LONG WebpMaxSide = 16383;
