// How long the view takes to draw a 1280 x 1024 window's client area from a
// 4000 x 3000 picture: the fitted view, each zoom step (the whole client drawn at
// the new factor), and at 200% a scroll step (the strip one wheel notch uncovers)
// and a whole repaint. Times the drawing of the view's pixels (RenderZoomed), not
// the window system's copy of them to the screen. Prints a Markdown table of the
// medians of RUNS draws (default 31).
//
//   viewrender PICTURE.bmp [RUNS]   (a 24-bit bottom-up BMP, as bench/makepictures writes)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "app/view/keys.h"
#include "app/view/zoom.h"
#include "app/view/zoomedview.h"

namespace {

constexpr LONG ClientWidth = 1276, ClientHeight = 944;  // 1280 x 1024 less the frame and menu bar

double MedianMs(int runs, const PictureRows& picture, double factor, const ViewRect& rect, ZoomScratch& scratch) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    RenderZoomed(picture, factor, rect, scratch);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

// The client-sized rectangle at the middle of the zoomed picture.
ViewRect Centered(const PictureRows& p, double factor) {
  const LONG vw = ViewLength(p.width, factor), vh = ViewLength(p.height, factor);
  const LONG w = std::min(vw, ClientWidth), h = std::min(vh, ClientHeight);
  return ViewRect{(vw - w) / 2, (vh - h) / 2, w, h};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: viewrender PICTURE.bmp [RUNS]\n");
    return 2;
  }
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 31;
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<BYTE> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (file.size() < 54 || file[0] != 'B' || file[28] != 24) {
    std::fprintf(stderr, "viewrender: not a 24-bit BMP: %s\n", argv[1]);
    return 1;
  }
  auto u32 = [&](std::size_t at) { return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24; };
  PictureRows picture;
  picture.width = static_cast<LONG>(u32(18));
  picture.height = static_cast<LONG>(u32(22));
  picture.rowBytes = (picture.width * 3 + 3) & ~3;
  picture.bits = file.data() + u32(10);
  ZoomScratch scratch;

  std::printf("| view of the %ld x %ld picture | drawn | median ms |\n|---|---|---:|\n",
              static_cast<long>(picture.width), static_cast<long>(picture.height));
  const double fit = FitFactor(picture.width, picture.height, ClientWidth, ClientHeight);
  std::printf("| fitted (%d%%) | whole client | %.2f |\n", ZoomPercent(fit),
              MedianMs(runs, picture, fit, Centered(picture, fit), scratch));
  for (double f = ZoomStepIn(fit); f <= LargestZoom; f = ZoomStepIn(f)) {
    if (ViewLength(picture.width, f) > LargestViewSide || ViewLength(picture.height, f) > LargestViewSide) break;
    std::printf("| zoom step to %d%% | whole client | %.2f |\n", ZoomPercent(f),
                MedianMs(runs, picture, f, Centered(picture, f), scratch));
    if (f == LargestZoom) break;
  }
  const ViewRect whole = Centered(picture, 2.0);
  const ViewRect downStrip{whole.left, whole.top + whole.height, whole.width, NotchPixels};
  const ViewRect sideStrip{whole.left + whole.width, whole.top, NotchPixels, whole.height};
  std::printf("| scroll step at 200%%, a notch down | %ld x %ld strip | %.2f |\n", static_cast<long>(downStrip.width),
              static_cast<long>(downStrip.height), MedianMs(runs, picture, 2.0, downStrip, scratch));
  std::printf("| scroll step at 200%%, a notch sideways | %ld x %ld strip | %.2f |\n",
              static_cast<long>(sideStrip.width), static_cast<long>(sideStrip.height),
              MedianMs(runs, picture, 2.0, sideStrip, scratch));
  std::printf("| 200%%, a whole repaint | whole client | %.2f |\n", MedianMs(runs, picture, 2.0, whole, scratch));
  return 0;
}
