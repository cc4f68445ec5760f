// Targa files: the reader returns the picture it read, the writer writes an image
// record; both tell their caller what happens through the report.
#pragma once
#include <string>

#include "formats/codec.h"

ReadResult ReadTarga(const ImageSource& source, const ReadOptions& options, CodecReport& report);
WriteResult WriteTarga(const ImageRecord& image, const WriteOptions& options, const std::string& path,
                       CodecReport& report);
