// Writing an image record as a Windows or OS/2 bitmap file. 8-bit images are
// written with 8 bits and 24-bit images with 24; with "Write 1&4 bit Bitmaps" on,
// an 8-bit image of at most 2 or 16 colors is packed into 1 or 4 bits. The file is
// written beside the target and put in its place only when complete.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "formats/bmp/bmp.h"
#include "formats/bmp/bmpfile.h"
#include "formats/codec.h"
#include "formats/safesave.h"
#include "platform/win/filehandles.h"
#include "platform/win/text.h"

using namespace bmp;

namespace {

constexpr const char* CantCreate = "Can't create: '%s'.";
constexpr const char* WriteError = "Write error on: '%s'.";
constexpr const char* CloseError = "File close error: '%s'.";

// A save refused after its message was reported.
struct WriteFailed {};

// Packed rows are written in blocks of about this many bytes (at least one row).
constexpr LONG WriteBlockBytes = 64 * 1024;

// The highest pixel value of an 8-bit image.
BYTE HighestIndex(const ImageRecord& w) {
  BYTE highest = 0;
  for (LONG y = 0; y < w.Height; ++y) {
    const BYTE* row = w.Bits + static_cast<std::size_t>(y) * w.RowBytes;
    highest = std::max(highest, *std::max_element(row, row + w.Width));
  }
  return highest;
}

void Pack1(BYTE* out, const BYTE* in, LONG width) {
  for (LONG x = 0; x < width; ++x) out[x >> 3] = static_cast<BYTE>(out[x >> 3] | ((in[x] & 1) << (7 - (x & 7))));
}

void Pack4(BYTE* out, const BYTE* in, LONG width) {
  for (LONG x = 0; x < width; ++x)
    out[x >> 1] = static_cast<BYTE>(out[x >> 1] | ((x & 1) ? (in[x] & 0x0F) : ((in[x] & 0x0F) << 4)));
}

class BmpWriter {
 public:
  BmpWriter(const ImageRecord& image, const WriteOptions& options, const std::string& path, BmpForm form,
            CodecReport& report)
      : Image_(image), Options_(options), Report_(report), Path_(path), Os2_(form == BmpOs2Form), Save_(Path_) {}
  // True when written; false after a refusal that was reported.
  bool Write();

 private:
  int ChooseBits() const;
  std::vector<BYTE> Headers(int bits, DWORD pixelBytes, DWORD offBits) const;
  void WriteBytes(const void* data, long count);
  void WritePacked(int bits, LONG packedRow);
  // The error with the file's name and the system's reason, when there is one; ends
  // the save.
  [[noreturn]] void FailWith(const char* message, const std::string& reason = {}) const {
    ReportFileError(Report_, message, Path_, reason);
    throw WriteFailed{};
  }
  [[noreturn]] void FailNoMemory() const {
    Report_.OutOfMemory();
    throw WriteFailed{};
  }

