// The LZW compressor of the GIF writer: codes of up to 12 bits, a clear code as soon
// as the table is full, and the data written out in sub-blocks of 255 bytes. The
// strings are found in an open-addressed table of 16384 slots (at most a quarter
// full), each slot one word holding the string's prefix, last pixel and code; the
// strings of runs of one value also by a per-code link to the run one longer.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>

#include "formats/gif/gifreport.h"
#include "platform/win/types.h"

class GifLzwEncoder {
 public:
  static constexpr int MaxCodes = 4096;
  static constexpr int TableSlots = 16384;  // a power of two, four times MaxCodes

  GifLzwEncoder(std::FILE* output, CodecReport& report) : Output_(output), Report_(report) {}

  // The string table; false when it cannot be had.
  bool AllocateTables();
  void ReleaseTables();

  // Starts a code stream whose codes begin initialBits wide (the code size byte + 1),
  // with the clear code.
  void Start(int initialBits);
  // Adds count pixel bytes, each below the clear code.
  void CompressRow(const BYTE* row, LONG count);
  // Emits what is pending and the end code, and writes out the last sub-block.
  void Finish();

 private:
  void AddString(std::uint32_t slot, std::uint32_t key, int pixel);
  void Emit(int code);
  void AppendByte(BYTE b);
  void WritePacket();

  std::FILE* Output_;
  CodecReport& Report_;
  void ClearTable();

  // Slot: prefix << 20 | pixel << 12 | code; 0 is empty (no stored code is 0).
  std::unique_ptr<std::uint32_t[]> Table_;
  // Runs of one pixel value: for a code whose string is that value repeated, the
  // value + 1 (0 for any other string), and the code of the run one longer (0 while
  // the table has none). Flat areas go through them without a search.
  std::uint16_t RunPixel_[MaxCodes] = {};
  std::uint16_t RunLonger_[MaxCodes] = {};

  int InitialBits_ = 3;
  int CodeWidth_ = 3;
  int LargestCode_ = 7;
  int ClearCode_ = 4;
  int EndCode_ = 5;
  int NextFree_ = 6;
  int Pending_ = 0;
  bool NoPending_ = true;

  std::uint32_t Accumulator_ = 0;
  int AccumulatorBits_ = 0;
  // Byte 0 takes the count, bytes 1 to 255 the data of one sub-block.
  BYTE Packet_[256] = {};
  int PacketBytes_ = 0;
};
