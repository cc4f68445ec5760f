// A FIFO named on the command line is refused at once: the window comes up with the
// error box instead of waiting, before the toolkit starts, for a writer that never
// comes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "gui/harness.h"

namespace {

TEST(FifoGui, AFifoOnTheCommandLineGetsItsErrorBoxAndTheWindow) {
  gui::Harness h(gui::Desktop::Bare);
  ASSERT_TRUE(h.ServerRunning());
  const std::string fifo = h.TempDir() + "/x.jpg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_TRUE(h.StartProgram({fifo}));
  // The time the toolkit takes to start, and no wait beyond it.
  const gui::WindowId box = h.WaitForWindow("Paxim 1.5 Error", 10000);
  ASSERT_NE(box, 0u) << h.ProgramOutput();
  h.Focus(box);
  h.Key("Return");
  EXPECT_TRUE(h.WaitForWindowGone("Paxim 1.5 Error"));
  const gui::WindowId main = h.WaitForWindow("Paxim 1.5");
  ASSERT_NE(main, 0u);
  ASSERT_TRUE(h.Close(main));
  EXPECT_EQ(h.WaitForExit(), 0);
}

}  // namespace
