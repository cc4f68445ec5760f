// The color cube: tables built at compile time, the error arrays per image.
#include "formats/quantizer/colorcube.h"

#include <algorithm>
#include <new>

namespace {

// Red, green and blue: the byte of an input pixel, the number of levels and the
// palette index step of each component.
constexpr int ComponentByte[3] = {2, 1, 0};
constexpr int ComponentLevels[3] = {8, 8, 4};
constexpr int ComponentStride[3] = {32, 4, 1};

// Value of level j of a component with n levels.
constexpr int LevelValue(int j, int n) { return (j * 255 + (n - 1) / 2) / (n - 1); }
// The highest component value that still goes to level j.
constexpr int LevelUpperBound(int j, int n) { return ((2 * j + 1) * 255 + (n - 1)) / (2 * (n - 1)); }

struct CubeTables {
  BYTE index[3][256];  // level of value v times the component's stride
  BYTE value[3][256];  // value of the level that v goes to
  BYTE clamp[768];     // addressed from its middle third: any -256..511 clamped to 0..255
};

constexpr CubeTables BuildTables() {
  CubeTables t{};
  for (int k = 0; k < 3; ++k) {
    const int n = ComponentLevels[k];
    int level = 0;
    for (int v = 0; v < 256; ++v) {
      while (LevelUpperBound(level, n) < v) ++level;
      t.index[k][v] = static_cast<BYTE>(level * ComponentStride[k]);
      t.value[k][v] = static_cast<BYTE>(LevelValue(level, n));
    }
  }
  for (int i = 0; i < 768; ++i) t.clamp[i] = static_cast<BYTE>(i < 256 ? 0 : i < 512 ? i - 256 : 255);
  return t;
}

constexpr CubeTables Tables = BuildTables();

static_assert(Tables.index[0][18] == 0 && Tables.index[0][19] == 32 && Tables.index[0][128] == 96 &&
              Tables.index[0][129] == 128 && Tables.index[0][238] == 224);
static_assert(Tables.index[2][43] == 0 && Tables.index[2][44] == 1 && Tables.index[2][214] == 3);
static_assert(Tables.value[1][128] == 109 && Tables.value[2][128] == 85);

// One component of one row, in direction D (+1 left to right, -1 right to left).
// Cells are column + 1, so the errors pushed past either end land in cells 0 and
// width + 1 and are never read back. The errors stay within 16 x 43 sixteenths,
// so the corrected value always falls inside the clamp table.
template <int D>
void DiffuseComponent(BYTE* out, const BYTE* in, std::ptrdiff_t width, int k, std::int32_t* cur, std::int32_t* next) {
  const BYTE* index = Tables.index[k];
  const BYTE* value = Tables.value[k];
  const BYTE* clamp = Tables.clamp + 256;
  const std::ptrdiff_t first = D > 0 ? 0 : width - 1;
  const std::ptrdiff_t stop = D > 0 ? width : -1;
  in += ComponentByte[k];
  for (std::ptrdiff_t x = first; x != stop; x += D) {
    std::int32_t* c0 = cur + x + 1;
    std::int32_t* n0 = next + x + 1;
    const int corrected = clamp[in[3 * x] + ((*c0 + 8) >> 4)];
    out[x] = static_cast<BYTE>(out[x] + index[corrected]);
    const int e = corrected - value[corrected];
    c0[D] += 7 * e;
    n0[-D] += 3 * e;
    n0[0] += 5 * e;
    n0[D] += e;
  }
}

}  // namespace

void ColorCube::WritePalette(RGBQUAD* colorTable) {
  for (int e = 0; e < Colors; ++e) {
    colorTable[e].rgbRed = static_cast<BYTE>(LevelValue(e / 32, 8));
    colorTable[e].rgbGreen = static_cast<BYTE>(LevelValue((e / 4) % 8, 8));
    colorTable[e].rgbBlue = static_cast<BYTE>(LevelValue(e % 4, 4));
  }
}

BYTE ColorCube::NearestIndex(BYTE red, BYTE green, BYTE blue) {
  return static_cast<BYTE>(Tables.index[0][red] + Tables.index[1][green] + Tables.index[2][blue]);
}

bool ColorCube::Start(LONG width) {
  End();
  if (width <= 0) return false;
  const std::size_t cells = static_cast<std::size_t>(width) + 2;
  Errors_.reset(new (std::nothrow) std::int32_t[6 * cells]);
  if (!Errors_) return false;
  std::fill(Errors_.get(), Errors_.get() + 6 * cells, 0);
  Cells_ = cells;
  Width_ = width;
  Current_ = 0;
  RightToLeft_ = false;
  return true;
}

void ColorCube::ConvertRow(BYTE* outputRow, const BYTE* inputRow) {
  if (!Errors_) return;
  const std::ptrdiff_t width = Width_;
  std::fill(outputRow, outputRow + width, BYTE{0});
  for (int k = 0; k < 3; ++k) {
    std::int32_t* rows = Errors_.get() + 2 * k * Cells_;
    std::int32_t* cur = rows + Current_ * Cells_;
    std::int32_t* next = rows + (1 - Current_) * Cells_;
    std::fill(next, next + Cells_, 0);
    if (RightToLeft_)
      DiffuseComponent<-1>(outputRow, inputRow, width, k, cur, next);
    else
      DiffuseComponent<+1>(outputRow, inputRow, width, k, cur, next);
  }
  Current_ = 1 - Current_;
  RightToLeft_ = !RightToLeft_;
}

void ColorCube::End() {
  Errors_.reset();
  Cells_ = 0;
  Width_ = 0;
  RightToLeft_ = false;
}
