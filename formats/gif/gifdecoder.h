// The LZW decoder of the GIF reader. Codes are read least significant bit first from a
// code buffer that carries the last two bytes of one data sub-block into the next, so
// that a code is always taken from one 24-bit window. Each pixel is one decoding
// step: a byte from the stack of the current string, or the next code decoded.
#pragma once
#include <cstdint>
#include <memory>

#include "formats/gif/gifinput.h"
#include "platform/win/types.h"

class GifLzwDecoder {
 public:
  static constexpr int MaxCodes = 4096;

  explicit GifLzwDecoder(GifInput& input) : Input_(input) {}

  // The prefix table, the suffix table and the byte stack, in that order. False when
  // one cannot be had; nothing stays allocated then.
  bool AllocateTables();
  void ReleaseTables();

  // Starts the code stream of one image whose minimum code size is 2 to 11.
  void Start(int initialCodeSize);

  // Decodes count pixel values into row, one decoding step per pixel.
  void DecodeRow(BYTE* row, LONG count);
  // One decoding step.
  BYTE NextPixel() { return Sp_ != Stack_ ? *--Sp_ : DecodeCode(); }

 private:
  int ReadCode();
  BYTE DecodeCode();
  void Reset();

  GifInput& Input_;
  std::unique_ptr<std::uint16_t[]> Prefix_;
  std::unique_ptr<BYTE[]> Suffix_;
  std::unique_ptr<BYTE[]> StackBlock_;
  BYTE* Stack_ = nullptr;
  BYTE* Sp_ = nullptr;

  // Bytes 0 and 1 carry the end of the previous sub-block; a sub-block is read from
  // byte 2 on; the slack keeps a three-byte window inside the buffer.
  BYTE Buffer_[260] = {};
  int BytesInBuffer_ = 2;
  int BitsInBuffer_ = 0;
  int BitPos_ = 0;
  bool OutOfData_ = false;

  int InitialCodeSize_ = 2;
  int ClearCode_ = 4;
  int EndCode_ = 5;
  int CodeWidth_ = 3;
  int CodeLimit_ = 8;
  int NextFree_ = 6;
  bool FirstCall_ = true;
  int PrevCode_ = 0;
  int FirstByte_ = 0;

  // Once answered Yes, a warning is not asked again for the same image: a damaged
  // stream would otherwise ask once for every pixel left.
  bool QuietPrematureEnd_ = false;
  bool QuietCorrupt_ = false;
  // The data is used up and the warning was answered: every pixel left is 0.
  bool Drained_ = false;
};
