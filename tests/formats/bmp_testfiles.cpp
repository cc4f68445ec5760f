/*
 * Composes BMP files as byte vectors from two kinds of description, and takes written files and
 * window images apart again into plain values that tests can compare. Multi-byte fields pass
 * through the small Put and Get helpers, which fix the byte order whatever the host. MakeBmp
 * derives the layout from pixels and colors, while MakeBmpFromParts joins ready-made pieces, for
 * which Words, ColorBytes and PackPixels supply the bytes. The builders don't validate their
 * input, so a test can describe a header that contradicts its data. The functions share no state.
 */
#include "tests/formats/bmp_testfiles.h"

#include <algorithm>

namespace bmptest {

namespace {

// Low byte first, higher bits dropped: 0x1234 becomes 34 12, and a negative size cast to unsigned
// keeps its low 16 bits, so -2 becomes FE FF.
void Put16(std::vector<BYTE>& out, unsigned v) {
  out.push_back(static_cast<BYTE>(v));
  out.push_back(static_cast<BYTE>(v >> 8));
}
void Put32(std::vector<BYTE>& out, DWORD v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}
// Reads four bytes with no bounds check; ParseBmp tests the file size before it calls. The casts
// come before the shifts because a byte of 0x80 or more shifted by 24 would not fit a signed int.
DWORD Get32(const std::vector<BYTE>& b, std::size_t at) {
  return static_cast<DWORD>(b[at]) | (static_cast<DWORD>(b[at + 1]) << 8) | (static_cast<DWORD>(b[at + 2]) << 16) |
         (static_cast<DWORD>(b[at + 3]) << 24);
}
WORD Get16(const std::vector<BYTE>& b, std::size_t at) { return static_cast<WORD>(b[at] | (b[at + 1] << 8)); }

}  // namespace

std::vector<BYTE> MakeBmp(const BmpLayout& s) {
  const LONG rows = s.height < 0 ? -s.height : s.height;
  // A negative width gives rows without pixels, while the header below still receives the width as
  // given.
  const LONG width = std::max<LONG>(s.width, 0);
  // Rows are rounded up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
  // units, 12 bytes.
  const std::size_t rowBytes = ((static_cast<std::size_t>(width) * s.bits + 31) / 32) * 4;
  const std::size_t tableBytes = s.colors.size() * (s.os2 ? 3 : 4);
  // Five colors without a gap give 14 + 40 + 20 = 74 in the Windows form and 14 + 12 + 15 = 41 in
  // the OS/2 form.
  const DWORD offBits = s.setOffBits ? s.offBits : static_cast<DWORD>(14 + (s.os2 ? 12 : 40) + tableBytes + s.gap);
  std::vector<BYTE> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, static_cast<DWORD>(offBits + rowBytes * rows));
  Put32(out, 0);
  Put32(out, offBits);
  if (s.os2) {
    Put32(out, 12);
    Put16(out, static_cast<unsigned>(s.width));
    Put16(out, static_cast<unsigned>(s.height));
    Put16(out, s.planes);
    Put16(out, static_cast<unsigned>(s.bits));
  } else {
    Put32(out, 40);
    Put32(out, static_cast<DWORD>(s.width));
    Put32(out, static_cast<DWORD>(s.height));
    Put16(out, s.planes);
    Put16(out, static_cast<unsigned>(s.bits));
    Put32(out, s.compression);
    Put32(out, static_cast<DWORD>(rowBytes * rows));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, s.clrUsed);
    Put32(out, 0);
  }
  for (const RGBQUAD& c : s.colors) {
    out.push_back(c.rgbBlue);
    out.push_back(c.rgbGreen);
    out.push_back(c.rgbRed);
    if (!s.os2) out.push_back(0);
  }
  out.resize(out.size() + s.gap, 0xCC);
  // With setOffBits the rows simply follow the gap, wherever the header says they are, so the two
  // can disagree.
  if (!s.setOffBits) out.resize(offBits, 0xCC);
  // File rows in file order: bottom-up unless the height is negative.
  const std::size_t perPixel = s.bits == 24 ? 3 : 1;
  for (LONG r = 0; r < rows; ++r) {
    // With height 3, file row 0 takes picture row 2; with height -3 it takes row 0.
    const LONG y = s.height < 0 ? r : rows - 1 - r;  // picture row, from the top
    std::vector<BYTE> row(rowBytes, 0);
    for (LONG x = 0; x < width; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * width + x) * perPixel;
      // Pixels missing from a short list stay zero, so a layout may leave them out.
      if (at + perPixel > s.pixels.size()) continue;
      switch (s.bits) {
        case 1:
          // The leftmost pixel goes into the highest bit: x = 0 shifts by 7, and x = 9 lands in
          // byte 1 shifted by 6.
          row[x / 8] |= static_cast<BYTE>((s.pixels[at] & 1) << (7 - x % 8));
          break;
        case 4:
          // Even x fills the high half of the byte and odd x the low half, so indexes 1 and 2 make
          // 0x12.
          row[x / 2] |= static_cast<BYTE>(x % 2 ? s.pixels[at] & 15 : (s.pixels[at] & 15) << 4);
          break;
        case 8:
          row[x] = s.pixels[at];
          break;
        case 24:
          std::copy_n(s.pixels.begin() + static_cast<std::ptrdiff_t>(at), 3, row.begin() + 3 * x);
          break;
        default:
          break;
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  // Cutting comes last, so the header still states the full size. A length at or beyond the end
  // changes nothing.
  if (s.truncateTo >= 0 && static_cast<std::size_t>(s.truncateTo) < out.size())
    out.resize(static_cast<std::size_t>(s.truncateTo));
  return out;
}

ParsedBmp ParseBmp(const std::vector<BYTE>& f) {
  ParsedBmp p;
  // 26 bytes are the file header and the 12-byte info header, the least that the OS/2 branch
  // reads.
  if (f.size() < 26 || f[0] != 'B' || f[1] != 'M') return p;
  p.bfSize = Get32(f, 2);
  p.bfOffBits = Get32(f, 10);
  p.headerSize = Get32(f, 14);
  std::size_t entry = 4, tableAt = 54;
  if (p.headerSize == 12) {
    p.width = Get16(f, 18);
    p.height = Get16(f, 20);
    p.planes = Get16(f, 22);
    p.bits = Get16(f, 24);
    entry = 3;
    tableAt = 26;
  } else if (p.headerSize == 40 && f.size() >= 54) {
    p.width = static_cast<LONG>(Get32(f, 18));
    p.height = static_cast<LONG>(Get32(f, 22));
    p.planes = Get16(f, 26);
    p.bits = Get16(f, 28);
    p.compression = Get32(f, 30);
    p.sizeImage = Get32(f, 34);
    p.clrUsed = Get32(f, 46);
    p.clrImportant = Get32(f, 50);
  } else {
    // For other header sizes ok stays false, though the three fields read so far are filled in.
    return p;
  }
  // The entries are counted from the space before the rows, not from clrUsed: (74 - 54) / 4 and
  // (41 - 26) / 3 both give 5.
  for (std::size_t at = tableAt; at + entry <= p.bfOffBits && at + entry <= f.size(); at += entry)
    p.colors.push_back(RGBQUAD{f[at], f[at + 1], f[at + 2], 0});
  // An offset past the end of the file leaves rowData empty, and ok is still set.
  if (p.bfOffBits <= f.size()) p.rowData.assign(f.begin() + p.bfOffBits, f.end());
  p.ok = true;
  return p;
}

std::vector<BYTE> MakeBmpFromParts(const BmpParts& b) {
  std::vector<BYTE> header;
  if (b.headerSize == 12) {
    Put32(header, 12);
    Put16(header, static_cast<unsigned>(b.width));
    Put16(header, static_cast<unsigned>(b.height));
    Put16(header, b.planes);
    Put16(header, b.bits);
  } else {
    Put32(header, b.headerSize);
    Put32(header, static_cast<DWORD>(b.width));
    Put32(header, static_cast<DWORD>(b.height));
    Put16(header, b.planes);
    Put16(header, b.bits);
    Put32(header, b.compression);
    Put32(header, static_cast<DWORD>(b.data.size()));
    Put32(header, 2835);
    Put32(header, 2835);
    Put32(header, b.clrUsed);
    Put32(header, 0);
    for (DWORD m : b.masks) Put32(header, m);
    // The fields and four masks come to 56 bytes, which are cut or extended here: 40 drops the
    // masks, 52 keeps the first three, and a longer header ends in zeros.
    header.resize(b.headerSize, 0);
  }
  const DWORD offBits = static_cast<DWORD>(14 + header.size() + b.afterHeader.size());
  std::vector<BYTE> out = {'B', 'M'};
  Put32(out, static_cast<DWORD>(offBits + b.data.size()));
  Put32(out, 0);
  Put32(out, offBits);
  out.insert(out.end(), header.begin(), header.end());
  out.insert(out.end(), b.afterHeader.begin(), b.afterHeader.end());
  out.insert(out.end(), b.data.begin(), b.data.end());
  return out;
}

std::vector<BYTE> Words(std::initializer_list<DWORD> words) {
  std::vector<BYTE> out;
  for (DWORD w : words) Put32(out, w);
  return out;
}

std::vector<BYTE> ColorBytes(const std::vector<RGBQUAD>& colors, int entrySize) {
  std::vector<BYTE> out;
  for (const RGBQUAD& c : colors) {
    out.insert(out.end(), {c.rgbBlue, c.rgbGreen, c.rgbRed});
    if (entrySize == 4) out.push_back(0);
  }
  return out;
}

std::vector<BYTE> PackPixels(const std::vector<DWORD>& topDown, LONG width, LONG height, int bits) {
  const LONG rows = height < 0 ? -height : height;
  const std::size_t rowBytes = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  std::vector<BYTE> out;
  for (LONG r = 0; r < rows; ++r) {
    const LONG y = height < 0 ? r : rows - 1 - r;
    std::vector<BYTE> row;
    for (LONG x = 0; x < width; ++x) {
      // at() throws when topDown is too short, whereas MakeBmp fills in zeros.
      const DWORD v = topDown.at(static_cast<std::size_t>(y * width + x));
      if (bits == 16)
        Put16(row, v);
      else
        Put32(row, v);
    }
    // Three 16-bit pixels are 6 bytes and get 2 bytes of padding; 32-bit rows need none.
    row.resize(rowBytes, 0);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

std::uint32_t RecordRgb(const TImageWindow& w, LONG x, LONG y) {
  // The record keeps its bottom row first, so y = 0 is the last row in memory. Neither x nor y is
  // checked.
  const BYTE* row = w.Bits + static_cast<std::size_t>(w.Height - 1 - y) * w.RowBytes;
  if (w.Is8Bit) {
    const RGBQUAD& c = w.ColorTable[row[x]];
    return (static_cast<std::uint32_t>(c.rgbRed) << 16) | (c.rgbGreen << 8) | c.rgbBlue;
  }
  const BYTE* p = row + 3 * x;
  return (static_cast<std::uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
}

std::vector<BYTE> RecordPixels(const TImageWindow& w) {
  std::vector<BYTE> out;
  // Only the pixel bytes of a row are copied, without its padding: 9 of 12 bytes for a 24-bit row
  // 3 pixels wide.
  const std::size_t n = static_cast<std::size_t>(w.Width) * (w.Is8Bit ? 1 : 3);
  for (LONG y = 0; y < w.Height; ++y) {
    const BYTE* row = w.Bits + static_cast<std::size_t>(w.Height - 1 - y) * w.RowBytes;
    out.insert(out.end(), row, row + n);
  }
  return out;
}

std::vector<RGBQUAD> DistinctColors(int count) {
  std::vector<RGBQUAD> c;
  for (int i = 0; i < count; ++i) {
    // Five colors get v = 0, 63, 127, 191, 255. Up to 256 colors each step is at least 1, so blue
    // alone tells the entries apart. A single color is handled apart to avoid dividing by zero.
    const BYTE v = static_cast<BYTE>(count > 1 ? i * 255 / (count - 1) : 0);
    c.push_back(RGBQUAD{v, static_cast<BYTE>(255 - v), static_cast<BYTE>(i * 7), 0});
  }
  return c;
}

}  // namespace bmptest
