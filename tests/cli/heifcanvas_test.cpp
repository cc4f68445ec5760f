// An AVIF file of 37 x 23 pixels whose primary item is an overlay with a canvas of
// 12609 x 27760 (a fuzzer's find): the library would fill three planes of 350 MB
// before decoding anything. Through the converter with its memory bounded, the file
// is refused by its canvas size, before that memory is asked for.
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

}  // namespace
}  // namespace clitest
