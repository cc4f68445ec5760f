/*
 * Gives tests two views of a written JPEG that do not pass through the program's own reader. One
 * runs djpeg and parses the PNM file it leaves, the other walks the marker segments up to the
 * first scan. Both give nullopt on failure, so a test can assert on the result. The fixture
 * methods drive the program's reader and writer on the shared window, fill that window with a
 * computed pattern, and reach its bottom-up rows by top-down coordinates, so that its pixels can
 * be set against a decoding.
 */
#include "formats/jpeg_testing.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "app/longops.h"

namespace {

// Comment lines may stand before a number, so they are dropped until something else follows. False
// when no integer can be read there.
bool ReadPnmToken(std::istream& in, int& value) {
  in >> std::ws;
  while (in.peek() == '#') {
    std::string comment;
    std::getline(in, comment);
    in >> std::ws;
  }
  return static_cast<bool>(in >> value);
}

std::optional<PnmImage> ReadPnm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  if (!(in >> magic) || (magic != "P5" && magic != "P6")) return std::nullopt;
  PnmImage image;
  int maxValue = 0;
  if (!ReadPnmToken(in, image.Width) || !ReadPnmToken(in, image.Height) || !ReadPnmToken(in, maxValue) ||
      maxValue != 255)
    return std::nullopt;
  // Exactly one byte is taken: skipping all white space would also eat leading samples whose
  // values happen to be 0x20 or 0x0A.
  in.get();  // the single white space before the samples
  image.Channels = magic == "P5" ? 1 : 3;
  image.Samples.resize(static_cast<size_t>(image.Width) * image.Height * image.Channels);
  in.read(reinterpret_cast<char*>(image.Samples.data()), static_cast<std::streamsize>(image.Samples.size()));
  if (!in) return std::nullopt;
  return image;
}

}  // namespace

std::optional<PnmImage> Djpeg(const std::string& file, const std::string& options) {
  // The process id keeps test processes that run side by side off each other's output. Calls
  // within one process reuse the name, so the file is removed after each.
  const std::string out = std::filesystem::temp_directory_path() / ("paxim-djpeg-" + std::to_string(getpid()) + ".pnm");
  const std::string command = "djpeg " + options + " -pnm -outfile '" + out + "' '" + file + "' 2>/dev/null";
  const int status = std::system(command.c_str());
  std::optional<PnmImage> image;
  if (status == 0) image = ReadPnm(out);
  std::remove(out.c_str());
  return image;
}

std::optional<JpegMarkers> ReadJpegMarkers(const std::string& file) {
  const std::vector<BYTE> b = ReadFileBytes(file);
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  JpegMarkers m;
  size_t p = 2;
  while (p + 4 <= b.size()) {
    if (b[p] != 0xFF) return std::nullopt;
    const int marker = b[p + 1];
    const size_t length = (static_cast<size_t>(b[p + 2]) << 8) | b[p + 3];
    // The length counts its own two bytes but not the two marker bytes. At p = 2 with length 16
    // the body starts at 6 and the next marker is at 20.
    const size_t body = p + 4, end = p + 2 + length;
    if (length < 2 || end > b.size()) return std::nullopt;
    // The only successful way out: a file that ends before a scan gives nullopt, even if its frame
    // header was read.
    if (marker == 0xDA) return m;  // start of scan
    // Length 7 is the two length bytes and the five of the identifier. The explicit count of 5
    // keeps the zero byte in the comparison.
    if (marker == 0xE0 && length >= 7 &&
        std::string(reinterpret_cast<const char*>(&b[body]), 5) == std::string("JFIF\0", 5))
      m.HasJfif = true;
    // C4, C8 and CC lie within the range of frame markers but do not start a frame.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      m.FrameMarker = marker;
      m.Height = (b[body + 1] << 8) | b[body + 2];
      m.Width = (b[body + 3] << 8) | b[body + 4];
      const int components = b[body + 5];
      for (int i = 0; i < components; ++i) {
        // Three bytes describe a component: its id, the factors, its table number. Factors 0x21
        // mean 2 horizontally and 1 vertically.
        const BYTE factors = b[body + 6 + 3 * i + 1];
        m.HSampling.push_back(factors >> 4);
        m.VSampling.push_back(factors & 15);
      }
    }
    if (marker == 0xDB) {  // quantization tables, 8- or 16-bit entries
      size_t q = body;
      while (q < end) {
        const bool wide = (b[q] >> 4) != 0;
        ++q;
        for (int i = 0; i < 64 && q < end; ++i) {
          m.QuantEntries.push_back(wide ? (b[q] << 8) | b[q + 1] : b[q]);
          q += wide ? 2 : 1;
        }
      }
    }
    p = end;
  }
  return std::nullopt;
}

int JpegTest::Read(const std::string& path) {
  const int ok = RunReader(Window(), FormatJpeg, path);
  Window().SetOperation(OpNone);
  if (ok) Window().ImageLoaded = 1;
  return ok;
}

int JpegTest::Write(const std::string& path) {
  const int ok = RunWriter(Window(), FormatJpeg, path);
  Window().SetOperation(OpNone);
  return ok;
}

// An empty corpus path is passed on unchanged, so the caller can still test for it.
std::string JpegTest::Corpus(const std::string& name) {
  const std::string path = CorpusPath("pillow/jpeg/" + name);
  return path.empty() ? path : std::filesystem::absolute(path).string();
}

const BYTE* JpegTest::ImagePixel(int x, int y) {
  const TImageWindow& w = Window();
  const int bytes = w.Is8Bit ? 1 : 3;
  // Rows are stored bottom-up: in a picture 24 rows high, y = 0 is stored row 23.
  return w.Bits + static_cast<size_t>(w.Height - 1 - y) * w.RowBytes + static_cast<size_t>(x) * bytes;
}

void JpegTest::PlacePattern(LONG width, LONG height) {
  std::vector<BYTE> pixels;
  pixels.reserve(static_cast<size_t>(width) * height * 3);
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) {
      // Width and height must be at least 2, as both ramps divide by the size less one. At 40 x 24
      // the last pixel gets blue 255, green 255 and red 255 - 62 * 255 / 64 = 8.
      pixels.push_back(static_cast<BYTE>(x * 255 / (width - 1)));                   // blue grows to the right
      pixels.push_back(static_cast<BYTE>(y * 255 / (height - 1)));                  // green grows downwards
      pixels.push_back(static_cast<BYTE>(255 - (x + y) * 255 / (width + height)));  // red fades
    }
  PlaceImage(width, height, 24, pixels);
}

std::vector<std::string> JpegTest::MessageTexts() {
  std::vector<std::string> texts;
  for (const auto& box : Headless().MessageBoxes()) texts.push_back(box.text);
  return texts;
}

// The order of the names is unspecified, and subdirectories are left out.
std::vector<std::string> JpegTest::FilesInTempDir() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(TempDir()))
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  return names;
}
