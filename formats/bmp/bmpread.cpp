// Reading Windows and OS/2 bitmap files into a picture. Files of 1, 4 and 8
// bits, plain or run-length encoded, become 8-bit images; 16-, 24- and 32-bit files
// become 24-bit images or, with "8-bit Bitmap" on, go through the color cube row by
// row (the only part that reports progress and can be cancelled). Rows top-down in
// the file (negative height) are stored bottom-up like every other image.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "formats/bmp/bmp.h"
#include "formats/bmp/bmpbitfields.h"
#include "formats/bmp/bmpfile.h"
#include "formats/bmp/bmpheader.h"
#include "formats/bmp/bmpmessages.h"
#include "formats/bmp/bmprle.h"
#include "formats/codec.h"
#include "formats/inputfile.h"
#include "formats/quantizer/colorcube.h"
#include "platform/win/text.h"

using namespace bmp;

namespace {

// File rows are read in blocks of about this many bytes (at least one row).
constexpr LONG ReadBlockBytes = 64 * 1024;
// Larger reads go in pieces of this many bytes, each one announced to the report.
constexpr std::size_t ReadPieceBytes = 1 << 20;

// A read refused after its message was reported: the entry returns Failed.
struct ReadFailed {};

// The input as a buffered stream with the size it had when opened. A seek past the
// end leaves the stream at its end, so that what follows reads nothing, as a seek
// past the end of a file does (a stream over memory would refuse the seek). Reads go
// in pieces, and before each the report hears that more input is taken (where a
// cancel gets in).
class InputStream {
 public:
  explicit InputStream(CodecReport& report) : Report_(report) {}
  ~InputStream() { Close(); }
  InputStream(const InputStream&) = delete;
  InputStream& operator=(const InputStream&) = delete;
  // Takes over f (may be null); false when there is none.
  bool Open(std::FILE* f) {
    Close();
    File_ = f;
    if (!File_) return false;
    if (std::fseek(File_, 0, SEEK_END) != 0) return true;
    const long end = std::ftell(File_);
    if (end >= 0) Size_ = end;
    std::rewind(File_);
    return true;
  }
  void Close() {
    if (File_) std::fclose(File_);
    File_ = nullptr;
  }
  std::size_t Read(void* buffer, std::size_t bytes) {
    std::size_t done = 0;
    while (done < bytes) {
      Report_.TakingInput();
      const std::size_t piece = std::min(bytes - done, ReadPieceBytes);
      const std::size_t got = std::fread(static_cast<BYTE*>(buffer) + done, 1, piece, File_);
      done += got;
      if (got < piece) break;
    }
    return done;
  }
  bool Seek(long offset) {
    if (offset < 0) return false;
    if (Size_ >= 0 && offset > Size_) return std::fseek(File_, 0, SEEK_END) == 0;
    return std::fseek(File_, offset, SEEK_SET) == 0;
  }
  // The size in bytes; negative when unknown.
  long Size() const { return Size_; }

 private:
  CodecReport& Report_;
  std::FILE* File_ = nullptr;
  long Size_ = -1;
};

void Widen1(BYTE* out, const BYTE* in, LONG width) {
  for (LONG x = 0; x < width; ++x) out[x] = static_cast<BYTE>((in[x >> 3] >> (7 - (x & 7))) & 1);
}

void Widen4(BYTE* out, const BYTE* in, LONG width) {
  for (LONG x = 0; x < width; ++x) out[x] = static_cast<BYTE>((x & 1) ? in[x >> 1] & 0x0F : in[x >> 1] >> 4);
}

class BmpReader {
 public:
  BmpReader(const ImageSource& source, const ReadOptions& options, CodecReport& report)
      : Source_(source), Path_(source.Path), Options_(options), Report_(report), Progress_(report), File_(report) {}
  Picture Read();