  const ImageRecord& Image_;
  const WriteOptions& Options_;
  CodecReport& Report_;
  std::string Path_;
  bool Os2_;
  SafeSave Save_;    // removes the unfinished file unless committed
  FileHandle File_;  // closed before that removal
};

int BmpWriter::ChooseBits() const {
  const ImageRecord& w = Image_;
  if (!w.Is8Bit) return 24;
  if (!Options_.Write14Bmps || w.NumColors >= 17) return 8;
  // Fewer bits only when every pixel value fits them, so that no pixel changes.
  const BYTE highest = HighestIndex(w);
  if (w.NumColors < 3 && highest < 2) return 1;
  if (highest < 16) return 4;
  return 8;
}

std::vector<BYTE> BmpWriter::Headers(int bits, DWORD pixelBytes, DWORD offBits) const {
  const ImageRecord& w = Image_;
  std::vector<BYTE> out(offBits, 0);
  BYTE* p = out.data();
  PutWord(p, Signature);
  PutDword(p + 2, offBits + pixelBytes);
  PutDword(p + 10, offBits);
  p += FileHeaderSize;

  const DWORD colors = w.Is8Bit ? w.NumColors : 0;
  if (Os2_) {
    PutDword(p, Os2HeaderSize);
    PutWord(p + 4, static_cast<WORD>(w.Width));
    PutWord(p + 6, static_cast<WORD>(w.Height));
    PutWord(p + 8, 1);
    PutWord(p + 10, static_cast<WORD>(bits));
    p += Os2HeaderSize;
    for (DWORD i = 0; i < colors; ++i, p += 3) {
      p[0] = w.ColorTable[i].rgbBlue;
      p[1] = w.ColorTable[i].rgbGreen;
      p[2] = w.ColorTable[i].rgbRed;
    }
    return out;
  }

  // The record's header with the fields that describe this file made to match it;
  // the resolutions and the count of important colors are carried along.
  const BITMAPINFOHEADER& h = w.DibHeader;
  PutDword(p, WindowsHeaderSize);
  PutDword(p + 4, static_cast<DWORD>(w.Width));
  PutDword(p + 8, static_cast<DWORD>(w.Height));
  PutWord(p + 12, 1);
  PutWord(p + 14, static_cast<WORD>(bits));
  PutDword(p + 16, BI_RGB);
  PutDword(p + 20, pixelBytes);
  PutDword(p + 24, static_cast<DWORD>(h.biXPelsPerMeter));
  PutDword(p + 28, static_cast<DWORD>(h.biYPelsPerMeter));
  PutDword(p + 32, colors);
  PutDword(p + 36, bits < 8 ? colors : std::min(h.biClrImportant, colors));
  p += WindowsHeaderSize;
  for (DWORD i = 0; i < colors; ++i, p += 4) {
    p[0] = w.ColorTable[i].rgbBlue;
    p[1] = w.ColorTable[i].rgbGreen;
    p[2] = w.ColorTable[i].rgbRed;
    p[3] = w.ColorTable[i].rgbReserved;
  }
  return out;
}

void BmpWriter::WriteBytes(const void* data, long count) {
  if (_hwrite(File_.Get(), data, count) != count) FailWith(WriteError, SystemReason(errno));
}

void BmpWriter::WritePacked(int bits, LONG packedRow) {
  const ImageRecord& w = Image_;
  const LONG blockRows = std::clamp<LONG>(WriteBlockBytes / packedRow, 1, w.Height);
  const std::size_t blockBytes = static_cast<std::size_t>(packedRow) * static_cast<std::size_t>(blockRows);
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[blockBytes]);
  if (!buffer) FailNoMemory();
  for (LONG row = 0; row < w.Height; row += blockRows) {
    const LONG count = std::min(blockRows, w.Height - row);
    std::memset(buffer.get(), 0, blockBytes);
    for (LONG i = 0; i < count; ++i) {
      const BYTE* in = w.Bits + static_cast<std::size_t>(row + i) * w.RowBytes;
      BYTE* out = buffer.get() + static_cast<std::size_t>(i) * packedRow;
      if (bits == 1)
        Pack1(out, in, w.Width);
      else
        Pack4(out, in, w.Width);
    }
    WriteBytes(buffer.get(), static_cast<long>(count) * packedRow);
  }
}

bool BmpWriter::Write() {
  const ImageRecord& w = Image_;
  // The record must describe its own pixel block, so that no row is read past it.
  if (!CheckImageForSave(w, Report_)) return false;
  const LONG rowBytes = w.RowBytes;
  const DWORD imageSize = static_cast<DWORD>(rowBytes) * static_cast<DWORD>(w.Height);

  File_.Reset(Save_.Create());
  if (!File_.IsOpen()) FailWith(CantCreate, Save_.Reason());

  // The OS/2 form holds 16-bit sizes only.
  if (Os2_ && (w.Width > 0xFFFF || w.Height > 0xFFFF)) FailWith(WriteError);

  const int bits = ChooseBits();
  LONG packedRow = rowBytes;
  DWORD pixelBytes = imageSize;
  if (bits < 8 && !ImageSizeFor(w.Width, w.Height, bits, packedRow, pixelBytes)) FailWith(WriteError);
  const DWORD colors = w.Is8Bit ? w.NumColors : 0;
  const unsigned long long offBits =
      FileHeaderSize + (Os2_ ? Os2HeaderSize + 3ull * colors : WindowsHeaderSize + 4ull * colors);
  if (offBits + pixelBytes > 0xFFFFFFFFull) FailWith(WriteError);  // beyond what bfSize can say

  const std::vector<BYTE> headers = Headers(bits, pixelBytes, static_cast<DWORD>(offBits));
  WriteBytes(headers.data(), static_cast<long>(headers.size()));
  if (bits >= 8)
    WriteBytes(w.Bits, static_cast<long>(imageSize));
  else
    WritePacked(bits, packedRow);

  if (!File_.Close()) FailWith(CloseError, SystemReason(errno));
  if (!Save_.Commit()) FailWith(WriteError, Save_.Reason());
  return true;
}

}  // namespace

WriteResult WriteBMP(const ImageRecord& image, const WriteOptions& options, const std::string& path,
                     CodecReport& report, BmpForm form) {
  BmpWriter writer(image, options, path, form, report);
  WriteResult result;
  try {
    result.Status = writer.Write() ? CodecStatus::Done : CodecStatus::Failed;
  } catch (const WriteFailed&) {
    result.Status = CodecStatus::Failed;
  } catch (const OperationAbandoned&) {
    result.Status = CodecStatus::Cancelled;
  } catch (const std::bad_alloc&) {
    report.OutOfMemory();
    result.Status = CodecStatus::Failed;
  }
  return result;
}
