// ReadTIFF: palette, gray and RGB files of the usual depths are read strip by strip
// (or a row of tiles at a time) as libtiff decodes them, and converted here, so that
// 16-bit samples keep their high byte and palette and gray files keep 8 bits; every
// other kind goes through libtiff's RGBA interface, in bands of whole strips or
// tiles. Progress and cancel come between bands.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "formats/inputfile.h"
#include "formats/picturebuilder.h"
#include "formats/readsteps.h"
#include "formats/rgbrows.h"
#include "formats/tiff/tiff.h"
#include "formats/tiff/tiffmessages.h"
#include "formats/tiff/tiffmetadata.h"
#include "formats/tiff/tiffstream.h"
#include "platform/win/text.h"

namespace {

std::string LibraryText(const TiffStream& stream) {
  // LastError stays empty until the library reports an error, so the message shown to the user
  // still has some words in it.
  return stream.LastError.empty() ? std::string("unknown error") : stream.LastError;
}

// What the first page's tags say.
struct TiffPage {
  std::uint32_t Width = 0, Height = 0;
  // These values stand when a tag is absent and the library supplies no default of its own.
  std::uint16_t Bits = 1, Samples = 1, Photometric = PHOTOMETRIC_MINISBLACK, Planar = PLANARCONFIG_CONTIG;
  std::uint16_t Compression = COMPRESSION_NONE;
  std::uint16_t AlphaKind = EXTRASAMPLE_UNSPECIFIED;  // of the first extra sample
  bool Tiled = false;
  std::uint32_t UnitWidth = 0, UnitHeight = 0;  // a tile's size; a strip's rows (width 0)
};

TiffPage ReadPage(TIFF* tif) {
  TiffPage p;
  // A missing size tag leaves the 0 from the struct, which Load then rejects.
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &p.Width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &p.Height);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &p.Bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &p.Samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &p.Planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &p.Compression);
  // Without the tag the sample count decides: 3 or more samples are taken as RGB, fewer as gray
  // with 0 as black.
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &p.Photometric))
    p.Photometric = p.Samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  std::uint16_t extras = 0;
  std::uint16_t* kinds = nullptr;
  // The array belongs to the library. Only the first extra sample matters here, since it directly
  // follows the color samples of an RGB pixel.
  if (TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extras, &kinds) && extras > 0 && kinds) p.AlphaKind = kinds[0];
  p.Tiled = TIFFIsTiled(tif) != 0;
  if (p.Tiled) {
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &p.UnitWidth);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &p.UnitHeight);
  } else {
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &p.UnitHeight);
  }
  // A file without RowsPerStrip gets a huge default, so a picture of 100 rows ends up with one
  // band of 100. The lower limit of 1 keeps the loops that step by UnitHeight moving and the
  // division in ReadThroughRgba valid; the upper one keeps the band buffer no taller than the
  // picture.
  p.UnitHeight = std::clamp<std::uint32_t>(p.UnitHeight, 1, std::max<std::uint32_t>(p.Height, 1));
  return p;
}

// How a page's rows become the picture's.
enum class Route { Palette, Gray, Rgb, RgbaInterface };

