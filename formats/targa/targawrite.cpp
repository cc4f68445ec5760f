// WriteTarga: an image record as an uncompressed Targa file, rows top to bottom;
// 8-bit images with a 24-bit color map, 24-bit images as true color.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>

#include "formats/codec.h"
#include "formats/safesave.h"
#include "formats/targa/targa.h"
#include "formats/targa/targaheader.h"
#include "formats/targa/targamessages.h"
#include "platform/win/text.h"

namespace {

// The save ends after an error it has reported.
struct WriteFailed {};

// The error with the system's reason for the failed write; ends the save.
[[noreturn]] void SaveError(CodecReport& report, const char* text) {
  report.Message(MessageKind::Error, WithReason(text, SystemReason(errno)));
  throw WriteFailed{};
}

// Closes the stream unless the save closed it itself.
struct StreamCloser {
  std::FILE* File = nullptr;
  ~StreamCloser() {
    if (File) std::fclose(File);
  }
};

void Save(const ImageRecord& w, std::FILE* f, CodecReport& report) {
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
  if (std::fwrite(raw, 1, sizeof raw, f) != sizeof raw) SaveError(report, TargaHeaderWriteError);

  if (eightBit) {
    BYTE map[256 * 3];
    for (DWORD i = 0; i < colors; ++i) {
      map[i * 3] = w.ColorTable[i].rgbBlue;
      map[i * 3 + 1] = w.ColorTable[i].rgbGreen;
      map[i * 3 + 2] = w.ColorTable[i].rgbRed;
    }
    const std::size_t mapBytes = static_cast<std::size_t>(colors) * 3;
    if (std::fwrite(map, 1, mapBytes, f) != mapBytes) SaveError(report, TargaWriteError);
  }

  const std::size_t rowBytes = static_cast<std::size_t>(w.RowBytes);
  const std::size_t used = static_cast<std::size_t>(w.Width) * (eightBit ? 1 : 3);
  // The first report comes at 1%: the start of the save shows no percentage.
  int lastPercent = 0;
  for (LONG i = 0; i < w.Height; ++i) {
    const int percent = static_cast<int>(i * 100 / w.Height);
    if (percent != lastPercent) {
      lastPercent = percent;
      report.Progress(0, 1, percent);
    }
    const BYTE* row = w.Bits + static_cast<std::size_t>(w.Height - 1 - i) * rowBytes;
    if (std::fwrite(row, 1, used, f) != used) SaveError(report, TargaWriteError);
  }
}

}  // namespace

WriteResult WriteTarga(const ImageRecord& w, const WriteOptions&, const std::string& path, CodecReport& report) {
  WriteResult result;
  if (!CheckImageForSave(w, report)) return result;
  // The header holds 16-bit sizes: a larger image cannot be written faithfully.
  if (w.Width > 0xFFFF || w.Height > 0xFFFF) {
    report.Message(MessageKind::Error, TargaTooLarge);
    return result;
  }

  SafeSave save(path);
  // Rows gather in a megabyte before each write call; the buffer outlives the stream.
  constexpr std::size_t bufferSize = 1 << 20;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[bufferSize]);
  StreamCloser stream;
  stream.File = save.CreateStream();
  if (!stream.File) {
    ReportFileError(report, "Can't create '%s'", path, save.Reason());
    return result;
  }
  if (buffer) std::setvbuf(stream.File, buffer.get(), _IOFBF, bufferSize);

  try {
    Save(w, stream.File, report);
    std::FILE* f = stream.File;
    stream.File = nullptr;
    if (std::fclose(f) != 0) SaveError(report, TargaWriteError);
    if (!save.Commit()) {
      ReportFileError(report, "Can't create '%s'", path, save.Reason());
      return result;
    }
    result.Status = CodecStatus::Done;
  } catch (const WriteFailed&) {
    // The stream closes and the temporary file goes as the frame unwinds; a file that
    // was at the target before is left as it was.
    result.Status = CodecStatus::Failed;
  } catch (const OperationAbandoned&) {
    result.Status = CodecStatus::Cancelled;
  }
  return result;
}
