// 5-bit to 8-bit component expansion of 16-bit Targa pixels: v becomes v * 255 / 31.
#pragma once
#include <array>

#include "platform/win/types.h"

inline constexpr std::array<BYTE, 32> TargaExpand5 = [] {
  std::array<BYTE, 32> table{};
  for (int v = 0; v < 32; ++v) table[v] = static_cast<BYTE>(v * 255 / 31);
  return table;
}();
