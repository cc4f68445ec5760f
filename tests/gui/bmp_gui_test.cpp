// A color-mapped bitmap named on the command line, in a real window: painted through
// the image's palette, the client area holds the reference picture's pixels exactly.
#include <gtest/gtest.h>

#include <filesystem>

#include "gui/harness.h"

namespace {

TEST(BmpGui, CommandLinePaletteBmpIsShownPixelForPixel) {
  const std::filesystem::path path = std::filesystem::absolute("../shared/corpus/bmpsuite/g/pal8.bmp");
  const std::filesystem::path reference = std::filesystem::absolute("../shared/corpus/bmpsuite/reference/pal8.png");
  if (!std::filesystem::exists(path) || !std::filesystem::exists(reference))
    GTEST_SKIP() << "corpus file missing: " << path;
  const QImage expected = QImage(QString::fromStdString(reference.string())).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(expected.isNull());

  gui::Harness h;
  ASSERT_TRUE(h.ServerRunning());
  ASSERT_TRUE(h.StartProgram({path.string()}));
  const gui::WindowId main = h.WaitForWindow("Paxim 1.5 - pal8.bmp: 127x64x252");
  ASSERT_NE(main, 0u) << h.ProgramOutput();

  QImage shown;
  EXPECT_TRUE(h.WaitForClientPicture(main, expected, &shown)) << "client " << shown.width() << "x" << shown.height();
  ASSERT_TRUE(h.Close(main));
  EXPECT_EQ(h.WaitForExit(), 0);
}

}  // namespace
