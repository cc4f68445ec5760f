// The converter's help, version and usage texts.
#pragma once
#include <cstdio>
#include <string>

namespace cli {

constexpr const char* ProgramName = "paxim-convert";

void PrintHelp(std::FILE* out);
void PrintVersion(std::FILE* out);
// The error, the usage lines and where to find more.
void PrintUsageError(std::FILE* out, const std::string& error);

}  // namespace cli
