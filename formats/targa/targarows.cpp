/*
 * Turns a pixel kind and a run-length flag into a pointer to a row routine, so the choice is made
 * once and not again for each pixel. The small pixel structs say how one file pixel becomes output
 * bytes, and the row templates are built from them. The caller must pass the same TargaPixelInput
 * for successive rows, in file order, because a packet may begin in one row and end in a later
 * one.
 */
#include "formats/targa/targarows.h"

#include <algorithm>
#include <cstring>

#include "formats/targa/targaexpand.h"

namespace {

// One byte of pixel data; the end of the file gives EOF, which becomes 255.
inline BYTE Next(std::FILE* f) { return static_cast<BYTE>(getc_unlocked(f)); }

// Pixels whose file bytes are the row's bytes (Copies) are moved a span at a time.
struct OneByte {
  static constexpr int Out = 1;
  static constexpr bool Copies = true;
  static void Read(std::FILE* f, BYTE* out) { out[0] = Next(f); }
};

struct Word555 {
  static constexpr int Out = 3;
  static constexpr bool Copies = false;
  static void Read(std::FILE* f, BYTE* out) {
    // The two bytes are read in separate statements because the order of calls inside one
    // expression is not fixed. The word 0x7C00 gives index 31 for out[2] and 0 for the others; bit
    // 15 is ignored.
    const unsigned low = Next(f);
    const unsigned word = low | (static_cast<unsigned>(Next(f)) << 8);
    out[0] = TargaExpand5[word & 31];
    out[1] = TargaExpand5[(word >> 5) & 31];
    out[2] = TargaExpand5[(word >> 10) & 31];
  }
};

struct Bgr {
  static constexpr int Out = 3;
  static constexpr bool Copies = true;
  static void Read(std::FILE* f, BYTE* out) {
    out[0] = Next(f);
    out[1] = Next(f);
    out[2] = Next(f);
  }
};

struct Bgra {
  static constexpr int Out = 3;
  // Four file bytes become three in the row, so a span cannot be read straight into it.
  static constexpr bool Copies = false;
  static void Read(std::FILE* f, BYTE* out) {
    out[0] = Next(f);
    out[1] = Next(f);
    out[2] = Next(f);
    Next(f);  // alpha is dropped
  }
};

// count pixels to out; what lies past the end of the file reads as 255, as Next does.
template <class Kind>
void ReadPixels(std::FILE* f, BYTE* out, LONG count) {
  if constexpr (Kind::Copies) {
    const std::size_t bytes = static_cast<std::size_t>(count) * Kind::Out;
    const std::size_t got = std::fread(out, 1, bytes, f);
    if (got < bytes) std::memset(out + got, 0xFF, bytes - got);
  } else {
    for (LONG x = 0; x < count; ++x, out += Kind::Out) Kind::Read(f, out);
  }
}

template <class Kind>
void FillPixels(BYTE* out, const BYTE* pixel, LONG count) {
  if constexpr (Kind::Out == 1) {
    std::memset(out, pixel[0], static_cast<std::size_t>(count));
  } else {
    const BYTE b = pixel[0], g = pixel[1], r = pixel[2];
    for (LONG i = 0; i < count; ++i, out += 3) {
      out[0] = b;
      out[1] = g;
      out[2] = r;
    }
  }
}

template <class Kind>
void PlainRow(TargaPixelInput& in, BYTE* row, LONG width) {
  ReadPixels<Kind>(in.File, row, width);
}

template <class Kind>
void RunLengthRow(TargaPixelInput& in, BYTE* row, LONG width) {
  std::FILE* f = in.File;
  LONG x = 0;
  while (x < width) {
    if (in.PacketLeft == 0) {
      const int h = getc_unlocked(f);
      if (h == EOF) {
        // row has moved on with x, so only the unfinished part is filled. PacketLeft stays 0.
        std::memset(row, 0xFF, static_cast<std::size_t>(width - x) * Kind::Out);
        return;
      }
      in.Repeat = (h & 0x80) != 0;
      // A header of 0x83 means one pixel repeated 4 times; 0x03 means 4 pixels stored one by one.
      in.PacketLeft = (h & 0x7F) + 1;
      if (in.Repeat) Kind::Read(f, in.Pixel);
    }
    // With 10 pixels due and 4 places left in the row, n is 4 and the other 6 wait in PacketLeft
    // for the next call.
    const LONG n = std::min(in.PacketLeft, width - x);
    in.PacketLeft -= n;
    x += n;
    if (in.Repeat)
      FillPixels<Kind>(row, in.Pixel, n);
    else
      ReadPixels<Kind>(f, row, n);
    row += static_cast<std::size_t>(n) * Kind::Out;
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
