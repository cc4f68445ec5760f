// The output names of a batch. The converter makes every path absolute first (the
// program changes its working directory to every file it opens): AbsolutePath and the
// other helpers of platform/win/paths.h.
#pragma once
#include <string>

#include "platform/win/paths.h"

namespace cli {

// The same base name with the new extension (given without its dot), in the
// directory dir when it is not empty, else beside the path.
std::string ReplaceExtension(const std::string& path, const std::string& extension, const std::string& dir);

}  // namespace cli
