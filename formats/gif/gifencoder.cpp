#include "formats/gif/gifencoder.h"

#include <cstring>
#include <new>

bool GifLzwEncoder::AllocateTables() {
  Table_.reset(new (std::nothrow) std::uint32_t[TableSlots]());
  return Table_ != nullptr;
}

void GifLzwEncoder::ReleaseTables() { Table_.reset(); }

void GifLzwEncoder::ClearTable() { std::memset(Table_.get(), 0, TableSlots * sizeof Table_[0]); }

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

inline void GifLzwEncoder::Add(int pixel) {
  if (NoPending_) {
    Pending_ = pixel;
    NoPending_ = false;
    return;
  }
  // The key is the string (prefix, pixel); the probe steps one slot at a time, and
  // with at most 4096 of 16384 slots in use the runs stay short.
  const std::uint32_t key = static_cast<std::uint32_t>(Pending_) << 8 | static_cast<std::uint32_t>(pixel);
  std::uint32_t i = (key * 2654435761u) >> (32 - 14);
  for (;;) {
    const std::uint32_t slot = Table_[i];
    if (slot == 0) break;
    if (slot >> 12 == key) {
      Pending_ = static_cast<int>(slot & 0xFFF);
      return;
    }
    i = (i + 1) & (TableSlots - 1);
  }

  // A new string: slot i is empty.
  Emit(Pending_);
  if (NextFree_ < MaxCodes) {
    Table_[i] = key << 12 | static_cast<std::uint32_t>(NextFree_);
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
  for (LONG x = 0; x < count; ++x) Add(row[x]);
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
  if (std::fwrite(Packet_, 1, n, Output_) != n) Report_.Error(GifWriteFailure());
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
