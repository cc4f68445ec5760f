// JPEG XL files through libjxl: read (the first frame, 8 bits a sample, alpha over
// white, the codestream's orientation applied by the library) and written, lossy at a
// distance from the quality option JxlQuality or lossless at 100.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/codec.h"

ReadResult ReadJXL(const ImageSource& source, const ReadOptions& options, CodecReport& report);
WriteResult WriteJXL(const ImageRecord& image, const WriteOptions& options, const std::string& path,
                     CodecReport& report);

// The butteraugli distance of a quality, as the format's own encoder maps its quality
// option: 100 is lossless (0), 30 and above 0.1 + (100 - q) * 0.09, below 30
// 6.4 + 2.5^((30 - q) / 5) / 6.25, at most the library's 25.
float JxlDistanceOfQuality(int quality);

// A bare codestream (FF 0A) or the container's signature box.
enum class JxlHead { None, Yes, TooShort };
JxlHead JxlHeadOf(const std::uint8_t* head, std::size_t size);
