// Save As writes the format the typed name says: the selected entry's when the name
// has one of its extensions, another format's for its known extension, and the
// selected entry's extension is added to a name with none (or an unknown one), with
// a question before that name replaces a file. A failed save says "Can't create".
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/commands.h"
#include "formats/formattable.h"
#include "tests/support/fixture.h"

namespace {

class SaveAsTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    PlaceImage(3, 2, 24, {0, 0, 255, 0, 255, 0, 255, 0, 0, 9, 9, 9, 90, 90, 90, 200, 200, 200});
    Window().File.Title = "old.bmp";
  }
  void SaveAs(const std::string& typed, int entry) {
    Headless().QueueFileDialogAnswer({typed, static_cast<DWORD>(entry)});
    Command(CM_FILESAVEAS);
  }
  // The format the file's bytes are; 2 for a Windows BMP, 3 for an OS/2 one.
  int WrittenFormat(const std::string& path) {
    const std::vector<BYTE> bytes = ReadFileBytes(path);
    const int code = FormatFromContent(bytes.data(), bytes.size());
    if (code == FormatWindowsBmp && bytes.size() > 14 && bytes[14] == 12) return FormatOs2Bmp;
    return code;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const auto& b : Headless().MessageBoxes()) out.push_back(b.text);
    return out;
  }
};

TEST_F(SaveAsTest, TheTypedNameChoosesTheFormat) {
  struct Case {
    const char* typed;
    int entry;
    const char* written;  // the file written
    int format;
  };
  const Case cases[] = {
      {"out.png", FormatJpeg, "out.png", FormatPng},        {"os2.bmp", FormatOs2Bmp, "os2.bmp", FormatOs2Bmp},
      {"win.bmp", FormatJpeg, "win.bmp", FormatWindowsBmp}, {"pic.JPEG", FormatTarga, "pic.JPEG", FormatJpeg},
      {"plain", FormatPng, "plain.png", FormatPng},         {"notes.txt", FormatTarga, "notes.txt.tga", FormatTarga},
      {"x.dib", FormatGif, "x.dib", FormatWindowsBmp},      {"y.jpg", FormatJpeg, "y.jpg", FormatJpeg},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Headless().ClearLogs();
    SaveAs(TempPath(c.typed), c.entry);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(WrittenFormat(TempPath(c.written)), c.format);
    EXPECT_EQ(Window().File.LastPath, TempPath(c.written));
    EXPECT_EQ(Window().File.Format, c.format);
    EXPECT_EQ(Window().File.Title, c.written);
    EXPECT_EQ(Window().File.SaveFilterIndex, c.entry);  // the next dialog's entry
    if (std::string(c.written) != c.typed) {
      EXPECT_FALSE(FileExists(TempPath(c.typed)));
    }
  }
  // The written files read back as what they are.
  ASSERT_EQ(Window().OpenNamedFile(TempPath("out.png").c_str()), 1);
  EXPECT_EQ(Window().File.Format, FormatPng);
}

TEST_F(SaveAsTest, AnAddedExtensionAsksBeforeItReplacesAFile) {
  const std::string named = TempPath("keep.png");
  WriteFileBytes(named, {'e', 'a', 'r', 'l', 'i', 'e', 'r'});
  Headless().QueueMessageBoxAnswer(IDNO);
  SaveAs(TempPath("keep"), FormatPng);
  EXPECT_EQ(Texts(), std::vector<std::string>{"keep.png already exists. Replace it?"});
  EXPECT_EQ(ReadFileBytes(named), (std::vector<BYTE>{'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
  EXPECT_EQ(Window().File.LastPath, "");
  EXPECT_EQ(Window().File.Title, "old.bmp");

  Headless().ClearLogs();
  Headless().QueueMessageBoxAnswer(IDYES);
  SaveAs(TempPath("keep"), FormatPng);
  EXPECT_EQ(Texts(), std::vector<std::string>{"keep.png already exists. Replace it?"});
  EXPECT_EQ(WrittenFormat(named), FormatPng);
  EXPECT_EQ(Window().File.LastPath, named);
  // A name typed whole was the dialog's to ask about.
  Headless().ClearLogs();
  SaveAs(named, FormatPng);
  EXPECT_TRUE(Texts().empty());
}

TEST_F(SaveAsTest, ASaveIntoAReadOnlyFolderSaysCantCreateAndWhy) {
  const std::string folder = TempPath("locked");
  ASSERT_EQ(::mkdir(folder.c_str(), 0500), 0);
  // The privileged user writes anywhere; a missing folder fails for everyone.
  const bool honoured = ::access(folder.c_str(), W_OK) != 0;
  for (const FileFormatEntry* f = FileFormatsBegin(); f != FileFormatsEnd(); ++f) {
    if (!f->writer) continue;  // read only
    SCOPED_TRACE(f->name);
    const std::string path = (honoured ? folder : TempPath("missing")) + "/x." + WrittenExtension(f->code);
    Headless().ClearLogs();
    SaveAs(path, f->code);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].rfind("Can't create", 0), 0u) << Texts()[0];
    EXPECT_NE(Texts()[0].find(path), std::string::npos) << Texts()[0];
    const std::string reason = honoured ? "\nPermission denied." : "\nNo such file or directory.";
    if (f->code != FormatPng) {  // the PNG writer gives no reason line
      EXPECT_NE(Texts()[0].find(reason), std::string::npos) << Texts()[0];
    }
  }
  ::chmod(folder.c_str(), 0700);
}

}  // namespace
