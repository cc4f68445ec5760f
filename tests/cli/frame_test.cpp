// paxim-convert --frame N: frame N of an animation, composited on its screen as the
// window shows it; a frame past the last fails that file and says how many there are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/cli_support.h"

namespace {

// Has the converter write one frame to a BMP, then loads the source and that BMP in turn into the
// test's own window and compares width and pixel rows. The failing cases are judged by exit status
// and the text on standard error.
class FrameTest : public clitest::ConvertTest {
 protected:
  std::string Fixture(const std::string& name) { return ProjectRoot() + "/tests/formats/gifanim/" + name; }
  // A copy, not a view: the bytes must outlast the next Load, which puts another picture in the
  // window.
  std::vector<BYTE> Rows() { return std::vector<BYTE>(Window().Bits, Window().Bits + Window().ImageSize); }
};

TEST_F(FrameTest, TheFrameNamedIsWhatTheWindowShowsForIt) {
  const std::string formats = ProjectRoot() + "/tests/formats/";
  for (const std::string& file :
       {Fixture("keep.gif"), formats + "apnganim/dispose_blend.png", formats + "webpanim/mixed.webp"})
    for (int frame : {1, 2, 3}) {
      SCOPED_TRACE(file + " frame " + std::to_string(frame));
      const std::string out = TempPath("frame" + std::to_string(frame) + ".bmp");
      const clitest::RunResult r = clitest::RunConvert({"--frame", std::to_string(frame), file, out});
      ASSERT_EQ(r.status, 0) << r.err;
      ASSERT_TRUE(Load(file));
      // The option counts frames from 1 but ShowAnimationFrame from 0, so --frame 3 is matched by
      // ShowAnimationFrame(2). Frame 1 needs no call, as loading already shows it.
      if (frame > 1) {
        ASSERT_TRUE(Window().ShowAnimationFrame(frame - 1));
      }
      const std::vector<BYTE> expected = Rows();
      const LONG width = Window().Width;
      ASSERT_TRUE(Load(out));
      EXPECT_EQ(Window().Width, width);
      EXPECT_EQ(Rows(), expected);
    }
}

TEST_F(FrameTest, AFramePastTheLastFailsThatFile) {
  const clitest::RunResult r = clitest::RunConvert({"--frame", "4", Fixture("keep.gif"), TempPath("none.bmp")});
  EXPECT_NE(r.status, 0);
  // The file's path stands between the two parts of the message, so each is looked for by itself.
  EXPECT_NE(r.err.find("There is no frame 4 in "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("keep.gif (it has 3)"), std::string::npos) << r.err;
  PlacePicture(4, 3);
  ASSERT_TRUE(SaveAs(TempPath("still.bmp"), 2));
  const clitest::RunResult still = clitest::RunConvert({"--frame", "2", TempPath("still.bmp"), TempPath("x.bmp")});
  EXPECT_NE(still.status, 0);
  EXPECT_NE(still.err.find("(it has 1)"), std::string::npos) << still.err;
  // A still picture counts as one frame: 1 is accepted, while 0 and 2 fail.
  EXPECT_EQ(clitest::RunConvert({"--frame", "1", TempPath("still.bmp"), TempPath("y.bmp")}).status, 0);
  EXPECT_NE(clitest::RunConvert({"--frame", "0", TempPath("still.bmp"), TempPath("z.bmp")}).status, 0);
}

}  // namespace
