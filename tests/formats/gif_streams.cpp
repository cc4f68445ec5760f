/*
 * Builds GIF files in memory from their parts and reads LZW code streams back. CodeStream packs
 * codes into bytes, SubBlocks cuts those bytes into counted blocks, and GifFile appends each part
 * in the order of the calls without checking that flags, table sizes and data agree. ReadCodes
 * goes the other way, from sub-blocks to codes. Both directions take the code width from
 * WidthTracker, so they change width at the same code.
 */
#include "gif_streams.h"

#include <algorithm>

namespace giftest {

namespace {

// The table's side of the code width, shared by the writer and the reader of codes.
struct WidthTracker {
  explicit WidthTracker(int codeSize) : CodeSize(codeSize) { Reset(); }
  void Reset() {
    Width = CodeSize + 1;
    NextFree = (1 << CodeSize) + 2;
    AfterClear = true;
  }
  // With code size 2 a clear gives width 3 and next free code 6. The first data code adds nothing,
  // the second moves it to 7, the third to 8, which is 2^3, so the fourth code is 4 bits wide. The
  // end code changes nothing.
  void Follow(int code) {
    const int clear = 1 << CodeSize;
    if (code == clear) {
      Reset();
    } else if (code != clear + 1) {
      if (AfterClear) {
        // The first code after a clear has no code before it to form a new string with.
        AfterClear = false;
      } else if (NextFree < 4096) {
        ++NextFree;
        if (NextFree >= (1 << Width) && Width < 12) ++Width;
      }
    }
  }
  int CodeSize;
  int Width = 0;
  int NextFree = 0;
  bool AfterClear = true;
};

}  // namespace

CodeStream::CodeStream(int codeSize) : CodeSize_(codeSize), Width_(codeSize + 1), NextFree_((1 << codeSize) + 2) {}

CodeStream& CodeStream::Code(int code) {
  // Fewer than 8 bits wait here between calls. The code must fit the current width, or its upper
  // bits mix with the next code.
  Acc_ |= static_cast<std::uint32_t>(code) << AccBits_;
  AccBits_ += Width_;
  while (AccBits_ >= 8) {
    Bytes_.push_back(static_cast<BYTE>(Acc_ & 0xFF));
    Acc_ >>= 8;
    AccBits_ -= 8;
  }
  // The code is already packed at the old width; only the following one sees the change.
  WidthTracker t(CodeSize_);
  t.Width = Width_;
  t.NextFree = NextFree_;
  t.AfterClear = AfterClear_;
  t.Follow(code);
  Width_ = t.Width;
  NextFree_ = t.NextFree;
  AfterClear_ = t.AfterClear;
  return *this;
}

CodeStream& CodeStream::Codes(const std::vector<int>& codes) {
  for (int c : codes) Code(c);
  return *this;
}

Bytes CodeStream::Data() const {
  Bytes out = Bytes_;
  // Padding goes into the copy only, so more codes can still be appended afterwards.
  if (AccBits_ > 0) out.push_back(static_cast<BYTE>(Acc_ & 0xFF));
  return out;
}

Bytes SubBlocks(const Bytes& data, int blockSize) {
  Bytes out;
  // blockSize must lie in 1 to 255, since the count is one byte and zero would never advance. 600
  // bytes at 255 become blocks of 255, 255 and 90.
  for (std::size_t i = 0; i < data.size(); i += static_cast<std::size_t>(blockSize)) {
    const std::size_t n = std::min(static_cast<std::size_t>(blockSize), data.size() - i);
    out.push_back(static_cast<BYTE>(n));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(i),
               data.begin() + static_cast<std::ptrdiff_t>(i + n));
  }
  out.push_back(0);
  return out;
}

namespace {
void Put16(Bytes& b, WORD v) {
  b.push_back(static_cast<BYTE>(v & 0xFF));
  b.push_back(static_cast<BYTE>(v >> 8));
}
void PutColors(Bytes& b, const std::vector<Rgb>& colors) {
  for (const Rgb& c : colors) b.insert(b.end(), {c.r, c.g, c.b});
}
}  // namespace

GifFile& GifFile::Header(const std::string& version) {
  Bytes_.insert(Bytes_.end(), {'G', 'I', 'F'});
  Bytes_.insert(Bytes_.end(), version.begin(), version.end());
  return *this;
}

GifFile& GifFile::Screen(WORD width, WORD height, BYTE flags, const std::vector<Rgb>& globalColors) {
  Put16(Bytes_, width);
  Put16(Bytes_, height);
  Bytes_.insert(Bytes_.end(), {flags, 0, 0});
  PutColors(Bytes_, globalColors);
  return *this;
}

GifFile& GifFile::Extension(BYTE label, const Bytes& data) {
  Bytes_.insert(Bytes_.end(), {'!', label});
  const Bytes blocks = SubBlocks(data);
  Bytes_.insert(Bytes_.end(), blocks.begin(), blocks.end());
  return *this;
}

GifFile& GifFile::Image(WORD width, WORD height, BYTE flags, const ImageData& image,
                        const std::vector<Rgb>& localColors) {
  Bytes_.push_back(',');
  Put16(Bytes_, 0);
  Put16(Bytes_, 0);
  Put16(Bytes_, width);
  Put16(Bytes_, height);
  Bytes_.push_back(flags);
  PutColors(Bytes_, localColors);
  Bytes_.push_back(static_cast<BYTE>(image.CodeSize));
  const Bytes blocks = SubBlocks(image.Data, image.BlockSize);
  Bytes_.insert(Bytes_.end(), blocks.begin(), blocks.end());
  return *this;
}

GifFile& GifFile::Raw(const Bytes& bytes) {
  Bytes_.insert(Bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

GifFile& GifFile::Trailer() {
  Bytes_.push_back(';');
  return *this;
}

std::vector<Rgb> Palette(int n, int seed) {
  std::vector<Rgb> colors;
  for (int i = 0; i < n; ++i) {
    const int v = i + seed;
    // The casts wrap at 256. The factors are odd, so colors repeat only after 256 entries.
    colors.push_back({static_cast<BYTE>(v * 7 + 1), static_cast<BYTE>(v * 13 + 2), static_cast<BYTE>(v * 29 + 3)});
  }
  return colors;
}

std::vector<ReadCode> ReadCodes(int codeSize, const Bytes& subBlocks) {
  Bytes data;
  for (std::size_t i = 0; i < subBlocks.size() && subBlocks[i] != 0;) {
    const std::size_t n = subBlocks[i];
    data.insert(data.end(), subBlocks.begin() + static_cast<std::ptrdiff_t>(i + 1),
                subBlocks.begin() + static_cast<std::ptrdiff_t>(std::min(subBlocks.size(), i + 1 + n)));
    i += n + 1;
  }
  std::vector<ReadCode> codes;
  WidthTracker t(codeSize);
  std::size_t bit = 0;
  const int end = (1 << codeSize) + 1;
  // Leftover bits too few for a whole code are ignored.
  while (bit + static_cast<std::size_t>(t.Width) <= data.size() * 8) {
    int code = 0;
    for (int k = 0; k < t.Width; ++k, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << k;
    codes.push_back({code, t.Width});
    // The end code is already in the result at this point.
    if (code == end) break;
    t.Follow(code);
  }
  return codes;
}

}  // namespace giftest
