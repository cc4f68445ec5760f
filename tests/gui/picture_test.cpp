// A picture named on the command line, in a real window: the client area holds the
// file's pixels exactly, one image pixel per screen pixel, also when the environment
// asks Qt to scale the interface.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "gui/harness.h"

namespace {

void ExpectShownPixelForPixel(const std::map<std::string, std::string>& env) {
  const std::filesystem::path path = std::filesystem::absolute("../shared/corpus/bmpsuite/g/rgb24.bmp");
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "corpus file missing: " << path;
  const QImage expected = QImage(QString::fromStdString(path.string())).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(expected.isNull());

  gui::Harness h;
  ASSERT_TRUE(h.ServerRunning());
  ASSERT_TRUE(h.StartProgram({path.string()}, env));
  // The caption names the file once it is loaded.
  const gui::WindowId main = h.WaitForWindow("Paxim 1.5 - rgb24.bmp: 127x64x16.7 Million");
  ASSERT_NE(main, 0u) << h.ProgramOutput();

  QImage shown;
  EXPECT_TRUE(h.WaitForClientPicture(main, expected, &shown)) << "client " << shown.width() << "x" << shown.height();
  ASSERT_TRUE(h.Close(main));
  EXPECT_EQ(h.WaitForExit(), 0);
}

TEST(PictureGui, CommandLineBmpIsShownPixelForPixel) { ExpectShownPixelForPixel({}); }

TEST(PictureGui, InterfaceScalingAsksChangeNoPixel) {
  ExpectShownPixelForPixel({{"QT_SCALE_FACTOR", "2"}, {"QT_SCREEN_SCALE_FACTORS", "2"}});
}

}  // namespace
