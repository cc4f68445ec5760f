// paxim-convert --frames: an animation converted to GIF, PNG or WebP keeps every frame
// with its delay and loop count; to a format of one frame it fails that file and says
// so; without --frames the first frame is written as before.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formats/animation/animation.h"
#include "tests/cli/cli_support.h"

namespace {

// Runs the converter with --frames and examines the result. A GIF is reopened with the animation
// reader and compared with its source frame by frame, while PNG and WebP files are searched for
// their animation chunks. Refusals are judged by exit status and message.
class FramesTest : public clitest::ConvertTest {
 protected:
  std::string Fixture(const std::string& name) { return ProjectRoot() + "/tests/formats/gifanim/" + name; }
  bool Contains(const std::string& path, const std::string& text) {
    const std::vector<BYTE> bytes = ReadFileBytes(path);
    // Building the string from a range keeps zero bytes, so the search covers the whole binary
    // file and does not end at the first zero.
    return std::string(bytes.begin(), bytes.end()).find(text) != std::string::npos;
  }
};

TEST_F(FramesTest, EveryFrameWithItsDelaysAndPlaysToGif) {
  const std::string out = TempPath("all.gif");
  const clitest::RunResult r = clitest::RunConvert({"--frames", Fixture("previous.gif"), out});
  ASSERT_EQ(r.status, 0) << r.err;
  SilentReport quiet;
  // Source and result go through the same reader, so the source supplies the expected counts and
  // delays and none are written out here.
  std::unique_ptr<AnimationSource> in = OpenGifAnimation(ImageSource::File(Fixture("previous.gif")), quiet);
  std::unique_ptr<AnimationSource> back = OpenGifAnimation(ImageSource::File(out), quiet);
  // Both pointers are dereferenced below, so a null one has to end the test here, which EXPECT
  // would not do.
  ASSERT_NE(in, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->FrameCount(), in->FrameCount());
  EXPECT_EQ(back->Plays(), in->Plays());
  for (int k = 0; k < in->FrameCount(); ++k) EXPECT_EQ(back->DelayMs(k), in->DelayMs(k)) << k;
}

TEST_F(FramesTest, PngAndWebpHoldEveryFrameAndWithoutTheOptionOneIsWritten) {
  const std::string apng = TempPath("all.png"), webp = TempPath("all.webp"), first = TempPath("first.png");
  EXPECT_EQ(clitest::RunConvert({"--frames", Fixture("keep.gif"), apng}).status, 0);
  EXPECT_EQ(clitest::RunConvert({"--frames", Fixture("keep.gif"), webp}).status, 0);
  EXPECT_EQ(clitest::RunConvert({Fixture("keep.gif"), first}).status, 0);
  // acTL is the chunk that marks a PNG as animated and ANMF the one that holds a WebP frame. The
  // PNG made without the option must lack acTL, though its source is the same animation.
  EXPECT_TRUE(Contains(apng, "acTL"));
  EXPECT_TRUE(Contains(webp, "ANMF"));
  EXPECT_FALSE(Contains(first, "acTL"));
}

TEST_F(FramesTest, AStillFormatFailsThatFileWithTheReason) {
  const std::string out = TempPath("all.bmp");
  const clitest::RunResult r = clitest::RunConvert({"--frames", Fixture("keep.gif"), out});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("Windows BMP cannot hold several frames"), std::string::npos) << r.err;
  // A refused conversion must leave no output behind, not even a partly written one.
  EXPECT_FALSE(FileExists(out));
  // In a batch the other files go on; a still picture converts as without the option.
  PlacePicture(4, 3);
  ASSERT_TRUE(SaveAs(TempPath("still.bmp"), 2));
  // One frame fits a format of one frame, so the option by itself is no reason to refuse.
  const clitest::RunResult still = clitest::RunConvert({"--frames", TempPath("still.bmp"), TempPath("still.tga")});
  EXPECT_EQ(still.status, 0) << still.err;
}

TEST_F(FramesTest, UsageErrors) {
  // --frames clashes with choosing a single frame, with resizing and with --info. Each gives
  // status 2, and the message has to name the option.
  const std::vector<std::vector<std::string>> cases = {
      {"--frames", "--frame", "2", Fixture("keep.gif"), TempPath("a.gif")},
      {"--frames", "--resize", "4x4", Fixture("keep.gif"), TempPath("b.gif")},
      {"--frames", "--info", Fixture("keep.gif")},
  };
  for (const std::vector<std::string>& args : cases) {
    const clitest::RunResult r = clitest::RunConvert(args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("--frames"), std::string::npos) << r.err;
  }
  EXPECT_NE(clitest::RunConvert({"--help"}).out.find("--frames"), std::string::npos);
}

}  // namespace
