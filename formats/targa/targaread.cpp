// ReadTarga: color-mapped, true-color and gray Targa files, plain or run-length, in
// either row order, into a picture of the read's own.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "formats/codec.h"
#include "formats/inputfile.h"
#include "formats/quantizer/colorcube.h"
#include "formats/targa/targa.h"
#include "formats/targa/targacolormap.h"
#include "formats/targa/targaheader.h"
#include "formats/targa/targamessages.h"
#include "formats/targa/targarows.h"
#include "platform/win/text.h"

namespace {

// The read ends after an error it has reported.
struct ReadFailed {};

// A file stored right to left: its rows are turned around to run left to right.
void MirrorRow(BYTE* row, LONG width, int bytesPerPixel) {
  BYTE* a = row;
  BYTE* b = row + static_cast<std::size_t>(width - 1) * bytesPerPixel;
  for (; a < b; a += bytesPerPixel, b -= bytesPerPixel)
    for (int k = 0; k < bytesPerPixel; ++k) std::swap(a[k], b[k]);
}

// What one read holds; released however the read ends.
struct LoadState {
  LoadState(const ImageSource& source, const ReadOptions& options, CodecReport& report)
      : Source(source), Options(options), Report(report) {}
  ~LoadState() {
    if (File) std::fclose(File);
  }
  LoadState(const LoadState&) = delete;
  LoadState& operator=(const LoadState&) = delete;

