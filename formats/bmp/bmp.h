// Windows and OS/2 bitmap files.
#pragma once
#include <string>

#include "formats/codec.h"

enum BmpForm : int { BmpWindowsForm = 0, BmpOs2Form = 1 };

ReadResult ReadBMP(const ImageSource& source, const ReadOptions& options, CodecReport& report);
// A call that names no form writes the Windows one; BmpOs2Form has to be asked for explicitly.
WriteResult WriteBMP(const ImageRecord& image, const WriteOptions& options, const std::string& path,
                     CodecReport& report, BmpForm form = BmpWindowsForm);
