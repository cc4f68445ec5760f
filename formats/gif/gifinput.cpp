/*
 * Sub-blocks are fetched through Read, which counts even a short read before SubBlock turns it
 * into a thrown GifFailure.
 */
#include "formats/gif/gifinput.h"

void GifInput::Ended() { GifError(Report_, GifPrematureEof); }

void GifInput::Poll() {
  // Set from Taken_, so one read crossing several thresholds polls once.
  NextPoll_ = Taken_ + PollBytes;
  Report_.TakingInput();
  if (ByBytes_) Bytes_.Taken(Report_, Taken_);
}

bool GifInput::Read(BYTE* destination, std::size_t count) {
  const std::size_t got = std::fread(destination, 1, count, File_);
  Took(got);
  return got == count;
}

int GifInput::SubBlock(BYTE* destination) {
  int count = Byte();
  if (count > 0 && !Read(destination, static_cast<std::size_t>(count))) GifError(Report_, GifPrematureEof);
  return count;
}

void GifInput::SkipSubBlocks() {
  // Large enough because a count byte is at most 255.
  BYTE scratch[256];
  while (SubBlock(scratch) != 0) {
  }
}
