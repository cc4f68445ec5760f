/*
 * Scales pictures down to thumbnails and pastes them into one new image. MakeThumbnail reads the
 * window's image record, whose rows run bottom-up, and returns its own packed copy with the top
 * row first, so the record can take the next picture afterwards. InstallContactSheet gets the grid
 * from LayOutSheet, centers each thumbnail in its cell, turns the rows bottom-up again and gives
 * the finished buffer to the record.
 */
#include "batch/contactsheet.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "app/imagewindow.h"
#include "image/imagerecord.h"

namespace {

// The step from one cell's start to the next: 168 across and 128 down.
constexpr LONG CellPitchX = SheetCellWidth + SheetGap;
constexpr LONG CellPitchY = SheetCellHeight + SheetGap;

}  // namespace

// In whole numbers: 160 / w <= 120 / h exactly when 160 h <= 120 w.
void ThumbnailSize(LONG w, LONG h, LONG& tw, LONG& th) {
  // Widened so that the products below do not overflow 32 bits for large pictures.
  const long long lw = w, lh = h;
  if (lw <= SheetCellWidth && lh <= SheetCellHeight) {
    tw = w;
    th = h;
  } else if (SheetCellWidth * lh <= SheetCellHeight * lw) {
    tw = SheetCellWidth;
    // A 4000 x 3000 picture makes both products 480000 and comes here, giving 160 x 120. One of
    // 1000 x 3000 takes the other branch and becomes 40 x 120.
    th = static_cast<LONG>(lh * SheetCellWidth / lw);
  } else {
    tw = static_cast<LONG>(lw * SheetCellHeight / lh);
    th = SheetCellHeight;
  }
  // A very long, thin picture rounds to 0: 10000 x 10 gives 10 * 160 / 10000 = 0, raised to 1.
  if (tw < 1) tw = 1;
  if (th < 1) th = 1;
}

namespace {

// Where each of the n thumbnail pixels starts in the source: floor(i * size / n), for
// i = 0 to n; the blocks between two starts cover the source once.
std::vector<LONG> BlockStarts(LONG size, LONG n) {
  // The extra entry is the end of the last block. Size 10 in 4 blocks gives 0, 2, 5, 7, 10. As n
  // is never above size here, no block is empty.
  std::vector<LONG> starts(static_cast<std::size_t>(n) + 1);
  for (LONG i = 0; i <= n; ++i) starts[i] = static_cast<LONG>(static_cast<long long>(i) * size / n);
  return starts;
}

}  // namespace

Thumbnail MakeThumbnail(const TImageWindow& w) {
  Thumbnail t;
  ThumbnailSize(w.Width, w.Height, t.Width, t.Height);
  t.Pixels.resize(static_cast<std::size_t>(t.Width) * static_cast<std::size_t>(t.Height) * 3);
  const std::vector<LONG> columns = BlockStarts(w.Width, t.Width);
  const std::vector<LONG> rows = BlockStarts(w.Height, t.Height);
  // One blue, green and red sum for each thumbnail column, cleared for each thumbnail row. They
  // are 64-bit because a block of about 16.8 million bright pixels would overflow 32 bits.
  std::vector<std::uint64_t> sums(static_cast<std::size_t>(t.Width) * 3);
  const bool indexed = w.Is8Bit != 0;
  const RGBQUAD* table = w.ColorTable;
  BYTE* out = t.Pixels.data();

  for (LONG ty = 0; ty < t.Height; ++ty) {
    std::fill(sums.begin(), sums.end(), 0);
    for (LONG sy = rows[ty]; sy < rows[ty + 1]; ++sy) {
      // Rows are counted from the top; the record's rows run bottom-up.
      const BYTE* src = w.Bits + static_cast<std::size_t>(w.Height - 1 - sy) * static_cast<std::size_t>(w.RowBytes);
      std::uint64_t* sum = sums.data();
      for (LONG tx = 0; tx < t.Width; ++tx, sum += 3) {
        std::uint64_t b = 0, g = 0, r = 0;
        const LONG end = columns[tx + 1];
        if (indexed) {
          for (LONG sx = columns[tx]; sx < end; ++sx) {
            const RGBQUAD& c = table[src[sx]];
            b += c.rgbBlue;
            g += c.rgbGreen;
            r += c.rgbRed;
          }
        } else {
          for (const BYTE *p = src + columns[tx] * 3, *stop = src + end * 3; p < stop; p += 3) {
            b += p[0];
            g += p[1];
            r += p[2];
          }
        }
        sum[0] += b;
        sum[1] += g;
        sum[2] += r;
      }
    }
    const std::uint64_t blockRows = static_cast<std::uint64_t>(rows[ty + 1] - rows[ty]);
    for (LONG tx = 0; tx < t.Width; ++tx) {
      const std::uint64_t n = blockRows * static_cast<std::uint64_t>(columns[tx + 1] - columns[tx]);
      // Adding n / 2 rounds to nearest: a sum of 7 over 2 pixels gives (7 + 1) / 2 = 4.
      for (int c = 0; c < 3; ++c) *out++ = static_cast<BYTE>((sums[tx * 3 + c] + n / 2) / n);
    }
  }
  return t;
}