  const ImageSource& Source;
  const ReadOptions& Options;
  CodecReport& Report;
  std::unique_ptr<char[]> StreamBuffer;
  std::FILE* File = nullptr;
  ColorCube Cube;                     // the quantizing read's error diffusion
  std::unique_ptr<BYTE[]> RowBuffer;  // one 24-bit row, quantizing reads only
};

[[noreturn]] void LoadError(LoadState& state, const char* text) {
  state.Report.Message(MessageKind::Error, text);
  throw ReadFailed{};
}

[[noreturn]] void LoadNoMemory(LoadState& state) {
  state.Report.OutOfMemory();
  throw ReadFailed{};
}

// Bytes of the header area (ID field, color map): the end of the file is an error.
void ReadHeaderArea(LoadState& state, BYTE* destination, std::size_t count) {
  if (std::fread(destination, 1, count, state.File) != count) LoadError(state, TargaPrematureEof);
}

void SkipHeaderArea(LoadState& state, long count) {
  BYTE scratch[1024];
  while (count > 0) {
    const std::size_t n = static_cast<std::size_t>(std::min<long>(count, sizeof scratch));
    ReadHeaderArea(state, scratch, n);
    count -= static_cast<long>(n);
  }
}

// Reads length entries of entryBits bits into the color table; the entries after
// them are cleared. The header checks have limited length to 256 and the entry size
// to one the reader takes.
void ReadColorMap(LoadState& state, WORD length, int entryBits, RGBQUAD* table) {
  length = std::min<WORD>(length, 256);
  BYTE entries[256 * 4];
  ReadHeaderArea(state, entries, static_cast<std::size_t>(length) * TargaMapEntryBytes(entryBits));
  DecodeTargaColorMap(entries, entryBits, length, table);
  for (int i = length; i < 256; ++i) table[i] = RGBQUAD{0, 0, 0, 0};
}

// The size of the source in bytes; negative when it has none (a pipe).
long long SourceSize(const ImageSource& source, std::FILE* f) {
  if (source.InMemory()) return static_cast<long long>(source.Size);
  struct stat st {};
  if (::fstat(::fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

// The file ends before its pixels do: the user keeps what was read (the rest white)
// or drops the picture.
void AskToContinue(LoadState& state) {
  if (!state.Report.Ask(std::string(TargaPrematureEof) + ContinueQuestion)) AbandonOperation();
}

// A cut file's missing pixels are bytes of 255: white in true-color and gray
// pictures. A color map that leaves index 255 unused gets white there, so that they
// show white in a color-mapped picture too.
void ShowMissingPixelsWhite(Picture& picture, const TargaLayout& layout) {
  if (layout.Map != TargaMapUse::Palette || picture.NumColors >= 256) return;
  picture.Colors[255] = RGBQUAD{255, 255, 255, 0};
  picture.NumColors = 256;
  picture.Header.biClrUsed = 256;
  picture.Header.biClrImportant = 256;
}

void FillGrayTable(RGBQUAD* table) {
  for (int i = 0; i < 256; ++i) {
    const BYTE v = static_cast<BYTE>(i);
    table[i] = RGBQUAD{v, v, v, 0};
  }
}

Picture Load(LoadState& state) {
  std::FILE* f = state.File;
  CodecReport& report = state.Report;
  Picture picture;

  BYTE raw[TargaHeaderBytes];
  if (std::fread(raw, 1, sizeof raw, f) != sizeof raw) LoadError(state, TargaShortHeader);
  const TargaHeader header = DecodeTargaHeader(raw);
  TargaLayout layout;
  if (const char* refusal = CheckTargaFormat(header, layout)) LoadError(state, refusal);
  SkipHeaderArea(state, header.IdLength);
  if (const char* refusal = CheckTargaColorMap(header, layout)) LoadError(state, refusal);

  const int pixelBytes = TargaOutputBytes(layout.Pixels);
  const bool quantize = pixelBytes == 3 && state.Options.Read8Bit;
  const bool eightBit = pixelBytes == 1 || quantize;
  const LONG width = header.Width;
  const LONG height = header.Height;
  LONG rowBytes = 0;
  DWORD imageSize = 0;
  if (width <= 0 || height <= 0) LoadError(state, TargaInvalid);
  if (!CheckImageSize(width, height, report)) throw ReadFailed{};
  if (!ImageSizeFor(width, height, eightBit ? 8 : 24, rowBytes, imageSize)) LoadError(state, TargaInvalid);

  // The file is recognized: from here on a failure leaves no picture.
  report.Recognized();

  DWORD colors = 0;
  if (layout.Map == TargaMapUse::Palette) {
    ReadColorMap(state, header.MapLength, header.MapEntrySize, picture.Colors);
    colors = header.MapLength;
  } else if (layout.Map == TargaMapUse::Skip) {
    SkipHeaderArea(state, layout.MapBytes);
  }
  if (layout.Pixels == TargaPixels::Gray && layout.Map == TargaMapUse::None) {
    FillGrayTable(picture.Colors);
    colors = 256;
  }
  // A file too short for its pixels asks before the block the header claims is
  // allocated (16384 x 16384 pixels from a file of 30 bytes would take 805 MB).
  bool cut = false;
  const long long size = SourceSize(state.Source, f);
  if (size >= 0 && size - TargaPixelDataOffset(header, layout) < TargaLeastPixelBytes(header, layout)) {
    AskToContinue(state);
    cut = true;
  }
  if (quantize) {
    if (!state.Cube.Start(width)) LoadNoMemory(state);
    ColorCube::WritePalette(picture.Colors);
    colors = ColorCube::Colors;
    state.RowBuffer.reset(new (std::nothrow) BYTE[static_cast<std::size_t>(width) * 3]);
    if (!state.RowBuffer) LoadNoMemory(state);
  }
  InitDibHeader(picture.Header, width, height, eightBit ? 8 : 24, static_cast<WORD>(colors));
  picture.NumColors = colors;

  picture.Bits.reset(AllocImageBits(imageSize));
  if (!picture.Bits) LoadNoMemory(state);
  BYTE* const bits = picture.Bits.get();

  // File rows go in file order: a bottom-up file fills the block from its start, a
  // top-down one from its end.
  TargaPixelInput input;
  input.File = f;
  const TargaRowRoutine readRow = TargaRowRoutineFor(layout.Pixels, layout.RunLength);
  const std::size_t used = static_cast<std::size_t>(width) * (eightBit ? 1 : 3);
  const std::size_t padding = static_cast<std::size_t>(rowBytes) - used;
  ProgressState progress(report);
  for (LONG i = 0; i < height; ++i) {
    progress.Row(i, height);
    // A row takes up to a few hundred kilobytes of input: a cancel gets in here
    // too, between the percentages.
    report.TakingInput();
    const LONG bufferRow = layout.TopDown ? height - 1 - i : i;
    BYTE* row = bits + static_cast<std::size_t>(bufferRow) * static_cast<std::size_t>(rowBytes);
    if (quantize) {
      readRow(input, state.RowBuffer.get(), width);
      if (layout.RightToLeft) MirrorRow(state.RowBuffer.get(), width, 3);
      state.Cube.ConvertRow(row, state.RowBuffer.get());
    } else {
      readRow(input, row, width);
      if (layout.RightToLeft) MirrorRow(row, width, eightBit ? 1 : 3);
    }
    std::memset(row + used, 0, padding);
    // The file ended inside this row: its missing pixels read as white.
    if (!cut && (std::feof(f) || std::ferror(f))) {
      AskToContinue(state);
      cut = true;
    }
  }
  if (cut) ShowMissingPixelsWhite(picture, layout);
  return picture;
}

}  // namespace

ReadResult ReadTarga(const ImageSource& source, const ReadOptions& options, CodecReport& report) {
  ReadResult result;
  LoadState state(source, options, report);
  state.File = OpenSource(source);
  if (!state.File) {
    ReportFileError(report, "Can't open: %s", source.Path, SystemReason(errno));
    return result;
  }
  if (!source.InMemory()) {
    // Large reads: a 36 MB picture comes in about 36 read calls.
    constexpr std::size_t bufferSize = 1 << 20;
    state.StreamBuffer.reset(new (std::nothrow) char[bufferSize]);
    if (state.StreamBuffer) std::setvbuf(state.File, state.StreamBuffer.get(), _IOFBF, bufferSize);
  }

  try {
    result.Image = Load(state);
    result.Status = CodecStatus::Done;
  } catch (const ReadFailed&) {
    result.Status = CodecStatus::Failed;
  } catch (const OperationAbandoned&) {
    // The new picture's block, the row buffer and the cube went with the frames.
    result.Status = CodecStatus::Cancelled;
  } catch (const std::bad_alloc&) {
    report.OutOfMemory();
    result.Status = CodecStatus::Failed;
  }
  return result;
}
