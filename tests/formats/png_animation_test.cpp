// The animated PNG source: every frame composited on the screen as Pillow composites
// it, over the fixtures of tests/formats/apnganim (every disposal and blending, every
// color type and depth, interlacing, a default image that is no frame), the blending
// of partial alpha, and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "animation_reference.h"
#include "formats/png/png.h"
#include "formats/png/pngformat.h"
#include "recording_report.h"
#include "support/fixture.h"

namespace {

using animtest::ScreenHash;

std::string Fixture(const std::string& name) { return ProjectRoot() + "/tests/formats/apnganim/" + name; }

std::string Bytes(const std::string& name) {
  std::ifstream in(Fixture(name), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const animtest::Expected& Reference(const std::string& name) {
  static const std::vector<animtest::Expected> all =
      animtest::ReadReference(ProjectRoot() + "/tests/formats/apnganim/pillow_frames.txt");
  for (const animtest::Expected& e : all)
    if (e.Name == name) return e;
  static const animtest::Expected none;
  ADD_FAILURE() << "no reference for " << name;
  return none;
}

std::uint32_t Crc32(const std::string& data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// The chunks of a file: where each starts (its length field), its type and length.
struct Chunk {
  std::size_t At;
  std::string Type;
  std::uint32_t Length;
};
std::vector<Chunk> Chunks(const std::string& file) {
  std::vector<Chunk> all;
  for (std::size_t at = 8; at + 8 <= file.size();) {
    const auto* p = reinterpret_cast<const BYTE*>(file.data() + at);
    const std::uint32_t length = PngBe32(p);
    all.push_back({at, file.substr(at + 4, 4), length});
    at += 12 + length;
  }
  return all;
}
// The n-th chunk of the type (0-based).
Chunk Nth(const std::string& file, const std::string& type, int n) {
  for (const Chunk& c : Chunks(file))
    if (c.Type == type && n-- == 0) return c;
  ADD_FAILURE() << "no " << type;
  return {0, "", 0};
}
// Sets a byte of a chunk's data and its CRC to match.
void Patch(std::string& file, const Chunk& c, std::size_t offset, BYTE value) {
  file[c.At + 8 + offset] = static_cast<char>(value);
  const std::uint32_t crc = Crc32(file.substr(c.At + 4, 4 + c.Length));
  PngPutBe32(reinterpret_cast<BYTE*>(&file[c.At + 8 + c.Length]), crc);
}

std::unique_ptr<AnimationSource> Open(const std::string& bytes, CodecReport& report) {
  return OpenPngAnimation(ImageSource::Memory(bytes.data(), bytes.size()), report);
}

TEST(PngAnimation, FramesCompositeAsPillowComposites) {
  const std::vector<animtest::Expected> reference =
      animtest::ReadReference(ProjectRoot() + "/tests/formats/apnganim/pillow_frames.txt");
  ASSERT_GE(reference.size(), 15u);
  for (const animtest::Expected& e : reference) {
    SCOPED_TRACE(e.Name);
    SilentReport report;
    auto animation = OpenPngAnimation(ImageSource::File(Fixture(e.Name)), report);
    ASSERT_TRUE(animation);
    ASSERT_EQ(animation->FrameCount(), e.Frames);
    EXPECT_EQ(animation->Plays(), std::stoi(e.Loop));
    for (int i = 0; i < e.Frames; ++i) {
      SCOPED_TRACE("frame " + std::to_string(i + 1));
      ASSERT_TRUE(animation->Next(report));
      EXPECT_EQ(animation->DelayMs(i), e.Delays[static_cast<std::size_t>(i)]);
      EXPECT_EQ(ScreenHash(*animation), e.Hashes[static_cast<std::size_t>(i)]);
    }
  }
}

TEST(PngAnimation, SeekingBackDecodesFromTheStart) {
  SilentReport report;
  auto animation = OpenPngAnimation(ImageSource::File(Fixture("dispose_blend.png")), report);
  ASSERT_TRUE(animation);
  const animtest::Expected& e = Reference("dispose_blend.png");
  ASSERT_TRUE(animation->Seek(4, report));
  EXPECT_EQ(ScreenHash(*animation), e.Hashes[4]);
  ASSERT_TRUE(animation->Seek(2, report));
  EXPECT_EQ(ScreenHash(*animation), e.Hashes[2]);
  // After the last frame the first comes again, on a cleared screen.
  ASSERT_TRUE(animation->Seek(4, report));
  ASSERT_TRUE(animation->Next(report));
  EXPECT_EQ(animation->Current(), 0);
  EXPECT_EQ(ScreenHash(*animation), e.Hashes[0]);
}

// Partial alpha over partial alpha, as the format defines it (Pillow pastes through
// the alpha instead): out alpha = as + ad (1 - as), color weighted by both.
TEST(PngAnimation, BlendingOverMixesPartialAlpha) {
  SilentReport report;
  auto animation = OpenPngAnimation(ImageSource::File(Fixture("over_partial.png")), report);
  ASSERT_TRUE(animation);
  ASSERT_TRUE(animation->Next(report));
  const std::vector<BYTE> first(animation->Screen(),
                                animation->Screen() + animation->Width() * animation->Height() * 4);
  ASSERT_TRUE(animation->Next(report));
  ASSERT_TRUE(animation->Next(report));
  // Frame 2 is one color of alpha 128 drawn over frame 1, then frame 3 the same
  // again over that.
  const double src[4] = {0, 40, 255, 128};
  for (LONG p = 0; p < animation->Width() * animation->Height(); ++p) {
    double d[4] = {double(first[4 * p]), double(first[4 * p + 1]), double(first[4 * p + 2]), double(first[4 * p + 3])};
    for (int pass = 0; pass < 2; ++pass) {
      const double sa = src[3] / 255, da = d[3] / 255, a = sa + da * (1 - sa);
      for (int k = 0; k < 3; ++k) d[k] = (src[k] * sa + d[k] * da * (1 - sa)) / a;
      d[3] = a * 255;
    }
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(animation->Screen()[4 * p + k], d[k], 1.0) << "pixel " << p << " " << k;
  }
}

// A gray key below 8 bits is the sample value at the file's depth: the top level of
// a 2-bit file, white, is transparent, and blending over leaves what is under it.
TEST(PngAnimation, AGrayKeyIsTakenAtTheFilesDepth) {
  SilentReport report;
  auto animation = OpenPngAnimation(ImageSource::File(Fixture("gray2_key.png")), report);
  ASSERT_TRUE(animation);
  ASSERT_TRUE(animation->Next(report));
  const LONG width = animation->Width();
  const std::vector<BYTE> first(animation->Screen(), animation->Screen() + width * animation->Height() * 4);
  for (std::size_t p = 0; p < first.size(); p += 4) {
    EXPECT_EQ(first[p + 3], first[p] == 255 ? 0 : 255) << "pixel " << p / 4;
    EXPECT_TRUE(first[p] == 0 || first[p] == 85 || first[p] == 170 || first[p] == 255);
  }
  ASSERT_TRUE(animation->Next(report));
  // Frame 2 covers (2,1)-(7,5) with level 3 - x % 4: its white pixels show frame 1.
  for (LONG y = 1; y < 5; ++y)
    for (LONG x = 2; x < 7; ++x) {
      const BYTE* now = animation->Screen() + (y * width + x) * 4;
      const std::size_t under = static_cast<std::size_t>(y * width + x) * 4;
      if ((x - 2) % 4 == 0)
        EXPECT_EQ(std::vector<BYTE>(now, now + 4), std::vector<BYTE>(first.begin() + under, first.begin() + under + 4));
      else
        EXPECT_EQ(now[3], 255);
    }
}

// The still read of an animated file is its default image, when it has one.
TEST(PngAnimation, TheStillReadGivesTheDefaultImage) {
  SilentReport report;
  const ReadResult still = ReadPNG(ImageSource::File(Fixture("default_image.png")), ReadOptions{}, report);
  ASSERT_EQ(still.Status, CodecStatus::Done);
  ASSERT_EQ(still.Image.Header.biWidth, 12);
  // The default image is (20 x, 25 y, 90); rows are bottom-up blue-green-red.
  const LONG rowBytes = DibRowBytes(12, 24);
  const BYTE* pixel = still.Image.Bits.get() + (10 - 1 - 3) * rowBytes + 2 * 3;
  EXPECT_EQ(pixel[0], 90);
  EXPECT_EQ(pixel[1], 75);
  EXPECT_EQ(pixel[2], 40);
}

// Damaged files: the frames before the damage play, or the file is no animation.
TEST(PngAnimation, DamagedFilesPlayTheirWholeFrames) {
  struct Case {
    const char* What;
    std::string File;
    int Frames;  // 0: no animation
  };
  const std::string blend = Bytes("dispose_blend.png");
  const std::string rgba = Bytes("rgba16.png");
  std::vector<Case> cases;
  // Cut inside the data of frame 3 (its first fdAT).
  const Chunk third = Nth(blend, "fdAT", 1);
  cases.push_back({"cut in frame 3", blend.substr(0, third.At + 8 + third.Length / 2), 2});
  cases.push_back({"cut after frame 3", blend.substr(0, third.At + 12 + third.Length), 3});
  cases.push_back({"cut in frame 2", blend.substr(0, Nth(blend, "fdAT", 0).At + 10), 0});
  cases.push_back({"cut in the header", blend.substr(0, 30), 0});
  {
    std::string bad = blend;
    Patch(bad, third, 3, 99);  // frame 3's sequence number
    cases.push_back({"bad sequence number", bad, 2});
  }
  {
    // rgba16.png's frames 2 and 3 each run on through two fdAT chunks.
    std::string bad = rgba;
    Patch(bad, Nth(rgba, "fdAT", 3), 3, 77);
    cases.push_back({"bad sequence number in a frame's second chunk", bad, 2});
  }
  {
    std::string bad = blend;
    Patch(bad, Nth(blend, "fcTL", 2), 3, 99);  // frame 3's control
    cases.push_back({"bad control sequence number", bad, 2});
  }
  {
    std::string outside = blend;
    const Chunk control = Nth(blend, "fcTL", 3);
    Patch(outside, control, 15, 200);  // frame 4's x offset: beyond the screen
    cases.push_back({"frame outside the screen", outside, 3});
  }
  {
    std::string still = blend;
    Patch(still, Nth(blend, "acTL", 0), 3, 1);  // one frame: a still
    cases.push_back({"one frame", still, 0});
  }
  cases.push_back({"not a PNG", "GIF89a and then some", 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    SilentReport report;
    auto animation = Open(c.File, report);
    if (c.Frames == 0) {
      EXPECT_FALSE(animation);
      continue;
    }
    ASSERT_TRUE(animation);
    ASSERT_EQ(animation->FrameCount(), c.Frames);
    for (int i = 0; i < c.Frames; ++i) ASSERT_TRUE(animation->Next(report)) << "frame " << i + 1;
  }
}

// A frame whose compressed data is corrupt is found when it is drawn: Next fails and
// says why, after the frames before it drew.
TEST(PngAnimation, ACorruptFrameFailsWithTheReadersText) {
  std::string file = Bytes("dispose_blend.png");
  const Chunk third = Nth(file, "fdAT", 1);
  for (std::uint32_t k = 6; k < third.Length; ++k) Patch(file, third, k, 0xFF);
  codectest::RecordingReport report;
  auto animation = Open(file, report);
  ASSERT_TRUE(animation);
  ASSERT_TRUE(animation->Next(report));
  ASSERT_TRUE(animation->Next(report));
  EXPECT_FALSE(animation->Next(report));
  EXPECT_EQ(report.Events.back(), "error: Corrupt data in PNG file");
}

}  // namespace