// Picks the direct routes only for layouts that BandReader, IndexRow and RgbRow can handle.
// Widening a condition here means extending those as well, because they do not check the layout
// again.
Route RouteOf(const TiffPage& p) {
  // With a single sample per pixel, separate and contiguous planes are the same layout.
  const bool contig = p.Planar == PLANARCONFIG_CONTIG || p.Samples == 1;
  // A tile width that is a multiple of 16 makes each tile start on a whole byte even at 1 bit per
  // pixel, which the offset in BandReader::Read relies on.
  const bool tilesOk = !p.Tiled || (p.UnitWidth > 0 && p.UnitWidth % 16 == 0);
  if (!contig || !tilesOk || p.Compression == COMPRESSION_OJPEG) return Route::RgbaInterface;
  if (p.Photometric == PHOTOMETRIC_PALETTE && p.Samples == 1 &&
      (p.Bits == 1 || p.Bits == 2 || p.Bits == 4 || p.Bits == 8))
    return Route::Palette;
  if ((p.Photometric == PHOTOMETRIC_MINISBLACK || p.Photometric == PHOTOMETRIC_MINISWHITE) && p.Samples == 1 &&
      (p.Bits == 1 || p.Bits == 2 || p.Bits == 4 || p.Bits == 8 || p.Bits == 16))
    return Route::Gray;
  // More than three samples are accepted: RgbRow steps over those it does not use.
  if (p.Photometric == PHOTOMETRIC_RGB && p.Samples >= 3 && (p.Bits == 8 || p.Bits == 16)) return Route::Rgb;
  return Route::RgbaInterface;
}

// The rows of a contiguous page, decoded a band at a time: one strip, or one row of
// tiles pieced together.
class BandReader {
 public:
  // Allocates one band, and for tiled pages one tile, to be used again for each Read. The page is
  // kept by reference and must outlive the reader.
  BandReader(TIFF* tif, const TiffPage& page, CodecReport& report) : Tif_(tif), Page_(page) {
    RowBytes_ = static_cast<std::size_t>(TIFFScanlineSize64(tif));
    // The library returns 0 when the row size cannot be worked out, for instance on overflow.
    if (RowBytes_ == 0) LoadError(report, FormatText(TiffInvalid, "no scanline size"));
    Band_.reset(new (std::nothrow) BYTE[RowBytes_ * page.UnitHeight]);
    if (page.Tiled) {
      TileBytes_ = static_cast<std::size_t>(TIFFTileSize64(tif));
      TileRowBytes_ = static_cast<std::size_t>(TIFFTileRowSize64(tif));
      Tile_.reset(new (std::nothrow) BYTE[std::max<std::size_t>(TileBytes_, 1)]);
      // Read copies UnitHeight rows of TileRowBytes_ out of the tile buffer, so a tile that is too
      // small for that ends the load here as well.
      if (!Tile_ || TileRowBytes_ * page.UnitHeight > TileBytes_) LoadNoMemory(report);
    }
    if (!Band_) LoadNoMemory(report);
  }

  std::size_t RowBytes() const { return RowBytes_; }
  // Decodes the band that starts at row y (a multiple of the band's height); false
  // when the library fails on it.
  bool Read(std::uint32_t y) {
    // The last band may be shorter: with 100 rows in bands of 16, the one at row 96 has 4.
    const std::uint32_t rows = std::min(Page_.UnitHeight, Page_.Height - y);
    if (!Page_.Tiled) {
      const tmsize_t want = static_cast<tmsize_t>(RowBytes_ * rows);
      // A strip that decodes to fewer bytes than its rows need counts as a failure, so stale bytes
      // from the band before are not taken for pixels.
      return TIFFReadEncodedStrip(Tif_, TIFFComputeStrip(Tif_, y, 0), Band_.get(), want) >= want;
    }
    const std::size_t bitsPerPixel = std::size_t{Page_.Bits} * Page_.Samples;
    for (std::uint32_t x = 0; x < Page_.Width; x += Page_.UnitWidth) {
      if (TIFFReadEncodedTile(Tif_, TIFFComputeTile(Tif_, x, y, 0, 0), Tile_.get(), static_cast<tmsize_t>(TileBytes_)) <
          0)
        return false;
      // At 1 bit per pixel the tile at x = 16 starts at byte 2 of the row.
      const std::size_t offset = x * bitsPerPixel / 8;
      // Tiles in the last column can reach past the right edge, and their padding must not run
      // into the next row. For 100 RGB pixels of 8 bits and tiles 64 wide, the second tile starts
      // at byte 192 and gives 108 of its 192 bytes.
      const std::size_t bytes = std::min(TileRowBytes_, RowBytes_ - offset);
      for (std::uint32_t r = 0; r < rows; ++r)
        std::memcpy(Band_.get() + r * RowBytes_ + offset, Tile_.get() + r * TileRowBytes_, bytes);
    }
    return true;
  }
  // The pointer is into the shared band buffer, so the next Read overwrites what it shows.
  const BYTE* Row(std::uint32_t r) const { return Band_.get() + r * RowBytes_; }

