// The view tests' fixture: Targa pictures whose pixels tell where they are, and a
// user's keys and drags on the window.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/input.h"
#include "tests/support/fixture.h"

namespace viewtest {

// An uncompressed 24-bit Targa file, top-down, pixel (x, y) blue x, green y, red 7.
inline std::vector<BYTE> TargaFile(int width, int height) {
  std::vector<BYTE> f(18, 0);
  f[2] = 2;
  f[12] = static_cast<BYTE>(width);
  f[13] = static_cast<BYTE>(width >> 8);
  f[14] = static_cast<BYTE>(height);
  f[15] = static_cast<BYTE>(height >> 8);
  f[16] = 24;
  f[17] = 0x20;  // top-down
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      f.push_back(static_cast<BYTE>(x));
      f.push_back(static_cast<BYTE>(y));
      f.push_back(7);
    }
  return f;
}

class ViewTest : public ProgramTest {
 protected:
  std::string MakePicture(const std::string& name, int width, int height) {
    const std::string path = TempPath(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    const std::vector<BYTE> bytes = TargaFile(width, height);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  void Open(const std::string& path) {
    ASSERT_TRUE(Window().OpenNamedFile(path.c_str())) << path;
    RunUntilIdle();
  }
  void Key(WPARAM key, bool control = false, bool shift = false) {
    win::input::KeyDown(Hwnd(), key, shift, control);
    RunUntilIdle();
  }
  // The blue and green of the picture's pixel: its x and y.
  std::pair<int, int> ImagePixel(LONG x, LONG y) {
    const TImageWindow& w = Window();
    const LONG stride = (w.Width * 3 + 3) & ~3;
    const BYTE* p = w.Bits + (w.Height - 1 - y) * stride + x * 3;
    return {p[0], p[1]};
  }
};

}  // namespace viewtest
