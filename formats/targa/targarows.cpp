#include "formats/targa/targarows.h"

#include <algorithm>

#include "formats/targa/targaexpand.h"

namespace {

// One byte of pixel data; the end of the file gives EOF, which becomes 255.
inline BYTE Next(std::FILE* f) { return static_cast<BYTE>(getc_unlocked(f)); }

struct OneByte {
  static constexpr int Out = 1;
  static void Read(std::FILE* f, BYTE* out) { out[0] = Next(f); }
};

struct Word555 {
  static constexpr int Out = 3;
  static void Read(std::FILE* f, BYTE* out) {
    const unsigned low = Next(f);
    const unsigned word = low | (static_cast<unsigned>(Next(f)) << 8);
    out[0] = TargaExpand5[word & 31];
    out[1] = TargaExpand5[(word >> 5) & 31];
    out[2] = TargaExpand5[(word >> 10) & 31];
  }
};

struct Bgr {
  static constexpr int Out = 3;
  static void Read(std::FILE* f, BYTE* out) {
    out[0] = Next(f);
    out[1] = Next(f);
    out[2] = Next(f);
  }
};

struct Bgra {
  static constexpr int Out = 3;
  static void Read(std::FILE* f, BYTE* out) {
    out[0] = Next(f);
    out[1] = Next(f);
    out[2] = Next(f);
    Next(f);  // alpha is dropped
  }
};

template <class Kind>
void PlainRow(TargaPixelInput& in, BYTE* row, LONG width) {
  std::FILE* f = in.File;
  for (LONG x = 0; x < width; ++x, row += Kind::Out) Kind::Read(f, row);
}

template <class Kind>
void RunLengthRow(TargaPixelInput& in, BYTE* row, LONG width) {
  std::FILE* f = in.File;
  LONG x = 0;
  while (x < width) {
    if (in.PacketLeft == 0) {
      const int h = getc_unlocked(f);
      if (h == EOF) throw TargaDataEnded{};
      in.Repeat = (h & 0x80) != 0;
      in.PacketLeft = (h & 0x7F) + 1;
      if (in.Repeat) Kind::Read(f, in.Pixel);
    }
    const LONG n = std::min(in.PacketLeft, width - x);
    in.PacketLeft -= n;
    x += n;
    if (in.Repeat) {
      for (LONG i = 0; i < n; ++i, row += Kind::Out)
        for (int b = 0; b < Kind::Out; ++b) row[b] = in.Pixel[b];
    } else {
      for (LONG i = 0; i < n; ++i, row += Kind::Out) Kind::Read(f, row);
    }
  }
}

template <class Kind>
TargaRowRoutine Pick(bool runLength) {
  return runLength ? &RunLengthRow<Kind> : &PlainRow<Kind>;
}

}  // namespace

TargaRowRoutine TargaRowRoutineFor(TargaPixels pixels, bool runLength) {
  switch (pixels) {
    case TargaPixels::Index:
    case TargaPixels::Gray:
      return Pick<OneByte>(runLength);
    case TargaPixels::Rgb16:
      return Pick<Word555>(runLength);
    case TargaPixels::Rgb24:
      return Pick<Bgr>(runLength);
    case TargaPixels::Rgb32:
      return Pick<Bgra>(runLength);
  }
  return Pick<OneByte>(runLength);
}
