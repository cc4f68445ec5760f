// The run-length decoder over hand-made streams: every escape, runs clipped at the
// row end, deltas past the row or the image, absolute runs with their padding, early
// ends and cut streams; nothing is written outside the rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/bmp/bmprle.h"

using bmp::DecodeRle;
using bmp::RleDataBound;
using bmp::RleEnd;
using bmp::RleInput;
using bmp::RleTarget;

namespace {

struct RleCase {
  const char* name;
  int bits;
  LONG width, height;
  std::vector<BYTE> stream;
  std::vector<std::vector<BYTE>> rows;  // in stream order; missing rows are all 0
  RleEnd end;
};

constexpr BYTE Guard = 0xEE;
constexpr LONG Padding = 3;

// A block of rows with padding after each and guard bytes around it: the pixels
// start at 0, everything else is Guard.
struct Block {
  Block(LONG width, LONG height)
      : Width(width), Height(height), RowBytes(width + Padding), Bytes(16 + RowBytes * height + 16, Guard) {
    for (LONG y = 0; y < height; ++y) std::fill_n(Row(y), width, 0);
  }
  BYTE* Row(LONG y) { return Bytes.data() + 16 + y * RowBytes; }
  std::vector<BYTE> Pixels(LONG y) { return std::vector<BYTE>(Row(y), Row(y) + Width); }
  bool GuardsIntact() {
    for (std::size_t i = 0; i < Bytes.size(); ++i) {
      const std::ptrdiff_t inRows = static_cast<std::ptrdiff_t>(i) - 16;
      const bool pixel = inRows >= 0 && inRows < RowBytes * Height && inRows % RowBytes < Width;
      if (!pixel && Bytes[i] != Guard) return false;
    }
    return true;
  }
  LONG Width, Height, RowBytes;
  std::vector<BYTE> Bytes;
};

const RleCase Cases[] = {
    {"runs and ends of line",
     8,
     4,
     3,
     {3, 5, 1, 6, 0, 0, 4, 7, 0, 0, 2, 1, 2, 2, 0, 1},
     {{5, 5, 5, 6}, {7, 7, 7, 7}, {1, 1, 2, 2}},
     RleEnd::Complete},
    {"a run over the row end is clipped",
     8,
     4,
     3,
     {6, 9, 0, 0, 1, 3, 0, 1},
     {{9, 9, 9, 9}, {3, 0, 0, 0}},
     RleEnd::Complete},
    {"runs after a full row are dropped, not wrapped",
     8,
     4,
     3,
     {4, 1, 2, 8, 0, 0, 1, 2, 0, 1},
     {{1, 1, 1, 1}, {2, 0, 0, 0}},
     RleEnd::Complete},
    {"a delta skips right and up, leaving 0",
     8,
     4,
     3,
     {1, 1, 0, 2, 2, 1, 1, 9, 0, 1},
     {{1, 0, 0, 0}, {0, 0, 0, 9}},
     RleEnd::Complete},
    {"a delta past the last row ends the picture", 8, 4, 3, {2, 4, 0, 2, 0, 5, 2, 7}, {{4, 4, 0, 0}}, RleEnd::Complete},
    {"a delta past the row end drops the rest of the row",
     8,
     4,
     3,
     {0, 2, 9, 0, 2, 3, 0, 0, 1, 1, 0, 1},
     {{0, 0, 0, 0}, {1, 0, 0, 0}},
     RleEnd::Complete},
    {"an absolute run of odd length skips its pad byte",
     8,
     4,
     1,
     {0, 3, 1, 2, 3, 0xAA, 1, 4, 0, 1},
     {{1, 2, 3, 4}},
     RleEnd::Complete},
    {"an absolute run longer than the row is clipped",
     8,
     4,
     2,
     {0, 6, 1, 2, 3, 4, 5, 6, 0, 0, 1, 7, 0, 1},
     {{1, 2, 3, 4}, {7, 0, 0, 0}},
     RleEnd::Complete},
    {"an early end of bitmap leaves the rest at 0", 8, 4, 3, {4, 5, 0, 1, 4, 6}, {{5, 5, 5, 5}}, RleEnd::Complete},
    {"an end of line on the last row needs no end of bitmap", 8, 4, 1, {2, 3, 0, 0}, {{3, 3, 0, 0}}, RleEnd::Complete},
    {"a stream that stops before its end", 8, 4, 3, {4, 5, 0, 0}, {{5, 5, 5, 5}}, RleEnd::Cut},
    {"cut inside an absolute run keeps what came", 8, 4, 1, {0, 4, 1, 2}, {{1, 2, 0, 0}}, RleEnd::Cut},
    {"cut inside a delta", 8, 4, 2, {0, 2, 1}, {}, RleEnd::Cut},
    {"one byte left over", 8, 4, 2, {4, 5, 0}, {{5, 5, 5, 5}}, RleEnd::Cut},
    {"an empty stream", 8, 4, 2, {}, {}, RleEnd::Cut},
    {"4 bits: a run alternates its nibbles", 4, 5, 1, {5, 0x12, 0, 1}, {{1, 2, 1, 2, 1}}, RleEnd::Complete},
    {"4 bits: three nibbles take two bytes, no pad",
     4,
     5,
     1,
     {0, 3, 0x12, 0x30, 2, 0x44, 0, 1},
     {{1, 2, 3, 4, 4}},
     RleEnd::Complete},
    {"4 bits: five nibbles take three bytes and a pad",
     4,
     6,
     1,
     {0, 5, 0x12, 0x34, 0x50, 0xAA, 1, 0x70, 0, 1},
     {{1, 2, 3, 4, 5, 7}},
     RleEnd::Complete},
    {"4 bits: a run over the row end is clipped", 4, 3, 1, {7, 0xAB, 0, 1}, {{0xA, 0xB, 0xA}}, RleEnd::Complete},
    {"4 bits: an absolute run over the row end is clipped",
     4,
     2,
     2,
     {0, 4, 0x12, 0x34, 0, 0, 1, 0x50, 0, 1},
     {{1, 2}, {5, 0}},
     RleEnd::Complete},
    {"4 bits: cut inside an absolute run", 4, 4, 1, {0, 4, 0x12}, {{1, 2, 0, 0}}, RleEnd::Cut},
};

TEST(BmpRle, HandMadeStreamsGiveTheirRows) {
  for (const RleCase& c : Cases) {
    SCOPED_TRACE(c.name);
    Block block(c.width, c.height);
    RleTarget target;
    target.FirstRow = block.Row(0);
    target.RowStep = block.RowBytes;
    target.Width = c.width;
    target.Height = c.height;
    EXPECT_EQ(DecodeRle(c.stream.data(), c.stream.size(), c.bits, target), c.end);
    for (LONG y = 0; y < c.height; ++y) {
      const std::vector<BYTE> expected =
          y < static_cast<LONG>(c.rows.size()) ? c.rows[y] : std::vector<BYTE>(c.width, 0);
      EXPECT_EQ(block.Pixels(y), expected) << "row " << y;
    }
    EXPECT_TRUE(block.GuardsIntact());
  }
}

// The same streams read in pieces of 1, 2 and 3 bytes (a run's bytes split between
// pieces), as a file is read: the same rows and the same end.
TEST(BmpRle, StreamsReadInPiecesGiveTheSameRows) {
  for (std::size_t piece : {1u, 2u, 3u}) {
    for (const RleCase& c : Cases) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      Block block(c.width, c.height);
      RleTarget target{block.Row(0), block.RowBytes, c.width, c.height};
      std::size_t given = 0;
      RleInput input(
          [&](BYTE* buffer, std::size_t bytes) {
            const std::size_t n = std::min({bytes, piece, c.stream.size() - given});
            std::copy_n(c.stream.data() + given, n, buffer);
            given += n;
            return n;
          },
          RleDataBound(c.width, c.height));
      EXPECT_EQ(DecodeRle(input, c.bits, target), c.end);
      for (LONG y = 0; y < c.height; ++y) {
        const std::vector<BYTE> expected =
            y < static_cast<LONG>(c.rows.size()) ? c.rows[y] : std::vector<BYTE>(c.width, 0);
        EXPECT_EQ(block.Pixels(y), expected) << "row " << y;
      }
      EXPECT_TRUE(block.GuardsIntact());
    }
  }
}

