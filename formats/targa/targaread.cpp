// ReadTarga: color-mapped, true-color and gray Targa files, plain or run-length, in
// either row order, into the image record.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <memory>
#include <new>

#include "app/codechost.h"
#include "formats/quantizer/quantizer.h"
#include "formats/inputfile.h"
#include "formats/targa/targa.h"
#include "formats/targa/targacolormap.h"
#include "formats/targa/targaheader.h"
#include "formats/targa/targamessages.h"
#include "formats/targa/targarows.h"

namespace {

// A file stored right to left: its rows are turned around to run left to right.
void MirrorRow(BYTE* row, LONG width, int bytesPerPixel) {
  BYTE* a = row;
  BYTE* b = row + static_cast<std::size_t>(width - 1) * bytesPerPixel;
  for (; a < b; a += bytesPerPixel, b -= bytesPerPixel)
    for (int k = 0; k < bytesPerPixel; ++k) std::swap(a[k], b[k]);
}

[[noreturn]] void LoadError(const char* text) {
  ErrorBox(MainHwnd(), "%s", text);
  AbandonOperation();
}

[[noreturn]] void LoadNoMemory() {
  ReportOutOfMemory();
  AbandonOperation();
}

// Bytes of the header area (ID field, color map): the end of the file is an error.
void ReadHeaderArea(std::FILE* f, BYTE* destination, std::size_t count) {
  if (std::fread(destination, 1, count, f) != count) LoadError(TargaPrematureEof);
}

void SkipHeaderArea(std::FILE* f, long count) {
  BYTE scratch[1024];
  while (count > 0) {
    const std::size_t n = static_cast<std::size_t>(std::min<long>(count, sizeof scratch));
    ReadHeaderArea(f, scratch, n);
    count -= static_cast<long>(n);
  }
}

// What one load holds besides the image record; released however the load ends.
struct LoadState {
  std::unique_ptr<char[]> StreamBuffer;
  std::FILE* File = nullptr;
  bool Quantizing = false;
  std::unique_ptr<BYTE[]> RowBuffer;  // one 24-bit row, quantizing loads only
  ImageBitsBlock Bits;                // the new picture's rows until it is installed
  RGBQUAD Colors[256]{};

