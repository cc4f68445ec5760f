// Helpers of the PNG tests: files made chunk by chunk (zlib compresses the rows; the
// code under test is not used to make them), loading and saving as the file
// commands do, and the loaded picture as colors.
#pragma once
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/longops.h"
#include "fnv1a.h"
#include "formats/png/png.h"
#include "targa_testfiles.h"

namespace pngtest {

using targatest::Rgb;
using Bytes = std::vector<BYTE>;

inline void Put32(Bytes& b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<BYTE>(v >> s));
}

// One chunk with its length and CRC.
inline Bytes Chunk(const char* type, const Bytes& data) {
  Bytes b;
  Put32(b, static_cast<std::uint32_t>(data.size()));
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), data.begin(), data.end());
  uLong crc = crc32(0, reinterpret_cast<const BYTE*>(type), 4);
  crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
  Put32(b, static_cast<std::uint32_t>(crc));
  return b;
}

inline Bytes Ihdr(std::uint32_t width, std::uint32_t height, int depth, int colorType, int interlace = 0) {
  Bytes d;
  Put32(d, width);
  Put32(d, height);
  d.insert(d.end(), {static_cast<BYTE>(depth), static_cast<BYTE>(colorType), 0, 0, static_cast<BYTE>(interlace)});
  return Chunk("IHDR", d);
}

inline Bytes Compressed(const Bytes& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(size);
  compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6);
  out.resize(size);
  return out;
}

// A whole file: signature, IHDR, the chunks given (PLTE, tRNS, ...), the rows (each
// with its filter byte) compressed into IDAT chunks of at most idatBytes, IEND.
inline Bytes PngFile(const Bytes& ihdr, const std::vector<Bytes>& chunks, const Bytes& rawRows,
                     std::size_t idatBytes = 1 << 20) {
  Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  file.insert(file.end(), ihdr.begin(), ihdr.end());
  for (const Bytes& c : chunks) file.insert(file.end(), c.begin(), c.end());
  const Bytes z = Compressed(rawRows);
  for (std::size_t at = 0; at < z.size(); at += idatBytes) {
    const Bytes idat = Chunk("IDAT", Bytes(z.begin() + at, z.begin() + std::min(z.size(), at + idatBytes)));
    file.insert(file.end(), idat.begin(), idat.end());
  }
  const Bytes end = Chunk("IEND", {});
  file.insert(file.end(), end.begin(), end.end());
  return file;
}

// Rows of width pixels of bytesPerPixel bytes each, unfiltered: row y's bytes are
// value(x, y, k).
template <typename F>
Bytes Rows(int width, int height, int bytesPerPixel, F value) {
  Bytes raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < bytesPerPixel; ++k) raw.push_back(static_cast<BYTE>(value(x, y, k)));
  }
  return raw;
}

inline std::uint64_t Fnv1a64(const std::vector<BYTE>& data) { return ::Fnv1a64(data.data(), data.size()); }

// One line of a reference file of tests/formats/pngref (make_reference.py): a file's
// name, bits in memory, colors, size and the hash of its picture as Pillow reads it.
struct ReferenceLine {
  std::string Name;
  int Bits = 0;
  DWORD Colors = 0;
  int Width = 0;
  int Height = 0;
  std::string Hash;
};

// The lines of tests/formats/pngref/<name>; empty when it cannot be read.
inline std::vector<ReferenceLine> ReadReference(const std::string& path) {
  std::vector<ReferenceLine> lines;
  std::ifstream in(path);
  std::string text;
  while (std::getline(in, text)) {
    std::istringstream fields(text);
    ReferenceLine r;
    if (fields >> r.Name >> r.Bits >> r.Colors >> r.Width >> r.Height >> r.Hash) lines.push_back(r);
  }
  return lines;
}

// The hash a reference line gives a picture (R, G, B bytes, top row first).
inline std::string PictureHash(const std::vector<BYTE>& pixels) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(Fnv1a64(pixels)));
  return text;
}

class PngTest : public targatest::TargaTest {
 protected:
  int LoadPng(const std::string& path) {
    const int result = RunReader(Window(), FormatPng, path);
    Window().SetOperation(OpNone);
    if (result) Window().ImageLoaded = 1;
    return result;
  }

  int LoadPngBytes(const Bytes& bytes, const std::string& name = "test.png") {
    WriteFileBytes(TempPath(name), bytes);
    return LoadPng(TempPath(name));
  }

  int SavePng(const std::string& path) {
    const int result = RunWriter(Window(), FormatPng, path);
    Window().SetOperation(OpNone);
    return result;
  }

  // The picture on display is the reference's: its form, colors, size and pixels.
  void ExpectReference(const ReferenceLine& r) {
    const TImageWindow& w = Window();
    EXPECT_EQ(w.Is8Bit ? 8 : 24, r.Bits);
    EXPECT_EQ(w.DibHeader.biBitCount, r.Bits);
    EXPECT_EQ(w.NumColors, r.Colors);
    EXPECT_EQ(w.DibHeader.biClrUsed, r.Colors);
    EXPECT_EQ(w.ColorTableSize, 4 * r.Colors);
    const Rgb picture = Picture();
    EXPECT_EQ(picture.Width, r.Width);
    EXPECT_EQ(picture.Height, r.Height);
    EXPECT_EQ(PictureHash(picture.Pixels), r.Hash) << "the pixels differ from Pillow's";
  }
};

}  // namespace pngtest

namespace pngtest {

// The rows of a picture (pixel(x, y) gives its bytes) in Adam7's seven passes, each
// row with filter byte 0; empty passes are left out.
template <typename F>
Bytes InterlacedRows(int width, int height, F pixel) {
  const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  Bytes raw;
  for (const auto& p : passes) {
    if (width <= p[0] || height <= p[1]) continue;
    for (int y = p[1]; y < height; y += p[3]) {
      raw.push_back(0);
      for (int x = p[0]; x < width; x += p[2]) {
        const Bytes b = pixel(x, y);
        raw.insert(raw.end(), b.begin(), b.end());
      }
    }
  }
  return raw;
}

// How Pillow reads a file, composited over white by the program's formula; false
// when it cannot (or there is no Pillow).
inline bool PillowOverWhite(const std::string& path, Rgb& picture) {
  return targatest::PillowScriptPicture(
      "import sys; from PIL import Image; im = Image.open(sys.argv[1]).convert(\"RGBA\"); d = im.tobytes(); "
      "print(im.size[0], im.size[1]); "
      "print(bytes((d[i + k] * d[i + 3] + 255 * (255 - d[i + 3]) + 127) // 255 for i in range(0, len(d), 4) "
      "for k in range(3)).hex())",
      path, picture);
}

}  // namespace pngtest
