// The File menu and opening by name, through scripted dialogs and message boxes:
// what each command records, where the next dialog starts, the menu swaps, the
// failures and the cancel of a load.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "app/commands.h"
#include "app/longops.h"
#include "formats/formattable.h"
#include "tests/support/fixture.h"

namespace {

// With a null buffer getcwd allocates the string itself, so it has to be freed here. A failed call
// gives an empty string.
std::string WorkingDir() {
  char* d = getcwd(nullptr, 0);
  std::string s = d ? d : "";
  std::free(d);
  return s;
}

// Gives the tests copies of corpus files to open, overwrite and delete, and short ways to read
// back what the user would see. Answers to dialogs and message boxes are queued before the command
// that asks for them, and the headless platform logs each box for later checks.
class FileCommandsTest : public ProgramTest {
 protected:
  // A corpus file copied into the test's directory (sub-directories made as needed).
  std::string Copy(const std::string& corpus, const std::string& name) {
    // An empty result means that the corpus file is not there; the caller then skips its test.
    const std::string from = CorpusPath("bmpsuite/" + corpus);
    if (from.empty()) return std::string();
    std::string to = TempPath(name);
    // Makes each parent directory in turn, starting behind the slash that follows the test's own
    // directory. For "pics/deep/p.dib" it makes "pics", then "pics/deep". The result of mkdir is
    // ignored, so a directory that exists already does no harm.
    for (std::size_t slash = to.find('/', TempDir().size() + 1); slash != std::string::npos;
         slash = to.find('/', slash + 1))
      ::mkdir(to.substr(0, slash).c_str(), 0777);
    WriteFileBytes(to, ReadFileBytes(from));
    return to;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const auto& b : Headless().MessageBoxes()) out.push_back(b.text);
    return out;
  }
  std::string BarText(int position) { return GetMenuText(GetMenu(Hwnd()), position, MF_BYPOSITION); }
  // A BMP file header takes 14 bytes, and the next header starts with its own size, low byte
  // first: 28 00 in hex gives 40. That size tells the two forms apart, 40 for Windows and 12 for
  // OS/2. A file too short to hold it gives 0.
  DWORD HeaderSizeOf(const std::string& path) {
    const std::vector<BYTE> b = ReadFileBytes(path);
    return b.size() < 18 ? 0 : b[14] | (b[15] << 8);
  }
  // The answer has to be queued first, because the dialog runs inside the command. Callers pass a
  // format constant as the filter index, so these constants have to match the entries' places in
  // the filter list.
  void OpenThroughDialog(const std::string& path, DWORD filterIndex) {
    Headless().QueueFileDialogAnswer({path, filterIndex});
    Command(CM_FILEOPEN);
  }
};

// This is a macro because it declares the variable in the test's own scope, and because GTEST_SKIP
// returns from the function it stands in; inside a helper it would leave only the helper.
#define REQUIRE_COPY(var, corpus, name)       \
  const std::string var = Copy(corpus, name); \
  if (var.empty()) GTEST_SKIP() << "corpus missing"

