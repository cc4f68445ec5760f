// Helpers of the Targa tests: files made byte by byte, loading through the reader as
// the file commands do, the loaded picture in top-down order, reference pictures
// from PNG files and from Pillow.
#pragma once
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "app/longops.h"
#include "formats/targa/targa.h"
#include "support/fixture.h"

#ifdef PAXIM_HAVE_QTGUI
#include <QImage>
#endif

namespace targatest {

// The header fields, laid out by hand (not through the code under test).
struct Header {
  int IdLength = 0;
  int ColorMapType = 0;
  int ImageType = 2;
  int FirstIndex = 0;
  int MapLength = 0;
  int MapEntrySize = 0;
  int Width = 1;
  int Height = 1;
  int PixelSize = 24;
  int Descriptor = 0;
};

inline std::vector<BYTE> HeaderBytes(const Header& h) {
  auto lo = [](int v) { return static_cast<BYTE>(v & 0xFF); };
  auto hi = [](int v) { return static_cast<BYTE>((v >> 8) & 0xFF); };
  return {lo(h.IdLength),
          lo(h.ColorMapType),
          lo(h.ImageType),
          lo(h.FirstIndex),
          hi(h.FirstIndex),
          lo(h.MapLength),
          hi(h.MapLength),
          lo(h.MapEntrySize),
          0,
          0,
          0,
          0,
          lo(h.Width),
          hi(h.Width),
          lo(h.Height),
          hi(h.Height),
          lo(h.PixelSize),
          lo(h.Descriptor)};
}

// Header, then the rest (ID field, map and pixel data) as given.
inline std::vector<BYTE> TargaFile(const Header& h, const std::vector<BYTE>& rest) {
  std::vector<BYTE> bytes = HeaderBytes(h);
  bytes.resize(bytes.size() + rest.size());
  std::copy(rest.begin(), rest.end(), bytes.end() - static_cast<std::ptrdiff_t>(rest.size()));
  return bytes;
}

// A picture in top-down order: width x height pixels of R, G, B.
struct Rgb {
  int Width = 0;
  int Height = 0;
  std::vector<BYTE> Pixels;  // R, G, B per pixel, top row first
};

inline bool operator==(const Rgb& a, const Rgb& b) {
  return a.Width == b.Width && a.Height == b.Height && a.Pixels == b.Pixels;
}

inline void PrintTo(const Rgb& p, std::ostream* os) {
  *os << p.Width << "x" << p.Height << " (" << p.Pixels.size() / 3 << " pixels)";
}

class TargaTest : public ProgramTest {
 protected:
  // As the file commands call the reader: through the format's row as the window's
  // long operation, and ImageLoaded set on success.
  int Load(const std::string& path) {
    const int result = RunReader(Window(), FormatTarga, path);
    Window().SetOperation(OpNone);
    if (result) Window().ImageLoaded = 1;
    return result;
  }

  int LoadBytes(const std::vector<BYTE>& bytes, const std::string& name = "test.tga") {
    WriteFileBytes(TempPath(name), bytes);
    return Load(TempPath(name));
  }

  int Save(const std::string& path) {
    const int result = RunWriter(Window(), FormatTarga, path);
    Window().SetOperation(OpNone);
    return result;
  }

  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& box : Headless().MessageBoxes()) texts.push_back(box.text);
    return texts;
  }

  // The image record's pixels in top-down order: one byte (the index) or three
  // (blue, green, red) per pixel, padding left out.
  std::vector<BYTE> RawPixels() {
    TImageWindow& w = Window();
    const int bytes = w.Is8Bit ? 1 : 3;
    std::vector<BYTE> out;
    for (LONG y = 0; y < w.Height; ++y) {
      const BYTE* row = w.Bits + static_cast<std::size_t>(w.Height - 1 - y) * w.RowBytes;
      out.insert(out.end(), row, row + w.Width * bytes);
    }
    return out;
  }

  // The image record as colors, through the color table for an 8-bit image.
  Rgb Picture() {
    TImageWindow& w = Window();
    Rgb p{w.Width, w.Height, {}};
    const std::vector<BYTE> raw = RawPixels();
    for (LONG i = 0; i < w.Width * w.Height; ++i) {
      if (w.Is8Bit) {
        const RGBQUAD& c = w.ColorTable[raw[i]];
        p.Pixels.insert(p.Pixels.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
      } else {
        p.Pixels.insert(p.Pixels.end(), {raw[i * 3 + 2], raw[i * 3 + 1], raw[i * 3]});
      }
    }
    return p;
  }
};

#ifdef PAXIM_HAVE_QTGUI
// A PNG's pixels, alpha dropped; an empty picture when it cannot be read.
inline Rgb PngPicture(const std::string& path) {
  QImage image(QString::fromStdString(path));
  if (image.isNull()) return {};
  image = image.convertToFormat(QImage::Format_ARGB32);
  Rgb p{image.width(), image.height(), {}};
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      p.Pixels.insert(p.Pixels.end(),
                      {static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qBlue(c))});
    }
  return p;
}
#endif

// A Python interpreter that has Pillow, or empty.
inline std::string PillowPython() {
  static const std::string found = [] {
    for (const char* candidate : {"/usr/bin/python3", "python3"}) {
      const std::string command = std::string(candidate) + " -c 'import PIL' >/dev/null 2>&1";
      if (std::system(command.c_str()) == 0) return std::string(candidate);
    }
    return std::string();
  }();
  return found;
}

// Runs a Python script on the file (its path is sys.argv[1]) that prints the
// picture's width and height, then its RGB bytes in hex; false when it fails (or
// there is no Pillow).
inline bool PillowScriptPicture(const std::string& script, const std::string& path, Rgb& picture) {
  const std::string python = PillowPython();
  if (python.empty()) return false;
  const std::string command = python + " -c '" + script + "' '" + path + "' 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  std::string text;
  char chunk[4096];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) text.append(chunk, n);
  if (pclose(pipe) != 0) return false;
  int width = 0, height = 0, used = 0;
  if (std::sscanf(text.c_str(), "%d %d%n", &width, &height, &used) != 2) return false;
  picture = Rgb{width, height, {}};
  std::size_t pos = text.find_first_not_of(" \n", static_cast<std::size_t>(used));
  for (; pos + 1 < text.size() && text[pos] != '\n'; pos += 2)
    picture.Pixels.push_back(static_cast<BYTE>(std::stoi(text.substr(pos, 2), nullptr, 16)));
  return picture.Pixels.size() == static_cast<std::size_t>(width) * height * 3;
}

// How Pillow reads a file, as RGB; false when it cannot (or there is no Pillow).
inline bool PillowPicture(const std::string& path, Rgb& picture) {
  return PillowScriptPicture(
      "import sys; from PIL import Image; im = Image.open(sys.argv[1]).convert(\"RGB\"); "
      "print(im.size[0], im.size[1]); print(im.tobytes().hex())",
      path, picture);
}

}  // namespace targatest
