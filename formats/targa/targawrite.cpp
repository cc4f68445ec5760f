// WriteTarga: the image record as an uncompressed Targa file, rows top to bottom;
// 8-bit images with a 24-bit color map, 24-bit images as true color.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>

#include "app/codechost.h"
#include "formats/inputfile.h"
#include "formats/safesave.h"
#include "formats/targa/targa.h"
#include "formats/targa/targaheader.h"
#include "formats/targa/targamessages.h"

namespace {

// The error box with the system's reason for the failed write; abandons the save.
[[noreturn]] void SaveError(const char* text) {
  ErrorBox(MainHwnd(), "%s", WithReason(text, SystemReason(errno)).c_str());
  AbandonOperation();
}

// Closes the stream unless the save closed it itself.
struct StreamCloser {
  std::FILE* File = nullptr;
  ~StreamCloser() {
    if (File) std::fclose(File);
  }
};

void Save(std::FILE* f) {
  ImageRecord& w = MainImage();
  const bool eightBit = w.Is8Bit != 0;
  const DWORD colors = eightBit ? std::min<DWORD>(w.NumColors, 256) : 0;

  TargaHeader header;
  header.ColorMapType = eightBit ? 1 : 0;
  header.ImageType = eightBit ? 1 : 2;
  header.MapLength = static_cast<WORD>(colors);
  header.MapEntrySize = eightBit ? 24 : 0;
  header.Width = static_cast<WORD>(w.Width);
  header.Height = static_cast<WORD>(w.Height);
  header.PixelSize = eightBit ? 8 : 24;
  header.Descriptor = 0x20;
  BYTE raw[TargaHeaderBytes];
  EncodeTargaHeader(header, raw);
  if (std::fwrite(raw, 1, sizeof raw, f) != sizeof raw) SaveError(TargaHeaderWriteError);

  if (eightBit) {
    BYTE map[256 * 3];
    for (DWORD i = 0; i < colors; ++i) {
      map[i * 3] = w.ColorTable[i].rgbBlue;
      map[i * 3 + 1] = w.ColorTable[i].rgbGreen;
      map[i * 3 + 2] = w.ColorTable[i].rgbRed;
    }
    const std::size_t mapBytes = static_cast<std::size_t>(colors) * 3;
    if (std::fwrite(map, 1, mapBytes, f) != mapBytes) SaveError(TargaWriteError);
  }

  const std::size_t rowBytes = static_cast<std::size_t>(w.RowBytes);
  const std::size_t used = static_cast<std::size_t>(w.Width) * (eightBit ? 1 : 3);
  int lastPercent = 0;
  for (LONG i = 0; i < w.Height; ++i) {
    const int percent = static_cast<int>(i * 100 / w.Height);
    if (percent != lastPercent) {
      lastPercent = percent;
      ReportProgress(0, 1, percent);
    }
    const BYTE* row = w.Bits + static_cast<std::size_t>(w.Height - 1 - i) * rowBytes;
    if (std::fwrite(row, 1, used, f) != used) SaveError(TargaWriteError);
  }
}

}  // namespace

int WriteTarga(const char* path) {
  ImageRecord& w = MainImage();
  if (!CheckImageForSave(w)) return 0;
  // The header holds 16-bit sizes: a larger image cannot be written faithfully.
  if (w.Width > 0xFFFF || w.Height > 0xFFFF) {
    ErrorBox(MainHwnd(), "%s", TargaTooLarge);
    return 0;
  }

  SafeSave save(path);
  // Rows gather in a megabyte before each write call; the buffer outlives the stream.
  constexpr std::size_t bufferSize = 1 << 20;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[bufferSize]);
  StreamCloser stream;
  stream.File = save.CreateStream();
  if (!stream.File) {
    FileErrorBox(MainHwnd(), "Can't create '%s'", path, save.Reason());
    return 0;
  }
  if (buffer) std::setvbuf(stream.File, buffer.get(), _IOFBF, bufferSize);

  OperationGuard operation(OpWriteTarga);
  try {
    Save(stream.File);
    std::FILE* f = stream.File;
    stream.File = nullptr;
    if (std::fclose(f) != 0) SaveError(TargaWriteError);
    if (!save.Commit()) {
      FileErrorBox(MainHwnd(), "Can't create '%s'", path, save.Reason());
      AbandonOperation();
    }
    return 1;
  } catch (const OperationAbandoned&) {
    // The stream closes and the temporary file goes as the frame unwinds; a file that
    // was at the target before is left as it was.
    return 0;
  }
}

void AbortTargaWrite() {
  AbandonIfUnderway(OpWriteTarga);
}
