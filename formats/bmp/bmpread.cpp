// Reading Windows and OS/2 bitmap files into the image record. Files of 1, 4 and 8
// bits become 8-bit images; 24-bit files stay 24-bit or, with "8-bit Bitmap" on,
// go through the color cube row by row (the only part that reports progress and
// can be cancelled). Rows top-down in the file (negative height) are stored
// bottom-up like every other image.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "app/codechost.h"
#include "formats/bmp/bmp.h"
#include "formats/bmp/bmpfile.h"
#include "formats/quantizer/quantizer.h"
#include "platform/win/filehandles.h"

using namespace bmp;

namespace {

constexpr const char* CantOpen = "Can't open: '%s'.";
constexpr const char* ShortFile = "Short file: '%s'.";
constexpr const char* NotBitmap = "Not a BITMAP file: '%s'.";
constexpr const char* Compressed = "Compressed BMPs not supported: '%s'.";
constexpr const char* BadBitCount = "Only 1, 4, 8 and 24 bit bitmaps supported: '%s'.";
constexpr const char* BadPlanes = "Number of planes not supported: '%s'.";
constexpr const char* BadHeader = "Not a Windows or OS/2 BMP file: '%s'.";
constexpr const char* CantSeek = "Can't seek to start of image: '%s'";

// File rows are read in blocks of about this many bytes (at least one row).
constexpr LONG ReadBlockBytes = 64 * 1024;

// The quantizer, ended when the read ends whichever way.
class QuantizerHold {
 public:
  QuantizerHold() = default;
  ~QuantizerHold() { Release(); }
  QuantizerHold(const QuantizerHold&) = delete;
  QuantizerHold& operator=(const QuantizerHold&) = delete;
  bool Start(LONG width, RGBQUAD* colors, std::int16_t& count) {
    Active_ = QuantizerStart(width, colors, count) == 0;
    return Active_;
  }
  void Release() {
    if (Active_) QuantizerEnd();
    Active_ = false;
  }

 private:
  bool Active_ = false;
};

void Widen1(BYTE* out, const BYTE* in, LONG width) {
  for (LONG x = 0; x < width; ++x) out[x] = static_cast<BYTE>((in[x >> 3] >> (7 - (x & 7))) & 1);
}

void Widen4(BYTE* out, const BYTE* in, LONG width) {
  for (LONG x = 0; x < width; ++x) out[x] = static_cast<BYTE>((x & 1) ? in[x >> 1] & 0x0F : in[x >> 1] >> 4);
}

class BmpReader {
 public:
  explicit BmpReader(const char* path) : Path_(path ? path : "") {}
  int Read();

 private:
  void ReadWindowsHeader(const BYTE* info);
  void ReadOs2Header(const BYTE* info);
  void ReadColors(DWORD entries, DWORD entrySize);
  void FormImage();
  void CheckFileHoldsRows();
  void ReadWhole();
  void ReadWidened();
  void ReadQuantized();
  // The record row that file row fileRow fills, its padding cleared (so that no
  // stale heap bytes end up in a file written from it).
  BYTE* RecordRow(LONG fileRow) const {
    const LONG row = TopDown_ ? Height_ - 1 - fileRow : fileRow;
    BYTE* p = Bits_.get() + static_cast<std::size_t>(row) * static_cast<std::size_t>(RowBytes_);
    std::memset(p + Width_, 0, static_cast<std::size_t>(RowBytes_ - Width_));
    return p;
  }
  // Reads the next count file rows into the row buffer.
  void ReadRows(LONG count);
  void AllocateRowBuffer();
  void Commit();

