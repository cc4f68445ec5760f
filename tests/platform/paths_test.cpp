// The path helpers and the reading of a file dialog's filter list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/win/filedialogs.h"
#include "platform/win/paths.h"

namespace {

std::string WorkingDir() {
  char* dir = getcwd(nullptr, 0);
  std::string out = dir ? dir : "";
  std::free(dir);
  return out;
}

TEST(Paths, AbsolutePathKeepsDotDotAndDropsDotsAndDoubledSlashes) {
  const std::string cwd = WorkingDir();
  struct Case {
    std::string given, expected;
  };
  const Case cases[] = {
      {"/a/b.bmp", "/a/b.bmp"},
      {"/a//./b.bmp", "/a/b.bmp"},
      {"/a/../b.bmp", "/a/../b.bmp"},  // through a link, a/.. need not be /
      {"b.bmp", cwd + "/b.bmp"},
      {"./x/../b.bmp", cwd + "/x/../b.bmp"},
      {"/a/dir/", "/a/dir/"},
      {"/", "/"},
      {"", ""},  // no name is no file, not the working directory
  };
  for (const Case& c : cases) EXPECT_EQ(AbsolutePath(c.given), c.expected) << c.given;
}

TEST(Paths, FolderNameAndExtension) {
  struct Case {
    std::string path, folder, name, extension;
  };
  const Case cases[] = {
      {"/pics/a.BMP", "/pics", "a.BMP", "BMP"},
      {"/a.gif", "/", "a.gif", "gif"},
      {"a.tar.gz", ".", "a.tar.gz", "gz"},
      {"", ".", "", ""},
      {"/pics/.hidden", "/pics", ".hidden", ""},
      {"/pics/noext", "/pics", "noext", ""},
      {"/pi.cs/noext", "/pi.cs", "noext", ""},
      {"/pics/dir/", "/pics/dir", "", ""},
      {"/pics/../x.jpg", "/pics/..", "x.jpg", "jpg"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(NameOf(c.path), c.name) << c.path;
    EXPECT_EQ(ExtensionOf(c.path), c.extension) << c.path;
  }
}

TEST(Paths, WithoutExtensionAndSiblingPath) {
  struct Case {
    std::string path, without, sibling;  // sibling: SiblingPath(path, "N.HLP")
  };
  const Case cases[] = {
      {"/pics/a.BMP", "/pics/a", "/pics/N.HLP"},
      {"/a.gif", "/a", "/N.HLP"},
      {"a.tar.gz", "a.tar", "N.HLP"},
      {"a.", "a", "N.HLP"},  // an empty extension: the dot goes
      {"", "", "N.HLP"},
      {"/pics/.hidden", "/pics/.hidden", "/pics/N.HLP"},
      {".hidden", ".hidden", "N.HLP"},
      {"/pics/noext", "/pics/noext", "/pics/N.HLP"},
      {"/pi.cs/noext", "/pi.cs/noext", "/pi.cs/N.HLP"},
      {"/pics/dir/", "/pics/dir/", "/pics/dir/N.HLP"},
      {"pics//a.jpg", "pics//a", "pics//N.HLP"},  // the folder as the path writes it
      {"./a.jpg", "./a", "./N.HLP"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithoutExtension(c.path), c.without) << c.path;
    EXPECT_EQ(SiblingPath(c.path, "N.HLP"), c.sibling) << c.path;
    // The name with its extension back is the name.
    const std::string extension = ExtensionOf(c.path);
    if (!extension.empty()) {
      EXPECT_EQ(WithoutExtension(c.path) + "." + extension, c.path) << c.path;
    }
  }
}

TEST(FilterList, PairsUpToTheEmptyStringAndNoFurther) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(ParseFilterList("A\0*.a\0B\0*.b;*.c\0"), (Pairs{{"A", "*.a"}, {"B", "*.b;*.c"}}));
  EXPECT_EQ(ParseFilterList(""), Pairs{});
  EXPECT_EQ(ParseFilterList(nullptr), Pairs{});
  // An odd number of strings: the last description has no pattern and is dropped,
  // and nothing after the list's end is read (the array ends right there).
  static const char odd[] = {'A', 0, '*', '.', 'a', 0, 'B', 0, 0};
  EXPECT_EQ(ParseFilterList(odd), (Pairs{{"A", "*.a"}}));
}

}  // namespace
