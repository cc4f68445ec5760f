// ReadPNG: PNG files of every color type and bit depth, interlaced or not, into the
// image record. Palette and gray files become 8-bit images with their color table;
// true-color files 24-bit images, or 8-bit ones through the color cube when
// "8-bit Bitmap" is on. Transparency is composited over white.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "app/codechost.h"
#include "formats/png/png.h"
#include "formats/png/pngfilter.h"
#include "formats/png/pngformat.h"
#include "formats/png/pnginput.h"
#include "formats/png/pngmessages.h"
#include "formats/png/pngsamples.h"
#include "formats/quantizer/quantizer.h"

namespace {

[[noreturn]] void LoadError(const std::string& text) {
  ErrorBox(MainHwnd(), "%s", text.c_str());
  AbandonOperation();
}

[[noreturn]] void LoadNoMemory() {
  ReportOutOfMemory();
  AbandonOperation();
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
};

void ReadChunkData(PngInput& in, std::uint32_t type, BYTE* data, std::uint32_t length) {
  bool crcOk = false;
  if (!in.ChunkData(type, data, length, crcOk)) LoadError(PngPrematureEof);
  if (!crcOk) LoadError(PngBadChecksum);
}

// tRNS: alpha values of palette entries, or the key of a gray or RGB file. A chunk
// of the wrong size for the color type is passed over.
void ReadTransparency(PngInput& in, PngFile& file, std::uint32_t length) {
  const int type = file.Header.ColorType;
  const bool fits = (type == PngPalette && length <= 256) || (type == PngGray && length == 2) ||
                    (type == PngRgb && length == 6);
  if (!fits) {
    if (!in.SkipChunk(length)) LoadError(PngPrematureEof);
    return;
  }
  BYTE data[256];
  ReadChunkData(in, PngtRNS, data, length);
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
void ReadChunksBeforeData(PngInput& in, PngFile& file, const char* path) {
  if (!in.Signature()) LoadError(FormatText(PngNotPng, path));
  std::uint32_t length = 0, type = 0;
  if (!in.ChunkHeader(length, type)) LoadError(PngPrematureEof);
  if (type != PngIHDR || length != 13) LoadError(PngInvalid);
  BYTE ihdr[13];
  ReadChunkData(in, type, ihdr, 13);
  file.Header = DecodePngHeader(ihdr);
  if (!PngHeaderValid(file.Header)) LoadError(PngInvalid);

  bool paletteSeen = false;
  for (;;) {
    if (!in.ChunkHeader(length, type)) LoadError(PngPrematureEof);
    if (!PngValidChunkType(type) || length > PngMaxChunkLength) LoadError(PngInvalid);
    if (type == PngIDAT) break;
    if (type == PngIEND) LoadError(PngNoImageData);
    if (type == PngPLTE && !paletteSeen) {
      if (length == 0 || length > 768 || length % 3 != 0) LoadError(PngInvalid);
      BYTE data[768];
      ReadChunkData(in, type, data, length);
      paletteSeen = true;
      // A palette in a true-color file only suggests colors; it is not used.
      if (file.Header.ColorType == PngPalette) {
        file.PaletteSize = std::min<int>(static_cast<int>(length / 3), 1 << file.Header.Depth);
        std::memcpy(file.Palette, data, static_cast<std::size_t>(file.PaletteSize) * 3);
      }
    } else if (type == PngtRNS) {
      ReadTransparency(in, file, length);
    } else if (PngIsCritical(type) && type != PngPLTE) {
      // A critical chunk the reader does not know: the picture may depend on it.
      LoadError(PngInvalid);
    } else if (!in.SkipChunk(length)) {
      LoadError(PngPrematureEof);
    }
  }
  if (file.Header.ColorType == PngPalette && file.PaletteSize == 0) LoadError(PngNoPalette);
  file.FirstDataLength = length;
}

// The color table of an 8-bit result; returns the number of colors.
DWORD FillColorTable(const PngFile& file, bool quantize, RGBQUAD* table) {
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
  if (quantize) {
    std::int16_t count = 0;
    if (QuantizerStart(static_cast<LONG>(h.Width), table, count) != 0) LoadNoMemory();
    return static_cast<DWORD>(count);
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
  RowDecoder(PngInput& in, const PngFile& file, std::size_t maxRowBytes) : In_(in) {
    Step_ = PngFilterStep(file.Header);
    Current_.reset(new (std::nothrow) BYTE[maxRowBytes + 1]);
    Prior_.reset(new (std::nothrow) BYTE[maxRowBytes + 1]);
    if (!Current_ || !Prior_) LoadNoMemory();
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
    if (!ConfirmBox(MainHwnd(), "%s%s", text, ContinueQuestion)) AbandonOperation();
    return nullptr;
  }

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
void DecodeSequential(RowDecoder& rows, const PngFile& file, PngRowConverter convert, const RowTarget& target,
                      BYTE* quantizeRow) {
  const PngHeader& h = file.Header;
  const std::size_t rowBytes = static_cast<std::size_t>(PngRowBytes(h, h.Width));
  ProgressState progress(MainReport());
  for (std::uint32_t y = 0; y < h.Height; ++y) {
    progress.Row(y, h.Height);
    const BYTE* row = rows.Next(rowBytes, y == 0);
    if (!row) return;
    if (quantizeRow) {
      convert(row, h.Width, quantizeRow, file.Key);
      QuantizeRow(target.Row(y), quantizeRow);
    } else {
      convert(row, h.Width, target.Row(y), file.Key);
    }
  }
  rows.Finish();
}

// Adam7: each pass's pixels converted into a pass row, then spread to their places.
void DecodeInterlaced(RowDecoder& rows, const PngFile& file, PngRowConverter convert, const RowTarget& target,
                      int outBytes, BYTE* passRow, int passes) {
  const PngHeader& h = file.Header;
  std::int64_t total = 0;
  for (const PngPass& p : PngAdam7)
    if (PngPassWidth(p, h.Width)) total += PngPassHeight(p, h.Height);
  std::int64_t done = 0;
  ProgressState progress(MainReport());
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

struct LoadState {
  std::FILE* File = nullptr;
  bool Quantizing = false;
  ImageBitsBlock Bits;  // the new picture's rows until it is installed
  RGBQUAD Colors[256]{};
  ~LoadState() {
    if (Quantizing) QuantizerEnd();
    if (File) std::fclose(File);
  }
};

void Load(LoadState& state, const char* path) {
  ImageRecord& w = MainImage();
  PngInput in(state.File);
  PngFile file;
  ReadChunksBeforeData(in, file, path);
  const PngHeader& h = file.Header;

  const int outBytes = PngOutputBytes(h.ColorType);
  const bool quantize = outBytes == 3 && MainOptions().Read8Bit;
  const bool eightBit = outBytes == 1 || quantize;
  LONG rowBytes = 0;
  DWORD imageSize = 0;
  if (!CheckImageSize(static_cast<LONG>(h.Width), static_cast<LONG>(h.Height))) AbandonOperation();
  if (!ImageSizeFor(static_cast<LONG>(h.Width), static_cast<LONG>(h.Height), eightBit ? 8 : 24, rowBytes, imageSize))
    LoadError(FormatText(PngTooLarge, static_cast<long>(h.Width), static_cast<long>(h.Height)));
  const std::uint64_t maxRowBytes = PngRowBytes(h, h.Width);
  if (maxRowBytes >= PngMaxChunkLength) LoadNoMemory();

  // The file is recognized: the image on display goes.
  w.DiscardImage();

  const LONG width = static_cast<LONG>(h.Width);
  const LONG height = static_cast<LONG>(h.Height);
  DWORD colors = 0;
  if (eightBit) {
    colors = FillColorTable(file, quantize, state.Colors);
    state.Quantizing = quantize;
  }
  state.Bits.reset(AllocImageBits(imageSize));
  if (!state.Bits) LoadNoMemory();
  BYTE* const bits = state.Bits.get();

  if (!in.StartImageData(file.FirstDataLength)) LoadNoMemory();
  RowDecoder rows(in, file, static_cast<std::size_t>(maxRowBytes));
  const PngRowConverter convert = PngConverterFor(h.ColorType, h.Depth, file.Key.Present);
  const RowTarget record{bits + static_cast<std::size_t>(height - 1) * static_cast<std::size_t>(rowBytes),
                         -static_cast<std::ptrdiff_t>(rowBytes)};

  if (h.Interlace == 0) {
    std::unique_ptr<BYTE[]> rgbRow;
    if (quantize) {
      rgbRow.reset(new (std::nothrow) BYTE[static_cast<std::size_t>(width) * 3]);
      if (!rgbRow) LoadNoMemory();
    }
    DecodeSequential(rows, file, convert, record, rgbRow.get());
  } else {
    std::unique_ptr<BYTE[]> passRow(new (std::nothrow) BYTE[static_cast<std::size_t>(width) * outBytes]);
    if (!passRow) LoadNoMemory();
    if (!quantize) {
      DecodeInterlaced(rows, file, convert, record, outBytes, passRow.get(), 1);
    } else {
      // The passes fill a 24-bit picture; the cube then reduces it from the top down.
      const std::size_t pictureRow = static_cast<std::size_t>(width) * 3;
      std::unique_ptr<BYTE[]> picture(new (std::nothrow) BYTE[pictureRow * static_cast<std::size_t>(height)]());
      if (!picture) LoadNoMemory();
      const RowTarget full{picture.get(), static_cast<std::ptrdiff_t>(pictureRow)};
      DecodeInterlaced(rows, file, convert, full, 3, passRow.get(), 2);
      ProgressState progress(MainReport());
      progress.SetPass(1, 2);
      for (LONG y = 0; y < height; ++y) {
        progress.Row(y, height);
        QuantizeRow(record.Row(static_cast<std::uint32_t>(y)), full.Row(static_cast<std::uint32_t>(y)));
      }
    }
  }
  if (h.ColorType == PngPalette && colors < (1u << h.Depth))
    colors = CoverLargestIndex(bits, rowBytes, width, height, state.Colors, colors);
  BITMAPINFOHEADER dib;
  InitDibHeader(dib, width, height, eightBit ? 8 : 24, static_cast<WORD>(colors));
  InstallImage(w, dib, state.Colors, colors, state.Bits.release());
}

}  // namespace

int ReadPNG(const char* path) {
  LoadState state;
  state.File = std::fopen(path, "rb");
  if (!state.File) {
    ErrorBox(MainHwnd(), PngCantOpen, path);
    return 0;
  }
  OperationGuard operation(OpReadPng);
  try {
    Load(state, path);
    return 1;
  } catch (const OperationAbandoned&) {
    // The new picture's block, the buffers and the quantizer go with the state.
    return 0;
  }
}

void AbortPNGRead() {
  // The load's own frame releases what it holds as the abandon passes through it.
  AbandonIfUnderway(OpReadPng);
}
