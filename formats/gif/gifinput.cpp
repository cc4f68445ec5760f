#include "formats/gif/gifinput.h"

BYTE GifInput::Byte() {
  int c = std::getc(File_);
  if (c == EOF) GifError(Report_, GifPrematureEof);
  return static_cast<BYTE>(c);
}

bool GifInput::Read(BYTE* destination, std::size_t count) { return std::fread(destination, 1, count, File_) == count; }

int GifInput::SubBlock(BYTE* destination) {
  int count = Byte();
  if (count > 0 && !Read(destination, static_cast<std::size_t>(count))) GifError(Report_, GifPrematureEof);
  return count;
}

void GifInput::SkipSubBlocks() {
  BYTE scratch[256];
  while (SubBlock(scratch) != 0) {
  }
}
