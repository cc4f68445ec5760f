// On a display of 256 colors or fewer ($PAXIM_DISPLAY_BITS=8) with "8-bit Bitmap"
// turned off in the settings, the program starts with its warning box, a real
// message box that Enter answers.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>

#include "gui/harness.h"

namespace {

TEST(LowColorGui, WarningBoxAtStartIsAnsweredWithEnter) {
  gui::Harness h;
  ASSERT_TRUE(h.ServerRunning());
  const std::map<std::string, std::string> lowColor = {{"PAXIM_DISPLAY_BITS", "8"}};
  // A first run writes the settings file; then the option is turned off in it.
  ASSERT_TRUE(h.StartProgram({}, lowColor));
  gui::WindowId main = h.WaitForWindow("Paxim 1.5");
  ASSERT_NE(main, 0u) << h.ProgramOutput();
  ASSERT_TRUE(h.Close(main));
  ASSERT_EQ(h.WaitForExit(), 0);
  const std::string ini = h.WinDir() + "/paxim.ini";
  std::string text;
  {
    std::ifstream in(ini);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_NE(text.find("Read8Bit=1"), std::string::npos) << text;
  text = std::regex_replace(text, std::regex("Read8Bit=1"), "Read8Bit=0");
  std::ofstream(ini) << text;

  ASSERT_TRUE(h.StartProgram({}, lowColor));
  const gui::WindowId box = h.WaitForWindow("Paxim 1.5 Warning");
  ASSERT_NE(box, 0u) << h.ProgramOutput();
  const gui::Geometry g = h.WindowGeometry(box);
  EXPECT_GT(g.width, 100);
  EXPECT_GT(g.height, 40);
  h.Focus(box);
  h.Key("Return");
  EXPECT_TRUE(h.WaitForWindowGone("Paxim 1.5 Warning"));
  // The box comes while the window is being set up; the window shows after it.
  main = h.WaitForWindow("Paxim 1.5");
  ASSERT_NE(main, 0u);
  EXPECT_TRUE(h.ProgramRunning());
  ASSERT_TRUE(h.Close(main));
  EXPECT_EQ(h.WaitForExit(), 0);
}

}  // namespace
