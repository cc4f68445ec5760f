// The batch tests' fixture: picture files made with the program's own writers, drops
// on the window, and a record of what the window showed at every intake of events.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/fixture.h"

namespace batchtest {

// What the window looked like at one intake of events (one pump of the queue).
struct Sample {
  std::int64_t now;
  int operation;
  bool waiting;       // Batch.WaitingForNext
  std::string title;  // File.Title
  std::string menu;   // the first item of the menu bar
  int menuItems;
};

// The source picture a file is made from: 24-bit B, G, R, or 8-bit indexes into
// colors, top row first.
struct TestPicture {
  LONG width = 0;
  LONG height = 0;
  int bits = 24;
  std::vector<BYTE> pixels;
  std::vector<RGBQUAD> colors;
};

// A 24-bit pattern that differs from pixel to pixel and from seed to seed.
TestPicture Pattern24(LONG width, LONG height, int seed = 0);
// An 8-bit pattern over 64 distinct colors.
TestPicture Pattern8(LONG width, LONG height, int seed = 0);

class BatchTest : public ProgramTest {
 protected:
  void SetUp() override;

  // Writes the picture to the test's directory with the writer its extension names
  // and returns the full path; the window is left without an image.
  std::string MakeFile(const std::string& name, const TestPicture& picture);
  std::string MakeFile(const std::string& name, LONG width = 40, LONG height = 30, int seed = 0);

  // Drops the files on the window (as a file manager would) and runs until idle,
  // that is until the batch has ended.
  void Drop(const std::vector<std::string>& paths);

  // A click of the left or right button in the client area.
  void LeftClick();
  void RightClick();
  // The one-item menu's cancel command, answered Yes.
  void ChooseCancel();

  // Runs the action at the first intake at which the condition holds.
  void When(std::function<bool()> condition, std::function<void()> action);

  // Every intake so far, in order.
  const std::vector<Sample>& Samples() const { return Samples_; }
  // The times at which a hold began (Batch.WaitingForNext became set).
  std::vector<std::int64_t> HoldStarts() const;
  // Every menu-bar first item seen.
  bool MenuSeen(const std::string& item) const;
  // The texts of the message boxes shown so far.
  std::vector<std::string> BoxTexts();
  std::int64_t Now() { return Headless().NowMs(); }

 private:
  std::vector<Sample> Samples_;
};

}  // namespace batchtest