  ~LoadState() {
    if (Quantizing) QuantizerEnd();
    if (File) std::fclose(File);
  }
};

// Reads length entries of entryBits bits into the color table; the entries after
// them are cleared. The header checks have limited length to 256 and the entry size
// to one the reader takes.
void ReadColorMap(std::FILE* f, WORD length, int entryBits, RGBQUAD* table) {
  length = std::min<WORD>(length, 256);
  BYTE entries[256 * 4];
  ReadHeaderArea(f, entries, static_cast<std::size_t>(length) * TargaMapEntryBytes(entryBits));
  DecodeTargaColorMap(entries, entryBits, length, table);
  for (int i = length; i < 256; ++i) table[i] = RGBQUAD{0, 0, 0, 0};
}

void FillGrayTable(RGBQUAD* table) {
  for (int i = 0; i < 256; ++i) {
    const BYTE v = static_cast<BYTE>(i);
    table[i] = RGBQUAD{v, v, v, 0};
  }
}

void Load(LoadState& state) {
  ImageRecord& w = MainImage();
  std::FILE* f = state.File;

  BYTE raw[TargaHeaderBytes];
  if (std::fread(raw, 1, sizeof raw, f) != sizeof raw) LoadError(TargaShortHeader);
  const TargaHeader header = DecodeTargaHeader(raw);
  TargaLayout layout;
  if (const char* refusal = CheckTargaFormat(header, layout)) LoadError(refusal);
  SkipHeaderArea(f, header.IdLength);
  if (const char* refusal = CheckTargaColorMap(header, layout)) LoadError(refusal);

  const int pixelBytes = TargaOutputBytes(layout.Pixels);
  const bool quantize = pixelBytes == 3 && MainOptions().Read8Bit;
  const bool eightBit = pixelBytes == 1 || quantize;
  const LONG width = header.Width;
  const LONG height = header.Height;
  LONG rowBytes = 0;
  DWORD imageSize = 0;
  if (width <= 0 || height <= 0) LoadError(TargaInvalid);
  if (!CheckImageSize(width, height)) AbandonOperation();
  if (!ImageSizeFor(width, height, eightBit ? 8 : 24, rowBytes, imageSize)) LoadError(TargaInvalid);

  // The file is recognized: the image on display goes.
  w.DiscardImage();

  DWORD colors = 0;
  if (layout.Map == TargaMapUse::Palette) {
    ReadColorMap(f, header.MapLength, header.MapEntrySize, state.Colors);
    colors = header.MapLength;
  } else if (layout.Map == TargaMapUse::Skip) {
    SkipHeaderArea(f, layout.MapBytes);
  }
  if (layout.Pixels == TargaPixels::Gray && layout.Map == TargaMapUse::None) {
    FillGrayTable(state.Colors);
    colors = 256;
  }
  if (quantize) {
    std::int16_t count = 0;
    if (QuantizerStart(width, state.Colors, count) != 0) LoadNoMemory();
    state.Quantizing = true;
    colors = static_cast<DWORD>(count);
    state.RowBuffer.reset(new (std::nothrow) BYTE[static_cast<std::size_t>(width) * 3]);
    if (!state.RowBuffer) LoadNoMemory();
  }
  BITMAPINFOHEADER dib;
  InitDibHeader(dib, width, height, eightBit ? 8 : 24, static_cast<WORD>(colors));

  state.Bits.reset(AllocImageBits(imageSize));
  if (!state.Bits) LoadNoMemory();
  BYTE* const bits = state.Bits.get();

  // File rows go in file order: a bottom-up file fills the block from its start, a
  // top-down one from its end.
  TargaPixelInput input;
  input.File = f;
  const TargaRowRoutine readRow = TargaRowRoutineFor(layout.Pixels, layout.RunLength);
  const std::size_t used = static_cast<std::size_t>(width) * (eightBit ? 1 : 3);
  const std::size_t padding = static_cast<std::size_t>(rowBytes) - used;
  ProgressState progress(MainReport());
  try {
    for (LONG i = 0; i < height; ++i) {
      progress.Row(i, height);
      const LONG bufferRow = layout.TopDown ? height - 1 - i : i;
      BYTE* row = bits + static_cast<std::size_t>(bufferRow) * static_cast<std::size_t>(rowBytes);
      if (quantize) {
        readRow(input, state.RowBuffer.get(), width);
        if (layout.RightToLeft) MirrorRow(state.RowBuffer.get(), width, 3);
        QuantizeRow(row, state.RowBuffer.get());
      } else {
        readRow(input, row, width);
        if (layout.RightToLeft) MirrorRow(row, width, eightBit ? 1 : 3);
      }
      std::memset(row + used, 0, padding);
    }
  } catch (const TargaDataEnded&) {
    LoadError(TargaPrematureEof);
  }
  InstallImage(w, dib, state.Colors, colors, state.Bits.release());
}

}  // namespace

int ReadTarga(const char* path) {
  LoadState state;
  state.File = OpenInputFile(path);
  if (!state.File) {
    FileErrorBox(MainHwnd(), "Can't open: %s", path, SystemReason(errno));
    return 0;
  }
  // Large reads: a 36 MB picture comes in about 36 read calls.
  constexpr std::size_t bufferSize = 1 << 20;
  state.StreamBuffer.reset(new (std::nothrow) char[bufferSize]);
  if (state.StreamBuffer) std::setvbuf(state.File, state.StreamBuffer.get(), _IOFBF, bufferSize);

  OperationGuard operation(OpReadTarga);
  try {
    Load(state);
    return 1;
  } catch (const OperationAbandoned&) {
    // The new picture's block, the row buffer and the quantizer go with the state.
    return 0;
  }
}

void AbortTargaRead() {
  // The load's own frame releases the pixel block, the row buffer and the quantizer
  // as the abandon passes through it.
  AbandonIfUnderway(OpReadTarga);
}
