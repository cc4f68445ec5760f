// The color cube: palette, levels, error diffusion, direction and restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "formats/quantizer/colorcube.h"

namespace {

using Row = std::vector<BYTE>;

Row GrayRow(int width, BYTE v) { return Row(static_cast<std::size_t>(width) * 3, v); }

// A cube of its own for one conversion: started, the rows converted in order, ended.
std::vector<Row> QuantizeRows(int width, const std::vector<Row>& rows) {
  ColorCube cube;
  EXPECT_TRUE(cube.Start(width));
  std::vector<Row> out;
  for (const Row& in : rows) {
    Row o(static_cast<std::size_t>(width), 0xEE);
    cube.ConvertRow(o.data(), in.data());
    out.push_back(o);
  }
  cube.End();
  return out;
}

// An independent model of the cube: levels found by searching the bounds, errors
// in plain per-column arrays cleared every row, values clamped with std::clamp.
struct ModelCube {
  static int Level(int v, int n) {
    int j = 0;
    while (((2 * j + 1) * 255 + (n - 1)) / (2 * (n - 1)) < v) ++j;
    return j;
  }
  static int Value(int j, int n) { return (j * 255 + (n - 1) / 2) / (n - 1); }

  std::vector<Row> Run(int width, const std::vector<Row>& rows) {
    const int levels[3] = {8, 8, 4}, stride[3] = {32, 4, 1}, byte[3] = {2, 1, 0};
    std::vector<std::vector<int>> cur(3, std::vector<int>(width + 2, 0));
    std::vector<Row> out;
    bool rtl = false;
    for (const Row& in : rows) {
      Row o(static_cast<std::size_t>(width), 0);
      for (int k = 0; k < 3; ++k) {
        std::vector<int> next(width + 2, 0);
        const int d = rtl ? -1 : 1;
        for (int n = 0; n < width; ++n) {
          const int x = rtl ? width - 1 - n : n;
          const int i = in[3 * x + byte[k]];
          const int c = std::clamp(i + ((cur[k][x + 1] + 8) >> 4), 0, 255);
          const int level = Level(c, levels[k]);
          o[x] = static_cast<BYTE>(o[x] + level * stride[k]);
          const int e = c - Value(level, levels[k]);
          cur[k][x + 1 + d] += 7 * e;
          next[x + 1 - d] += 3 * e;
          next[x + 1] += 5 * e;
          next[x + 1 + d] += e;
        }
        cur[k] = next;
      }
      out.push_back(o);
      rtl = !rtl;
    }
    return out;
  }
};

TEST(ColorCubeTest, PaletteIsTheCubeInIndexOrder) {
  RGBQUAD table[256];
  for (auto& e : table) e = RGBQUAD{1, 2, 3, 0x5A};
  ColorCube::WritePalette(table);
  EXPECT_EQ(ColorCube::Colors, 256);
  const int rg[8] = {0, 36, 73, 109, 146, 182, 219, 255};
  const int b[4] = {0, 85, 170, 255};
  for (int e = 0; e < 256; ++e) {
    SCOPED_TRACE(e);
    EXPECT_EQ(table[e].rgbRed, rg[e / 32]);
    EXPECT_EQ(table[e].rgbGreen, rg[(e / 4) % 8]);
    EXPECT_EQ(table[e].rgbBlue, b[e % 4]);
    EXPECT_EQ(table[e].rgbReserved, 0x5A);  // left as it was
  }
}

TEST(ColorCubeTest, ValuesGoToTheLevelWhoseBoundFirstHoldsThem) {
  // Each bound is the last value of its level; one more goes to the next level.
  struct Case {
    BYTE value;
    int redLevel, blueLevel;
  };
  const Case cases[] = {{0, 0, 0},   {18, 0, 0},  {19, 1, 0},  {43, 1, 0},  {44, 1, 1},  {55, 1, 1},  {56, 2, 1},
                        {91, 2, 1},  {92, 3, 1},  {128, 3, 1}, {129, 4, 2}, {164, 4, 2}, {165, 5, 2}, {200, 5, 2},
                        {201, 6, 2}, {213, 6, 2}, {214, 6, 3}, {237, 6, 3}, {238, 7, 3}, {255, 7, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.value));
    EXPECT_EQ(ColorCube::NearestIndex(c.value, 0, 0), 32 * c.redLevel);
    EXPECT_EQ(ColorCube::NearestIndex(0, c.value, 0), 4 * c.redLevel);
    EXPECT_EQ(ColorCube::NearestIndex(0, 0, c.value), c.blueLevel);
  }
}

TEST(ColorCubeTest, BlackAndWhiteCarryNoError) {
  const auto black = QuantizeRows(6, {GrayRow(6, 0), GrayRow(6, 0), GrayRow(6, 0)});
  const auto white = QuantizeRows(6, {GrayRow(6, 255), GrayRow(6, 255), GrayRow(6, 255)});
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(black[r], Row(6, 0));
    EXPECT_EQ(white[r], Row(6, 255));
  }
}

