// WritePNG: the image record as a PNG file. 8-bit images as palette files with the
// image's colors at the smallest bit depth that holds them; 24-bit images as RGB,
// 8 bits per sample. The compression level is the option PngLevel (0 to 9).
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/png/png.h"
#include "formats/png/pngdeflate.h"
#include "formats/png/pngfilter.h"
#include "formats/png/pngformat.h"
#include "formats/png/pngmessages.h"
#include "formats/png/pngmetadata.h"
#include "formats/png/pngoutput.h"
#include "formats/safesave.h"
#include "platform/win/text.h"

namespace {

// A save that ends after its error was reported: the entry returns Failed.
struct SaveFailed {};

// The error, with the system's reason on a line of its own when there is one.
[[noreturn]] void SaveError(CodecReport& report, const char* text, const std::string& reason = {}) {
  report.Message(MessageKind::Error, WithReason(text, reason));
  throw SaveFailed{};
}

// A write the stream refused, with errno's reason ("No space left on device").
[[noreturn]] void WriteError(CodecReport& report) { SaveError(report, PngWriteError, SystemReason(errno)); }

struct CloseStream {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Bit depth for a palette of that many colors: 1, 2, 4 or 8.
int DepthFor(DWORD colors) {
  if (colors <= 2) return 1;
  if (colors <= 4) return 2;
  if (colors <= 16) return 4;
  return 8;
}

// A picture row from the top: the record's rows are bottom-up.
const BYTE* PictureRow(const ImageRecord& w, std::uint32_t y) {
  return w.Bits + static_cast<std::size_t>(w.Height - 1 - static_cast<LONG>(y)) * static_cast<std::size_t>(w.RowBytes);
}

// Palette rows: the indexes packed at the depth, unfiltered (filters rarely help
// indexes, and the usual encoders leave them so).
PngFilterRows PaletteRows(const ImageRecord& w, int depth, std::size_t rowBytes) {
  return [&w, depth, rowBytes](std::uint32_t first, std::uint32_t count, BYTE* out) {
    const std::uint32_t width = static_cast<std::uint32_t>(w.Width);
    for (std::uint32_t y = first; y < first + count; ++y, out += rowBytes + 1) {
      const BYTE* in = PictureRow(w, y);
      out[0] = PngFilterNone;
      BYTE* o = out + 1;
      if (depth == 8) {
        std::memcpy(o, in, width);
        continue;
      }
      std::memset(o, 0, rowBytes);
      const int perByte = 8 / depth;
      for (std::uint32_t x = 0; x < width; ++x)
        o[x / perByte] |= static_cast<BYTE>(in[x] << (8 - depth * (static_cast<int>(x % perByte) + 1)));
    }
  };
}

// RGB rows from the record's blue-green-red pixels, each with the adaptive filter.
PngFilterRows RgbRows(const ImageRecord& w, std::size_t rowBytes) {
  return [&w, rowBytes](std::uint32_t first, std::uint32_t count, BYTE* out) {
    std::vector<BYTE> current(rowBytes), prior(rowBytes);
    auto toRgb = [&](std::uint32_t y, BYTE* rgb) {
      const BYTE* in = PictureRow(w, y);
      for (std::size_t i = 0; i < rowBytes; i += 3) {
        rgb[i] = in[i + 2];
        rgb[i + 1] = in[i + 1];
        rgb[i + 2] = in[i];
      }
    };
    if (first > 0) toRgb(first - 1, prior.data());
    for (std::uint32_t y = first; y < first + count; ++y, out += rowBytes + 1) {
      toRgb(y, current.data());
      PngFilterRowAdaptive(current.data(), y > 0 ? prior.data() : nullptr, rowBytes, 3, out);
      current.swap(prior);
    }
  };
}

void Save(const ImageRecord& w, const WriteOptions& options, std::FILE* f, CodecReport& report) {
  PngOutput out(f);
  const bool eightBit = w.Is8Bit != 0;
  // Every index needs its palette entry: indexes beyond the colors get black ones.
  DWORD colors = 0;
  if (eightBit)
    colors = std::max<DWORD>(std::min<DWORD>(w.NumColors, 256),
                             DWORD{LargestIndex(w.Bits, w.RowBytes, w.Width, w.Height)} + 1);

  PngHeader header;
  header.Width = static_cast<std::uint32_t>(w.Width);
  header.Height = static_cast<std::uint32_t>(w.Height);
  header.Depth = eightBit ? DepthFor(colors) : 8;
  header.ColorType = eightBit ? PngPalette : PngRgb;
  BYTE ihdr[13];
  EncodePngHeader(header, ihdr);
  if (!out.Signature() || !out.Chunk(PngIHDR, ihdr, sizeof ihdr) || !WritePngMetadata(out, w)) WriteError(report);
  if (eightBit) {
    BYTE palette[256 * 3];
    for (DWORD i = 0; i < colors; ++i) {
      const RGBQUAD c = i < w.NumColors ? w.ColorTable[i] : RGBQUAD{0, 0, 0, 0};
      palette[3 * i] = c.rgbRed;
      palette[3 * i + 1] = c.rgbGreen;
      palette[3 * i + 2] = c.rgbBlue;
    }
    if (!out.Chunk(PngPLTE, palette, 3 * colors)) WriteError(report);
  }

  const std::size_t rowBytes = static_cast<std::size_t>(PngRowBytes(header, header.Width));
  const PngFilterRows rows = eightBit ? PaletteRows(w, header.Depth, rowBytes) : RgbRows(w, rowBytes);
  const int level = std::clamp<int>(options.PngLevel, 0, 9);
  int lastPercent = -1;
  const bool ok = PngDeflateRows(level, !eightBit, rowBytes + 1, header.Height, rows,
                                 [&](const BYTE* data, std::size_t bytes, std::uint32_t rowsDone) {
                                   if (!out.AppendData(data, bytes)) WriteError(report);
                                   const int percent = static_cast<int>(std::int64_t{rowsDone} * 100 / header.Height);
                                   if (percent != lastPercent && rowsDone < header.Height) {
                                     lastPercent = percent;
                                     report.Progress(0, 1, percent);
                                   }
                                 });
  if (!ok) SaveError(report, PngNoMemory);
  if (!out.FlushData() || !out.Chunk(PngIEND, nullptr, 0)) WriteError(report);
  if (std::fflush(f) != 0 || std::ferror(f)) WriteError(report);
}

}  // namespace

WriteResult WritePNG(const ImageRecord& image, const WriteOptions& options, const std::string& path,
                     CodecReport& report) {
  WriteResult result;
  if (!CheckImageForSave(image, report)) return result;
  SafeSave target(path);
  std::unique_ptr<std::FILE, CloseStream> file(target.CreateStream());
  if (!file) {
    ReportFileError(report, PngCantCreate, path, target.Reason());
    return result;
  }
  try {
    Save(image, options, file.get(), report);
    // The close may be where a full disk shows.
    if (std::fclose(file.release()) != 0) WriteError(report);
    if (!target.Commit()) SaveError(report, PngWriteError, target.Reason());
    result.Status = CodecStatus::Done;
  } catch (const SaveFailed&) {
    // The stream closes and the temporary file goes on the way out; an earlier file
    // of that name is untouched.
    result.Status = CodecStatus::Failed;
  } catch (const OperationAbandoned&) {
    result.Status = CodecStatus::Cancelled;
  }
  return result;
}