 private:
  TIFF* Tif_;
  const TiffPage& Page_;
  std::size_t RowBytes_ = 0, TileBytes_ = 0, TileRowBytes_ = 0;
  std::unique_ptr<BYTE[]> Band_, Tile_;
};

// A band the library could not decode: the question, with its words. Yes keeps the
// rows before it (the rest white), No abandons the read.
void AskToKeep(CodecReport& report, const TiffStream& stream, PictureBuilder& picture, LONG y) {
  // The code below runs only on Yes, so AbandonOperation must not return. The callers return right
  // after this function, and Load then finishes the picture as usual.
  if (!report.Ask(FormatText(TiffDamaged, LibraryText(stream).c_str()) + ContinueQuestion)) AbandonOperation();
  picture.FillWhiteFrom(y);
}

// The color table of a palette page: 16-bit entries keep their high byte, unless
// every entry is below 256 (files that wrote 8-bit values).
DWORD PaletteColors(TIFF* tif, const TiffPage& page, RGBQUAD* table, CodecReport& report) {
  // The three arrays are the library's own and are not freed here.
  std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
  if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue)
    LoadError(report, FormatText(TiffInvalid, "the palette is missing"));
  // RouteOf lets only 1, 2, 4 or 8 bits through, so there are at most 256 entries.
  const int count = 1 << page.Bits;
  bool eightBitEntries = true;
  for (int i = 0; i < count; ++i) eightBitEntries = eightBitEntries && red[i] < 256 && green[i] < 256 && blue[i] < 256;
  // An entry of 0xFF00 becomes 255 with the shift of 8. In a table whose largest entry is 200, the
  // shift would turn every color black, so the values are used as they are.
  const int shift = eightBitEntries ? 0 : 8;
  for (int i = 0; i < count; ++i)
    table[i] = RGBQUAD{static_cast<BYTE>(blue[i] >> shift), static_cast<BYTE>(green[i] >> shift),
                       static_cast<BYTE>(red[i] >> shift), 0};
  return static_cast<DWORD>(count);
}

// Builds an even ramp from black to white with one entry for each index that IndexRow can produce.
// At 2 bits the grays are 0, 85, 170 and 255; when 0 stands for white, index 0 gets level 3 and so
// 255.
DWORD GrayColors(const TiffPage& page, RGBQUAD* table) {
  // 16-bit samples also get 256 levels, since IndexRow keeps just their high byte.
  const int levels = page.Bits < 8 ? 1 << page.Bits : 256;
  const bool inverted = page.Photometric == PHOTOMETRIC_MINISWHITE;
  for (int i = 0; i < levels; ++i) {
    const int level = inverted ? levels - 1 - i : i;
    const BYTE v = static_cast<BYTE>(level * 255 / (levels - 1));
    table[i] = RGBQUAD{v, v, v, 0};
  }
  return static_cast<DWORD>(levels);
}

// One row of samples as 8-bit indexes (palette or gray levels).
void IndexRow(const BYTE* in, std::uint32_t width, int bits, BYTE* out) {
  switch (bits) {
    case 8:
      std::memcpy(out, in, width);
      return;
    case 16: {
      // The library has already put the samples in the machine's byte order, so the shift finds
      // the high byte for files of either order: 0xABCD gives 0xAB.
      const auto* s = reinterpret_cast<const std::uint16_t*>(in);
      for (std::uint32_t x = 0; x < width; ++x) out[x] = static_cast<BYTE>(s[x] >> 8);
      return;
    }
    default: {
      // Only 1, 2 and 4 bits come here, so a sample never spans two bytes.
      const int perByte = 8 / bits;
      const unsigned mask = (1u << bits) - 1;
      for (std::uint32_t x = 0; x < width; ++x) {
        // The leftmost pixel sits in the highest bits. At 2 bits, pixel 5 is in byte 1 with a
        // shift of 8 - 2 * 2 = 4.
        const int shift = 8 - bits * (static_cast<int>(x % perByte) + 1);
        out[x] = static_cast<BYTE>((in[x / perByte] >> shift) & mask);
      }
    }
  }
}