// Data that goes on and on after what the picture can use: runs past the row's end,
// empty deltas. The decoder takes no more than the picture's bound, and the picture
// is complete.
TEST(BmpRle, EndlessDataIsReadNoFurtherThanThePictureCanUse) {
  struct Case {
    const char* name;
    std::vector<BYTE> repeated;
  };
  const Case cases[] = {
      {"runs past the row's end", {1, 7}},
      {"empty deltas", {0, 2, 0, 0}},
      {"absolute runs past the row's end", {0, 3, 1, 2, 3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Block block(4, 4);
    RleTarget target{block.Row(0), block.RowBytes, 4, 4};
    unsigned long long given = 0;
    RleInput input(
        [&](BYTE* buffer, std::size_t bytes) {
          for (std::size_t i = 0; i < bytes; ++i, ++given) buffer[i] = c.repeated[given % c.repeated.size()];
          return bytes;
        },
        RleDataBound(4, 4));
    EXPECT_EQ(DecodeRle(input, 8, target), RleEnd::Complete);
    EXPECT_LE(given, RleDataBound(4, 4));
    EXPECT_TRUE(block.GuardsIntact());
  }
  EXPECT_LT(RleDataBound(4, 4), 2000u);
}

// A picture whose pixels cost the most a pixel can (a delta of one each), with the
// longest absolute run clipped at each row's end, still fits its bound.
TEST(BmpRle, TheBoundHoldsTheCostliestPictures) {
  const LONG width = 5, height = 3;
  std::vector<BYTE> stream;
  for (LONG y = 0; y < height; ++y) {
    for (LONG x = 0; x + 1 < width; ++x) stream.insert(stream.end(), {0, 2, 1, 0});
    stream.insert(stream.end(), {0, 255});
    stream.insert(stream.end(), 256, 4);  // 255 pixels and the pad
    stream.insert(stream.end(), {0, 0});
  }
  stream.insert(stream.end(), {0, 1});
  ASSERT_LE(stream.size(), RleDataBound(width, height));
  Block block(width, height);
  RleTarget target{block.Row(0), block.RowBytes, width, height};
  std::size_t given = 0;
  RleInput input(
      [&](BYTE* buffer, std::size_t bytes) {
        const std::size_t n = std::min(bytes, stream.size() - given);
        std::copy_n(stream.data() + given, n, buffer);
        given += n;
        return n;
      },
      RleDataBound(width, height));
  EXPECT_EQ(DecodeRle(input, 8, target), RleEnd::Complete);
  EXPECT_EQ(given, stream.size());
  for (LONG y = 0; y < height; ++y) EXPECT_EQ(block.Pixels(y), (std::vector<BYTE>{0, 0, 0, 0, 4})) << y;
  EXPECT_TRUE(block.GuardsIntact());
}

// A top-down file: the first row of the data is the last row of the block.
TEST(BmpRle, ANegativeStepFillsTheBlockFromItsEnd) {
  const std::vector<BYTE> stream = {4, 1, 0, 0, 4, 2, 0, 0, 0, 2, 1, 0, 3, 3, 0, 1};
  Block block(4, 3);
  RleTarget target;
  target.FirstRow = block.Row(2);
  target.RowStep = -block.RowBytes;
  target.Width = 4;
  target.Height = 3;
  EXPECT_EQ(DecodeRle(stream.data(), stream.size(), 8, target), RleEnd::Complete);
  EXPECT_EQ(block.Pixels(2), (std::vector<BYTE>{1, 1, 1, 1}));
  EXPECT_EQ(block.Pixels(1), (std::vector<BYTE>{2, 2, 2, 2}));
  EXPECT_EQ(block.Pixels(0), (std::vector<BYTE>{0, 3, 3, 3}));
  EXPECT_TRUE(block.GuardsIntact());
}

// Long streams of the largest runs and deltas never leave the rows, whatever the
// stream does after the row or the picture is full.
TEST(BmpRle, LongRunsAndDeltasStayInsideTheBlock) {
  for (int bits : {4, 8}) {
    SCOPED_TRACE(bits);
    std::vector<BYTE> stream;
    for (int i = 0; i < 200; ++i) {
      stream.insert(stream.end(), {255, 0x5A, 0, 255});
      stream.insert(stream.end(), 128, 0x33);  // absolute run of 255 pixels (128 bytes for 4 bits)
      if (bits == 8) stream.insert(stream.end(), 127, 0x33);
      if (bits == 8) stream.push_back(0);  // pad after 255 bytes
      stream.insert(stream.end(), {0, 2, 255, 0});
    }
    Block block(7, 5);
    RleTarget target;
    target.FirstRow = block.Row(0);
    target.RowStep = block.RowBytes;
    target.Width = 7;
    target.Height = 5;
    EXPECT_EQ(DecodeRle(stream.data(), stream.size(), bits, target), RleEnd::Cut);
    EXPECT_TRUE(block.GuardsIntact());
    EXPECT_EQ(block.Pixels(0)[0], bits == 8 ? 0x5A : 0x5);
  }
}

}  // namespace