TEST(ColorCubeTest, GrayRowsAlternateAndTheSecondRunsRightToLeft) {
  const auto rows = QuantizeRows(8, {GrayRow(8, 128), GrayRow(8, 128)});
  EXPECT_EQ(rows[0], (Row{109, 146, 109, 146, 109, 146, 109, 146}));
  // Right to left from column 7: its incoming red error is 14 + 5 x (-12) = -46
  // sixteenths, so 128 - 3 = 125 takes level 3 (109); the error 16 then lifts
  // column 6 to level 4.
  EXPECT_EQ(rows[1], (Row{146, 109, 146, 109, 146, 109, 146, 109}));
}

TEST(ColorCubeTest, OnePixelWideRowsPassOnlyTheShareBelow) {
  // With one column, the 7/16, 3/16 and 1/16 shares fall into the extra cells:
  // each row receives exactly 5/16 of the error of the row above.
  std::vector<Row> rows;
  for (int r = 0; r < 12; ++r) rows.push_back(Row{100, 130, 60});
  const auto out = QuantizeRows(1, rows);
  int carried[3] = {0, 0, 0};
  const int levels[3] = {8, 8, 4}, stride[3] = {32, 4, 1}, byte[3] = {2, 1, 0};
  for (int r = 0; r < 12; ++r) {
    int expected = 0;
    for (int k = 0; k < 3; ++k) {
      const int c = std::clamp(rows[r][byte[k]] + ((carried[k] + 8) >> 4), 0, 255);
      const int level = ModelCube::Level(c, levels[k]);
      expected += level * stride[k];
      carried[k] = 5 * (c - ModelCube::Value(level, levels[k]));
    }
    EXPECT_EQ(out[r][0], expected) << "row " << r;
  }
}

TEST(ColorCubeTest, FirstRowAfterAStartIgnoresThePreviousConversion) {
  ColorCube cube;
  Row in = GrayRow(8, 128), out(8);
  // Leave errors behind and the direction set to right to left.
  ASSERT_TRUE(cube.Start(8));
  for (int r = 0; r < 3; ++r) cube.ConvertRow(out.data(), GrayRow(8, 77 + 40 * r).data());
  cube.End();
  ASSERT_TRUE(cube.Start(8));
  cube.ConvertRow(out.data(), in.data());
  EXPECT_EQ(out, (Row{109, 146, 109, 146, 109, 146, 109, 146}));
  // A start over a conversion that was never ended begins afresh as well.
  cube.ConvertRow(out.data(), in.data());
  ASSERT_TRUE(cube.Start(8));
  cube.ConvertRow(out.data(), in.data());
  EXPECT_EQ(out, (Row{109, 146, 109, 146, 109, 146, 109, 146}));
  cube.End();
}

TEST(ColorCubeTest, AgreesWithTheModelOnNoisyPictures) {
  std::mt19937 random(7);
  for (int width : {1, 2, 3, 37}) {
    std::vector<Row> rows;
    for (int r = 0; r < 23; ++r) {
      Row row(static_cast<std::size_t>(width) * 3);
      // Extremes and mid values, so that clamping and every level take part.
      for (BYTE& v : row) v = static_cast<BYTE>((random() % 4 == 0) ? (random() % 2) * 255 : random() % 256);
      rows.push_back(row);
    }
    SCOPED_TRACE(width);
    EXPECT_EQ(QuantizeRows(width, rows), ModelCube().Run(width, rows));
  }
}

TEST(ColorCubeTest, RowsWiderThanSixteenBitArraysConvert) {
  const int width = 40000;
  const auto rows = QuantizeRows(width, {GrayRow(width, 128), GrayRow(width, 128)});
  ASSERT_EQ(rows[0].size(), static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) ASSERT_EQ(rows[0][x], x % 2 ? 146 : 109) << x;
  EXPECT_EQ(rows[1][width - 1], 109);
}

TEST(ColorCubeTest, SeparateCubesKeepTheirOwnState) {
  // The GIF writer converts with a cube of its own while nothing else runs; two
  // cubes side by side must not share errors or direction.
  ColorCube a, b;
  ASSERT_TRUE(a.Start(8));
  ASSERT_TRUE(b.Start(8));
  Row out(8);
  a.ConvertRow(out.data(), GrayRow(8, 128).data());
  b.ConvertRow(out.data(), GrayRow(8, 128).data());
  EXPECT_EQ(out, (Row{109, 146, 109, 146, 109, 146, 109, 146}));
  a.ConvertRow(out.data(), GrayRow(8, 128).data());
  EXPECT_EQ(out, (Row{146, 109, 146, 109, 146, 109, 146, 109}));
}

TEST(ColorCubeTest, StartRefusesAnEmptyWidth) {
  ColorCube cube;
  EXPECT_FALSE(cube.Start(0));
  EXPECT_FALSE(cube.Start(-5));
  EXPECT_FALSE(cube.Active());
  cube.End();  // harmless with nothing held
}

}  // namespace
