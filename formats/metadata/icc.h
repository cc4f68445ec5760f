// ICC profiles as the program handles them: whole blocks, checked only as far as
// keeping and writing them needs.
#pragma once
#include <cstdint>
#include <vector>

// A profile's header is 128 bytes and starts with the profile's own size.
constexpr std::size_t IccHeaderBytes = 128;

// Whether the block is at least a profile header whose size field says the block's size.
bool IccProfileSound(const std::vector<std::uint8_t>& icc);
// Whether the profile describes RGB data (its data color space is 'RGB '), or gray ('GRAY').
bool IccProfileIsRgb(const std::vector<std::uint8_t>& icc);
bool IccProfileIsGray(const std::vector<std::uint8_t>& icc);
