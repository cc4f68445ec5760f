// The Resize dialog from the keyboard in a real window: Tab into an edit selects its
// text, so what is typed replaces the number the program put there.
#include <gtest/gtest.h>

#include <string>

#include "gui/harness.h"
#include "gui/picture.h"

namespace {

TEST(ResizeGui, TabSelectsTheNextEditsTextSoTypingReplacesIt) {
  gui::Harness h(gui::Desktop::WindowManager);
  ASSERT_TRUE(h.ServerRunning());
  const std::string path = h.TempDir() + "/square.bmp";
  gui::WritePicture(path, 100, 100);
  ASSERT_TRUE(h.StartProgram({path}));
  const gui::WindowId main = h.WaitForWindow("Paxim 1.5 - square.bmp: 100x100x16.7 Million");
  ASSERT_NE(main, 0u) << h.ProgramOutput();
  h.Focus(main);
  h.Key("alt+e");
  h.Key("s");
  const gui::WindowId dialog = h.WaitForWindow("Resize");
  ASSERT_NE(dialog, 0u) << h.ProgramOutput();
  h.Focus(dialog);
  // The new columns' edit has the focus: its text replaced by 987; Tab goes to the
  // rows, which the program sets to 987 too; 55 typed there replaces that.
  h.Key("ctrl+a");
  h.Type("987");
  h.Key("Tab");
  h.Type("55");
  h.Key("Return");
  EXPECT_TRUE(h.WaitForWindowGone("Resize"));
  EXPECT_TRUE(h.WaitForTitle(main, "Paxim 1.5 - square.bmp*: 55x55x16.7 Million")) << h.WindowTitle(main);
}

}  // namespace