// On failure the thumbnail comes back empty, 0 x 0, because its size is set only once the filtered
// block exists. Such a thumbnail leaves its cell gray on the sheet.
Thumbnail MakeThumbnail(const TImageWindow& w, ResampleFilter filter) {
  Thumbnail t;
  LONG tw = 0, th = 0;
  ThumbnailSize(w.Width, w.Height, tw, th);
  PixelBlock source{w.Bits, w.Width, w.Height, w.RowBytes, w.Is8Bit ? 1 : 3};
  // The nearest pixel of an 8-bit picture still needs its colors: widened first.
  PixelBlock widened;
  if (filter == ResampleFilter::Nearest && w.Is8Bit) {
    widened = WidenIndexedBlock(source, w.ColorTable);
    if (!widened.Bits) return t;
    source = widened;
  }
  PixelBlock b = FilterBlock(source, tw, th, filter, w.ColorTable);
  // The source may be using the widened bits, so they are freed only after the filter has run, and
  // before the failure check so that both paths release them.
  FreeImageBits(widened.Bits);
  if (!b.Bits) return t;
  t.Width = tw;
  t.Height = th;
  const std::size_t rowLength = static_cast<std::size_t>(tw) * 3;
  t.Pixels.resize(rowLength * static_cast<std::size_t>(th));
  // Turns the rows top-down and drops their padding.
  for (LONG y = 0; y < th; ++y)
    std::memcpy(t.Pixels.data() + static_cast<std::size_t>(y) * rowLength,
                b.Bits + static_cast<std::size_t>(th - 1 - y) * static_cast<std::size_t>(b.RowBytes), rowLength);
  FreeImageBits(b.Bits);
  return t;
}

SheetLayout LayOutSheet(std::size_t pictures, int columns) {
  SheetLayout layout;
  if (pictures == 0) return layout;
  int c = columns < MinContactColumns ? MinContactColumns : columns > MaxContactColumns ? MaxContactColumns : columns;
  if (pictures < static_cast<std::size_t>(c)) c = static_cast<int>(pictures);
  // Rounds up: 5 pictures in 3 columns take (5 + 2) / 3 = 2 rows, for a sheet of 512 x 264.
  const std::size_t rows = (pictures + static_cast<std::size_t>(c) - 1) / static_cast<std::size_t>(c);
  layout.Columns = c;
  layout.Width = c * CellPitchX + SheetGap;
  // The most rows whose height still fits in a LONG. Beyond it Height stays 0, which
  // InstallContactSheet takes as a refusal.
  constexpr std::size_t MaxRows = (std::numeric_limits<LONG>::max() - SheetGap) / CellPitchY;
  if (rows <= MaxRows) {
    layout.Rows = static_cast<int>(rows);
    layout.Height = static_cast<LONG>(rows) * CellPitchY + SheetGap;
  }
  return layout;
}

bool InstallContactSheet(TImageWindow& w, const std::vector<Thumbnail>& thumbnails, int columns) {
  const SheetLayout layout = LayOutSheet(thumbnails.size(), columns);
  LONG rowBytes = 0;
  DWORD imageSize = 0;
  if (layout.Height == 0 || !ImageSizeFor(layout.Width, layout.Height, 24, rowBytes, imageSize)) return false;
  ImageBitsBlock bits(AllocImageBits(imageSize));
  if (!bits) return false;

  BYTE* sheet = bits.get();
  const std::size_t pitch = static_cast<std::size_t>(rowBytes);
  // One byte value fills the row because gray has equal blue, green and red.
  for (LONG y = 0; y < layout.Height; ++y)
    std::memset(sheet + y * pitch, SheetGray, static_cast<std::size_t>(layout.Width) * 3);
  for (std::size_t i = 0; i < thumbnails.size(); ++i) {
    const Thumbnail& t = thumbnails[i];
    // With 3 columns, thumbnail 4 goes to column 1, row 1. At 160 x 90 its left is 8 + 168 + 0 =
    // 176 and its top 8 + 128 + 15 = 151.
    const LONG column = static_cast<LONG>(i % static_cast<std::size_t>(layout.Columns));
    const LONG row = static_cast<LONG>(i / static_cast<std::size_t>(layout.Columns));
    const LONG left = SheetGap + column * CellPitchX + (SheetCellWidth - t.Width) / 2;
    const LONG top = SheetGap + row * CellPitchY + (SheetCellHeight - t.Height) / 2;
    const std::size_t rowLength = static_cast<std::size_t>(t.Width) * 3;
    for (LONG y = 0; y < t.Height; ++y) {
      BYTE* dst =
          sheet + static_cast<std::size_t>(layout.Height - 1 - (top + y)) * pitch + static_cast<std::size_t>(left) * 3;
      std::memcpy(dst, t.Pixels.data() + static_cast<std::size_t>(y) * rowLength, rowLength);
    }
  }

  BITMAPINFOHEADER header;
  InitDibHeader(header, layout.Width, layout.Height, 24);
  // The record is first changed here, after the last check that can return false. The release ends
  // this function's ownership of the buffer.
  InstallImage(w, header, nullptr, 0, bits.release());
  w.Metadata = PictureMetadata{};  // a new picture: no file's metadata
  // The old selection belonged to the picture just replaced.
  w.Selection.Active = 0;
  w.ImageLoaded = 1;
  return true;
}
