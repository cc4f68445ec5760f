// WriteGIF: the image record as a GIF 87a file holding one image with a global color
// table. A 24-bit image is first reduced to the 256 colors of the color cube, which
// the result gives back for the record.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "formats/gif/gif.h"
#include "formats/gif/gifencoder.h"
#include "formats/gif/gifreport.h"
#include "formats/quantizer/colorcube.h"
#include "formats/safesave.h"
#include "image/imagerecord.h"
#include "platform/win/text.h"

namespace {

struct CubeSession {
  ColorCube Cube;
  ~CubeSession() { Cube.End(); }
};

void Put16(std::FILE* f, LONG value) {
  std::fputc(value & 0xFF, f);
  std::fputc((value >> 8) & 0xFF, f);
}

// Bits per pixel: the smallest b >= 1 with 2^b colors at least count.
int BitsFor(DWORD count) {
  int b = 1;
  while ((DWORD{1} << b) < count && b < 8) ++b;
  return b;
}

// The header up to the code size byte, with the first known of table's colors;
// returns the code size.
int WriteHeader(std::FILE* f, const ImageRecord& w, DWORD colors, const RGBQUAD* table, DWORD known) {
  const int b = BitsFor(colors);
  std::fputs("GIF87a", f);
  Put16(f, w.Width);
  Put16(f, w.Height);
  std::fputc(0x80 + (b - 1) * 16 + (b - 1), f);
  std::fputc(0, f);
  std::fputc(0, f);
  for (DWORD j = 0; j < (DWORD{1} << b); ++j) {
    const RGBQUAD c = j < known ? table[j] : RGBQUAD{0, 0, 0, 0};
    std::fputc(c.rgbRed, f);
    std::fputc(c.rgbGreen, f);
    std::fputc(c.rgbBlue, f);
  }
  std::fputc(',', f);
  Put16(f, 0);
  Put16(f, 0);
  Put16(f, w.Width);
  Put16(f, w.Height);
  std::fputc(0, f);
  const int codeSize = b < 2 ? 2 : b;
  std::fputc(codeSize, f);
  return codeSize;
}

struct CloseStream {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The cube's colors go into result as soon as they are chosen.
void Save(std::FILE* f, const ImageRecord& w, CodecReport& report, WriteResult& result) {
  ProgressState progress(report);
  GifLzwEncoder encoder(f, report);
  if (!encoder.AllocateTables()) GifError(report, "Not enough memory");

  const BYTE* source = nullptr;
  std::ptrdiff_t step = 0;
  std::unique_ptr<BYTE[]> indexes;
  CubeSession cube;
  int codeSize = 0;
  if (w.Is8Bit) {
    source = w.Bits + static_cast<std::size_t>(w.Height - 1) * static_cast<std::size_t>(w.RowBytes);
    step = -static_cast<std::ptrdiff_t>(w.RowBytes);
    // Indexes beyond the color count would otherwise stand for LZW codes of their
    // own; the table is made large enough for every index used (the extra entries
    // are black, as they are shown).
    DWORD colors = w.NumColors & 0xFFFF;
    const DWORD used = static_cast<DWORD>(LargestIndex(w.Bits, w.RowBytes, w.Width, w.Height)) + 1;
    if (used > colors) colors = used;
    codeSize = WriteHeader(f, w, colors, w.ColorTable, w.NumColors & 0xFFFF);
  } else {
    progress.SetPass(0, 2);
    indexes.reset(new (std::nothrow) BYTE[static_cast<std::size_t>(w.Width) * static_cast<std::size_t>(w.Height)]);
    if (!indexes || !cube.Cube.Start(w.Width)) GifError(report, "Not enough memory");
    ColorCube::WritePalette(result.Colors);
    result.NumColors = ColorCube::Colors;
    result.ColorsChanged = true;
    codeSize = WriteHeader(f, w, result.NumColors, result.Colors, result.NumColors & 0xFFFF);
    for (LONG j = 0; j < w.Height; ++j) {
      progress.Row(j, w.Height);
      const BYTE* row = w.Bits + static_cast<std::size_t>(w.Height - 1 - j) * static_cast<std::size_t>(w.RowBytes);
      cube.Cube.ConvertRow(indexes.get() + static_cast<std::size_t>(j) * static_cast<std::size_t>(w.Width), row);
    }
    cube.Cube.End();
    source = indexes.get();
    step = w.Width;
    progress.SetPass(1, 2);
  }

  encoder.Start(codeSize + 1);
  for (LONG j = 0; j < w.Height; ++j) {
    progress.Row(j, w.Height);
    encoder.CompressRow(source, w.Width);
    source += step;
  }
  encoder.Finish();
  std::fputc(0, f);
  std::fputc(';', f);
  if (std::fflush(f) != 0 || std::ferror(f)) GifError(report, GifWriteFailure());
}

}  // namespace

WriteResult WriteGIF(const ImageRecord& w, const WriteOptions&, const std::string& path, CodecReport& report) {
  WriteResult result;
  if (!CheckImageForSave(w, report)) return result;
  // The file records width and height in 16 bits.
  if (w.Width > 0xFFFF || w.Height > 0xFFFF) {
    report.Message(MessageKind::Error, "Image too large for a GIF file");
    return result;
  }
  SafeSave target(path);
  // The sub-blocks gather in a megabyte before each write call; the buffer outlives
  // the stream.
  constexpr std::size_t bufferSize = 1 << 20;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[bufferSize]);
  std::unique_ptr<std::FILE, CloseStream> file(target.CreateStream());
  if (!file) {
    ReportFileError(report, "Can't create %s", path, target.Reason());
    return result;
  }
  if (buffer) std::setvbuf(file.get(), buffer.get(), _IOFBF, bufferSize);

  try {
    Save(file.get(), w, report, result);
    // The close may be where a full disk shows.
    if (std::fclose(file.release()) != 0) GifError(report, GifWriteFailure());
    if (!target.Commit()) GifError(report, WithReason(GifWriteError, target.Reason()));
    result.Status = CodecStatus::Done;
  } catch (const GifFailure&) {
    // The stream is closed and the temporary file removed on the way out; an earlier
    // file of that name is untouched.
    result.Status = CodecStatus::Failed;
  } catch (const OperationAbandoned&) {
    result.Status = CodecStatus::Cancelled;
  }
  return result;
}
