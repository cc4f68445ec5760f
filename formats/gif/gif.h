// GIF files: the first image of 87a and 89a files is read; stills are written as 87a
// files, animations as 89a.
#pragma once
#include <string>

#include "formats/animation/animation.h"
#include "formats/codec.h"

// The first image as an 8-bit bottom-up picture with the file's colors.
ReadResult ReadGIF(const ImageSource& source, const ReadOptions& options, CodecReport& report);
// The image as a GIF 87a file; a 24-bit image is reduced to the color cube's colors,
// which the result gives back (ColorsChanged) once they are chosen, even when the
// save then fails or is cancelled.
WriteResult WriteGIF(const ImageRecord& image, const WriteOptions& options, const std::string& path,
                     CodecReport& report);
// Every frame of an animation as a GIF 89a file, with its delay (rounded to
// hundredths of a second) and the number of plays.
WriteResult WriteGIFAnimation(AnimationSource& frames, const WriteOptions& options, const std::string& path,
                              CodecReport& report);
