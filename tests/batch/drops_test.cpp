// Which drops the window takes: never inside a running load, save or batch, never
// while a modal dialog is up; and dropped names arrive whole.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/longops.h"
#include "batch/batch_support.h"
#include "platform/win/input.h"

namespace {

using batchtest::BatchTest;

class DropsTest : public BatchTest {
 protected:
  // The message a file manager's drop leaves in the queue; the handle, to look at later.
  HDROP PostDrop(const std::vector<std::string>& paths) {
    HDROP drop = CreateDropHandle(paths);
    PostMessage(Hwnd(), WM_DROPFILES, DropToWParam(drop), 0);
    return drop;
  }
  static bool Released(HDROP drop) { return DragQueryFile(drop, 0xFFFF, nullptr, 0) == 0; }
};

TEST_F(DropsTest, ADropDuringALoadIsReleasedAndIgnored) {
  const std::string big = MakeFile("big.jpg", 200, 160, 1);
  const std::string other = MakeFile("other.bmp", 10, 10, 2);
  HDROP late = nullptr;
  When([this] { return Window().Operation.Code() == OpReadJpeg; }, [&] { late = PostDrop({other}); });
  EXPECT_EQ(Window().OpenNamedFile(big.c_str()), 1);
  RunUntilIdle();
  ASSERT_NE(late, nullptr);
  EXPECT_TRUE(Released(late));
  EXPECT_EQ(Window().File.Title, "big.jpg");
  EXPECT_EQ(Window().Width, 200);
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(DropsTest, ADropDuringABatchIsReleasedAndIgnored) {
  const std::string a = MakeFile("a.bmp", 20, 10, 1);
  const std::string b = MakeFile("b.bmp", 30, 10, 2);
  const std::string other = MakeFile("other.bmp", 10, 10, 3);
  Window().DropMode = 0;
  HDROP late = nullptr;
  When([this] { return Window().Batch.WaitingForNext; }, [&] { late = PostDrop({other}); });
  Drop({a, b});
  ASSERT_NE(late, nullptr);
  EXPECT_TRUE(Released(late));
  EXPECT_EQ(Window().File.Title, "b.bmp");
  EXPECT_EQ(Window().Batch.Running, 0);
  EXPECT_TRUE(AcceptsDroppedFiles(Hwnd()));
}

TEST_F(DropsTest, ADropWhileAModalDialogIsUpIsReleasedAndIgnored) {
  const std::string a = MakeFile("a.bmp", 20, 10);
  HDROP late = nullptr;
  Headless().OnDialog("TSlideShowOptions", [&](HWND dialog) {
    late = PostDrop({a});
    // The dialog's own loop dispatches the drop to the disabled main window.
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    win::input::ClickButton(GetDlgItem(dialog, IDCANCEL));
  });
  Command(CM_SLIDESHOWOPTIONS);
  ASSERT_NE(late, nullptr);
  EXPECT_TRUE(Released(late));
  EXPECT_EQ(Window().ImageLoaded, 0);
  EXPECT_TRUE(BoxTexts().empty());
  // Once the dialog is gone, drops are taken again.
  Drop({a});
  EXPECT_EQ(Window().File.Title, "a.bmp");
}

TEST_F(DropsTest, LongNamesWithSpacesAndNonAsciiCharactersArriveWhole) {
  const std::string dir = "a folder with a rather long name, longer than eighty characters by itself ÄÖÜ";
  ASSERT_EQ(std::system(("mkdir -p '" + TempPath(dir) + "'").c_str()), 0);
  const std::string name = dir + "/Übersicht der Fotos – Sommer.bmp";
  const std::string path = MakeFile(name, 20, 10);
  ASSERT_GT(path.size(), 80u);
  Window().DropMode = 0;
  Drop({path});
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(Window().File.Title, "Übersicht der Fotos – Sommer.bmp");
  EXPECT_EQ(Window().File.Path, path);
  Window().DropMode = 1;
  Drop({path});
  EXPECT_TRUE(FileExists(TempPath(dir + "/Übersicht der Fotos – Sommer.jpg")));
}

// While a file is read or written the window says it takes no drop, so that the
// drag source is told the drop was refused; afterwards drops are taken again.
TEST_F(DropsTest, TheWindowRefusesDropsWhileAFileIsReadOrWritten) {
  const std::string big = MakeFile("big.jpg", 200, 160, 1);
  const std::string other = MakeFile("other.bmp", 10, 10, 2);
  for (int operation : {OpReadJpeg, OpWriteJpeg}) {
    SCOPED_TRACE(operation);
    int accepted = -1;
    When([&] { return Window().Operation.Code() == operation; },
         [&] {
           accepted = AcceptsDroppedFiles(Hwnd());
           win::input::DropFiles(Hwnd(), {other});  // as the backend does when it is dropped on
         });
    if (operation == OpReadJpeg)
      EXPECT_EQ(Window().OpenNamedFile(big.c_str()), 1);
    else
      Command(CM_FILESAVE);
    RunUntilIdle();
    EXPECT_EQ(accepted, FALSE);
    EXPECT_TRUE(AcceptsDroppedFiles(Hwnd()));
    EXPECT_EQ(Window().File.Title, "big.jpg");
    EXPECT_TRUE(BoxTexts().empty());
  }
}

// A name that is not UTF-8 arrives as its bytes and opens.
TEST_F(DropsTest, ANameThatIsNotUtf8Opens) {
  const std::string path = MakeFile("bad\xFF\xFE.bmp", 20, 10);
  Window().DropMode = 0;
  Drop({path});
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(Window().File.Path, path);
  EXPECT_EQ(Window().Width, 20);
}

}  // namespace
