// FNV-1a, 64 bits: the hash the format tests compare pixels and files by.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/win/types.h"

inline std::uint64_t Fnv1a64(const BYTE* data, std::size_t size) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (std::size_t i = 0; i < size; ++i) {
    h ^= data[i];
    h *= 0x100000001B3ull;
  }
  return h;
}
