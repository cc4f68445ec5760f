#include "formats/gif/gifencoder.h"

#include <cstring>
#include <new>

bool GifLzwEncoder::AllocateTables() {
  HashCodes_.reset(new (std::nothrow) std::uint16_t[HashSize]());
  if (HashCodes_) HashPrefixes_.reset(new (std::nothrow) std::uint16_t[HashSize]());
  if (HashPrefixes_) HashSuffixes_.reset(new (std::nothrow) BYTE[HashSize]());
  if (!HashSuffixes_) {
    ReleaseTables();
    return false;
  }
  return true;
}

void GifLzwEncoder::ReleaseTables() {
  HashCodes_.reset();
  HashPrefixes_.reset();
  HashSuffixes_.reset();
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
  // A slot whose code is 0 is empty: stored codes start at the clear code + 2.
  std::memset(HashCodes_.get(), 0, HashSize * sizeof HashCodes_[0]);
  Emit(ClearCode_);
}

inline void GifLzwEncoder::Add(int pixel) {
  if (NoPending_) {
    Pending_ = pixel;
    NoPending_ = false;
    return;
  }
  int i = pixel * 16 + Pending_;
  if (i >= HashSize) i -= HashSize;
  if (HashCodes_[i] != 0) {
    if (HashPrefixes_[i] == Pending_ && HashSuffixes_[i] == pixel) {
      Pending_ = HashCodes_[i];
      return;
    }
    // 5003 is prime, so the probe visits every slot; the table never fills.
    const int step = i == 0 ? 1 : HashSize - i;
    for (;;) {
      i -= step;
      if (i < 0) i += HashSize;
      if (HashCodes_[i] == 0) break;
      if (HashPrefixes_[i] == Pending_ && HashSuffixes_[i] == pixel) {
        Pending_ = HashCodes_[i];
        return;
      }
    }
  }

  // A new string: slot i is empty.
  Emit(Pending_);
  if (NextFree_ < MaxCodes) {
    HashCodes_[i] = static_cast<std::uint16_t>(NextFree_);
    HashPrefixes_[i] = static_cast<std::uint16_t>(Pending_);
    HashSuffixes_[i] = static_cast<BYTE>(pixel);
    ++NextFree_;
  } else {
    std::memset(HashCodes_.get(), 0, HashSize * sizeof HashCodes_[0]);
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
