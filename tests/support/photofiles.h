// The photo files of the metadata and orientation tests, made and read back by
// tests/support/photofiles.py (Pillow and exiftool, the independent readers).
#pragma once
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fixture.h"

namespace photofiles {

struct ScriptResult {
  int status = -1;
  std::string out;  // what it printed: the differences found
};

// Runs photofiles.py with these arguments (each quoted for the shell).
inline ScriptResult Script(const std::vector<std::string>& args) {
  std::string command = "/usr/bin/python3 '" + ProjectRoot() + "/tests/support/photofiles.py'";
  for (const std::string& a : args) command += " '" + a + "'";
  command += " 2>&1";
  ScriptResult r;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.out.append(buffer, got);
  const int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The RGB pixels an oracle file holds ("W H\n", then the rows from the top).
struct Pixels {
  int Width = 0, Height = 0;
  std::vector<unsigned char> Rgb;
};
inline Pixels ReadPixels(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Pixels p;
  in >> p.Width >> p.Height;
  in.get();
  p.Rgb.assign(std::istreambuf_iterator<char>(in), {});
  return p;
}

}  // namespace photofiles