 private:
  void ReadInfoHeader();
  void ReadWindowsHeader();
  void ReadOs2Header();
  void ReadMasks();
  void ReadColors(DWORD entries, DWORD entrySize);
  void FormImage();
  void CheckFileHoldsRows();
  void ReadWhole();
  void ReadConverted();
  void ReadRle();
  void ReadQuantized();
  bool TrueColor() const { return FileBits_ >= 16; }
  bool RunLength() const { return Layout_.Pixels == BmpPixels::Rle8 || Layout_.Pixels == BmpPixels::Rle4; }
  // The record row that file row fileRow fills, its padding cleared (so that no
  // stale heap bytes end up in a file written from it).
  BYTE* RecordRow(LONG fileRow) const {
    const LONG row = TopDown_ ? Height_ - 1 - fileRow : fileRow;
    BYTE* p = Bits_.get() + static_cast<std::size_t>(row) * static_cast<std::size_t>(RowBytes_);
    const std::size_t used = static_cast<std::size_t>(Width_) * (Header_.biBitCount / 8);
    std::memset(p + used, 0, static_cast<std::size_t>(RowBytes_) - used);
    return p;
  }
  // One file row (from the row buffer) into the layout of the record's rows.
  void ConvertRow(const BYTE* in, BYTE* out) const;
  // Reads the next count file rows into the row buffer.
  void ReadRows(LONG count);
  void AllocateRowBuffer();
  Picture Commit();
  // Reports the message (the path in place of %s) and refuses the file.
  [[noreturn]] void Fail(const char* message) const {
    ReportFileError(Report_, message, Path_);
    throw ReadFailed{};
  }
  // Reports that memory (or a buffer of the size the header asks for) cannot be had.
  [[noreturn]] void FailNoMemory() const {
    Report_.OutOfMemory();
    throw ReadFailed{};
  }

