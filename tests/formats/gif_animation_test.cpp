// The GIF animation source: every frame composited on the logical screen as Pillow
// composites it, over the fixtures of tests/formats/gifanim (every disposal, the
// transparent index, clipping, interlacing, local colors) and the corpus's animated
// GIFs.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "animation_reference.h"
#include "formats/animation/animation.h"
#include "support/fixture.h"

namespace {

std::string FixturePath(const std::string& name) {
  const std::string local = ProjectRoot() + "/tests/formats/gifanim/" + name;
  if (std::ifstream(local)) return local;
  const std::string root = CorpusRoot();
  const std::string corpus = root + "/pillow/gif/" + name;
  return !root.empty() && std::ifstream(corpus) ? corpus : std::string();
}

using animtest::ScreenHash;

struct Expected : animtest::Expected {
  int Plays = 1;
};

std::vector<Expected> Reference() {
  std::vector<Expected> all;
  for (const animtest::Expected& line :
       animtest::ReadReference(ProjectRoot() + "/tests/formats/gifanim/pillow_frames.txt")) {
    Expected e{line};
    // Pillow gives the loop field as written: n more plays after the first, 0 forever.
    e.Plays = e.Loop == "-" ? 1 : (std::stoi(e.Loop) == 0 ? 0 : std::stoi(e.Loop) + 1);
    all.push_back(e);
  }
  return all;
}

TEST(GifAnimation, FramesCompositeAsPillowComposites) {
  const std::vector<Expected> reference = Reference();
  ASSERT_GE(reference.size(), 5u) << "tests/formats/gifanim/pillow_frames.txt";
  int checked = 0;
  for (const Expected& e : reference) {
    SCOPED_TRACE(e.Name);
    const std::string path = FixturePath(e.Name);
    if (path.empty()) continue;
    ++checked;
    SilentReport report;
    auto animation = OpenGifAnimation(ImageSource::File(path), report);
    ASSERT_TRUE(animation);
    ASSERT_EQ(animation->FrameCount(), e.Frames);
    EXPECT_EQ(animation->Plays(), e.Plays);
    for (int i = 0; i < e.Frames; ++i) {
      SCOPED_TRACE("frame " + std::to_string(i + 1));
      ASSERT_TRUE(animation->Next(report));
      EXPECT_EQ(animation->Current(), i);
      EXPECT_EQ(animation->DelayMs(i), e.Delays[static_cast<std::size_t>(i)]);
      EXPECT_EQ(ScreenHash(*animation), e.Hashes[static_cast<std::size_t>(i)]);
    }
  }
  EXPECT_GE(checked, 5);
}

TEST(GifAnimation, SeekingBackDecodesFromTheStartAndEndsWhereSteppingDoes) {
  SilentReport report;
  auto animation = OpenGifAnimation(ImageSource::File(FixturePath("previous.gif")), report);
  ASSERT_TRUE(animation);
  std::vector<std::uint64_t> stepped;
  for (int i = 0; i < animation->FrameCount(); ++i) {
    ASSERT_TRUE(animation->Next(report));
    stepped.push_back(ScreenHash(*animation));
  }
  // After the last frame comes the first again, on a cleared screen.
  ASSERT_TRUE(animation->Next(report));
  EXPECT_EQ(animation->Current(), 0);
  EXPECT_EQ(ScreenHash(*animation), stepped[0]);
  ASSERT_TRUE(animation->Seek(3, report));
  EXPECT_EQ(ScreenHash(*animation), stepped[3]);
  ASSERT_TRUE(animation->Seek(1, report));
  EXPECT_EQ(animation->Current(), 1);
  EXPECT_EQ(ScreenHash(*animation), stepped[1]);
  EXPECT_FALSE(animation->Seek(4, report));
}

TEST(GifAnimation, StillsAndDamagedFilesAreNoAnimation) {
  SilentReport report;
  const std::string single = FixturePath("hopper.gif");
  if (!single.empty()) {
    EXPECT_FALSE(OpenGifAnimation(ImageSource::File(single), report));
  }
  // The file cut inside its third image: the two whole images still play.
  std::ifstream in(FixturePath("keep.gif"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 20u);
  const std::string cut = bytes.substr(0, bytes.size() - 8);
  auto animation = OpenGifAnimation(ImageSource::Memory(cut.data(), cut.size()), report);
  ASSERT_TRUE(animation);
  EXPECT_EQ(animation->FrameCount(), 2);
  const std::string head = bytes.substr(0, 10);
  EXPECT_FALSE(OpenGifAnimation(ImageSource::Memory(head.data(), head.size()), report));
  EXPECT_FALSE(OpenGifAnimation(ImageSource::Memory("not a gif at all", 16), report));
}

// Disposal 2 on a frame without a transparent index clears its rectangle to
// transparent too (the window's background shows there), as browsers do.
TEST(GifAnimation, RestoringToBackgroundClearsToTransparent) {
  SilentReport report;
  auto animation = OpenGifAnimation(ImageSource::File(FixturePath("background.gif")), report);
  ASSERT_TRUE(animation);
  ASSERT_TRUE(animation->Seek(2, report));
  // Frame 2 covered (1,1)-(4,4); frame 3 leaves (1,1) alone.
  const BYTE* pixel = animation->Screen() + (1 * animation->Width() + 1) * 4;
  EXPECT_EQ(pixel[3], 0);
  const BYTE* untouched = animation->Screen();
  EXPECT_EQ(untouched[3], 255);
}

}  // namespace
