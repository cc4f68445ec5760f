// JPEG (JFIF) files through libjpeg.
#pragma once
#include <string>

#include "formats/codec.h"

// The source can be a file or bytes in memory, while writing goes to a path.
ReadResult ReadJPEG(const ImageSource& source, const ReadOptions& options, CodecReport& report);
WriteResult WriteJPEG(const ImageRecord& image, const WriteOptions& options, const std::string& path,
                      CodecReport& report);