  const ImageSource& Source_;
  std::string Path_;
  ReadOptions Options_;
  CodecReport& Report_;
  ProgressState Progress_;
  InputStream File_;
  DWORD OffBits_ = 0;
  BmpInfo Info_;
  BmpLayout Layout_;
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
  std::optional<BitFieldRows> BitFields_;
  ColorCube Cube_;  // the quantizing read's own cube
  ImageBitsBlock Bits_;
  std::unique_ptr<BYTE[]> RowBuffer_;
  std::unique_ptr<BYTE[]> TrueColorRow_;  // one converted 24-bit row, quantizing 16- and 32-bit files
};

Picture BmpReader::Read() {
  if (!File_.Open(OpenSource(Source_))) {
    ReportFileError(Report_, CantOpen, Path_, SystemReason(errno));
    throw ReadFailed{};
  }

  BYTE fileHeader[FileHeaderSize];
  if (File_.Read(fileHeader, FileHeaderSize) != FileHeaderSize) Fail(ShortFile);
  if (GetWord(fileHeader) != Signature) Fail(NotBitmap);
  OffBits_ = GetDword(fileHeader + 10);

  // From here on a failure leaves the caller without a picture.
  Report_.Recognized();

  ReadInfoHeader();

  if (OffBits_ > static_cast<DWORD>(INT32_MAX) || !File_.Seek(static_cast<long>(OffBits_))) Fail(CantSeek);

  FormImage();
  if (Quantize_)
    ReadQuantized();
  else if (RunLength())
    ReadRle();
  else if (FileBits_ == 8 || FileBits_ == 24)
    ReadWhole();
  else
    ReadConverted();

  File_.Close();
  return Commit();
}

// The header's size comes first and says how many bytes follow, so a file as short
// as its own header and table (a small OS/2 file) is read whole.
void BmpReader::ReadInfoHeader() {
  BYTE info[MaxInfoHeaderSize]{};
  if (File_.Read(info, 4) != 4) Fail(ShortFile);
  const DWORD headerSize = GetDword(info);
  if (!KnownInfoHeaderSize(headerSize)) Fail(BadHeader);
  if (File_.Read(info + 4, headerSize - 4) != headerSize - 4) Fail(ShortFile);
  Info_ = DecodeInfoHeader(info, headerSize);
  if (const char* refusal = CheckBmpFormat(Info_, Layout_)) Fail(refusal);
  if (Info_.Form == BmpHeaderForm::Os2v1)
    ReadOs2Header();
  else
    ReadWindowsHeader();
}

void BmpReader::ReadWindowsHeader() {
  FileBits_ = Info_.Bits;
  Width_ = Info_.Width;
  TopDown_ = Info_.Height < 0;
  // INT32_MIN rows has no positive count; FormImage refuses a height of 0.
  Height_ = Info_.Height == INT32_MIN ? 0 : (Info_.Height < 0 ? -Info_.Height : Info_.Height);
  if (Layout_.Pixels == BmpPixels::BitFields) ReadMasks();

  Quantize_ = TrueColor() && Options_.Read8Bit;
  if (Quantize_) return;  // the header is made from the cube's colors in FormImage

  Header_.biSize = WindowsHeaderSize;
  Header_.biWidth = Width_;
  Header_.biHeight = Height_;
  Header_.biPlanes = 1;
  Header_.biCompression = BI_RGB;
  Header_.biXPelsPerMeter = Info_.XPelsPerMeter;
  Header_.biYPelsPerMeter = Info_.YPelsPerMeter;
  if (TrueColor()) {
    // A 24-bit image holds no color table, whatever the file carried before its rows.
    Header_.biBitCount = 24;
    NumColors_ = 0;
  } else {
    Header_.biBitCount = 8;
    // More entries than the table holds: the first 256 are kept, the rest skipped by
    // the seek to the rows.
    NumColors_ = Info_.ClrUsed == 0 ? (DWORD{1} << FileBits_) : std::min<DWORD>(Info_.ClrUsed, 256);
    Header_.biClrUsed = NumColors_;
    Header_.biClrImportant = std::min(Info_.ClrImportant, NumColors_);
    ReadColors(NumColors_, 4);
  }
}

void BmpReader::ReadOs2Header() {
  FileBits_ = Info_.Bits;
  Width_ = Info_.Width;
  Height_ = Info_.Height;
  Quantize_ = TrueColor() && Options_.Read8Bit;
  if (Quantize_) return;

  NumColors_ = TrueColor() ? 0 : (DWORD{1} << FileBits_);
  // A table with fewer entries than the bits allow (as written for an image of few
  // colors) ends where the rows begin; the rows are not taken for colors.
  constexpr DWORD tableStart = FileHeaderSize + Os2HeaderSize;
  if (NumColors_ != 0 && OffBits_ >= tableStart + 3 && OffBits_ < tableStart + 3 * NumColors_)
    NumColors_ = (OffBits_ - tableStart) / 3;
  InitDibHeader(Header_, Width_, Height_, static_cast<WORD>(TrueColor() ? 24 : 8), static_cast<WORD>(NumColors_));
  if (NumColors_ != 0) ReadColors(NumColors_, 3);
}

// The red, green and blue masks of a 16- or 32-bit file: from the header, from the
// words after a 40-byte header, or the default layout of the bit count.
void BmpReader::ReadMasks() {
  DWORD masks[3];
  if (Info_.Compression == BI_RGB) {
    std::copy_n(FileBits_ == 16 ? Default16Masks : Default32Masks, 3, masks);
  } else if (Info_.HeaderHasMasks) {
    std::copy_n(Info_.Masks, 3, masks);
  } else {
    BYTE words[16];
    const UINT bytes = 4 * static_cast<UINT>(Layout_.MaskWordsAfterHeader);
    if (File_.Read(words, bytes) != bytes) Fail(ShortFile);
    for (int i = 0; i < 3; ++i) masks[i] = GetDword(words + 4 * i);
  }
  if (!ValidBitFieldMasks(masks, FileBits_)) Fail(BadMasks);
  BitFields_.emplace(masks, FileBits_);
}

void BmpReader::ReadColors(DWORD entries, DWORD entrySize) {
  BYTE table[256 * 4];
  const UINT bytes = entries * entrySize;
  if (File_.Read(table, bytes) != bytes) Fail(ShortFile);
  for (DWORD i = 0; i < entries; ++i) {
    const BYTE* e = table + i * entrySize;
    Colors_[i] = RGBQUAD{e[0], e[1], e[2], 0};
  }
  // Pixels that name an entry the file did not give show black.
  for (DWORD i = entries; i < 256; ++i) Colors_[i] = RGBQUAD{0, 0, 0, 0};
}

// The sizes of the image in memory and of its rows in the file, checked; a header
// whose image cannot be formed is refused as invalid, one above the size limit as
// too large.
void BmpReader::FormImage() {
  const int recordBits = (TrueColor() && !Quantize_) ? 24 : 8;
  DWORD fileBytes = 0;
  LONG fileRowBytes = 0;
  if (Width_ <= 0 || Height_ <= 0) Fail(BadSize);
  if (!CheckImageSize(Width_, Height_, Report_)) throw ReadFailed{};
  if (!ImageSizeFor(Width_, Height_, recordBits, RowBytes_, ImageSize_) ||
      !ImageSizeFor(Width_, 1, FileBits_, fileRowBytes, fileBytes))
    Fail(BadSize);
  FileRowBytes_ = fileRowBytes;
  BlockRows_ = std::clamp<LONG>(ReadBlockBytes / FileRowBytes_, 1, Height_);

  if (Quantize_) {
    InitDibHeader(Header_, Width_, Height_, 8, 256);
    if (!Cube_.Start(Width_)) FailNoMemory();
    ColorCube::WritePalette(Colors_);
    NumColors_ = ColorCube::Colors;
  } else {
    Header_.biSizeImage = ImageSize_;
  }

  // Run-length data has no row size to check the file against.
  if (!RunLength()) CheckFileHoldsRows();
  Bits_.reset(AllocImageBits(ImageSize_));
  if (!Bits_) FailNoMemory();
}

// A file too short for its rows is refused before a block of the header's size is
// allocated for it.
void BmpReader::CheckFileHoldsRows() {
  const long end = File_.Size();
  if (end >= 0) {
    const long long needed = static_cast<long long>(OffBits_) + static_cast<long long>(FileRowBytes_) * Height_;
    if (end < needed) Fail(ShortFile);
  }
  if (!File_.Seek(static_cast<long>(OffBits_))) Fail(CantSeek);
}

void BmpReader::AllocateRowBuffer() {
  const std::size_t bytes = static_cast<std::size_t>(FileRowBytes_) * static_cast<std::size_t>(BlockRows_);
  RowBuffer_.reset(new (std::nothrow) BYTE[bytes]);
  if (!RowBuffer_) FailNoMemory();
}

void BmpReader::ReadRows(LONG count) {
  const std::size_t bytes = static_cast<std::size_t>(FileRowBytes_) * static_cast<std::size_t>(count);
  if (File_.Read(RowBuffer_.get(), bytes) != bytes) Fail(ShortFile);
}

// 8 and 24 bits: the file's rows are the record's rows.
void BmpReader::ReadWhole() {
  const std::size_t bytes = ImageSize_;
  if (File_.Read(Bits_.get(), bytes) != bytes) Fail(ShortFile);
  if (TopDown_) {
    for (LONG top = 0, bottom = Height_ - 1; top < bottom; ++top, --bottom) {
      BYTE* a = Bits_.get() + static_cast<std::size_t>(top) * RowBytes_;
      BYTE* b = Bits_.get() + static_cast<std::size_t>(bottom) * RowBytes_;
      std::swap_ranges(a, a + RowBytes_, b);
    }
  }
  // The file's row padding may hold anything; the record's is zero, as every other
  // reader leaves it, so a save never carries those bytes on.
  const std::size_t used = static_cast<std::size_t>(Width_) * (FileBits_ / 8);
  const std::size_t pad = static_cast<std::size_t>(RowBytes_) - used;
  if (pad > 0)
    for (LONG row = 0; row < Height_; ++row)
      std::memset(Bits_.get() + static_cast<std::size_t>(row) * RowBytes_ + used, 0, pad);
}

void BmpReader::ConvertRow(const BYTE* in, BYTE* out) const {
  if (FileBits_ == 1)
    Widen1(out, in, Width_);
  else if (FileBits_ == 4)
    Widen4(out, in, Width_);
  else
    BitFields_->ConvertRow(in, out, Width_);
}

// 1 and 4 bits: each pixel widened to one byte; 16 and 32 bits: each pixel to blue,
// green and red.
void BmpReader::ReadConverted() {
  AllocateRowBuffer();
  for (LONG row = 0; row < Height_; row += BlockRows_) {
    const LONG count = std::min(BlockRows_, Height_ - row);
    ReadRows(count);
    for (LONG i = 0; i < count; ++i)
      ConvertRow(RowBuffer_.get() + static_cast<std::size_t>(i) * FileRowBytes_, RecordRow(row + i));
  }
  RowBuffer_.reset();
}

// Run-length data, from bfOffBits on, decoded straight into the zeroed block as it
// is read in pieces, no further than the picture's runs can use. Data that stops
// before its end asks once whether to keep the picture as far as it came.
void BmpReader::ReadRle() {
  if (!File_.Seek(static_cast<long>(OffBits_))) Fail(CantSeek);
  RleInput input([this](BYTE* buffer, std::size_t bytes) { return File_.Read(buffer, bytes); },
                 RleDataBound(Width_, Height_));
  RleTarget target;
  target.Width = Width_;
  target.Height = Height_;
  target.RowStep = TopDown_ ? -static_cast<std::ptrdiff_t>(RowBytes_) : RowBytes_;
  target.FirstRow = Bits_.get() + (TopDown_ ? static_cast<std::size_t>(Height_ - 1) * RowBytes_ : 0);
  const int bits = Layout_.Pixels == BmpPixels::Rle4 ? 4 : 8;
  if (DecodeRle(input, bits, target) == RleEnd::Cut) {
    const std::string question = FormatText(PrematureEnd, Path_.c_str()) + ContinueQuestion;
    if (!Report_.Ask(question)) AbandonOperation();
  }
}

// True color through the color cube, the rows in file order; progress before each
// row whose percentage differs from the last one shown.
void BmpReader::ReadQuantized() {
  AllocateRowBuffer();
  if (FileBits_ != 24) {
    TrueColorRow_.reset(new (std::nothrow) BYTE[static_cast<std::size_t>(Width_) * 3]);
    if (!TrueColorRow_) FailNoMemory();
  }
  for (LONG row = 0; row < Height_; ++row) {
    Progress_.Row(row, Height_);
    const LONG inBlock = row % BlockRows_;
    if (inBlock == 0) ReadRows(std::min(BlockRows_, Height_ - row));
    const BYTE* fileRow = RowBuffer_.get() + static_cast<std::size_t>(inBlock) * FileRowBytes_;
    if (TrueColorRow_) {
      BitFields_->ConvertRow(fileRow, TrueColorRow_.get(), Width_);
      fileRow = TrueColorRow_.get();
    }
    Cube_.ConvertRow(RecordRow(row), fileRow);
  }
  Cube_.End();
  RowBuffer_.reset();
  TrueColorRow_.reset();
}

Picture BmpReader::Commit() {
  Picture picture;
  picture.Header = Header_;
  std::memcpy(picture.Colors, Colors_, sizeof picture.Colors);
  picture.NumColors = NumColors_;
  picture.Bits = std::move(Bits_);
  return picture;
}

}  // namespace

// Only the quantizing rows report progress; a cancel arrives there and at every
// piece of input taken.
ReadResult ReadBMP(const ImageSource& source, const ReadOptions& options, CodecReport& report) {
  BmpReader reader(source, options, report);
  ReadResult result;
  try {
    result.Image = reader.Read();
    result.Status = CodecStatus::Done;
  } catch (const ReadFailed&) {
    result.Status = CodecStatus::Failed;
  } catch (const OperationAbandoned&) {
    result.Status = CodecStatus::Cancelled;
  } catch (const std::bad_alloc&) {
    report.OutOfMemory();
    result.Status = CodecStatus::Failed;
  }
  return result;
}
