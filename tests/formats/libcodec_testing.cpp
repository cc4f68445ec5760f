/*
 * Brings pictures from different sources into one form, top-down RGB without row padding, so that
 * tests can compare them sample by sample. A file is decoded by the program's reader that its
 * first bytes select, or a PPM or PAM file is parsed here directly. Either way the result is an
 * Rgb, which is empty when the file is not read, and MaxDifference and Psnr then measure how far
 * two of them are apart.
 */
#include "libcodec_testing.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "formats/formattable.h"
#include "formats/inputfile.h"

namespace libcodectest {

Rgb RgbOf(const Picture& picture) {
  Rgb out;
  const BITMAPINFOHEADER& h = picture.Header;
  out.Width = h.biWidth;
  out.Height = h.biHeight;
  const LONG rowBytes = DibRowBytes(h.biWidth, h.biBitCount);
  out.Pixels.reserve(static_cast<std::size_t>(h.biWidth) * h.biHeight * 3);
  for (LONG y = 0; y < h.biHeight; ++y) {
    // The rows of the bitmap are stored bottom-up and padded to rowBytes, so the top row is the
    // last one in memory.
    const BYTE* row = picture.Bits.get() + static_cast<std::size_t>(h.biHeight - 1 - y) * rowBytes;
    for (LONG x = 0; x < h.biWidth; ++x) {
      if (h.biBitCount == 8) {
        const RGBQUAD c = picture.Colors[row[x]];
        out.Pixels.insert(out.Pixels.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
      } else {
        out.Pixels.insert(out.Pixels.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
      }
    }
  }
  return out;
}

Rgb ReadAny(const std::string& path, bool read8Bit) {
  const FileHead head = ReadFileHead(path);
  const FileFormatEntry* row = FindFileFormat(FormatToRead(head.bytes, head.size, 0));
  if (!row) return {};
  SilentReport report;
  ReadOptions options;
  options.Read8Bit = read8Bit;
  ReadResult r = row->reader(ImageSource::File(path), options, report);
  if (r.Status != CodecStatus::Done) return {};
  return RgbOf(r.Image);
}

Rgb ReadNetpbm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  in >> magic;
  Rgb out;
  int channels = 3;
  int maxval = 0;
  if (magic == "P6") {
    in >> out.Width >> out.Height >> maxval;
  } else if (magic == "P7") {
    std::string key;
    // The value after an unknown key is swallowed with the rest of its line. Otherwise the word
    // after TUPLTYPE would be taken for the next key.
    while (in >> key && key != "ENDHDR") {
      if (key == "WIDTH")
        in >> out.Width;
      else if (key == "HEIGHT")
        in >> out.Height;
      else if (key == "DEPTH")
        in >> channels;
      else if (key == "MAXVAL")
        in >> maxval;
      else
        std::getline(in, key);
    }
  } else {
    return {};
  }
  // One byte separates the header from the samples. Skipping more could lose samples that look
  // like white space.
  in.get();
  if (maxval != 255 || (channels != 3 && channels != 4)) return {};
  std::vector<BYTE> data(static_cast<std::size_t>(out.Width) * out.Height * channels);
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!in) return {};
  for (std::size_t i = 0; i < data.size(); i += channels) {
    // With three channels the alpha of 255 leaves samples unchanged. With alpha 128 a sample of 0
    // becomes (255 * 127 + 127) / 255 = 127; the 127 added rounds to nearest.
    const unsigned a = channels == 4 ? data[i + 3] : 255;
    for (int c = 0; c < 3; ++c)
      out.Pixels.push_back(static_cast<BYTE>((data[i + c] * a + 255u * (255u - a) + 127u) / 255u));
  }
  return out;
}

int MaxDifference(const Rgb& a, const Rgb& b) {
  // 256 is more than two bytes can differ by, so pictures of unequal sample counts exceed any
  // limit a test sets for bytes.
  if (a.Pixels.size() != b.Pixels.size()) return 256;
  int most = 0;
  for (std::size_t i = 0; i < a.Pixels.size(); ++i) most = std::max(most, std::abs(a.Pixels[i] - b.Pixels[i]));
  return most;
}

double Psnr(const Rgb& a, const Rgb& b) {
  if (a.Pixels.size() != b.Pixels.size() || a.Pixels.empty()) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < a.Pixels.size(); ++i) {
    const double d = static_cast<double>(a.Pixels[i]) - b.Pixels[i];
    sum += d * d;
  }
  // Equal pictures would divide by zero below. For scale, a difference of 1 in every sample gives
  // about 48.1 dB.
  if (sum == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 * static_cast<double>(a.Pixels.size()) / sum);
}

void Install(ImageRecord& record, Picture&& picture) {
  InstallImage(record, std::move(picture));
  record.ImageLoaded = 1;
}

// The redirection is appended to the text, so in a list of commands it silences only the last one.
bool RunTool(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

bool ToolPresent(const std::string& program) { return RunTool("command -v " + program); }

}  // namespace libcodectest
