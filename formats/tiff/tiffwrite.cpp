// WriteTIFF: one page in strips of about 64 KB, rows from the top, written by
// libtiff through the atomic save's temporary file.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "formats/rgbrows.h"
#include "formats/savesteps.h"
#include "formats/tiff/tiff.h"
#include "formats/tiff/tiffmessages.h"
#include "formats/tiff/tiffmetadata.h"
#include "formats/tiff/tiffstream.h"
#include "platform/win/text.h"

namespace {

// A failure the library reported: the write's own errno when a write failed, else
// the library's words.
[[noreturn]] void LibraryError(CodecReport& report, const TiffStream& stream) {
  // SaveError does not come back, so the library's text is used only when no write has set
  // WriteErrno.
  if (stream.WriteErrno) SaveError(report, TiffWriteError, SystemReason(stream.WriteErrno));
  SaveError(report, TiffWriteError, stream.LastError);
}

// An option value that is neither of the two named falls to LZW, so the save goes on with it
// instead of failing.
std::uint16_t CompressionOf(int option) {
  switch (option) {
    case TiffCompressionNone:
      return COMPRESSION_NONE;
    case TiffCompressionDeflate:
      return COMPRESSION_ADOBE_DEFLATE;
    default:
      return COMPRESSION_LZW;
  }
}

void Save(const ImageRecord& w, const WriteOptions& options, TIFF* tif, TiffStream& stream, CodecReport& report) {
  const bool eightBit = w.Is8Bit != 0;
  const std::uint32_t width = static_cast<std::uint32_t>(w.Width);
  const std::uint32_t height = static_cast<std::uint32_t>(w.Height);
  const std::uint16_t compression = CompressionOf(options.TiffCompression);
  const std::size_t rowBytes = std::size_t{width} * (eightBit ? 1 : 3);
  // As many whole rows as fit in 65536 bytes. An RGB picture 1000 wide has rows of 3000 bytes,
  // giving 21 rows. A row longer than 65536 bytes gives 0, which the clamp raises to 1, and a low
  // picture is held to its height. Width and height must be at least 1 here, for the division and
  // for the clamp's bounds.
  const std::uint32_t rowsPerStrip =
      static_cast<std::uint32_t>(std::clamp<std::size_t>((1u << 16) / rowBytes, 1, height));
  // The order matters to libtiff: the predictor tag is known only once a compression that has it
  // is set, and the color map's length is taken from the bits per sample. The chain stops at the
  // first tag refused.
  bool ok =
      TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width) && TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height) &&
      TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, eightBit ? 1 : 3) &&
      TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, eightBit ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_RGB) &&
      TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
      TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
      TIFFSetField(tif, TIFFTAG_COMPRESSION, compression) && TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
  // Differences of neighbors pack RGB rows tighter; palette indexes are left as they are.
  if (ok && !eightBit && compression != COMPRESSION_NONE)
    ok = TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  if (ok && eightBit) {
    // With 8 bits per sample libtiff reads 256 entries from each array, so the ones past NumColors
    // stay zero (black).
    std::uint16_t red[256] = {}, green[256] = {}, blue[256] = {};
    for (DWORD i = 0; i < std::min<DWORD>(w.NumColors, 256); ++i) {
      // TIFF color maps are 16 bits wide: times 257 spreads 0..255 over the full range, so 255
      // becomes 65535 and 128 becomes 32896.
      red[i] = static_cast<std::uint16_t>(w.ColorTable[i].rgbRed * 257);
      green[i] = static_cast<std::uint16_t>(w.ColorTable[i].rgbGreen * 257);
      blue[i] = static_cast<std::uint16_t>(w.ColorTable[i].rgbBlue * 257);
    }
    ok = TIFFSetField(tif, TIFFTAG_COLORMAP, red, green, blue);
  }
  ok = ok && SetTiffMetadata(tif, w);
  if (!ok) LibraryError(report, stream);

  std::unique_ptr<BYTE[]> row(new (std::nothrow) BYTE[rowBytes]);
  if (!row) {
    report.OutOfMemory();
    throw SaveFailed{};
  }
  ProgressState progress(report);
  for (std::uint32_t y = 0; y < height; ++y) {
    progress.Row(y, height);
    // Palette rows are stored bottom up: in a picture 3 high, y = 0 copies stored row 2. Only
    // rowBytes are taken, while RowBytes is the step between stored rows.
    if (eightBit)
      std::memcpy(row.get(), w.Bits + static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(w.RowBytes),
                  rowBytes);
    else
      RecordRowToRgb(w, static_cast<LONG>(y), row.get());
    if (TIFFWriteScanline(tif, row.get(), y, 0) < 0) LibraryError(report, stream);
  }
  // Writes out the last strip and the directory while a failure can still be returned; TIFFClose
  // returns nothing.
  if (!TIFFWriteDirectory(tif)) LibraryError(report, stream);
}

}  // namespace

WriteResult WriteTIFF(const ImageRecord& image, const WriteOptions& options, const std::string& path,
                      CodecReport& report) {
  WriteResult result;
  if (!CheckImageForSave(image, report)) return result;
  result.Status = SaveThroughStream(path, TiffCantCreate, TiffWriteError, report, [&](std::FILE* file) {
    TiffStream stream;
    stream.File = file;
    {
      // The inner block closes the TIFF before WriteErrno is looked at below, so a write that
      // fails during the close is reported too. The stream is declared outside it, as libtiff uses
      // it until then.
      std::unique_ptr<TIFF, CloseTiff> tif(OpenTiffStream(stream, ShownName(path).c_str(), "w"));
      if (!tif) LibraryError(report, stream);
      Save(image, options, tif.get(), stream, report);
    }
    if (stream.WriteErrno) SaveError(report, TiffWriteError, SystemReason(stream.WriteErrno));
  });
  return result;
}