// One RGB row of 8- or 16-bit samples (with alpha, when the first extra sample is
// one) as 8-bit RGB or RGBA bytes.
void RgbRow(const BYTE* in, const TiffPage& page, bool alpha, BYTE* out) {
  const int outSamples = alpha ? 4 : 3;
  // The input advances by the file's full sample count while 3 or 4 are copied, which drops extra
  // samples that are not wanted.
  const std::size_t samples = page.Samples;
  if (page.Bits == 8) {
    for (std::uint32_t x = 0; x < page.Width; ++x, in += samples, out += outSamples)
      for (int c = 0; c < outSamples; ++c) out[c] = in[c];
  } else {
    const auto* s = reinterpret_cast<const std::uint16_t*>(in);
    for (std::uint32_t x = 0; x < page.Width; ++x, s += samples, out += outSamples)
      for (int c = 0; c < outSamples; ++c) out[c] = static_cast<BYTE>(s[c] >> 8);
  }
}

// Reads the page band by band and sends each row to the picture: palette and gray rows as indexes,
// RGB rows through RgbRow where needed and then RgbRowToBgr. The route must not be RgbaInterface,
// as nothing here checks for it.
void ReadDirect(TIFF* tif, const TiffStream& stream, const TiffPage& page, Route route, PictureBuilder& picture,
                CodecReport& report) {
  BandReader bands(tif, page, report);
  // A fourth sample that the file does not declare as alpha is ignored and the pixel is taken as
  // opaque.
  const bool alpha = route == Route::Rgb && page.Samples >= 4 &&
                     (page.AlphaKind == EXTRASAMPLE_ASSOCALPHA || page.AlphaKind == EXTRASAMPLE_UNASSALPHA);
  // Associated alpha means the colors are already multiplied by it, so the two kinds need
  // different arithmetic over white.
  const RgbRowForm form = !alpha                                     ? RgbRowForm::Rgb
                          : page.AlphaKind == EXTRASAMPLE_ASSOCALPHA ? RgbRowForm::RgbaPremultiplied
                                                                     : RgbRowForm::Rgba;
  std::unique_ptr<BYTE[]> rgb, bgr;
  if (route == Route::Rgb) {
    // Four bytes per pixel cover the widest output of RgbRow, with alpha; bgr needs three.
    rgb.reset(new (std::nothrow) BYTE[std::size_t{page.Width} * 4]);
    bgr.reset(new (std::nothrow) BYTE[std::size_t{page.Width} * 3]);
    if (!rgb || !bgr) LoadNoMemory(report);
  }
  ProgressState progress(report);
  for (std::uint32_t y = 0; y < page.Height; y += page.UnitHeight) {
    progress.Row(y, page.Height);
    if (!bands.Read(y)) return AskToKeep(report, stream, picture, static_cast<LONG>(y));
    const std::uint32_t rows = std::min(page.UnitHeight, page.Height - y);
    for (std::uint32_t r = 0; r < rows; ++r) {
      const LONG row = static_cast<LONG>(y + r);
      progress.Row(row, page.Height);
      if (route != Route::Rgb) {
        // Load started the picture in indexed form for these routes, so its row takes one byte per
        // pixel directly.
        IndexRow(bands.Row(r), page.Width, page.Bits, picture.Row(row));
        continue;
      }
      // These samples already have the layout that RgbRowToBgr expects, so the copy through RgbRow
      // is left out.
      if (page.Bits == 8 && page.Samples == 3) {
        // Plain 8-bit RGB: swapped into blue-green-red at once, straight into the
        // picture's row when it keeps true color.
        BYTE* out = picture.Reduced() ? bgr.get() : picture.Row(row);
        RgbRowToBgr(RgbRowForm::Rgb, bands.Row(r), page.Width, out);
        if (picture.Reduced()) picture.PutBgr(row, out);
        continue;
      }
      // RgbRow narrows the samples and drops extras; RgbRowToBgr then deals with alpha as form
      // says and swaps the order.
      RgbRow(bands.Row(r), page, alpha, rgb.get());
      RgbRowToBgr(form, rgb.get(), page.Width, bgr.get());
      picture.PutBgr(row, bgr.get());
    }
  }
}

