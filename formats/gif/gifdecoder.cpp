#include "formats/gif/gifdecoder.h"

#include <cstring>
#include <new>

bool GifLzwDecoder::AllocateTables() {
  Prefix_.reset(new (std::nothrow) std::uint16_t[MaxCodes]());
  if (Prefix_) Suffix_.reset(new (std::nothrow) BYTE[MaxCodes]());
  if (Suffix_) StackBlock_.reset(new (std::nothrow) BYTE[MaxCodes]());
  if (!StackBlock_) {
    ReleaseTables();
    return false;
  }
  Stack_ = Sp_ = StackBlock_.get();
  return true;
}

void GifLzwDecoder::ReleaseTables() {
  Prefix_.reset();
  Suffix_.reset();
  StackBlock_.reset();
  Stack_ = Sp_ = nullptr;
}

void GifLzwDecoder::Start(int initialCodeSize) {
  std::memset(Buffer_, 0, sizeof Buffer_);
  BytesInBuffer_ = 2;
  BitsInBuffer_ = 0;
  BitPos_ = 0;
  OutOfData_ = false;
  InitialCodeSize_ = initialCodeSize;
  ClearCode_ = 1 << initialCodeSize;
  EndCode_ = ClearCode_ + 1;
  FirstCall_ = true;
  PrevCode_ = FirstByte_ = 0;
  QuietPrematureEnd_ = QuietCorrupt_ = Drained_ = false;
  Reset();
}

void GifLzwDecoder::Reset() {
  CodeWidth_ = InitialCodeSize_ + 1;
  CodeLimit_ = 2 * ClearCode_;
  NextFree_ = ClearCode_ + 2;
  Sp_ = Stack_;
}

inline int GifLzwDecoder::ReadCode() {
  // Normally one sub-block holds the rest of the code. Sub-blocks shorter than a code
  // need more than one: the bits still unread never exceed the two carried bytes,
  // since fewer than 12 of them are left whenever another sub-block is fetched.
  while (BitPos_ + CodeWidth_ > BitsInBuffer_) {
    if (OutOfData_) return EndCode_;
    Buffer_[0] = Buffer_[BytesInBuffer_ - 2];
    Buffer_[1] = Buffer_[BytesInBuffer_ - 1];
    int count = Input_.SubBlock(Buffer_ + 2);
    if (count == 0) {
      OutOfData_ = true;
      return EndCode_;
    }
    BitPos_ = BitPos_ - BitsInBuffer_ + 16;
    BytesInBuffer_ = count + 2;
    BitsInBuffer_ = 8 * BytesInBuffer_;
  }
  const BYTE* p = Buffer_ + (BitPos_ >> 3);
  std::uint32_t window = p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
  int code = static_cast<int>((window >> (BitPos_ & 7)) & ((1u << CodeWidth_) - 1));
  BitPos_ += CodeWidth_;
  return code;
}

BYTE GifLzwDecoder::DecodeCode() {
  int code;
  if (FirstCall_) {
    FirstCall_ = false;
    code = ClearCode_;
  } else {
    code = ReadCode();
  }

  if (code == ClearCode_) {
    Reset();
    do {
      code = ReadCode();
    } while (code == ClearCode_);
    if (code > ClearCode_) code = 0;
    PrevCode_ = FirstByte_ = code;
    return static_cast<BYTE>(code);
  }

  if (code == EndCode_) {
    if (!OutOfData_) {
      Input_.SkipSubBlocks();
      OutOfData_ = true;
    }
    if (!QuietPrematureEnd_) {
      GifAsk(Input_.Report(), GifPrematureEnd);
      QuietPrematureEnd_ = true;
    }
    // From here on every code read is the end code again.
    Drained_ = true;
    return 0;
  }

  int incoming = code;
  BYTE* sp = Sp_;
  if (code >= NextFree_) {
    if (code > NextFree_) {
      if (!QuietCorrupt_) {
        GifAsk(Input_.Report(), GifCorruptData);
        QuietCorrupt_ = true;
      }
      incoming = 0;
    }
    *sp++ = static_cast<BYTE>(FirstByte_);
    code = PrevCode_;
  }
  // Every table entry's prefix is a smaller code, so this ends, and a string never
  // holds more bytes than the stack.
  while (code >= ClearCode_) {
    *sp++ = Suffix_[code];
    code = Prefix_[code];
  }
  FirstByte_ = code;

  if (NextFree_ < MaxCodes) {
    Prefix_[NextFree_] = static_cast<std::uint16_t>(PrevCode_);
    Suffix_[NextFree_] = static_cast<BYTE>(FirstByte_);
    ++NextFree_;
    if (NextFree_ >= CodeLimit_ && CodeWidth_ < 12) {
      ++CodeWidth_;
      CodeLimit_ *= 2;
    }
  }
  PrevCode_ = incoming;
  Sp_ = sp;
  return static_cast<BYTE>(FirstByte_);
}

void GifLzwDecoder::DecodeRow(BYTE* row, LONG count) {
  for (LONG x = 0; x < count; ++x) {
    if (Sp_ != Stack_) {
      row[x] = *--Sp_;
    } else if (Drained_) {
      std::memset(row + x, 0, static_cast<std::size_t>(count - x));
      return;
    } else {
      row[x] = DecodeCode();
    }
  }
}
