// Targa files made by other programs: each loads to the picture of the PNG beside
// it, or is refused with its message.
#include <cctype>
#include <string>

#include "targa_testfiles.h"

namespace {

using targatest::Rgb;

struct CorpusCase {
  const char* File;
  const char* Reference;  // PNG beside it ("" when there is none)
  int Bits;               // 8 or 24 when it loads (Read8Bit off), 0 when refused
  const char* Refusal;    // the message when refused
};

void PrintTo(const CorpusCase& c, std::ostream* os) { *os << c.File; }

constexpr const char* Invalid = "Invalid or unsupported Targa file";

const CorpusCase CorpusCases[] = {
    {"1x1_l_bl_raw.tga", "1x1_l.png", 8, ""},
    {"1x1_l_bl_rle.tga", "1x1_l.png", 8, ""},
    {"1x1_l_tl_raw.tga", "1x1_l.png", 8, ""},
    {"1x1_l_tl_rle.tga", "1x1_l.png", 8, ""},
    {"200x32_l_bl_raw.tga", "200x32_l.png", 8, ""},
    {"200x32_l_bl_rle.tga", "200x32_l.png", 8, ""},
    {"200x32_l_tl_raw.tga", "200x32_l.png", 8, ""},
    {"200x32_l_tl_rle.tga", "200x32_l.png", 8, ""},
    {"200x32_p_bl_raw.tga", "200x32_p.png", 8, ""},
    {"200x32_p_bl_raw_origin.tga", "200x32_p.png", 8, ""},
    {"200x32_p_bl_rle.tga", "200x32_p.png", 8, ""},
    {"200x32_p_tl_raw.tga", "200x32_p.png", 8, ""},
    {"200x32_p_tl_rle.tga", "200x32_p.png", 8, ""},
    {"200x32_rgb_bl_raw.tga", "200x32_rgb.png", 24, ""},
    {"200x32_rgb_bl_rle.tga", "200x32_rgb.png", 24, ""},
    {"200x32_rgb_tl_raw.tga", "200x32_rgb.png", 24, ""},
    {"200x32_rgb_tl_rle.tga", "200x32_rgb.png", 24, ""},
    {"200x32_rgba_bl_raw.tga", "200x32_rgba.png", 24, ""},
    {"200x32_rgba_bl_rle.tga", "200x32_rgba.png", 24, ""},
    {"200x32_rgba_tl_raw.tga", "200x32_rgba.png", 24, ""},
    {"200x32_rgba_tl_rle.tga", "200x32_rgba.png", 24, ""},
    // Gray with alpha (two bytes per gray pixel) is not among the forms read.
    {"200x32_la_bl_raw.tga", "", 0, Invalid},
    {"200x32_la_bl_rle.tga", "", 0, Invalid},
    {"200x32_la_tl_raw.tga", "", 0, Invalid},
    {"200x32_la_tl_rle.tga", "", 0, Invalid},
    {"la.tga", "", 0, Invalid},
    // A color map of 16-bit entries.
    {"p_16.tga", "", 8, ""},
    // Its ID field runs past the end of the file.
    {"p_8.tga", "", 0, "Premature EOF in Targa file"},
    // No PNG beside these: compared with Pillow's reading where it is installed.
    {"cross_scan_line.tga", "", 8, ""},
    {"rgb32rle.tga", "", 24, ""},
    {"rgba16.tga", "", 24, ""},
    {"tga_id_field.tga", "", 24, ""},
};

class TargaCorpusTest : public targatest::TargaTest, public ::testing::WithParamInterface<CorpusCase> {};

TEST_P(TargaCorpusTest, LoadsThePictureOrGivesTheMessage) {
  const CorpusCase& c = GetParam();
  const std::string path = CorpusPath(std::string("pillow/tga/") + c.File);
  if (path.empty()) return;

  if (c.Bits == 0) {
    EXPECT_EQ(Load(path), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.Refusal});
    EXPECT_FALSE(Window().ImageLoaded);
    return;
  }
  ASSERT_EQ(Load(path), 1);
  EXPECT_TRUE(Messages().empty());
  TImageWindow& w = Window();
  EXPECT_EQ(w.Is8Bit != 0, c.Bits == 8);
  EXPECT_EQ(w.DibHeader.biBitCount, c.Bits);
  EXPECT_EQ(w.DibHeader.biClrUsed, w.NumColors);
  EXPECT_EQ(w.ColorTableSize, 4 * w.NumColors);
  if (c.Bits == 24) {
    EXPECT_EQ(w.NumColors, 0u);
  }
  const Rgb loaded = Picture();

  Rgb expected;
  if (*c.Reference) {
#ifdef PAXIM_HAVE_QTGUI
    expected = targatest::PngPicture(CorpusPath(std::string("pillow/tga/") + c.Reference));
    ASSERT_GT(expected.Width, 0) << c.Reference;
#else
    GTEST_SKIP() << "PNG references need QtGui";
#endif
  } else if (!targatest::PillowPicture(path, expected)) {
    GTEST_SKIP() << "Pillow is not available";
  }
  EXPECT_EQ(loaded, expected);
}

INSTANTIATE_TEST_SUITE_P(PillowTga, TargaCorpusTest, ::testing::ValuesIn(CorpusCases),
                         [](const ::testing::TestParamInfo<CorpusCase>& info) {
                           std::string name = info.param.File;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

class TargaCorpusOrderTest : public targatest::TargaTest {};

// The right-to-left bit (4) of the descriptor: the file differs from rgb32rle.tga only
// there, so it loads to the mirror image of that picture.
TEST_F(TargaCorpusOrderTest, RightToLeftFilesLoadTurnedAround) {
  const std::string plain = CorpusPath("pillow/tga/rgb32rle.tga");
  const std::string right = CorpusPath("pillow/tga/rgb32rle_bottom_right.tga");
  if (plain.empty() || right.empty()) return;
  ASSERT_EQ(Load(plain), 1);
  Rgb mirrored = Picture();
  for (int y = 0; y < mirrored.Height; ++y)
    for (int a = 0, b = mirrored.Width - 1; a < b; ++a, --b)
      for (int k = 0; k < 3; ++k)
        std::swap(mirrored.Pixels[(static_cast<std::size_t>(y) * mirrored.Width + a) * 3 + k],
                  mirrored.Pixels[(static_cast<std::size_t>(y) * mirrored.Width + b) * 3 + k]);
  ASSERT_EQ(Load(right), 1);
  EXPECT_EQ(Picture(), mirrored);
}

// A 24-bit file loaded after an 8-bit one reports no colors.
TEST_F(TargaCorpusOrderTest, TrueColorAfterColorMappedHasNoColors) {
  const std::string mapped = CorpusPath("pillow/tga/200x32_p_bl_raw.tga");
  const std::string rgb = CorpusPath("pillow/tga/200x32_rgb_bl_raw.tga");
  if (mapped.empty() || rgb.empty()) return;
  ASSERT_EQ(Load(mapped), 1);
  EXPECT_EQ(Window().NumColors, 256u);
  ASSERT_EQ(Load(rgb), 1);
  EXPECT_FALSE(Window().Is8Bit);
  EXPECT_EQ(Window().NumColors, 0u);
  EXPECT_EQ(Window().DibHeader.biClrUsed, 0u);
}

}  // namespace
