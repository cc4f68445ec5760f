// The animated WebP source: every frame of the fixtures of tests/formats/webpanim
// (lossy, lossless and alpha frames, made by img2webp) as Pillow composites it, and
// damaged files.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "animation_reference.h"
#include "formats/webp/webp.h"
#include "support/fixture.h"

namespace {

std::string Fixture(const std::string& name) { return ProjectRoot() + "/tests/formats/webpanim/" + name; }

TEST(WebpAnimation, FramesCompositeAsPillowComposites) {
  const std::vector<animtest::Expected> reference =
      animtest::ReadReference(ProjectRoot() + "/tests/formats/webpanim/pillow_frames.txt");
  ASSERT_GE(reference.size(), 4u);
  for (const animtest::Expected& e : reference) {
    SCOPED_TRACE(e.Name);
    SilentReport report;
    auto animation = OpenWebpAnimation(ImageSource::File(Fixture(e.Name)), report);
    ASSERT_TRUE(animation);
    ASSERT_EQ(animation->FrameCount(), e.Frames);
    EXPECT_EQ(animation->Plays(), std::stoi(e.Loop));
    for (int round = 0; round < 2; ++round) {
      // The second time round comes after the decoder went back to the start.
      for (int i = 0; i < e.Frames; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        ASSERT_TRUE(animation->Next(report));
        EXPECT_EQ(animation->DelayMs(i), e.Delays[static_cast<std::size_t>(i)]);
        EXPECT_EQ(animtest::ScreenHash(*animation), e.Hashes[static_cast<std::size_t>(i)]);
      }
    }
  }
}

TEST(WebpAnimation, StillsAndDamagedFilesAreNoAnimation) {
  std::ifstream in(Fixture("mixed.webp"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 200u);
  SilentReport report;
  for (std::size_t size : {bytes.size() - 10, bytes.size() / 2, std::size_t{40}, std::size_t{0}}) {
    SCOPED_TRACE(size);
    const std::string cut = bytes.substr(0, size);
    EXPECT_FALSE(OpenWebpAnimation(ImageSource::Memory(cut.data(), cut.size()), report));
  }
  EXPECT_FALSE(OpenWebpAnimation(ImageSource::File(ProjectRoot() + "/tests/formats/webpref/lossy.webp"), report));
  EXPECT_FALSE(OpenWebpAnimation(ImageSource::Memory("RIFF\0\0\0\0WEBPVP8 ", 16), report));
}

}  // namespace
