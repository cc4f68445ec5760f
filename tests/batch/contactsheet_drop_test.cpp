// Contact sheets from dropped files: sheets of 1, 5 and 9 files, an untitled image
// that Save asks a name for, failures listed once, cancelling, and full colors.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/longops.h"
#include "batch/batch_support.h"
#include "batch/contactsheet_reference.h"

namespace {

using namespace batchtest;

// A picture of one color.
TestPicture Plain(LONG width, LONG height, BYTE b, BYTE g, BYTE r) {
  TestPicture p{width, height, 24, {}, {}};
  for (LONG i = 0; i < width * height; ++i) p.pixels.insert(p.pixels.end(), {b, g, r});
  return p;
}

// Runs each drop with DropMode 2, which turns the dropped files into one contact sheet in the
// window, and compares that sheet pixel by pixel with the independently computed reference.
class ContactSheetDropTest : public BatchTest {
 protected:
  void SetUp() override {
    BatchTest::SetUp();
    Window().DropMode = 2;
  }
  // The image's pixels match the reference thumbnail of the picture at cell i.
  void ExpectThumbnailAt(std::size_t i, int columns, const TestPicture& p) {
    const ReferenceThumbnail r = ReferenceThumbnailOf(p);
    LONG left, top;
    ReferencePlace(i, columns, r.width, r.height, left, top);
    // Mismatches are counted and reported once, since a full thumbnail has 160 * 120 = 19200
    // pixels that could each fail.
    int wrong = 0;
    for (LONG y = 0; y < r.height; ++y)
      for (LONG x = 0; x < r.width; ++x) {
        const BYTE* px = &r.pixels[static_cast<std::size_t>((y * r.width + x) * 3)];
        const std::uint32_t want = (std::uint32_t{px[2]} << 16) | (std::uint32_t{px[1]} << 8) | px[0];
        if (ImageRgb(Window(), left + x, top + y) != want) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << "thumbnail " << i;
    // The pixels around it are the background.
    EXPECT_EQ(ImageRgb(Window(), left - 1, top), 0xC0C0C0u);
    // Cells lie 8 pixels apart and 8 from the sheet's edge, so even a thumbnail 160 wide has gray
    // on both sides and these reads stay inside the image.
    EXPECT_EQ(ImageRgb(Window(), left + r.width, top + r.height - 1), 0xC0C0C0u);
  }
};

TEST_F(ContactSheetDropTest, SheetsOfOneFiveAndNineFiles) {
  // A sheet is 8 + 168 * columns wide and 8 + 128 * rows high. Nine files in four columns need
  // three rows: 8 + 672 = 680 by 8 + 384 = 392.
  struct Case {
    std::size_t files;
    LONG width, height;
  } cases[] = {{1, 176, 136}, {5, 680, 264}, {9, 680, 392}};
  for (const Case& c : cases) {
    std::vector<std::string> paths;
    std::vector<TestPicture> pictures;
    for (std::size_t i = 0; i < c.files; ++i) {
      // Each file its own size and colors, in BMP and GIF files.
      const bool gif = i % 3 == 1;
      // The sizes reach each scaling case: file 0 is 300x50 and limited by its width (160x26),
      // file 8 is 140x290 and limited by its height (57x120), and file 1 is 97x113 and keeps its
      // size.
      pictures.push_back(
          gif ? Pattern8(60 + 37 * static_cast<LONG>(i), 90 + 23 * static_cast<LONG>(i), static_cast<int>(i))
              : Pattern24(300 - 20 * static_cast<LONG>(i), 50 + 30 * static_cast<LONG>(i), static_cast<int>(i)));
      // The file count in the name keeps the three rounds apart, as they share one directory.
      paths.push_back(
          MakeFile("f" + std::to_string(c.files) + "_" + std::to_string(i) + (gif ? ".gif" : ".bmp"), pictures.back()));
    }
    Drop(paths);
    SCOPED_TRACE(c.files);
    EXPECT_TRUE(BoxTexts().empty());
    ASSERT_EQ(Window().ImageLoaded, 1);
    EXPECT_EQ(Window().Width, c.width);
    EXPECT_EQ(Window().Height, c.height);
    EXPECT_EQ(Window().Is8Bit, 0);
    // Fewer than four files narrow the sheet to one column each; otherwise four columns are
    // expected.
    const int columns = c.files < 4 ? static_cast<int>(c.files) : 4;
    for (std::size_t i = 0; i < c.files; ++i) ExpectThumbnailAt(i, columns, pictures[i]);
    // The corners and the cells left empty in the last row are gray.
    EXPECT_EQ(ImageRgb(Window(), 0, 0), 0xC0C0C0u);
    EXPECT_EQ(ImageRgb(Window(), c.width - 1, c.height - 1), 0xC0C0C0u);
    // Without this, the next round's BoxTexts would still hold this round's messages.
    Headless().ClearLogs();
  }
}

TEST_F(ContactSheetDropTest, CellsAreFilledRowByRowFromTheTopLeft) {
  // Only blue is set, so the 0xRRGGBB value read back equals the shade itself. The shades differ,
  // so a picture in the wrong cell is noticed.
  const BYTE shades[] = {10, 40, 70, 100, 130};
  std::vector<std::string> paths;
  for (int i = 0; i < 5; ++i)
    paths.push_back(MakeFile("p" + std::to_string(i) + ".bmp", Plain(16, 12, shades[i], 0, 0)));
  // Five files in two columns take three rows, hence 8 + 2 * 168 = 344 by 8 + 3 * 128 = 392.
  Window().ContactColumns = 2;
  Drop(paths);
  ASSERT_EQ(Window().Width, 344);
  ASSERT_EQ(Window().Height, 392);
  for (int i = 0; i < 5; ++i) {
    // A 16x12 picture is not scaled, and centering adds (160 - 16) / 2 = 72 and (120 - 12) / 2 =
    // 54. File 3 is in column 1, row 1, so it starts at (248, 190).
    const LONG left = 8 + (i % 2) * 168 + 72, top = 8 + (i / 2) * 128 + 54;
    EXPECT_EQ(ImageRgb(Window(), left, top), shades[i]) << i;
    // The opposite corner of the 16x12 picture, which also pins down its size.
    EXPECT_EQ(ImageRgb(Window(), left + 15, top + 11), shades[i]) << i;
  }
}

TEST_F(ContactSheetDropTest, TheSheetIsAnUntitledImageThatSaveAsksANameFor) {
  const std::string a = MakeFile("a.bmp", 50, 40);
  Drop({a});
  EXPECT_EQ(Caption(), "Paxim 1.5 - Untitled*: 176x136x16.7 Million");
  // Both paths must be empty, or Save could write the sheet to a dropped file instead of asking.
  EXPECT_EQ(Window().File.LastPath, "");
  EXPECT_EQ(Window().File.Path, "");
  // Queued before the command, because the dialog is answered while Save is still running.
  Headless().QueueFileDialogAnswer({});
  Command(CM_FILESAVE);
  ASSERT_EQ(Headless().FileDialogs().size(), 1u);
  EXPECT_TRUE(Headless().FileDialogs()[0].save);
  EXPECT_EQ(Headless().FileDialogs()[0].title, "Save File as");
  // The dropped file was not written over.
  EXPECT_EQ(Window().OpenNamedFile(a.c_str()), 1);
  // A width of 176 here would mean that the sheet had replaced its source.
  EXPECT_EQ(Window().Width, 50);
}

TEST_F(ContactSheetDropTest, FilesThatFailAreListedOnceAfterTheSheet) {
  const std::string a = MakeFile("a.bmp", 50, 40, 1);
  const std::string broken = TempPath("broken.bmp");
  // These bytes have the BMP signature but end inside the file header, so the type is known and
  // the read fails.
  WriteFileBytes(broken, {'B', 'M', 1, 2, 3});
  const std::string c = MakeFile("c.gif", 30, 60, 2);
  const std::string notes = TempPath("notes.txt");
  WriteFileBytes(notes, {'x'});
  Drop({a, broken, c, notes, TempPath("gone.jpg")});
  ASSERT_EQ(Window().ImageLoaded, 1);
  EXPECT_EQ(Window().Width, 344);  // two pictures
  ExpectThumbnailAt(0, 2, Pattern24(50, 40, 1));
  // Failed files take no cell: c.gif was dropped third but stands in cell 1, right after a.bmp.
  ExpectThumbnailAt(1, 2, Pattern8(30, 60, 2));
  const std::vector<std::string> boxes = BoxTexts();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(Headless().MessageBoxes()[0].title, "Paxim 1.5 Error");
  const std::string& list = boxes[0];
  // rfind from position 0 matches only at the start, so this tests that the list opens with the
  // heading.
  EXPECT_EQ(list.rfind("These files could not be put on the contact sheet:\n", 0), 0u) << list;
  // The leading newline and the colon tie the name to the start of its own line in the list.
  EXPECT_NE(list.find("\nbroken.bmp: "), std::string::npos) << list;
  EXPECT_NE(list.find("\nnotes.txt: File type not recognized"), std::string::npos) << list;
  EXPECT_NE(list.find("\ngone.jpg: "), std::string::npos) << list;
  EXPECT_EQ(list.find("a.bmp"), std::string::npos) << list;
}

TEST_F(ContactSheetDropTest, AReadersWarningIsStillAskedAndNoLeavesTheFileOut) {
  REQUIRE_CORPUS(truncated, "pillow/jpeg/truncated_jpeg.jpg");
  const std::string a = MakeFile("a.bmp", 50, 40);
  const std::string bare = TempPath("README");
  WriteFileBytes(bare, {'x'});
  Headless().QueueMessageBoxAnswer(IDNO);
  Drop({truncated, a, bare});
  // The first box is the reader's question, asked during the load; the second is the list of
  // failures at the end.
  ASSERT_EQ(BoxTexts().size(), 2u);
  EXPECT_NE(BoxTexts()[0].find("Do you want to continue ?"), std::string::npos) << BoxTexts()[0];
  EXPECT_NE(BoxTexts()[1].find("\ntruncated_jpeg.jpg: Not loaded"), std::string::npos) << BoxTexts()[1];
  EXPECT_NE(BoxTexts()[1].find("\nREADME: File type not recognized"), std::string::npos) << BoxTexts()[1];
  // Only a.bmp is left, so the sheet has one column: 8 + 168.
  EXPECT_EQ(Window().Width, 176);

  Headless().ClearLogs();
  Headless().QueueMessageBoxAnswer(IDYES);
  Drop({truncated, a});
  // After Yes the question is the only box: the truncated file counts as loaded and there is no
  // list.
  EXPECT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(Window().Width, 344);
}

TEST_F(ContactSheetDropTest, WhenNoFileCanBeReadThereIsNoSheetAndOneList) {
  Drop({TempPath("gone.bmp"), TempPath("gone.gif")});
  EXPECT_EQ(Window().ImageLoaded, 0);
  ASSERT_EQ(BoxTexts().size(), 1u);
  // Finding the second name shows that the first failure did not end the batch.
  EXPECT_NE(BoxTexts()[0].find("gone.gif"), std::string::npos);
}

// The sheet is a step: undone, the picture before the drop comes back with its file
// and its history; redone, the sheet again.
TEST_F(ContactSheetDropTest, TheSheetIsUndoneToThePictureBeforeTheDrop) {
  const std::string first = MakeFile("first.bmp", 60, 50, 3);
  const std::string a = MakeFile("a.bmp", 50, 40);
  ASSERT_TRUE(Window().OpenNamedFile(first.c_str()));
  ASSERT_EQ(Window().Width, 60);
  // The flip gives the picture a history step of its own, which has to survive the drop.
  SendMessage(Hwnd(), WM_COMMAND, CM_FLIPHORIZONTAL, 0);
  // The pixels are copied, because the window's image is replaced by the sheet.
  const std::vector<BYTE> before(Window().Bits, Window().Bits + Window().ImageSize);
  Drop({a});
  ASSERT_EQ(Window().Width, 176);
  const std::vector<BYTE> sheet(Window().Bits, Window().Bits + Window().ImageSize);
  SendMessage(Hwnd(), WM_COMMAND, CM_UNDO, 0);
  ASSERT_EQ(Window().Width, 60);
  EXPECT_EQ(Window().File.Path, first);
  EXPECT_TRUE(std::vector<BYTE>(Window().Bits, Window().Bits + Window().ImageSize) == before);
  EXPECT_EQ(Caption(), "Paxim 1.5 - first.bmp*: 60x50x16.7 Million");
  // The flip before the drop is still there to undo.
  SendMessage(Hwnd(), WM_COMMAND, CM_UNDO, 0);
  EXPECT_EQ(Caption(), "Paxim 1.5 - first.bmp: 60x50x16.7 Million");
  // The first redo brings back the flip and the second the sheet, so both steps were kept in
  // order.
  SendMessage(Hwnd(), WM_COMMAND, CM_REDO, 0);
  SendMessage(Hwnd(), WM_COMMAND, CM_REDO, 0);
  EXPECT_TRUE(std::vector<BYTE>(Window().Bits, Window().Bits + Window().ImageSize) == sheet);
  EXPECT_EQ(Window().File.Title, "Untitled");
}

TEST_F(ContactSheetDropTest, ACancelMakesNoSheet) {
  const std::string a = MakeFile("a.jpg", 200, 160, 1);
  const std::string b = MakeFile("b.jpg", 200, 160, 2);
  // By the time b.jpg is being read, a.jpg has been loaded, so this cancels a batch with part of
  // its work done.
  When([this] { return Window().Operation.Code() == OpReadJpeg && Window().File.Title == "b.jpg"; },
       [this] { ChooseCancel(); });
  Drop({a, b});
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"b.jpg\nAre you sure you want to cancel ?"});
  EXPECT_EQ(Window().ImageLoaded, 0);
  EXPECT_EQ(Caption(), "Paxim 1.5");
  EXPECT_EQ(Window().Batch.Running, 0);
  EXPECT_TRUE(AcceptsDroppedFiles(Hwnd()));
}

