// Under a window manager (openbox), a dialog and a message box are dialogs of the
// main window: transient for it, of the dialog type, of a fixed size (so neither
// resizable nor maximizable), and placed over it. Openbox keeps a minimize button on
// every dialog whatever its hints say; the checks are of what the window manager
// grants, as it announces it (_NET_WM_ALLOWED_ACTIONS).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "gui/harness.h"
#include "gui/picture.h"

namespace {

using gui::Geometry;
using gui::WindowId;

struct DialogCase {
  const char* name;
  const char* file;   // the picture the program starts on
  const char* owner;  // the main window's title while the dialog is up
  const char* title;  // the dialog's
  bool openFromMenu;  // Help > About; otherwise the dialog comes by itself
  bool centered;      // a message box: centered over the owner; a template dialog:
                      // where its template puts it, from the owner's client area
};

class DialogWindowGui : public ::testing::TestWithParam<DialogCase> {};

std::string Property(gui::Harness& h, WindowId w, const char* name) {
  return h.RunTool({"xprop", "-id", std::to_string(w), name});
}

TEST_P(DialogWindowGui, IsAFixedSizeDialogOfTheMainWindowPlacedOverIt) {
  const DialogCase& c = GetParam();
  gui::Harness h(gui::Desktop::WindowManager);
  ASSERT_TRUE(h.ServerRunning());
  gui::WritePicture(h.TempDir() + "/" + c.file, 64, 48);
  // A file of no format: whatever its name, the error box says so.
  if (std::string(c.file) == "notapicture.jpg") std::ofstream(h.TempDir() + "/" + c.file) << "not a picture";
  ASSERT_TRUE(h.StartProgram({h.TempDir() + "/" + c.file}));
  const WindowId main = h.WaitForWindow(c.owner);
  ASSERT_NE(main, 0u) << h.ProgramOutput();
  if (c.openFromMenu) {
    h.Focus(main);
    h.Key("alt+h");
    ASSERT_TRUE(gui::WaitFor([&] { return h.VisibleWindows().size() > 1; }));
    h.Key("a");
  }
  const WindowId dialog = h.WaitForWindow(c.title);
  ASSERT_NE(dialog, 0u);
  // Once the window manager has framed it.
  std::string actions;
  ASSERT_TRUE(gui::WaitFor([&] {
    actions = Property(h, dialog, "_NET_WM_ALLOWED_ACTIONS");
    return actions.find("_NET_WM_ACTION_CLOSE") != std::string::npos;
  }));
  EXPECT_NE(actions.find("_NET_WM_ACTION_MOVE"), std::string::npos) << actions;
  EXPECT_EQ(actions.find("_NET_WM_ACTION_MAXIMIZE"), std::string::npos) << actions;
  EXPECT_EQ(actions.find("_NET_WM_ACTION_RESIZE"), std::string::npos) << actions;
  EXPECT_NE(Property(h, dialog, "_NET_WM_WINDOW_TYPE").find("= _NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos);
  char owner[32];
  std::snprintf(owner, sizeof owner, "window id # 0x%lx", main);
  EXPECT_NE(Property(h, dialog, "WM_TRANSIENT_FOR").find(owner), std::string::npos);
  // Over its owner: its middle (or top-left corner) lies inside the main window.
  Geometry d, m;
  EXPECT_TRUE(gui::WaitFor([&] {
    d = h.FrameGeometry(dialog);
    m = h.FrameGeometry(main);
    const int x = c.centered ? d.x + d.width / 2 : d.x, y = c.centered ? d.y + d.height / 2 : d.y;
    return x >= m.x && x < m.x + m.width && y >= m.y && y < m.y + m.height;
  })) << "dialog at "
      << d.x << "," << d.y << " " << d.width << "x" << d.height << ", owner at " << m.x << "," << m.y << " " << m.width
      << "x" << m.height;
  h.Focus(dialog);
  h.Key("Return");
  ASSERT_TRUE(h.WaitForWindowGone(c.title));
  const WindowId after = h.WaitForWindow(c.openFromMenu ? c.owner : "Paxim 1.5");
  ASSERT_NE(after, 0u);
  ASSERT_TRUE(h.Close(after));
  EXPECT_EQ(h.WaitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogWindowGui,
                         ::testing::Values(DialogCase{"About", "fine.bmp", "Paxim 1.5 - fine.bmp: 64x48x16.7 Million",
                                                      "About Paxim", true, false},
                                           // A file named as a JPEG that is no picture: the error box.
                                           DialogCase{"ErrorBox", "notapicture.jpg", "Paxim 1.5", "Paxim 1.5 Error",
                                                      false, true}),
                         [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

}  // namespace
