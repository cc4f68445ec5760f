// The installed program, started as its desktop entry starts it: the window shows
// the file it was given, carries the installed icon, and names the application
// the way task bars match it to the entry.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "gui/harness.h"

namespace {

const std::string Prefix = PAXIM_INSTALL_PREFIX;

// The value of a key of the installed desktop entry; empty when missing.
std::string DesktopKey(const std::string& key) {
  std::ifstream in(Prefix + "/share/applications/paxim.desktop");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return {};
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The numbers of a 32-bit property as xprop prints them: "NAME = 1, 2, 3".
std::vector<unsigned long> Cardinals(const std::string& text) {
  std::vector<unsigned long> values;
  const auto equals = text.find('=');
  if (equals == std::string::npos) return values;
  std::istringstream in(text.substr(equals + 1));
  for (std::string item; std::getline(in, item, ',');) {
    try {
      values.push_back(std::stoul(item));
    } catch (const std::exception&) {
      return {};
    }
  }
  return values;
}

// The icon of the given size among those of _NET_WM_ICON (width, height, then
// width x height ARGB pixels, for each icon); null when there is none.
QImage IconOfSize(const std::vector<unsigned long>& data, int size) {
  for (std::size_t at = 0; at + 2 <= data.size();) {
    const unsigned long w = data[at], h = data[at + 1];
    if (w == 0 || h == 0 || w * h > data.size() - at - 2) break;
    if (w == static_cast<unsigned long>(size) && h == static_cast<unsigned long>(size)) {
      QImage image(size, size, QImage::Format_ARGB32);
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
          image.setPixel(x, y, static_cast<QRgb>(data[at + 2 + static_cast<std::size_t>(y) * w + x]));
      return image;
    }
    at += 2 + w * h;
  }
  return QImage();
}

TEST(InstalledProgram, DesktopEntryOpensItsFileInAWindowWithTheInstalledIcon) {
  const std::filesystem::path source = std::filesystem::absolute("../shared/corpus/bmpsuite/g/rgb24.bmp");
  if (!std::filesystem::exists(source)) GTEST_SKIP() << "corpus file missing: " << source;

  // Exec=paxim %f: the program found in the prefix's bin/, %f one whole path.
  const std::vector<std::string> exec = Words(DesktopKey("Exec"));
  ASSERT_EQ(exec, (std::vector<std::string>{"paxim", "%f"}));
  ASSERT_EQ(std::filesystem::path(PAXIM_PROGRAM_PATH), std::filesystem::path(Prefix) / "bin" / exec[0]);

  gui::Harness h;
  ASSERT_TRUE(h.ServerRunning());
  // A file manager passes a name with blanks as one argument.
  const std::filesystem::path picture = std::filesystem::path(h.TempDir()) / "My Pictures" / "sea side.bmp";
  std::filesystem::create_directories(picture.parent_path());
  std::filesystem::copy_file(source, picture);
  ASSERT_TRUE(h.StartProgram({picture.string()}));
  const gui::WindowId main = h.WaitForWindow("Paxim 1.5 - sea side.bmp: 127x64x16.7 Million");
  ASSERT_NE(main, 0u) << h.ProgramOutput();
  const QImage expected = QImage(QString::fromStdString(source.string())).convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(h.WaitForClientPicture(main, expected));

  // The window's icon is the installed 32 x 32 icon, pixel for pixel.
  const std::string id = std::to_string(main);
  const QImage icon = IconOfSize(Cardinals(h.RunTool({XPROP_PROGRAM, "-id", id, "-notype", "-f", "_NET_WM_ICON", "32c",
                                                      " = $0+\n", "_NET_WM_ICON"})),
                                 32);
  ASSERT_FALSE(icon.isNull()) << "no 32 x 32 _NET_WM_ICON";
  const QImage installed(QString::fromStdString(Prefix + "/share/icons/hicolor/32x32/apps/paxim.png"));
  EXPECT_TRUE(gui::SamePixels(icon, installed));

  // WM_CLASS names the program as the entry's StartupWMClass does.
  const std::string wmClass = DesktopKey("StartupWMClass");
  ASSERT_FALSE(wmClass.empty());
  EXPECT_EQ(h.RunTool({XPROP_PROGRAM, "-id", id, "-notype", "WM_CLASS"}),
            "WM_CLASS = \"paxim\", \"" + wmClass + "\"\n");

  ASSERT_TRUE(h.Close(main));
  EXPECT_EQ(h.WaitForExit(), 0);
}

}  // namespace
