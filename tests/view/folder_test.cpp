// The folder's pictures: natural order without regard to case, the readable
// extensions only, and the steps from a picture, wrapping at the ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/view/folder.h"

namespace {

TEST(FolderOrder, NumbersCompareByValueAndLettersWithoutCase) {
  // std::sort keeps no order among equals, so the fixed places of IMG2.jpg and img02.jpg, both
  // number 2, rely on NaturalLess breaking that tie itself.
  std::vector<std::string> names = {"img10.jpg", "IMG2.jpg", "img1.JPG", "a.png", "B.png", "img02.jpg", "img2b.jpg"};
  std::sort(names.begin(), names.end(), NaturalLess);
  EXPECT_EQ(names, (std::vector<std::string>{"a.png", "B.png", "img1.JPG", "IMG2.jpg", "img02.jpg", "img2b.jpg",
                                             "img10.jpg"}));
}

TEST(FolderOrder, StepsWrapAroundAndGoOnFromANameThatIsNotListed) {
  const std::vector<std::string> names = {"a1.png", "a2.png", "a10.png"};
  using V = std::vector<std::string>;
  // The result holds the other pictures in the order to try them, without the current one: from a2
  // forward come a10, then a1 round the end.
  EXPECT_EQ(FolderSteps("/f", names, "/f/a2.png", 1), (V{"/f/a10.png", "/f/a1.png"}));
  EXPECT_EQ(FolderSteps("/f", names, "/f/a10.png", 1), (V{"/f/a1.png", "/f/a2.png"}));
  EXPECT_EQ(FolderSteps("/f", names, "/f/a1.png", -1), (V{"/f/a10.png", "/f/a2.png"}));
  // A picture that has gone (or was never listed) keeps its place in the order.
  EXPECT_EQ(FolderSteps("/f", names, "/f/a5.png", 1), (V{"/f/a10.png", "/f/a1.png", "/f/a2.png"}));
  // By value 5 lies between 2 and 10, so going back starts at a2 and reaches a10 last.
  EXPECT_EQ(FolderSteps("/f", names, "/f/a5.png", -1), (V{"/f/a2.png", "/f/a1.png", "/f/a10.png"}));
  EXPECT_EQ(FolderSteps("/f", names, "", 1).front(), "/f/a1.png");
  // A lone picture has no neighbour, so the list is empty rather than leading back to itself.
  EXPECT_TRUE(FolderSteps("/f", {"a1.png"}, "/f/a1.png", 1).empty());
}

TEST(FolderListing, OnlyFilesTheProgramReadsAreListedByTheirExtensionInAnyCase) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const std::string dir = testing::TempDir() + "/paxim-folder-listing-" + std::to_string(getpid());
  std::filesystem::remove_all(dir);
  // A directory with a picture's extension, which the listing must leave out.
  std::filesystem::create_directories(dir + "/sub.jpg");
  for (const char* name : {"b.JPG", "a.Png", "c.txt", "noext", "d.tga", "e.jpeg", "f.bmp", ".hidden"})
    std::ofstream(dir + "/" + name) << "x";
  EXPECT_EQ(FolderPictures(dir), (std::vector<std::string>{"a.Png", "b.JPG", "d.tga", "e.jpeg", "f.bmp"}));
  EXPECT_TRUE(IsFolder(dir));
  EXPECT_FALSE(IsFolder(dir + "/b.JPG"));
  std::filesystem::remove_all(dir);
}

}  // namespace