  std::string Path_;
  FileHandle File_;
  DWORD OffBits_ = 0;
  BITMAPINFOHEADER Header_{};  // the header the record will hold
  RGBQUAD Colors_[256]{};
  DWORD NumColors_ = 0;
  int FileBits_ = 0;
  bool TopDown_ = false;
  bool Quantize_ = false;
  LONG Width_ = 0;
  LONG Height_ = 0;
  LONG RowBytes_ = 0;
  DWORD ImageSize_ = 0;
  LONG FileRowBytes_ = 0;
  LONG BlockRows_ = 1;
  QuantizerHold Quantizer_;
  ImageBitsBlock Bits_;
  std::unique_ptr<BYTE[]> RowBuffer_;
};

int BmpReader::Read() {
  File_.Reset(_lopen(Path_.c_str(), OF_READ));
  if (!File_.IsOpen()) Fail(CantOpen, Path_);

  BYTE fileHeader[FileHeaderSize];
  if (_lread(File_.Get(), fileHeader, FileHeaderSize) != FileHeaderSize) Fail(ShortFile, Path_);
  if (GetWord(fileHeader) != Signature) Fail(NotBitmap, Path_);
  OffBits_ = GetDword(fileHeader + 10);

  // From here on a failure leaves the window without an image.
  MainImage().DiscardImage();

  // 40 bytes are read whatever the form, so a short OS/2 file is refused here too.
  BYTE info[WindowsHeaderSize];
  if (_lread(File_.Get(), info, WindowsHeaderSize) != WindowsHeaderSize) Fail(ShortFile, Path_);
  const DWORD headerSize = GetDword(info);
  if (headerSize == WindowsHeaderSize)
    ReadWindowsHeader(info);
  else if (headerSize == Os2HeaderSize)
    ReadOs2Header(info);
  else
    Fail(BadHeader, Path_);

  if (OffBits_ > static_cast<DWORD>(INT32_MAX) || _llseek(File_.Get(), static_cast<LONG>(OffBits_), 0) < 0)
    Fail(CantSeek, Path_);

  FormImage();
  if (Quantize_)
    ReadQuantized();
  else if (FileBits_ == 1 || FileBits_ == 4)
    ReadWidened();
  else
    ReadWhole();

  File_.Close();
  Commit();
  return 1;
}

void BmpReader::ReadWindowsHeader(const BYTE* info) {
  const LONG width = static_cast<LONG>(GetDword(info + 4));
  const LONG height = static_cast<LONG>(GetDword(info + 8));
  FileBits_ = GetWord(info + 14);
  const DWORD compression = GetDword(info + 16);
  const DWORD clrUsed = GetDword(info + 32);
  if (compression != BI_RGB) Fail(Compressed, Path_);
  if (FileBits_ != 1 && FileBits_ != 4 && FileBits_ != 8 && FileBits_ != 24) Fail(BadBitCount, Path_);

  Width_ = width;
  TopDown_ = height < 0;
  // INT32_MIN rows has no positive count; FormImage refuses a height of 0.
  Height_ = height == INT32_MIN ? 0 : (height < 0 ? -height : height);

  Quantize_ = FileBits_ == 24 && MainOptions().Read8Bit;
  if (Quantize_) return;  // the header is made from the cube's colors in FormImage

  Header_.biSize = WindowsHeaderSize;
  Header_.biWidth = Width_;
  Header_.biHeight = Height_;
  Header_.biPlanes = 1;
  Header_.biCompression = BI_RGB;
  Header_.biXPelsPerMeter = static_cast<LONG>(GetDword(info + 24));
  Header_.biYPelsPerMeter = static_cast<LONG>(GetDword(info + 28));
  const DWORD clrImportant = GetDword(info + 36);
  if (FileBits_ == 24) {
    // A 24-bit image holds no color table, whatever the file carried before its rows.
    Header_.biBitCount = 24;
    NumColors_ = 0;
  } else {
    Header_.biBitCount = 8;
    // More entries than the table holds: the first 256 are kept, the rest skipped by
    // the seek to the rows.
    NumColors_ = clrUsed == 0 ? (DWORD{1} << FileBits_) : std::min<DWORD>(clrUsed, 256);
    Header_.biClrUsed = NumColors_;
    Header_.biClrImportant = std::min(clrImportant, NumColors_);
    ReadColors(NumColors_, 4);
  }
}

void BmpReader::ReadOs2Header(const BYTE* info) {
  // Back to the first byte after the 12-byte header.
  if (_llseek(File_.Get(), -static_cast<LONG>(WindowsHeaderSize - Os2HeaderSize), 1) < 0) Fail(ShortFile, Path_);
  const WORD width = GetWord(info + 4);
  const WORD height = GetWord(info + 6);
  const WORD planes = GetWord(info + 8);
  FileBits_ = GetWord(info + 10);
  if (planes != 1) Fail(BadPlanes, Path_);
  if (FileBits_ != 1 && FileBits_ != 4 && FileBits_ != 8 && FileBits_ != 24) Fail(BadBitCount, Path_);

  Width_ = width;
  Height_ = height;
  Quantize_ = FileBits_ == 24 && MainOptions().Read8Bit;
  if (Quantize_) return;

  NumColors_ = FileBits_ == 24 ? 0 : (DWORD{1} << FileBits_);
  // A table with fewer entries than the bits allow (as written for an image of few
  // colors) ends where the rows begin; the rows are not taken for colors.
  constexpr DWORD tableStart = FileHeaderSize + Os2HeaderSize;
  if (NumColors_ != 0 && OffBits_ >= tableStart + 3 && OffBits_ < tableStart + 3 * NumColors_)
    NumColors_ = (OffBits_ - tableStart) / 3;
  InitDibHeader(Header_, Width_, Height_, static_cast<WORD>(FileBits_ == 24 ? 24 : 8),
                static_cast<WORD>(NumColors_));
  if (NumColors_ != 0) ReadColors(NumColors_, 3);
}

void BmpReader::ReadColors(DWORD entries, DWORD entrySize) {
  BYTE table[256 * 4];
  const UINT bytes = entries * entrySize;
  if (_lread(File_.Get(), table, bytes) != bytes) Fail(ShortFile, Path_);
  for (DWORD i = 0; i < entries; ++i) {
    const BYTE* e = table + i * entrySize;
    Colors_[i] = RGBQUAD{e[0], e[1], e[2], 0};
  }
  // Pixels that name an entry the file did not give show black.
  for (DWORD i = entries; i < 256; ++i) Colors_[i] = RGBQUAD{0, 0, 0, 0};
}

// The sizes of the image in memory and of its rows in the file, checked; a header
// whose image cannot be formed is refused as out of memory.
void BmpReader::FormImage() {
  const int recordBits = (FileBits_ == 24 && !Quantize_) ? 24 : 8;
  DWORD fileBytes = 0;
  LONG fileRowBytes = 0;
  if (!ImageSizeFor(Width_, Height_, recordBits, RowBytes_, ImageSize_) ||
      !ImageSizeFor(Width_, 1, FileBits_, fileRowBytes, fileBytes))
    FailNoMemory();
  FileRowBytes_ = fileRowBytes;
  BlockRows_ = std::clamp<LONG>(ReadBlockBytes / FileRowBytes_, 1, Height_);

  if (Quantize_) {
    InitDibHeader(Header_, Width_, Height_, 8, 256);
    std::int16_t count = 0;
    if (!Quantizer_.Start(Width_, Colors_, count)) FailNoMemory();
    NumColors_ = static_cast<DWORD>(count);
  } else {
    Header_.biSizeImage = ImageSize_;
  }

  CheckFileHoldsRows();
  Bits_.reset(AllocImageBits(ImageSize_));
  if (!Bits_) FailNoMemory();
}

// A file too short for its rows is refused before a block of the header's size is
// allocated for it.
void BmpReader::CheckFileHoldsRows() {
  const LONG end = _llseek(File_.Get(), 0, 2);
  if (end >= 0) {
    const long long needed =
        static_cast<long long>(OffBits_) + static_cast<long long>(FileRowBytes_) * Height_;
    if (end < needed) Fail(ShortFile, Path_);
  }
  if (_llseek(File_.Get(), static_cast<LONG>(OffBits_), 0) < 0) Fail(CantSeek, Path_);
}

void BmpReader::AllocateRowBuffer() {
  const std::size_t bytes = static_cast<std::size_t>(FileRowBytes_) * static_cast<std::size_t>(BlockRows_);
  RowBuffer_.reset(new (std::nothrow) BYTE[bytes]);
  if (!RowBuffer_) FailNoMemory();
}

void BmpReader::ReadRows(LONG count) {
  const long bytes = static_cast<long>(FileRowBytes_) * count;
  if (_hread(File_.Get(), RowBuffer_.get(), bytes) != bytes) Fail(ShortFile, Path_);
}

// 8 and 24 bits: the file's rows are the record's rows.
void BmpReader::ReadWhole() {
  const long bytes = static_cast<long>(ImageSize_);
  if (_hread(File_.Get(), Bits_.get(), bytes) != bytes) Fail(ShortFile, Path_);
  if (TopDown_) {
    for (LONG top = 0, bottom = Height_ - 1; top < bottom; ++top, --bottom) {
      BYTE* a = Bits_.get() + static_cast<std::size_t>(top) * RowBytes_;
      BYTE* b = Bits_.get() + static_cast<std::size_t>(bottom) * RowBytes_;
      std::swap_ranges(a, a + RowBytes_, b);
    }
  }
}

// 1 and 4 bits: each pixel widened to one byte.
void BmpReader::ReadWidened() {
  AllocateRowBuffer();
  for (LONG row = 0; row < Height_; row += BlockRows_) {
    const LONG count = std::min(BlockRows_, Height_ - row);
    ReadRows(count);
    for (LONG i = 0; i < count; ++i) {
      const BYTE* in = RowBuffer_.get() + static_cast<std::size_t>(i) * FileRowBytes_;
      if (FileBits_ == 1)
        Widen1(RecordRow(row + i), in, Width_);
      else
        Widen4(RecordRow(row + i), in, Width_);
    }
  }
  RowBuffer_.reset();
}

// 24 bits through the color cube, the rows in file order; progress before each row
// whose percentage differs from the last one shown.
void BmpReader::ReadQuantized() {
  AllocateRowBuffer();
  int lastPercent = -1;
  for (LONG row = 0; row < Height_; ++row) {
    const int percent = static_cast<int>(static_cast<long long>(row) * 100 / Height_);
    if (percent != lastPercent) {
      lastPercent = percent;
      ReportProgress(0, 1, percent);
    }
    const LONG inBlock = row % BlockRows_;
    if (inBlock == 0) ReadRows(std::min(BlockRows_, Height_ - row));
    QuantizeRow(RecordRow(row), RowBuffer_.get() + static_cast<std::size_t>(inBlock) * FileRowBytes_);
  }
  Quantizer_.Release();
  RowBuffer_.reset();
}

void BmpReader::Commit() { InstallImage(MainImage(), Header_, Colors_, NumColors_, Bits_.release()); }

}  // namespace

int ReadBMP(const char* path) {
  OperationGuard operation(OpReadBmp);
  BmpReader reader(path);
  try {
    return reader.Read();
  } catch (const OperationAbandoned&) {
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory();
  }
  return 0;
}

// Only the quantizing rows report progress, so a cancel arrives only there.
void AbortBMPRead() { AbandonIfUnderway(OpReadBmp); }
