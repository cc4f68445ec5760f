// PNG files.
#pragma once
#include <string>

#include "formats/animation/animation.h"
#include "formats/codec.h"

ReadResult ReadPNG(const ImageSource& source, const ReadOptions& options, CodecReport& report);
WriteResult WritePNG(const ImageRecord& image, const WriteOptions& options, const std::string& path,
                     CodecReport& report);
// The frames of an animated PNG (acTL, fcTL, fdAT); empty for a still or a file that
// cannot be played. Each frame is decoded when it is composited.
std::unique_ptr<AnimationSource> OpenPngAnimation(const ImageSource& source, CodecReport& report);
// Every frame of an animation as an APNG file (8-bit RGBA), with its delay and the
// number of plays.
WriteResult WritePNGAnimation(AnimationSource& frames, const WriteOptions& options, const std::string& path,
                              CodecReport& report);
