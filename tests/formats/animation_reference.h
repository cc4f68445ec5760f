// The frames Pillow composites for an animation, as the make_reference.py scripts
// beside the fixtures write them: one line per file, "name frames loop" and then
// "delay:hash" per frame, the hash FNV-1a 64 of the RGBA screen with every fully
// transparent pixel written as four zero bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fnv1a.h"
#include "formats/animation/animation.h"

namespace animtest {

// The screen's hash with every fully transparent pixel as four zero bytes.
inline std::uint64_t ScreenHash(const AnimationSource& a) {
  const std::size_t bytes = static_cast<std::size_t>(a.Width()) * static_cast<std::size_t>(a.Height()) * 4;
  std::vector<BYTE> clean(a.Screen(), a.Screen() + bytes);
  for (std::size_t p = 0; p < bytes; p += 4)
    if (clean[p + 3] == 0) clean[p] = clean[p + 1] = clean[p + 2] = 0;
  return Fnv1a64(clean.data(), bytes);
}

struct Expected {
  std::string Name;
  int Frames = 0;
  std::string Loop;  // as the file's line gives it ("-": none)
  std::vector<int> Delays;
  std::vector<std::uint64_t> Hashes;
};

inline std::vector<Expected> ReadReference(const std::string& path) {
  std::vector<Expected> all;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Expected e;
    std::string frame;
    fields >> e.Name >> e.Frames >> e.Loop;
    while (fields >> frame) {
      const auto colon = frame.find(':');
      e.Delays.push_back(std::stoi(frame.substr(0, colon)));
      e.Hashes.push_back(std::stoull(frame.substr(colon + 1), nullptr, 16));
    }
    all.push_back(e);
  }
  return all;
}

}  // namespace animtest
