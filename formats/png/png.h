// PNG files.
#pragma once
#include <string>

#include "formats/codec.h"

ReadResult ReadPNG(const ImageSource& source, const ReadOptions& options, CodecReport& report);
WriteResult WritePNG(const ImageRecord& image, const WriteOptions& options, const std::string& path,
                     CodecReport& report);