TEST_F(ContactSheetDropTest, PicturesAreReadInFullColorAndTheOptionComesBack) {
  // All 6300 pixels differ in blue or green, far more than 256 colors can hold, so an 8-bit load
  // could not match. At 90x70 the thumbnail is unscaled and the comparison is pixel for pixel.
  const TestPicture p = Pattern24(90, 70, 4);
  const std::string a = MakeFile("a.bmp", p);
  Window().Read8Bit = 1;
  Drop({a});
  EXPECT_EQ(Window().Read8Bit, 1);
  ExpectThumbnailAt(0, 1, p);
}

TEST_F(ContactSheetDropTest, ProgressShowsInTheCaptionAndTheLoadMenuOffersTheCancel) {
  const std::string a = MakeFile("a.jpg", 200, 160);
  Drop({a});
  bool progress = false;
  // Such a sample means events were taken in while the JPEG reader was at work, which is when a
  // cancel can be chosen.
  for (const Sample& s : Samples()) progress = progress || s.operation == OpReadJpeg;
  EXPECT_TRUE(progress);
  EXPECT_TRUE(MenuSeen("&Loading (click here to cancel)..."));
}

// After every kind of batch the window takes the next drop.
TEST_F(ContactSheetDropTest, DropsAreAcceptedAgainAfterEachBatch) {
  const std::string a = MakeFile("a.bmp", 20, 10);
  // The modes follow each other in one window, so anything a batch fails to restore would show in
  // the checks or spoil the next drop.
  for (std::int16_t mode : {0, 1, 2, 3}) {
    Window().DropMode = mode;
    Drop({a});
    EXPECT_EQ(Window().Batch.Running, 0) << mode;
    EXPECT_TRUE(AcceptsDroppedFiles(Hwnd())) << mode;
    EXPECT_EQ(GetMenuItemCount(GetMenu(Hwnd())), 5) << mode;
    EXPECT_EQ(Window().Operation.Code(), 0) << mode;
  }
  // A last sheet shows that a drop is really carried out after all the modes, beyond the window
  // just accepting it.
  Window().DropMode = 2;
  Drop({a});
  EXPECT_EQ(Window().Width, 176);
}

}  // namespace
