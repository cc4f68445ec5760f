// Drop handles: the count, each path cut to the buffer, and handles that are bad.
#include "platform/win/dropfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win/internal.h"

namespace {

// Creates drop handles from lists of paths and reads them back through DragQueryFile and
// DragQueryFileString. One query call serves three purposes, chosen by its arguments: a special
// index asks for the file count, a null buffer asks for a path's length, and a real buffer
// receives the path. A handle is usable from CreateDropHandle until DragFinish or ResetDrops, and
// the fixture resets the drops around each test so that none outlive it.
class DropFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { win::ResetDrops(); }
  void TearDown() override { win::ResetDrops(); }
  const std::vector<std::string> Paths{"/pictures/first.jpg", "/a/much/longer/path/to/a picture.gif", "/x"};
};

TEST_F(DropFilesTest, CountAndPaths) {
  HDROP drop = CreateDropHandle(Paths);
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 3u);
  EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0), 3u);
  for (UINT i = 0; i < Paths.size(); ++i) {
    char buffer[256];
    // The length leaves out the terminating zero, so a caller needs one byte more than this to
    // receive the whole path.
    EXPECT_EQ(DragQueryFile(drop, i, nullptr, 0), Paths[i].size());
    EXPECT_EQ(DragQueryFile(drop, i, buffer, sizeof buffer), Paths[i].size());
    EXPECT_EQ(std::string(buffer), Paths[i]);
    EXPECT_EQ(DragQueryFileString(drop, i), Paths[i]);
  }
  // Valid indices are 0 to 2 for the three paths, so 3 is the first one out of range.
  EXPECT_EQ(DragQueryFile(drop, 3, nullptr, 0), 0u);
  EXPECT_EQ(DragQueryFileString(drop, 3), "");
  DragFinish(drop);
}

TEST_F(DropFilesTest, PathsAreCutToTheBuffer) {
  HDROP drop = CreateDropHandle({"/pictures/first.jpg"});  // 19 characters
  struct Case {
    UINT size;
    const char* expected;
  } cases[] = {{1, ""},
               {2, "/"},
               {10, "/pictures"},
               {19, "/pictures/first.jp"},
               {20, "/pictures/first.jpg"},
               {80, "/pictures/first.jpg"}};
  for (const Case& c : cases) {
    char buffer[100];
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    // The result is the number of characters copied, not the full length: a size of 10 leaves room
    // for 9 characters and the terminator, giving 9.
    EXPECT_EQ(DragQueryFile(drop, 0, buffer, c.size), std::string(c.expected).size()) << c.size;
    EXPECT_STREQ(buffer, c.expected);
    // The largest size is 80 and the buffer has 100 bytes, so this index stays inside the array.
    EXPECT_EQ(buffer[c.size], 'x') << "wrote past the buffer of " << c.size;
  }
  char untouched = 'x';
  // A real buffer of size 0 gives 0 and is not written, unlike a null buffer, which asks for the
  // length.
  EXPECT_EQ(DragQueryFile(drop, 0, &untouched, 0), 0u);
  EXPECT_EQ(untouched, 'x');
  DragFinish(drop);
}

TEST_F(DropFilesTest, TheHandleTravelsInTheMessage) {
  HDROP a = CreateDropHandle(Paths);
  HDROP b = CreateDropHandle({"/only"});
  EXPECT_NE(a, b);
  EXPECT_NE(DropToWParam(a), 0u);
  EXPECT_EQ(WParamToDrop(DropToWParam(a)), a);
  EXPECT_EQ(DragQueryFile(WParamToDrop(DropToWParam(b)), 0xFFFF, nullptr, 0), 1u);
  DragFinish(a);
  DragFinish(b);
}

TEST_F(DropFilesTest, BadAndFinishedHandlesGiveNothing) {
  HDROP finished = CreateDropHandle(Paths);
  DragFinish(finished);
  HDROP beforeReset = CreateDropHandle(Paths);
  win::ResetDrops();
  HDROP live = CreateDropHandle({"/new"});
  for (HDROP bad : {HDROP{}, finished, beforeReset, reinterpret_cast<HDROP>(std::uintptr_t{0x4242})}) {
    // A handle value may be used again after the reset; such a handle is live, and finishing it
    // here would break the last check.
    if (bad == live) continue;
    char buffer[16] = "keep";
    EXPECT_EQ(DragQueryFile(bad, 0xFFFF, nullptr, 0), 0u);
    EXPECT_EQ(DragQueryFile(bad, 0, buffer, sizeof buffer), 0u);
    EXPECT_EQ(DragQueryFile(bad, 0, nullptr, 0), 0u);
    EXPECT_EQ(DragQueryFileString(bad, 0), "");
    DragFinish(bad);  // harmless
  }
  // Finishing the bad handles must not have released the live drop.
  EXPECT_EQ(DragQueryFileString(live, 0), "/new");
}

TEST_F(DropFilesTest, AnEmptyDropHasNoFiles) {
  HDROP drop = CreateDropHandle({});
  EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 0u);
  EXPECT_EQ(DragQueryFile(drop, 0, nullptr, 0), 0u);
  DragFinish(drop);
}

}  // namespace
