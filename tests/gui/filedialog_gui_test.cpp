// Where the desktop's platform theme offers a file dialog of its own (here GTK's,
// QT_QPA_PLATFORMTHEME=gtk3), File > Open is that dialog: a modal dialog of the main
// window that opens the file typed into it with the reader of its filter, and
// that Escape leaves with nothing opened.
#include <gtest/gtest.h>

#include <QImage>
#include <QLibraryInfo>
#include <filesystem>
#include <string>

#include "gui/harness.h"
#include "gui/picture.h"

namespace {

using gui::WindowId;

bool HasGtkTheme() {
  const std::filesystem::path plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString();
  return std::filesystem::exists(plugins / "platformthemes" / "libqgtk3.so");
}

TEST(DesktopFileDialogGui, FileOpenUsesTheDesktopsDialog) {
  if (!HasGtkTheme()) GTEST_SKIP() << "Qt's GTK platform theme is not installed (qt6-gtk-platformtheme)";
  gui::Harness h(gui::Desktop::WindowManager);
  ASSERT_TRUE(h.ServerRunning());
  const std::string path = h.TempDir() + "/desk.jpg";
  ASSERT_TRUE(gui::WritePicture(h.TempDir() + "/desk.bmp", 120, 90).save(QString::fromStdString(path), "JPEG", 95));
  ASSERT_TRUE(h.StartProgram({}, {{"QT_QPA_PLATFORMTHEME", "gtk3"}}));
  const WindowId main = h.WaitForWindow("Paxim 1.5");
  ASSERT_NE(main, 0u) << h.ProgramOutput();

  auto openDialog = [&] {
    h.Focus(main);
    h.Key("alt+f");
    if (!gui::WaitFor([&] { return h.VisibleWindows().size() > 1; })) return WindowId{0};
    h.Key("o");
    return h.WaitForWindow("Open File");
  };
  // Escape: nothing is opened, and the window takes commands again.
  WindowId dialog = openDialog();
  ASSERT_NE(dialog, 0u) << h.ProgramOutput();
  EXPECT_NE(h.RunTool({"xprop", "-id", std::to_string(dialog), "WM_WINDOW_ROLE"}).find("GtkFileChooserDialog"),
            std::string::npos);
  char owner[32];
  std::snprintf(owner, sizeof owner, "window id # 0x%lx", main);
  EXPECT_NE(h.RunTool({"xprop", "-id", std::to_string(dialog), "WM_TRANSIENT_FOR"}).find(owner), std::string::npos);
  h.Focus(dialog);
  h.Key("Escape");
  ASSERT_TRUE(h.WaitForWindowGone("Open File"));
  EXPECT_EQ(h.WindowTitle(main), "Paxim 1.5");

  // A typed name, under the first filter (JPEG): read by the JPEG reader.
  dialog = openDialog();
  ASSERT_NE(dialog, 0u);
  h.Focus(dialog);
  h.Type(path);
  h.Key("Return");
  EXPECT_TRUE(h.WaitForTitle(main, "Paxim 1.5 - desk.jpg: 120x90x16.7 Million")) << h.WindowTitle(main);
  ASSERT_TRUE(h.Close(main));
  EXPECT_EQ(h.WaitForExit(), 0);
}

}  // namespace
