// Path helpers of the converter: absolute paths (the program changes its working
// directory to every file it opens, so every path is made absolute first), the
// extension of a name, and the output names of a batch.
#pragma once
#include <string>

namespace cli {

// The path made absolute against the working directory, lexically normalized.
std::string AbsolutePath(const std::string& path);
// The extension of the path's name without its dot; "" when it has none (a name's
// leading dot starts no extension).
std::string ExtensionOf(const std::string& path);
// The name of the path (after its last slash).
std::string NameOf(const std::string& path);
// The same base name with the new extension (given without its dot), in the
// directory dir when it is not empty, else beside the path.
std::string ReplaceExtension(const std::string& path, const std::string& extension, const std::string& dir);

}  // namespace cli