TEST_F(FileCommandsTest, OpenThenCancelChangesNothing) {
  // A mark on the bar shows whether the menu was swapped meanwhile.
  CheckMenuItem(GetMenu(Hwnd()), CM_FILEDELETE, MF_BYCOMMAND | MF_CHECKED);
  const std::string caption = Caption();
  // An empty answer stands for a dialog that was cancelled.
  Headless().QueueFileDialogAnswer({});
  Command(CM_FILEOPEN);

  ASSERT_EQ(Headless().FileDialogs().size(), 1u);
  const auto& d = Headless().FileDialogs()[0];
  EXPECT_FALSE(d.save);
  EXPECT_EQ(d.title, "Open File");
  // No file has been opened yet, so the dialog starts in the working directory, with the first
  // entry and its pattern.
  EXPECT_EQ(d.initialDir, WorkingDir());
  EXPECT_EQ(d.initialFile, "*.jpg");
  EXPECT_EQ(d.filterIndex, 1u);
  EXPECT_EQ(d.flags, static_cast<DWORD>(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY));
  std::vector<std::pair<std::string, std::string>> filters = {{"JPEG (*.jpg)", "*.jpg;*.jpeg"},
                                                              {"Windows (*.bmp,*.dib)", "*.bmp;*.dib"},
                                                              {"OS/2 (*.bmp,*.dib)", "*.bmp;*.dib"},
                                                              {"GIF 87a/89a (*.gif)", "*.gif"},
                                                              {"TARGA (*.tga)", "*.tga"},
                                                              {"PNG (*.png)", "*.png"}};
  // Grows along with the list in the blocks below. Both are compared as a whole, so a new format
  // has to be added here in the same order as in the program's table.
  std::string all = "*.jpg;*.jpeg;*.bmp;*.dib;*.gif;*.tga;*.png";
#ifdef PAXIM_WITH_WEBP
  filters.push_back({"WebP (*.webp)", "*.webp"});
  all += ";*.webp";
#endif
#ifdef PAXIM_WITH_TIFF
  filters.push_back({"TIFF (*.tif,*.tiff)", "*.tif;*.tiff"});
  all += ";*.tif;*.tiff";
#endif
#ifdef PAXIM_HAVE_LIBHEIF
  filters.push_back({"AVIF (*.avif)", "*.avif"});
  filters.push_back({"HEIC (*.heic,*.heif)", "*.heic;*.heif;*.hif"});
  all += ";*.avif;*.heic;*.heif;*.hif";
#endif
#ifdef PAXIM_HAVE_LIBJXL
  filters.push_back({"JPEG XL (*.jxl)", "*.jxl"});
  all += ";*.jxl";
#endif
  // The entry for all pictures comes last, after the optional formats, so its index depends on the
  // build.
  filters.push_back({"All pictures", all});
  EXPECT_EQ(d.filters, filters);

  EXPECT_TRUE(GetMenuState(GetMenu(Hwnd()), CM_FILEDELETE, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_EQ(Caption(), caption);
  EXPECT_EQ(Window().File.Title, "");
  EXPECT_EQ(Window().File.Path, "*.jpg");
  EXPECT_EQ(Window().File.LastPath, "");
  EXPECT_EQ(Window().File.OpenFilterIndex, 1);
  EXPECT_EQ(Window().ImageLoaded, 0);
  EXPECT_TRUE(Headless().MessageBoxes().empty());
}

// Besides the window's record of the file, the process's working directory moves to the file's
// directory. The caption gives width, height and number of colors, here 127, 64 and 252.
TEST_F(FileCommandsTest, OpenThroughTheDialogRecordsTheFileAndItsDirectory) {
  REQUIRE_COPY(path, "g/pal8.bmp", "pics/pic.bmp");
  OpenThroughDialog(path, FormatWindowsBmp);
  const TImageWindow& w = Window();
  ASSERT_EQ(w.ImageLoaded, 1);
  EXPECT_EQ(w.File.Format, FormatWindowsBmp);
  EXPECT_EQ(w.File.OpenFilterIndex, FormatWindowsBmp);
  EXPECT_EQ(w.File.Path, path);
  EXPECT_EQ(w.File.LastPath, path);
  EXPECT_EQ(w.File.Title, "pic.bmp");
  EXPECT_EQ(w.File.CurrentDir, TempPath("pics"));
  EXPECT_EQ(WorkingDir(), TempPath("pics"));
  EXPECT_EQ(Caption(), "Paxim 1.5 - pic.bmp: 127x64x252");
  EXPECT_EQ(BarText(0), "&File");
  EXPECT_EQ(w.Operation.Code(), 0);
  EXPECT_TRUE(Headless().MessageBoxes().empty());
}

// The first name is relative and is found because the test starts in its own directory; the second
// is absolute. The mixed case in ".BMP" and ".Dib" must not matter.
TEST_F(FileCommandsTest, OpeningByNameTakesTheExtensionWithoutCase) {
  REQUIRE_COPY(upper, "g/pal4.bmp", "X.BMP");
  REQUIRE_COPY(dib, "g/pal1.bmp", "y.Dib");
  EXPECT_NE(Window().OpenNamedFile("X.BMP"), 0);
  EXPECT_EQ(Window().File.Format, FormatWindowsBmp);
  EXPECT_EQ(Window().File.Path, upper);  // made absolute
  EXPECT_EQ(Caption(), "Paxim 1.5 - X.BMP: 127x64x12");
  EXPECT_NE(Window().OpenNamedFile(dib.c_str()), 0);
  EXPECT_EQ(Caption(), "Paxim 1.5 - y.Dib: 127x64x2");
  EXPECT_EQ(Window().Operation.Code(), 0);
  EXPECT_TRUE(Headless().MessageBoxes().empty());
}

// Both copies have the same bytes. Opened by name, the extension alone decides, and .bmp means the
// Windows format, so a save writes the 40-byte header. Opened through the OS/2 entry, the file
// keeps its 12-byte header.
TEST_F(FileCommandsTest, AnOs2FileKeepsItsFormOnlyWhenOpenedThroughItsEntry) {
  REQUIRE_COPY(byName, "g/pal8os2.bmp", "a.bmp");
  REQUIRE_COPY(byDialog, "g/pal8os2.bmp", "b.bmp");
  ASSERT_NE(Window().OpenNamedFile(byName.c_str()), 0);
  EXPECT_EQ(Window().File.Format, FormatWindowsBmp);
  Command(CM_FILESAVE);
  EXPECT_EQ(HeaderSizeOf(byName), 40u);

  OpenThroughDialog(byDialog, FormatOs2Bmp);
  ASSERT_EQ(Window().ImageLoaded, 1);
  EXPECT_EQ(Window().File.Format, FormatOs2Bmp);
  Command(CM_FILESAVE);
  EXPECT_EQ(HeaderSizeOf(byDialog), 12u);
  EXPECT_TRUE(Headless().MessageBoxes().empty());
  // Both still read back as the same picture.
  ASSERT_NE(Window().OpenNamedFile(byName.c_str()), 0);
  // The pixels are copied out because the next open replaces the picture that Bits points into.
  const std::vector<BYTE> a(Window().Bits, Window().Bits + Window().ImageSize);
  ASSERT_NE(Window().OpenNamedFile(byDialog.c_str()), 0);
  EXPECT_EQ(std::vector<BYTE>(Window().Bits, Window().Bits + Window().ImageSize), a);
}

// An image and a title are set up first, so that the test can tell what the failure clears from
// what it leaves. The image goes, while the title stays in the record; the caption shows the
// program's name alone, since there is no picture to describe.
TEST_F(FileCommandsTest, AFailedOpenLeavesNoImageAndTheOldTitle) {
  REQUIRE_COPY(path, "q/rgb24png.bmp", "png-inside.bmp");
  PlaceImage(2, 1, 8, {0, 1}, {{0, 0, 0, 0}, {255, 255, 255, 0}});
  Window().File.Title = "old.bmp";
  EXPECT_EQ(Window().OpenNamedFile(path.c_str()), 0);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Compressed BMPs not supported: '" + path + "'."});
  EXPECT_EQ(Window().ImageLoaded, 0);
  EXPECT_EQ(Window().File.Title, "old.bmp");
  EXPECT_EQ(Caption(), "Paxim 1.5");
  EXPECT_EQ(Window().File.LastPath, "");
}

// Takes three rounds with the same file: the answer No keeps it, Yes deletes it, and Yes once more
// finds nothing to delete.
TEST_F(FileCommandsTest, DeletingTwiceReportsTheMissingFile) {
  REQUIRE_COPY(path, "g/pal8.bmp", "gone.bmp");
  ASSERT_NE(Window().OpenNamedFile(path.c_str()), 0);
  Headless().QueueMessageBoxAnswer(IDNO);
  Command(CM_FILEDELETE);
  EXPECT_TRUE(FileExists(path));
  EXPECT_EQ(Texts(), std::vector<std::string>{"Are you sure you want to delete file:\n" + path + " ?"});
  EXPECT_EQ(Headless().MessageBoxes()[0].title, "Paxim 1.5 Confirmation");

  // Clearing the log lets each round count its own message boxes from 0.
  Headless().ClearLogs();
  Headless().QueueMessageBoxAnswer(IDYES);
  Command(CM_FILEDELETE);
  EXPECT_FALSE(FileExists(path));
  EXPECT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Window().ImageLoaded, 1);  // the image on display stays
  EXPECT_EQ(Window().File.LastPath, path);
  EXPECT_EQ(Caption(), "Paxim 1.5 - gone.bmp: 127x64x252");

  Headless().ClearLogs();
  Headless().QueueMessageBoxAnswer(IDYES);
  Command(CM_FILEDELETE);
  // The confirmation comes before the file is looked for, so the error is the second box.
  ASSERT_EQ(Texts().size(), 2u);
  EXPECT_EQ(Texts()[1], "Path or filename not found when trying to delete file.");
}

// The directory and the filter entry both come from the file opened last, although that file was
// opened by name and not through the dialog.
TEST_F(FileCommandsTest, TheNextOpenStartsInTheLastFilesDirectoryWithItsEntry) {
  REQUIRE_COPY(path, "g/pal8.bmp", "pics/deep/p.dib");
  ASSERT_NE(Window().OpenNamedFile(path.c_str()), 0);
  Headless().QueueFileDialogAnswer({});
  Command(CM_FILEOPEN);
  ASSERT_EQ(Headless().FileDialogs().size(), 1u);
  EXPECT_EQ(Headless().FileDialogs()[0].initialDir, TempPath("pics/deep"));
  EXPECT_EQ(Headless().FileDialogs()[0].filterIndex, static_cast<DWORD>(FormatWindowsBmp));
  EXPECT_EQ(Headless().FileDialogs()[0].initialFile, "*.bmp;*.dib");
}

// Opening "sub/a.bmp" moves the working directory into "sub". Had the relative name been kept, the
// save would look for "sub/sub/a.bmp", so the path has to be made absolute before the directory
// changes.
TEST_F(FileCommandsTest, RelativePathsStayRightOnceTheDirectoryFollowsTheFile) {
  REQUIRE_COPY(path, "g/pal8.bmp", "sub/a.bmp");
  ASSERT_NE(Window().OpenNamedFile("sub/a.bmp"), 0);
  EXPECT_EQ(WorkingDir(), TempPath("sub"));
  EXPECT_EQ(Window().File.Path, path);
  EXPECT_EQ(Window().File.LastPath, path);
  // Flipping one bit makes the picture differ from the file on disk.
  Window().Bits[0] = static_cast<BYTE>(Window().Bits[0] ^ 1);
  Command(CM_FILESAVE);
  // There is no directory "sub/sub", so a save that went there would fail and show a message box.
  EXPECT_TRUE(Headless().MessageBoxes().empty());
  EXPECT_FALSE(FileExists(TempPath("sub/sub/a.bmp")));
  ASSERT_NE(Window().OpenNamedFile(path.c_str()), 0);
}

TEST_F(FileCommandsTest, SaveAsRecordsTheNewFileAndSaveWritesThereAgain) {
  PlaceImage(3, 2, 8, {0, 1, 2, 2, 1, 0}, {{0, 0, 0, 0}, {9, 9, 9, 0}, {255, 255, 255, 0}});
  Window().File.Title = "old.bmp";
  CheckMenuItem(GetMenu(Hwnd()), CM_FILEDELETE, MF_BYCOMMAND | MF_CHECKED);
  // The name is relative, and the record is expected to hold it as an absolute path in the test's
  // directory.
  Headless().QueueFileDialogAnswer({"copy.bmp", FormatOs2Bmp});
  Command(CM_FILESAVEAS);

  ASSERT_EQ(Headless().FileDialogs().size(), 1u);
  const auto& d = Headless().FileDialogs()[0];
  EXPECT_TRUE(d.save);
  EXPECT_EQ(d.title, "Save File as");
  EXPECT_EQ(d.initialFile, "*.jpg");
  EXPECT_EQ(d.flags, static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
  // Only the first six entries are in every build. GIF is listed as 87a alone for saving, while
  // the open dialog names 87a and 89a.
  ASSERT_GE(d.filters.size(), 6u);
  EXPECT_EQ(d.filters[3].first, "GIF 87a (*.gif)");
  EXPECT_EQ(d.filters[5].first, "PNG (*.png)");

  const std::string path = TempPath("copy.bmp");
  EXPECT_EQ(HeaderSizeOf(path), 12u);
  EXPECT_EQ(Window().File.Path, path);
  EXPECT_EQ(Window().File.LastPath, path);
  EXPECT_EQ(Window().File.Format, FormatOs2Bmp);
  EXPECT_EQ(Window().File.SaveFilterIndex, FormatOs2Bmp);
  EXPECT_EQ(Window().File.Title, "copy.bmp");
  EXPECT_EQ(Caption(), "Paxim 1.5 - copy.bmp: 3x2x3");
  // The menu was swapped for the save and back.
  EXPECT_FALSE(GetMenuState(GetMenu(Hwnd()), CM_FILEDELETE, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_EQ(BarText(0), "&File");
  EXPECT_EQ(Window().Operation.Code(), 0);

  ::unlink(path.c_str());
  // The file was removed just before, so the header read next can only come from this save. No
  // dialog answer is queued, as the save is to reuse the recorded path and format.
  Command(CM_FILESAVE);
  EXPECT_EQ(HeaderSizeOf(path), 12u);
  EXPECT_TRUE(Headless().MessageBoxes().empty());
}

// The placed image has no file behind it, so Save turns into Save as. The empty answer cancels
// that dialog.
TEST_F(FileCommandsTest, SaveWithoutAFileAsksForOneAndAFailedSaveKeepsTheTitle) {
  PlaceImage(1, 1, 24, {1, 2, 3});
  Window().File.Title = "untitled";
  Headless().QueueFileDialogAnswer({});
  Command(CM_FILESAVE);
  ASSERT_EQ(Headless().FileDialogs().size(), 1u);
  EXPECT_EQ(Headless().FileDialogs()[0].title, "Save File as");

  // The directory is never made, so creating the file fails. The record must then stay as it was,
  // with the title, the empty last path and the first pattern.
  const std::string bad = TempPath("missing/x.bmp");
  Headless().QueueFileDialogAnswer({bad, FormatWindowsBmp});
  Command(CM_FILESAVEAS);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Can't create: '" + bad + "'.\nNo such file or directory."});
  EXPECT_EQ(Window().File.Title, "untitled");
  EXPECT_EQ(Window().File.LastPath, "");
  EXPECT_EQ(Window().File.Path, "*.jpg");
  EXPECT_EQ(Caption(), "Paxim 1.5 - untitled: 1x1x16.7 Million");
}

// The picture on display goes once the new file is recognized, and the new one comes
// only when it is whole: a paint in the middle of a load shows neither.
TEST_F(FileCommandsTest, APaintDuringALoadShowsNoPicture) {
  REQUIRE_COPY(path, "g/rgb24.bmp", "rgb24.bmp");
  Window().Read8Bit = 1;  // so that the BMP reader reports its progress
  InvalidateRect(Hwnd(), nullptr, TRUE);
  RunUntilIdle();
  // Taken while no picture is shown, as the color to compare with later.
  const std::uint32_t background = Pixel(0, 0);
  // The bytes are in the order blue, green, red, so this one pixel is red.
  PlaceImage(1, 1, 24, {0, 0, 255});
  InvalidateRect(Hwnd(), nullptr, TRUE);
  RunUntilIdle();
  ASSERT_NE(Pixel(0, 0), background);  // the red picture is shown

  bool looked = false, recordEmpty = false;
  std::uint32_t duringLoad = 0;
  // Runs the second function once the first holds. The percent sign in the caption shows that the
  // reader is in the middle of its work and not just starting or done.
  Headless().When([&] { return Window().Operation.Code() == OpReadBmp && Caption().find("%") != std::string::npos; },
                  [&] {
                    looked = true;
                    recordEmpty = !Window().ImageLoaded && Window().Bits == nullptr;
                    InvalidateRect(Hwnd(), nullptr, TRUE);
                    // Paints at once, while the load is still running; otherwise the paint would
                    // wait in the queue and the pixel read next would be the old one.
                    UpdateWindow(Hwnd());
                    duringLoad = Pixel(0, 0);
                  });
  OpenThroughDialog(path, FormatWindowsBmp);
  // Without this check the test could not tell a wrong paint from a moment that never came.
  ASSERT_TRUE(looked);
  EXPECT_TRUE(recordEmpty);
  EXPECT_EQ(duringLoad, background);
  EXPECT_EQ(Window().ImageLoaded, 1);
}

// The cancel is sent in the middle of a load that reduces colors. Neither the old picture nor part
// of the new one may remain, and the file must not be recorded as opened.
TEST_F(FileCommandsTest, ACancelledQuantizingLoadLeavesNoImage) {
  REQUIRE_COPY(path, "g/rgb24.bmp", "rgb24.bmp");
  Window().Read8Bit = 1;
  PlaceImage(2, 1, 8, {0, 1}, {{0, 0, 0, 0}, {255, 255, 255, 0}});
  std::string menuDuringLoad, captionDuringLoad;
  Headless().When([&] { return Window().Operation.Code() == OpReadBmp && Caption().find("%") != std::string::npos; },
                  [&] {
                    menuDuringLoad = BarText(0);
                    captionDuringLoad = Caption();
                    // The command is posted, not sent, so it arrives through the message queue as
                    // a click on the menu would, and the running load has to pick it up there.
                    PostMessage(Hwnd(), WM_COMMAND, CM_CANCEL, 0);
                  });
  Headless().QueueMessageBoxAnswer(IDYES);
  OpenThroughDialog(path, FormatWindowsBmp);

  EXPECT_EQ(menuDuringLoad, "&Loading (click here to cancel)...");
  // The cancel comes at the first progress report, so the caption still reads 0%.
  EXPECT_EQ(captionDuringLoad, "Paxim 1.5 - rgb24.bmp: 1/1   0%");
  EXPECT_EQ(Texts(), std::vector<std::string>{"Are you sure you want to cancel ?"});
  EXPECT_EQ(Window().ImageLoaded, 0);
  EXPECT_EQ(Window().Bits, nullptr);
  EXPECT_EQ(Caption(), "Paxim 1.5");
  EXPECT_EQ(Window().File.Title, "");
  EXPECT_EQ(Window().File.LastPath, "");
  EXPECT_EQ(Window().Operation.Code(), 0);
  EXPECT_EQ(BarText(0), "&File");

  // Loaded again without a cancel, the same file gives the reduced picture.
  OpenThroughDialog(path, FormatWindowsBmp);
  // This also shows that the cancel left nothing behind that would stop the next load. The 24-bit
  // file now comes out with 256 colors.
  EXPECT_EQ(Caption(), "Paxim 1.5 - rgb24.bmp: 127x64x256");
}

// Puts a file name on the command line before the program starts, so the open under test has
// already happened when the test body runs.
class CommandLineTest : public FileCommandsTest {
 protected:
  void BeforeStart() override {
    const std::string path = Copy("g/rgb24.bmp", "start/rgb24.bmp");
    // Without the corpus file the command line stays empty, which the test takes as its sign to
    // skip.
    StartCommandLine = path.empty() ? std::string() : "start/rgb24.bmp";
  }
};

TEST_F(CommandLineTest, TheFileNamedOnTheCommandLineOpensOnceTheWindowIsUp) {
  if (StartCommandLine.empty()) GTEST_SKIP() << "corpus missing";
  EXPECT_EQ(Window().ImageLoaded, 1);
  EXPECT_EQ(Window().File.Path, TempPath("start/rgb24.bmp"));
  EXPECT_EQ(WorkingDir(), TempPath("start"));
  // Searching with rfind from position 0 only matches at the start. The number of colors is left
  // out of the comparison.
  EXPECT_EQ(Caption().rfind("Paxim 1.5 - rgb24.bmp: 127x64x", 0), 0u) << Caption();
}

// Checks the format table without a window. An extension counts with or without its dot and in any
// case, but only as a whole: "pngx" starts like a known one and still gives 0, as do an empty
// string and a lone dot.
TEST(FormatTableTest, ExtensionsAndFilterLists) {
  struct Case {
    const char* extension;
    int code;
  };
  const Case cases[] = {{"jpg", FormatJpeg},
                        {".JPG", FormatJpeg},
                        {"jpeg", FormatJpeg},
                        {".JpEg", FormatJpeg},
                        {"bmp", FormatWindowsBmp},
                        {"DIB", FormatWindowsBmp},
                        {".gif", FormatGif},
                        {"TGA", FormatTarga},
                        {"png", FormatPng},
                        {".PNG", FormatPng},
                        {"pngx", 0},
                        {"", 0},
                        {".", 0},
                        {"bmpx", 0}};
  for (const Case& c : cases) EXPECT_EQ(FormatFromExtension(c.extension), c.code) << c.extension;
  // Twelve strings, then the empty one that ends the list.
  auto split = [](const char* list) {
    // The list is a row of strings, each with its own end byte, closed by an empty string. Each
    // step skips the string just read and its end byte, so after "*.jpg" the next one starts 6
    // bytes on.
    std::vector<std::string> out;
    for (const char* p = list; *p; p += out.back().size() + 1) out.emplace_back(p);
    return out;
  };
  // The strings come in pairs of description and pattern, so these twelve make six entries.
  std::vector<std::string> save = {"JPEG (*.jpg)",       "*.jpg",       "Windows (*.bmp,*.dib)", "*.bmp;*.dib",
                                   "OS/2 (*.bmp,*.dib)", "*.bmp;*.dib", "GIF 87a (*.gif)",       "*.gif",
                                   "TARGA (*.tga)",      "*.tga",       "PNG (*.png)",           "*.png"};
  std::vector<std::string> open = {"JPEG (*.jpg)",       "*.jpg",       "Windows (*.bmp,*.dib)", "*.bmp;*.dib",
                                   "OS/2 (*.bmp,*.dib)", "*.bmp;*.dib", "GIF 87a/89a (*.gif)",   "*.gif",
                                   "TARGA (*.tga)",      "*.tga",       "PNG (*.png)",           "*.png"};
  std::string all = "*.jpg;*.jpeg;*.bmp;*.dib;*.gif;*.tga;*.png";
#ifdef PAXIM_WITH_WEBP
  for (auto* list : {&save, &open}) list->insert(list->end(), {"WebP (*.webp)", "*.webp"});
  all += ";*.webp";
#endif
#ifdef PAXIM_WITH_TIFF
  for (auto* list : {&save, &open}) list->insert(list->end(), {"TIFF (*.tif,*.tiff)", "*.tif;*.tiff"});
  all += ";*.tif;*.tiff";
#endif
#ifdef PAXIM_HAVE_LIBHEIF
  // HEIC is offered for opening only, so from here on the two lists differ in length as well.
  save.insert(save.end(), {"AVIF (*.avif)", "*.avif"});
  open.insert(open.end(), {"AVIF (*.avif)", "*.avif", "HEIC (*.heic,*.heif)", "*.heic;*.heif;*.hif"});
  all += ";*.avif;*.heic;*.heif;*.hif";
#endif
#ifdef PAXIM_HAVE_LIBJXL
  save.insert(save.end(), {"JPEG XL (*.jxl)", "*.jxl"});
  open.insert(open.end(), {"JPEG XL (*.jxl)", "*.jxl"});
  all += ";*.jxl";
#endif
  open.insert(open.end(), {"All pictures", all});
  EXPECT_EQ(split(SaveFilterList()), save);
  EXPECT_EQ(split(OpenFilterList()), open);
  // Filter entries count from 1 and take two strings each. Without the optional formats the open
  // list has 14 strings, so the entry for all pictures is number 7.
  EXPECT_EQ(AllPicturesFilterIndex(), static_cast<int>(open.size() / 2));
}

}  // namespace