struct EndRgbaImage {
  void operator()(TIFFRGBAImage* image) const { TIFFRGBAImageEnd(image); }
};

void ReadThroughRgba(TIFF* tif, const TiffStream& stream, const TiffPage& page, PictureBuilder& picture,
                     CodecReport& report) {
  // The library expects room for 1024 characters and does not ask for the size.
  char reason[1024] = "";
  if (!TIFFRGBAImageOK(tif, reason)) LoadError(report, FormatText(TiffInvalid, reason));
  TIFFRGBAImage image{};
  if (!TIFFRGBAImageBegin(&image, tif, 0, reason)) LoadError(report, FormatText(TiffInvalid, reason));
  // Set up only once Begin has succeeded. It is declared after image, so the cleanup runs while
  // image still exists, and the TIFF handle in Load outlives both.
  std::unique_ptr<TIFFRGBAImage, EndRgbaImage> end(&image);
  // The rows as the file stores them: turning the picture is not the reader's.
  image.req_orientation = image.orientation;
  // Bands of whole strips or tiles, about a million pixels each.
  const std::uint32_t unit = page.UnitHeight;
  // At a width of 1000 and strips of 16 rows this gives 1048576 / 1000 / 16 = 65 strips, a band of
  // 1040 rows. Very wide pictures would come to 0, so at least one strip is taken.
  const std::uint32_t units = std::max<std::uint32_t>(1, (1u << 20) / std::max<std::uint32_t>(page.Width, 1) / unit);
  // The product is formed in 64 bits, and the limit brings it back within the page height before
  // it is narrowed. Bands start on strip or tile boundaries, so none has to be decoded for two
  // bands.
  const std::uint32_t bandRows = std::min<std::uint64_t>(std::uint64_t{unit} * units, page.Height);
  std::unique_ptr<std::uint32_t[]> raster(new (std::nothrow) std::uint32_t[std::size_t{page.Width} * bandRows]);
  std::unique_ptr<BYTE[]> bgr(new (std::nothrow) BYTE[std::size_t{page.Width} * 3]);
  if (!raster || !bgr) LoadNoMemory(report);
  ProgressState progress(report);
  for (std::uint32_t y = 0; y < page.Height; y += bandRows) {
    progress.Row(y, page.Height);
    const std::uint32_t rows = std::min(bandRows, page.Height - y);
    // Tells the library which row of the page comes first in the raster; it must be set before
    // each Get.
    image.row_offset = static_cast<int>(y);
    if (!TIFFRGBAImageGet(&image, raster.get(), page.Width, rows))
      return AskToKeep(report, stream, picture, static_cast<LONG>(y));
    for (std::uint32_t r = 0; r < rows; ++r) {
      progress.Row(y + r, page.Height);
      const std::uint32_t* in = raster.get() + std::size_t{r} * page.Width;
      BYTE* out = bgr.get();
      // The interface's alpha is premultiplied.
      for (std::uint32_t x = 0; x < page.Width; ++x, out += 3) {
        const std::uint32_t p = in[x];
        // White shows through by what alpha leaves free: with alpha 128 and a premultiplied green
        // of 64, the result is 64 + 127 = 191. The limit of 255 catches colors larger than their
        // alpha, which would otherwise wrap around.
        const unsigned rest = 255u - TIFFGetA(p);
        out[0] = static_cast<BYTE>(std::min(255u, TIFFGetB(p) + rest));
        out[1] = static_cast<BYTE>(std::min(255u, TIFFGetG(p) + rest));
        out[2] = static_cast<BYTE>(std::min(255u, TIFFGetR(p) + rest));
      }
      picture.PutBgr(static_cast<LONG>(y + r), bgr.get());
    }
  }
}

