// A pixel block whose rows the test owns: freed when it goes.
#pragma once
#include "image/geometry.h"
#include "image/imagerecord.h"

struct OwnedBlock {
  PixelBlock b;
  explicit OwnedBlock(const PixelBlock& block) : b(block) {}
  ~OwnedBlock() { FreeImageBits(b.Bits); }
  OwnedBlock(const OwnedBlock&) = delete;
  OwnedBlock& operator=(const OwnedBlock&) = delete;
};
