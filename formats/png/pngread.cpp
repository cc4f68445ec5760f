// ReadPNG: PNG files of every color type and bit depth, interlaced or not, from a
// file or memory, into a picture of their own. Palette and gray files become 8-bit
// pictures with their color table; true-color files 24-bit ones, or 8-bit ones
// through the read's color cube when "8-bit Bitmap" is on. Transparency is
// composited over white.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "formats/inputfile.h"
#include "formats/png/png.h"
#include "formats/png/pngfilter.h"
#include "formats/png/pngformat.h"
#include "formats/png/pnginput.h"
#include "formats/png/pngmessages.h"
#include "formats/png/pngmetadata.h"
#include "formats/png/pngsamples.h"
#include "formats/quantizer/colorcube.h"
#include "platform/win/text.h"

namespace {

// A read that ends after its error was reported: the entry returns Failed.
struct LoadFailed {};

[[noreturn]] void LoadError(CodecReport& report, const std::string& text) {
  report.Message(MessageKind::Error, text);
  throw LoadFailed{};
}

[[noreturn]] void LoadNoMemory(CodecReport& report) {
  report.OutOfMemory();
  throw LoadFailed{};
}

// What the chunks before the image data say.
struct PngFile {
  PngHeader Header;
  BYTE Palette[256 * 3]{};
  int PaletteSize = 0;
  BYTE Alpha[256]{};
  int AlphaCount = 0;
  PngColorKey Key;
  std::uint32_t FirstDataLength = 0;
  PngMetadataReader Metadata;
};

void ReadChunkData(CodecReport& report, PngInput& in, std::uint32_t type, BYTE* data, std::uint32_t length) {
  bool crcOk = false;
  if (!in.ChunkData(type, data, length, crcOk)) LoadError(report, PngPrematureEof);
  if (!crcOk) LoadError(report, PngBadChecksum);
}

// tRNS: alpha values of palette entries, or the key of a gray or RGB file. A chunk
// of the wrong size for the color type is passed over.
void ReadTransparency(CodecReport& report, PngInput& in, PngFile& file, std::uint32_t length) {
  const int type = file.Header.ColorType;
  const bool fits =
      (type == PngPalette && length <= 256) || (type == PngGray && length == 2) || (type == PngRgb && length == 6);
  if (!fits) {
    if (!in.SkipChunk(length)) LoadError(report, PngPrematureEof);
    return;
  }
  BYTE data[256];
  ReadChunkData(report, in, PngtRNS, data, length);
  if (type == PngPalette) {
    std::memcpy(file.Alpha, data, length);
    file.AlphaCount = static_cast<int>(length);
    return;
  }
  auto at = [&](int k) { return static_cast<std::uint16_t>((data[k] << 8) | data[k + 1]); };
  file.Key.Present = true;
  if (type == PngGray) {
    file.Key.Gray = at(0);
  } else {
    file.Key.Red = at(0);
    file.Key.Green = at(2);
    file.Key.Blue = at(4);
  }
}

// The signature, IHDR and the chunks up to the first IDAT.
void ReadChunksBeforeData(CodecReport& report, PngInput& in, PngFile& file, const std::string& path) {
  if (!in.Signature()) LoadError(report, FormatText(PngNotPng, path.c_str()));
  std::uint32_t length = 0, type = 0;
  if (!in.ChunkHeader(length, type)) LoadError(report, PngPrematureEof);
  if (type != PngIHDR || length != 13) LoadError(report, PngInvalid);
  BYTE ihdr[13];
  ReadChunkData(report, in, type, ihdr, 13);
  file.Header = DecodePngHeader(ihdr);
  if (!PngHeaderValid(file.Header)) LoadError(report, PngInvalid);

  bool paletteSeen = false;
  for (;;) {
    report.TakingInput();
    if (!in.ChunkHeader(length, type)) LoadError(report, PngPrematureEof);
    if (!PngValidChunkType(type) || length > PngMaxChunkLength) LoadError(report, PngInvalid);
    if (type == PngIDAT) break;
    if (type == PngIEND) LoadError(report, PngNoImageData);
    if (type == PngPLTE && !paletteSeen) {
      if (length == 0 || length > 768 || length % 3 != 0) LoadError(report, PngInvalid);
      BYTE data[768];
      ReadChunkData(report, in, type, data, length);
      paletteSeen = true;
      // A palette in a true-color file only suggests colors; it is not used.
      if (file.Header.ColorType == PngPalette) {
        file.PaletteSize = std::min<int>(static_cast<int>(length / 3), 1 << file.Header.Depth);
        std::memcpy(file.Palette, data, static_cast<std::size_t>(file.PaletteSize) * 3);
      }
    } else if (type == PngtRNS) {
      ReadTransparency(report, in, file, length);
    } else if (PngMetadataChunk(type)) {
      if (!file.Metadata.Read(in, type, length)) LoadError(report, PngPrematureEof);
    } else if (PngIsCritical(type) && type != PngPLTE) {
      // A critical chunk the reader does not know: the picture may depend on it.
      LoadError(report, PngInvalid);
    } else if (!in.SkipChunk(length)) {
      LoadError(report, PngPrematureEof);
    }
  }
  if (file.Header.ColorType == PngPalette && file.PaletteSize == 0) LoadError(report, PngNoPalette);
  file.FirstDataLength = length;
}

// The color table of an 8-bit result; returns the number of colors.
DWORD FillColorTable(CodecReport& report, const PngFile& file, ColorCube* cube, RGBQUAD* table) {
  const PngHeader& h = file.Header;
  if (h.ColorType == PngPalette) {
    for (int i = 0; i < file.PaletteSize; ++i) {
      const unsigned a = i < file.AlphaCount ? file.Alpha[i] : 255;
      table[i].rgbRed = PngOverWhite(file.Palette[3 * i], a);
      table[i].rgbGreen = PngOverWhite(file.Palette[3 * i + 1], a);
      table[i].rgbBlue = PngOverWhite(file.Palette[3 * i + 2], a);
      table[i].rgbReserved = 0;
    }
    return static_cast<DWORD>(file.PaletteSize);
  }
  if (cube) {
    if (!cube->Start(static_cast<LONG>(h.Width))) LoadNoMemory(report);
    ColorCube::WritePalette(table);
    return static_cast<DWORD>(ColorCube::Colors);
  }
  // Gray: the levels the depth gives; 16-bit samples and gray with alpha keep 8 bits.
  const int levels = (h.ColorType == PngGray && h.Depth < 8) ? 1 << h.Depth : 256;
  for (int i = 0; i < levels; ++i) {
    const BYTE v = static_cast<BYTE>(i * 255 / (levels - 1));
    table[i] = RGBQUAD{v, v, v, 0};
  }
  // The transparent gray level shows the white it is composited over.
  if (h.ColorType == PngGray && h.Depth <= 8 && file.Key.Present && file.Key.Gray < levels)
    table[file.Key.Gray] = RGBQUAD{255, 255, 255, 0};
  return static_cast<DWORD>(levels);
}

// Pixel indexes beyond the palette show black: the table grows to cover them, so
// that every index of the record has its color. Returns the number of colors.
DWORD CoverLargestIndex(const BYTE* bits, LONG rowBytes, LONG width, LONG height, RGBQUAD* colors, DWORD count) {
  const BYTE largest = LargestIndex(bits, rowBytes, width, height);
  if (largest < count) return count;
  for (DWORD i = count; i <= largest; ++i) colors[i] = RGBQUAD{0, 0, 0, 0};
  return static_cast<DWORD>(largest) + 1;
}

// The rows of the image data, and what happens when it fails: the question asked
// once; Yes keeps what was decoded, No abandons the load.
class RowDecoder {
 public:
  RowDecoder(CodecReport& report, PngInput& in, const PngFile& file, std::size_t maxRowBytes)
      : Report_(report), In_(in) {
    Step_ = PngFilterStep(file.Header);
    Current_.reset(new (std::nothrow) BYTE[maxRowBytes + 1]);
    Prior_.reset(new (std::nothrow) BYTE[maxRowBytes + 1]);
    if (!Current_ || !Prior_) LoadNoMemory(report);
  }

