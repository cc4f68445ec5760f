// Small AVIF and HEIC files (fuzzers' finds) that would make the library fill planes
// of hundreds of megabytes before decoding anything, such as a 37 x 23 AVIF picture
// whose primary item is an overlay with a canvas of 12609 x 27760. Through the
// converter with its memory bounded, each is refused before that memory is asked for.
#include <unistd.h>

#include <string>

#include "cli_support.h"
#include "support/fixture.h"

namespace clitest {
namespace {

// Ample for a small picture; far less than the canvas' planes.
constexpr long long MemoryBound = 400LL << 20;

class HeifCanvasTest : public ConvertTest {
 protected:
  RunResult Run(const std::vector<std::string>& args) {
    RunOptions options;
    options.memoryBytes = MemoryBound;
    return ConvertTest::Run(args, options);
  }
};

TEST_F(HeifCanvasTest, AnOverlayCanvasBeyondTheLimitIsRefusedBeforeItsMemoryIsTaken) {
  const std::string file = ProjectRoot() + "/tests/formats/heifjxlref/avif-huge-overlay.avif";
  RunResult r = Run({file, "out.bmp"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Image too large: 12609 x 27760 pixels"), std::string::npos) << r.err;
  EXPECT_NE(access(TempPath("out.bmp").c_str(), F_OK), 0);
}

TEST_F(HeifCanvasTest, AnOverlayCanvasWithinTheLimitButFarBeyondTheStatedSizeIsInvalid) {
  const std::string file = ProjectRoot() + "/tests/formats/heifjxlref/avif-huge-overlay.avif";
  RunResult r = Run({"--max-pixels", "400000000", file, "out.bmp"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Invalid or unsupported AVIF file"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("The picture is coded far larger than its stated size"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("memory"), std::string::npos) << r.err;
}

// Two files of a few hundred bytes (fuzzers' finds, kept as their seeds) whose items
// the library would read otherwise than they are checked: an AVIF file describing its
// primary item twice (an overlay of 4208 x 27000 first, an AV1 picture second), and a
// HEIC file whose grid description lies one byte past the end of its idat box (read
// on, a canvas of 9472 x 5888). Each is refused by its layout, with no memory asked.
TEST_F(HeifCanvasTest, ItemsReadOtherwiseThanCheckedAreRefusedByTheirLayout) {
  struct Case {
    const char* File;
    const char* Message;
  };
  const Case cases[] = {
      {"avif/oversized-item.avif", "Invalid or unsupported AVIF file An item of the picture is described twice"},
      {"heic/oversized-item.heic", "Invalid or unsupported HEIC file An item's data runs past the end of its data box"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    RunResult r = Run({"--max-pixels", "400000000", ProjectRoot() + "/tests/fuzz/seeds/" + c.File, "out.bmp"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.Message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("memory"), std::string::npos) << r.err;
    EXPECT_NE(access(TempPath("out.bmp").c_str(), F_OK), 0);
  }
}

}  // namespace
}  // namespace clitest
