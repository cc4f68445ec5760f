// The zoomed view's pixels: area averages below 100%, pixel blocks above it.
#include "app/view/zoomedview.h"

#include <algorithm>
#include <cstring>

#include "app/view/zoom.h"
#include "image/rowbands.h"

namespace {

// The source row (top-down index t) of the bottom-up picture.
const BYTE* SourceRow(const PictureRows& p, LONG t) {
  return p.bits + static_cast<std::size_t>(p.height - 1 - t) * static_cast<std::size_t>(p.rowBytes);
}

// Each view column's (and row's) first image pixel, and one past the last: the
// image pixels of view pixel left + i are spans[i] .. spans[i + 1] - 1.
void Spans(LONG first, LONG count, double factor, LONG n, std::vector<LONG>& spans) {
  spans.resize(static_cast<std::size_t>(count) + 1);
  for (LONG i = 0; i <= count; ++i) spans[static_cast<std::size_t>(i)] = ImageBegin(first + i, factor, n);
}

// Above 100%: each view pixel shows the image pixel at it.
void Enlarge(const PictureRows& p, double factor, const ViewRect& r, ZoomScratch& s) {
  const LONG outBytes = ZoomedRowBytes(r.width);
  s.columns.resize(static_cast<std::size_t>(r.width));
  for (LONG i = 0; i < r.width; ++i) s.columns[static_cast<std::size_t>(i)] = ImageAt(r.left + i, factor, p.width);
  LONG previous = -1;
  for (LONG j = 0; j < r.height; ++j) {
    BYTE* out = s.pixels.data() + static_cast<std::size_t>(j) * outBytes;
    const LONG sy = ImageAt(r.top + j, factor, p.height);
    if (sy == previous) {
      std::memcpy(out, out - outBytes, static_cast<std::size_t>(r.width) * 3);
      continue;
    }
    previous = sy;
    const BYTE* in = SourceRow(p, sy);
    const LONG* col = s.columns.data();
    if (p.colors) {
      for (LONG i = 0; i < r.width; ++i, out += 3) {
        const RGBQUAD& q = p.colors[in[col[i]]];
        out[0] = q.rgbBlue;
        out[1] = q.rgbGreen;
        out[2] = q.rgbRed;
      }
    } else {
      for (LONG i = 0; i < r.width; ++i, out += 3) std::memcpy(out, in + static_cast<std::size_t>(col[i]) * 3, 3);
    }
  }
}

// Below 100%, view rows [first, end): each view pixel is the rounded mean of the
// image pixels it covers, summed in sumsOfRow (3 per view column). Bands share the
// spans and write only their own rows of the pixels.
void ReduceRows(const PictureRows& p, const ViewRect& r, ZoomScratch& s, LONG first, LONG end,
                std::vector<std::uint32_t>& sumsOfRow) {
  const LONG outBytes = ZoomedRowBytes(r.width);
  sumsOfRow.resize(static_cast<std::size_t>(r.width) * 3);
  const LONG* col = s.columns.data();
  for (LONG j = first; j < end; ++j) {
    std::uint32_t* sums = sumsOfRow.data();
    std::memset(sums, 0, sumsOfRow.size() * sizeof *sums);
    const LONG y0 = s.rows[static_cast<std::size_t>(j)], y1 = s.rows[static_cast<std::size_t>(j) + 1];
    for (LONG y = y0; y < y1; ++y) {
      const BYTE* in = SourceRow(p, y);
      std::uint32_t* acc = sums;
      if (p.colors) {
        for (LONG i = 0; i < r.width; ++i, acc += 3) {
          std::uint32_t b = 0, g = 0, red = 0;
          for (LONG x = col[i]; x < col[i + 1]; ++x) {
            const RGBQUAD& q = p.colors[in[x]];
            b += q.rgbBlue;
            g += q.rgbGreen;
            red += q.rgbRed;
          }
          acc[0] += b;
          acc[1] += g;
          acc[2] += red;
        }
      } else {
        for (LONG i = 0; i < r.width; ++i, acc += 3) {
          std::uint32_t b = 0, g = 0, red = 0;
          for (const BYTE *px = in + static_cast<std::size_t>(col[i]) * 3,
                          *last = in + static_cast<std::size_t>(col[i + 1]) * 3;
               px < last; px += 3) {
            b += px[0];
            g += px[1];
            red += px[2];
          }
          acc[0] += b;
          acc[1] += g;
          acc[2] += red;
        }
      }
    }
    BYTE* out = s.pixels.data() + static_cast<std::size_t>(j) * outBytes;
    const std::uint32_t rowsCovered = static_cast<std::uint32_t>(y1 - y0);
    for (LONG i = 0; i < r.width; ++i, out += 3, sums += 3) {
      const std::uint32_t n = rowsCovered * static_cast<std::uint32_t>(col[i + 1] - col[i]);
      if (n == 0) {
        out[0] = out[1] = out[2] = 0;
        continue;
      }
      out[0] = static_cast<BYTE>((sums[0] + n / 2) / n);
      out[1] = static_cast<BYTE>((sums[1] + n / 2) / n);
      out[2] = static_cast<BYTE>((sums[2] + n / 2) / n);
    }
  }
}

// Below 100%: every image pixel under the rectangle is read, so the view's rows are
// done in bands on several cores (each band its own sums) once there are megabytes
// of them.
void Reduce(const PictureRows& p, double factor, const ViewRect& r, ZoomScratch& s) {
  Spans(r.left, r.width, factor, p.width, s.columns);
  Spans(r.top, r.height, factor, p.height, s.rows);
  const LONG covered = s.rows[static_cast<std::size_t>(r.height)] - s.rows[0];
  const std::size_t sourceBytesPerRow =
      static_cast<std::size_t>(p.rowBytes) * static_cast<std::size_t>(std::max<LONG>(1, covered / r.height));
  ForRowBands(r.height, sourceBytesPerRow, [&](LONG first, LONG end) {
    std::vector<std::uint32_t> sums;
    ReduceRows(p, r, s, first, end, sums);
  });
}

}  // namespace

LONG ZoomedRowBytes(LONG width) { return (width * 3 + 3) & ~3L; }

void RenderZoomed(const PictureRows& picture, double factor, const ViewRect& rect, ZoomScratch& scratch) {
  if (rect.width <= 0 || rect.height <= 0 || !picture.bits) return;
  scratch.pixels.resize(static_cast<std::size_t>(ZoomedRowBytes(rect.width)) * static_cast<std::size_t>(rect.height));
  if (factor < 1.0)
    Reduce(picture, factor, rect, scratch);
  else
    Enlarge(picture, factor, rect, scratch);
}
