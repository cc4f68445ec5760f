// The PNG suite: every file not starting with "x" loads to the picture Pillow's
// reading gives under the program's rules (tests/formats/pngref), and every "x" file
// is refused with its message.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "png_testing.h"

namespace {

using namespace pngtest;

class PngSuiteTest : public PngTest {};

TEST_F(PngSuiteTest, EveryGoodFileLoadsToItsReference) {
  const std::vector<ReferenceLine> reference = ReadReference(ProjectRoot() + "/tests/formats/pngref/pngsuite.txt");
  ASSERT_GT(reference.size(), 150u) << "tests/formats/pngref/pngsuite.txt";
  if (CorpusPath("pngsuite/basn0g01.png").empty()) GTEST_SKIP() << "the PNG suite is missing";
  for (const ReferenceLine& r : reference) {
    SCOPED_TRACE(r.Name);
    Headless().ClearLogs();
    ASSERT_EQ(LoadPng(CorpusPath("pngsuite/" + r.Name)), 1);
    EXPECT_TRUE(Messages().empty());
    ExpectReference(r);
  }
}

TEST_F(PngSuiteTest, EveryBrokenFileIsRefusedWithItsMessage) {
  if (CorpusPath("pngsuite/xc1n0g08.png").empty()) GTEST_SKIP() << "the PNG suite is missing";
  struct Case {
    const char* file;
    const char* message;  // "" when it names the file as not a PNG
  };
  const Case cases[] = {
      {"xc1n0g08.png", "Invalid or unsupported PNG file"},  // color type 1
      {"xc9n2c08.png", "Invalid or unsupported PNG file"},  // color type 9
      {"xd0n2c08.png", "Invalid or unsupported PNG file"},  // bit depth 0
      {"xd3n2c08.png", "Invalid or unsupported PNG file"},  // bit depth 3
      {"xd9n2c08.png", "Invalid or unsupported PNG file"},  // bit depth 99
      {"xdtn0g01.png", "No image data in PNG file"},
      {"xhdn0g08.png", "Checksum error in PNG file"},  // IHDR's CRC
      {"xcrn0g04.png", ""},                            // signature with CR bytes added
      {"xlfn0g04.png", ""},                            // signature with LF bytes added
      {"xs1n0g01.png", ""},
      {"xs2n0g01.png", ""},
      {"xs4n0g01.png", ""},
      {"xs7n0g01.png", ""},
      // Only the image data is damaged: the question comes, and No refuses the file.
      {"xcsn0g01.png", "Corrupt data in PNG file\n\nDo you want to continue ?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = CorpusPath(std::string("pngsuite/") + c.file);
    Headless().ClearLogs();
    Headless().QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(LoadPng(path), 0);
    const std::string expected = *c.message ? std::string(c.message) : "'" + path + "' is not a PNG file";
    EXPECT_EQ(Messages(), std::vector<std::string>{expected});
    EXPECT_FALSE(Window().ImageLoaded);
  }
}

// The image data of the CRC-damaged file is whole: Yes keeps the picture it holds.
TEST_F(PngSuiteTest, ADamagedChecksumKeepsThePictureOnYes) {
  const std::string damaged = CorpusPath("pngsuite/xcsn0g01.png");
  const std::string sound = CorpusPath("pngsuite/basn0g01.png");
  if (damaged.empty() || sound.empty()) GTEST_SKIP() << "the PNG suite is missing";
  ASSERT_EQ(LoadPng(sound), 1);
  const Rgb expected = Picture();
  Headless().QueueMessageBoxAnswer(IDYES);
  ASSERT_EQ(LoadPng(damaged), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Corrupt data in PNG file\n\nDo you want to continue ?"});
  EXPECT_EQ(Picture(), expected);
}

}  // namespace
