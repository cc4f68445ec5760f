// AVIF and HEIC files through libheif: both are read (the primary image, 8 bits a
// sample from any depth, alpha over white, with the file's rotation and mirroring
// applied by the library); AVIF is written where the library has an AV1 encoder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/codec.h"

ReadResult ReadAVIF(const ImageSource& source, const ReadOptions& options, CodecReport& report);
ReadResult ReadHEIC(const ImageSource& source, const ReadOptions& options, CodecReport& report);
WriteResult WriteAVIF(const ImageRecord& image, const WriteOptions& options, const std::string& path,
                      CodecReport& report);
// Whether AVIF files can be written on this system (the library has an AV1 encoder).
bool AvifWritable();
