#include "formats/gif/gifencoder.h"

#include <cstring>
#include <new>

bool GifLzwEncoder::AllocateTables() {
  Table_.reset(new (std::nothrow) std::uint32_t[TableSlots]());
  return Table_ != nullptr;
}

void GifLzwEncoder::ReleaseTables() { Table_.reset(); }

void GifLzwEncoder::ClearTable() {
  std::memset(Table_.get(), 0, TableSlots * sizeof Table_[0]);
  std::memset(RunLonger_, 0, sizeof RunLonger_);
  std::memset(RunPixel_, 0, sizeof RunPixel_);
  for (int pixel = 0; pixel < ClearCode_; ++pixel) RunPixel_[pixel] = static_cast<std::uint16_t>(pixel + 1);
}

void GifLzwEncoder::Start(int initialBits) {
  InitialBits_ = initialBits;
  CodeWidth_ = initialBits;
  LargestCode_ = (1 << CodeWidth_) - 1;
  ClearCode_ = 1 << (initialBits - 1);
  EndCode_ = ClearCode_ + 1;
  NextFree_ = ClearCode_ + 2;
  NoPending_ = true;
  Pending_ = 0;
  PacketBytes_ = 0;
  Accumulator_ = 0;
  AccumulatorBits_ = 0;
  // A slot of 0 is empty: stored codes start at the clear code + 2.
  ClearTable();
  Emit(ClearCode_);
}

// A new string, the one in progress followed by pixel, whose slot i was found empty:
// the one in progress is emitted and the new string gets the next code (or the table
// is cleared when full); pixel starts the next string.
void GifLzwEncoder::AddString(std::uint32_t i, std::uint32_t key, int pixel) {
  Emit(Pending_);
  if (NextFree_ < MaxCodes) {
    Table_[i] = key << 12 | static_cast<std::uint32_t>(NextFree_);
    if (RunPixel_[Pending_] == pixel + 1) {
      RunPixel_[NextFree_] = static_cast<std::uint16_t>(pixel + 1);
      RunLonger_[Pending_] = static_cast<std::uint16_t>(NextFree_);
    }
    ++NextFree_;
  } else {
    ClearTable();
    NextFree_ = ClearCode_ + 2;
    Emit(ClearCode_);
    CodeWidth_ = InitialBits_;
    LargestCode_ = (1 << CodeWidth_) - 1;
  }
  Pending_ = pixel;
}

void GifLzwEncoder::CompressRow(const BYTE* row, LONG count) {
  LONG x = 0;
  if (NoPending_ && count > 0) {
    Pending_ = row[x++];
    NoPending_ = false;
  }
  // A string already in the table, the common case, runs on locals; the string in
  // progress goes back to the member only when a new one is added.
  const std::uint32_t* table = Table_.get();
  std::uint32_t pending = static_cast<std::uint32_t>(Pending_);
  for (; x < count; ++x) {
    const std::uint32_t pixel = row[x];
    // A run that goes on, while the table holds the longer run: no search.
    if (RunPixel_[pending] == pixel + 1 && RunLonger_[pending] != 0) {
      pending = RunLonger_[pending];
      continue;
    }
    // The key is the string (prefix, pixel); the probe steps one slot at a time, and
    // with at most 4096 of 16384 slots in use the runs stay short.
    const std::uint32_t key = pending << 8 | pixel;
    std::uint32_t i = (key * 2654435761u) >> (32 - 14);
    std::uint32_t slot;
    while ((slot = table[i]) != 0 && slot >> 12 != key) i = (i + 1) & (TableSlots - 1);
    if (slot != 0) {
      pending = slot & 0xFFF;
      continue;
    }
    Pending_ = static_cast<int>(pending);
    AddString(i, key, static_cast<int>(pixel));
    pending = static_cast<std::uint32_t>(Pending_);
  }
  Pending_ = static_cast<int>(pending);
}

inline void GifLzwEncoder::Emit(int code) {
  Accumulator_ |= static_cast<std::uint32_t>(code) << AccumulatorBits_;
  AccumulatorBits_ += CodeWidth_;
  while (AccumulatorBits_ >= 8) {
    AppendByte(static_cast<BYTE>(Accumulator_ & 0xFF));
    Accumulator_ >>= 8;
    AccumulatorBits_ -= 8;
  }
  // The wider codes start with the code after this one, when the decoder, one table
  // entry behind, reaches the same limit.
  if (NextFree_ > LargestCode_) {
    ++CodeWidth_;
    LargestCode_ = CodeWidth_ == 12 ? MaxCodes : (1 << CodeWidth_) - 1;
  }
}

inline void GifLzwEncoder::AppendByte(BYTE b) {
  Packet_[1 + PacketBytes_++] = b;
  if (PacketBytes_ == 255) WritePacket();
}

void GifLzwEncoder::WritePacket() {
  if (PacketBytes_ == 0) return;
  Packet_[0] = static_cast<BYTE>(PacketBytes_);
  const std::size_t n = static_cast<std::size_t>(PacketBytes_) + 1;
  PacketBytes_ = 0;
  if (std::fwrite(Packet_, 1, n, Output_) != n) GifError(Report_, GifWriteFailure());
}

void GifLzwEncoder::Finish() {
  if (!NoPending_) Emit(Pending_);
  Emit(EndCode_);
  if (AccumulatorBits_ > 0) {
    AppendByte(static_cast<BYTE>(Accumulator_ & 0xFF));
    Accumulator_ = 0;
    AccumulatorBits_ = 0;
  }
  WritePacket();
}