  // The next row of rowBytes bytes, unfiltered; null when the data failed and the
  // user kept what there is. first: the first row of the image or of a pass.
  const BYTE* Next(std::size_t rowBytes, bool first) {
    Current_.swap(Prior_);
    if (!In_.Inflate(Current_.get(), rowBytes + 1)) return Stop(In_.DataTrouble());
    BYTE* row = Current_.get() + 1;
    if (!PngUnfilterRow(Current_[0], row, first ? nullptr : Prior_.get() + 1, rowBytes, Step_))
      return Stop(PngInput::Trouble::Corrupt);
    return row;
  }

  // After the last row: the end of the stream, its checksum and CRC.
  void Finish() {
    if (!In_.FinishImageData()) Stop(In_.DataTrouble());
  }

 private:
  const BYTE* Stop(PngInput::Trouble trouble) {
    const char* text = trouble == PngInput::Trouble::Cut ? PngPrematureEnd : PngCorruptData;
    if (!Report_.Ask(std::string(text) + ContinueQuestion)) AbandonOperation();
    return nullptr;
  }

  CodecReport& Report_;
  PngInput& In_;
  int Step_ = 1;
  std::unique_ptr<BYTE[]> Current_;
  std::unique_ptr<BYTE[]> Prior_;
};

// Where converted rows go: the image record's rows (bottom-up), or, for an
// interlaced file reduced to 8 bits, a top-down 24-bit picture quantized at the end.
struct RowTarget {
  BYTE* Base = nullptr;
  std::ptrdiff_t Step = 0;  // from one picture row to the next, top down
  BYTE* Row(std::uint32_t y) const { return Base + static_cast<std::ptrdiff_t>(y) * Step; }
};

// Non-interlaced: each row converted straight into its place (or through the cube).
void DecodeSequential(ProgressState& progress, RowDecoder& rows, const PngFile& file, PngRowConverter convert,
                      const RowTarget& target, ColorCube* cube, BYTE* quantizeRow) {
  const PngHeader& h = file.Header;
  const std::size_t rowBytes = static_cast<std::size_t>(PngRowBytes(h, h.Width));
  for (std::uint32_t y = 0; y < h.Height; ++y) {
    progress.Row(y, h.Height);
    const BYTE* row = rows.Next(rowBytes, y == 0);
    if (!row) return;
    if (quantizeRow) {
      convert(row, h.Width, quantizeRow, file.Key);
      cube->ConvertRow(target.Row(y), quantizeRow);
    } else {
      convert(row, h.Width, target.Row(y), file.Key);
    }
  }
  rows.Finish();
}

// Adam7: each pass's pixels converted into a pass row, then spread to their places.
void DecodeInterlaced(ProgressState& progress, RowDecoder& rows, const PngFile& file, PngRowConverter convert,
                      const RowTarget& target, int outBytes, BYTE* passRow, int passes) {
  const PngHeader& h = file.Header;
  std::int64_t total = 0;
  for (const PngPass& p : PngAdam7)
    if (PngPassWidth(p, h.Width)) total += PngPassHeight(p, h.Height);
  std::int64_t done = 0;
  progress.SetPass(0, passes);
  for (const PngPass& p : PngAdam7) {
    const std::uint32_t width = PngPassWidth(p, h.Width);
    const std::uint32_t height = PngPassHeight(p, h.Height);
    if (width == 0 || height == 0) continue;
    const std::size_t rowBytes = static_cast<std::size_t>(PngRowBytes(h, width));
    for (std::uint32_t r = 0; r < height; ++r) {
      progress.Row(done++, total);
      const BYTE* row = rows.Next(rowBytes, r == 0);
      if (!row) return;
      convert(row, width, passRow, file.Key);
      BYTE* out = target.Row(p.Y0 + r * p.Dy) + static_cast<std::size_t>(p.X0) * outBytes;
      const std::size_t stride = static_cast<std::size_t>(p.Dx) * outBytes;
      if (outBytes == 1) {
        for (std::uint32_t i = 0; i < width; ++i, out += stride) *out = passRow[i];
      } else {
        const BYTE* in = passRow;
        for (std::uint32_t i = 0; i < width; ++i, out += stride, in += 3) {
          out[0] = in[0];
          out[1] = in[1];
          out[2] = in[2];
        }
      }
    }
  }
  rows.Finish();
}

// What one read holds: the file, the cube when true color is reduced to 8 bits, and
// the new picture's rows and colors until they are returned.
struct LoadState {
  std::FILE* File = nullptr;
  ColorCube Cube;
  ImageBitsBlock Bits;
  RGBQUAD Colors[256]{};
  ~LoadState() {
    if (File) std::fclose(File);
  }
};

Picture Load(LoadState& state, const ImageSource& source, const ReadOptions& options, CodecReport& report) {
  PngInput in(state.File, report);
  PngFile file;
  ReadChunksBeforeData(report, in, file, source.Path);
  const PngHeader& h = file.Header;

  const int outBytes = PngOutputBytes(h.ColorType);
  const bool quantize = outBytes == 3 && options.Read8Bit;
  const bool eightBit = outBytes == 1 || quantize;
  LONG rowBytes = 0;
  DWORD imageSize = 0;
  if (!CheckImageSize(static_cast<LONG>(h.Width), static_cast<LONG>(h.Height), report)) throw LoadFailed{};
  if (!ImageSizeFor(static_cast<LONG>(h.Width), static_cast<LONG>(h.Height), eightBit ? 8 : 24, rowBytes, imageSize))
    LoadError(report, FormatText(PngTooLarge, static_cast<long>(h.Width), static_cast<long>(h.Height)));
  const std::uint64_t maxRowBytes = PngRowBytes(h, h.Width);
  if (maxRowBytes >= PngMaxChunkLength) LoadNoMemory(report);

  // The file is recognized: from here on a failure leaves no picture.
  report.Recognized();

  const LONG width = static_cast<LONG>(h.Width);
  const LONG height = static_cast<LONG>(h.Height);
  ColorCube* const cube = quantize ? &state.Cube : nullptr;
  DWORD colors = 0;
  if (eightBit) colors = FillColorTable(report, file, cube, state.Colors);
  state.Bits.reset(AllocImageBits(imageSize));
  if (!state.Bits) LoadNoMemory(report);
  BYTE* const bits = state.Bits.get();

  if (!in.StartImageData(file.FirstDataLength)) {
    if (in.ThreadError()) LoadError(report, WithReason(PngNoThread, SystemReason(in.ThreadError())));
    LoadNoMemory(report);
  }
  RowDecoder rows(report, in, file, static_cast<std::size_t>(maxRowBytes));
  const PngRowConverter convert = PngConverterFor(h.ColorType, h.Depth, file.Key.Present);
  const RowTarget record{bits + static_cast<std::size_t>(height - 1) * static_cast<std::size_t>(rowBytes),
                         -static_cast<std::ptrdiff_t>(rowBytes)};
  ProgressState progress(report);

  if (h.Interlace == 0) {
    std::unique_ptr<BYTE[]> rgbRow;
    if (quantize) {
      rgbRow.reset(new (std::nothrow) BYTE[static_cast<std::size_t>(width) * 3]);
      if (!rgbRow) LoadNoMemory(report);
    }
    DecodeSequential(progress, rows, file, convert, record, cube, rgbRow.get());
  } else {
    std::unique_ptr<BYTE[]> passRow(new (std::nothrow) BYTE[static_cast<std::size_t>(width) * outBytes]);
    if (!passRow) LoadNoMemory(report);
    if (!quantize) {
      DecodeInterlaced(progress, rows, file, convert, record, outBytes, passRow.get(), 1);
    } else {
      // The passes fill a 24-bit picture; the cube then reduces it from the top down.
      const std::size_t pictureRow = static_cast<std::size_t>(width) * 3;
      std::unique_ptr<BYTE[]> picture(new (std::nothrow) BYTE[pictureRow * static_cast<std::size_t>(height)]());
      if (!picture) LoadNoMemory(report);
      const RowTarget full{picture.get(), static_cast<std::ptrdiff_t>(pictureRow)};
      DecodeInterlaced(progress, rows, file, convert, full, 3, passRow.get(), 2);
      progress.SetPass(1, 2);
      for (LONG y = 0; y < height; ++y) {
        progress.Row(y, height);
        cube->ConvertRow(record.Row(static_cast<std::uint32_t>(y)), full.Row(static_cast<std::uint32_t>(y)));
      }
    }
  }
  if (h.ColorType == PngPalette && colors < (1u << h.Depth))
    colors = CoverLargestIndex(bits, rowBytes, width, height, state.Colors, colors);
  Picture result;
  InitDibHeader(result.Header, width, height, eightBit ? 8 : 24, static_cast<WORD>(colors));
  std::memcpy(result.Colors, state.Colors, sizeof result.Colors);
  result.NumColors = colors;
  result.Bits = std::move(state.Bits);
  result.Metadata = file.Metadata.Take();
  return result;
}

}  // namespace

ReadResult ReadPNG(const ImageSource& source, const ReadOptions& options, CodecReport& report) {
  ReadResult result;
  LoadState state;
  state.File = OpenSource(source);
  if (!state.File) {
    ReportFileError(report, PngCantOpen, source.Path, SystemReason(errno));
    return result;
  }
  try {
    result.Image = Load(state, source, options, report);
    result.Status = CodecStatus::Done;
  } catch (const LoadFailed&) {
    // The new picture's block, the buffers and the cube go with the state.
    result.Status = CodecStatus::Failed;
  } catch (const OperationAbandoned&) {
    result.Status = CodecStatus::Cancelled;
  } catch (const std::bad_alloc&) {
    report.OutOfMemory();
    result.Status = CodecStatus::Failed;
  }
  return result;
}