// The byte order mark tells which side of the 16-bit version number holds its low byte. 42 is
// classic TIFF and 43 is BigTIFF.
bool HasTiffSignature(const BYTE* head, std::size_t size) {
  if (size < 4) return false;
  return (head[0] == 'I' && head[1] == 'I' && (head[2] == 42 || head[2] == 43) && head[3] == 0) ||
         (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && (head[3] == 42 || head[3] == 43));
}

Picture Load(std::FILE* f, const ImageSource& source, const ReadOptions& options, CodecReport& report) {
  BYTE head[4] = {};
  const std::size_t got = std::fread(head, 1, sizeof head, f);
  if (!HasTiffSignature(head, got)) LoadError(report, FormatText(TiffNotTiff, ShownName(source.Path).c_str()));
  // The signature test has consumed four bytes that the library must see too.
  std::rewind(f);
  TiffStream stream;
  stream.File = f;
  // Declared after stream, so it is closed first, while the stream its procedures use is still
  // there.
  std::unique_ptr<TIFF, CloseTiff> tif(OpenTiffStream(stream, ShownName(source.Path).c_str(), "r"));
  if (!tif) LoadError(report, FormatText(TiffInvalid, LibraryText(stream).c_str()));
  const TiffPage page = ReadPage(tif.get());
  if (page.Width == 0 || page.Height == 0) LoadError(report, FormatText(TiffInvalid, "the picture has no size"));
  // A size above the largest signed 32-bit number could turn negative as a LONG, so it is cut to
  // that limit before the check.
  const LONG width = static_cast<LONG>(std::min<std::uint32_t>(page.Width, 0x7FFFFFFF));
  const LONG height = static_cast<LONG>(std::min<std::uint32_t>(page.Height, 0x7FFFFFFF));
  if (!CheckImageSize(width, height, report)) throw LoadFailed{};
  report.Recognized();

  const Route route = RouteOf(page);
  PictureBuilder picture;
  PictureBuilder::Form form = PictureBuilder::Form::Indexed;
  if (route == Route::Rgb || route == Route::RgbaInterface)
    form = options.Read8Bit ? PictureBuilder::Form::Reduced : PictureBuilder::Form::TrueColor;
  // Start has to come before the calls to Colors and Row below, which give access to the picture's
  // storage.
  if (!picture.Start(width, height, form)) LoadNoMemory(report);
  // Stays 0 for the two true color routes, which fill no table here.
  DWORD colors = 0;
  if (route == Route::Palette) colors = PaletteColors(tif.get(), page, picture.Colors(), report);
  if (route == Route::Gray) colors = GrayColors(page, picture.Colors());
  if (route == Route::RgbaInterface)
    ReadThroughRgba(tif.get(), stream, page, picture, report);
  else
    ReadDirect(tif.get(), stream, page, route, picture, report);
  Picture read = picture.Finish(colors);
  // Needs the TIFF still open. It is also reached when the user chose to keep the rows of a
  // damaged file, so those pictures get their metadata as well.
  read.Metadata = TiffMetadataOf(tif.get());
  return read;
}

}  // namespace

ReadResult ReadTIFF(const ImageSource& source, const ReadOptions& options, CodecReport& report) {
  return ReadFromSource(source, TiffCantOpen, report,
                        [&](std::FILE* file) { return Load(file, source, options, report); });
}
