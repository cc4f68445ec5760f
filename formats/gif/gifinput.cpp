#include "formats/gif/gifinput.h"

BYTE GifInput::Byte() {
  int c = std::getc(File_);
  if (c == EOF) Report_.Error(GifPrematureEof);
  return static_cast<BYTE>(c);
}

bool GifInput::Read(BYTE* destination, std::size_t count) {
  return std::fread(destination, 1, count, File_) == count;
}

int GifInput::SubBlock(BYTE* destination) {
  int count = Byte();
  if (count > 0 && !Read(destination, static_cast<std::size_t>(count))) Report_.Error(GifPrematureEof);
  return count;
}

void GifInput::SkipSubBlocks() {
  BYTE scratch[256];
  while (SubBlock(scratch) != 0) {
  }
}
