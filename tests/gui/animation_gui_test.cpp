// An animated GIF in a real window, with a window manager: it plays (the picture
// shown changes between captures taken more than a frame's delay apart), P pauses it
// (captures then stay the same) and "." steps to the next frame.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "gui/harness.h"

namespace {

// blink.gif: 64 x 48, a red frame then a blue one, 250 ms each, played forever.
QImage Plain(QRgb color) {
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

QImage ShownCorner(gui::Harness& h, gui::WindowId window) { return h.ClientImage(window).copy(0, 0, 64, 48); }

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(AnimationGui, AnimatedGifPlaysPausesAndSteps) {
  const std::filesystem::path path = std::filesystem::absolute("tests/gui/animation/blink.gif");
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  const QImage red = Plain(qRgb(200, 30, 30)), blue = Plain(qRgb(20, 40, 210));

  gui::Harness h(gui::Desktop::WindowManager);
  ASSERT_TRUE(h.ServerRunning());
  ASSERT_TRUE(h.StartProgram({path.string()}));
  const gui::WindowId main = h.WaitForWindow("Paxim 1.5 - blink.gif: 64x48x16.7 Million frame 2/2");
  ASSERT_NE(main, 0u) << h.ProgramOutput();

  // Playing: both frames come round, again and again.
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(h.WaitForClientPicture(main, blue));
    EXPECT_TRUE(h.WaitForClientPicture(main, red));
  }
  // Two captures further apart than a frame's delay: with two frames of 250 ms, 375 ms
  // apart lands in the other frame's time whatever the phase.
  bool differed = false;
  for (int attempt = 0; attempt < 5 && !differed; ++attempt) {
    const QImage first = ShownCorner(h, main);
    Sleep(375);
    differed = !gui::SamePixels(first, ShownCorner(h, main));
  }
  EXPECT_TRUE(differed);

  // Paused: what is shown stays, over many frames' time.
  h.Focus(main);
  h.Key("p");
  Sleep(300);  // a tick already due may still land
  const QImage paused = ShownCorner(h, main);
  const std::string pausedTitle = h.WindowTitle(main);
  Sleep(800);
  EXPECT_TRUE(gui::SamePixels(paused, ShownCorner(h, main)));
  EXPECT_EQ(h.WindowTitle(main), pausedTitle);

  // "." shows the other frame, and it too stays.
  const bool wasRed = gui::SamePixels(paused, red);
  h.Key("period");
  EXPECT_TRUE(h.WaitForClientPicture(main, wasRed ? blue : red));
  const std::string stepped = wasRed ? "frame 2/2" : "frame 1/2";
  EXPECT_TRUE(h.WaitForTitle(main, "Paxim 1.5 - blink.gif: 64x48x16.7 Million " + stepped)) << h.WindowTitle(main);
  Sleep(600);
  EXPECT_TRUE(gui::SamePixels(wasRed ? blue : red, ShownCorner(h, main)));

  EXPECT_EQ(h.ProgramOutput(), "");
  ASSERT_TRUE(h.Close(main));
  EXPECT_EQ(h.WaitForExit(), 0);
}

}  // namespace
