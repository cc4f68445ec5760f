// Files are read by what they are: their first bytes choose the reader, the name or
// the Open dialog's entry only where the bytes say nothing; a file no reader
// recognizes leaves the picture on display; the desktop program refuses, at once,
// what is not a regular file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "app/commands.h"
#include "app/longops.h"
#include "formats/formattable.h"
#include "formats/inputfile.h"
#include "platform/win/input.h"
#include "tests/support/fixture.h"

namespace {

class OpenByContentTest : public ProgramTest {
 protected:
  // A 3 x 2 picture written by the format's own writer under any name.
  std::string MakeFile(int format, const std::string& name) {
    PlaceImage(3, 2, 24, {0, 0, 255, 0, 255, 0, 255, 0, 0, 9, 9, 9, 90, 90, 90, 200, 200, 200});
    const std::string path = TempPath(name);
    EXPECT_EQ(RunWriter(Window(), format, path), 1) << name;
    Window().SetOperation(0);
    return path;
  }
  void ShowOldPicture() {
    PlaceImage(2, 1, 8, {0, 1}, {{0, 0, 0, 0}, {255, 255, 255, 0}});
    Window().File.Title = "old.bmp";
    Headless().ClearLogs();
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const auto& b : Headless().MessageBoxes()) out.push_back(b.text);
    return out;
  }
};

TEST(FormatFromContent, SignaturesThenTheTargaHeader) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> head;
    int code;
  };
  const std::vector<std::uint8_t> targa = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 3, 0, 24, 0};
  const Case cases[] = {
      {"JPEG", {0xFF, 0xD8, 0xFF, 0xE0}, FormatJpeg},
      {"BMP", {'B', 'M', 0, 0}, FormatWindowsBmp},
      {"GIF", {'G', 'I', 'F', '8', '9', 'a'}, FormatGif},
      {"PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, FormatPng},
      {"Targa", targa, FormatTarga},
      {"PNG cut in its signature", {0x89, 'P', 'N'}, 0},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!', '!', '!', '!', '!'}, 0},
      {"zeros", std::vector<std::uint8_t>(32, 0), 0},
      {"nothing", {}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFromContent(c.head.data(), c.head.size()), c.code) << c.what;

  // The hint: kept for the content's own reader (OS/2), chosen only where the bytes
  // say nothing (a format without a signature, a file cut inside its signature).
  const std::uint8_t bmp[] = {'B', 'M', 1, 2};
  EXPECT_EQ(FormatToRead(bmp, sizeof bmp, FormatOs2Bmp), FormatOs2Bmp);
  EXPECT_EQ(FormatToRead(bmp, sizeof bmp, FormatJpeg), FormatWindowsBmp);
  const std::uint8_t text[] = {'h', 'i'};
  EXPECT_EQ(FormatToRead(text, sizeof text, FormatTarga), FormatTarga);
  EXPECT_EQ(FormatToRead(text, sizeof text, FormatJpeg), 0);
  EXPECT_EQ(FormatToRead(text, sizeof text, 0), 0);
  const std::uint8_t cutPng[] = {0x89, 'P'};
  EXPECT_EQ(FormatToRead(cutPng, sizeof cutPng, FormatPng), FormatPng);
  EXPECT_EQ(FormatToRead(cutPng, sizeof cutPng, FormatGif), 0);
  EXPECT_EQ(FormatToRead(cutPng, 0, FormatPng), 0);
}

TEST_F(OpenByContentTest, ByNameTheBytesChooseTheReaderWhateverTheExtension) {
  struct Case {
    int format;
    const char* name;
  };
  const Case cases[] = {
      {FormatPng, "png-named.jpg"},  {FormatPng, "no-extension"},  {FormatJpeg, "jpeg-named.bmp"},
      {FormatWindowsBmp, "bmp.gif"}, {FormatGif, "gif-named.png"}, {FormatTarga, "targa-named.dat"},
      {FormatTarga, "targa"},        {FormatJpeg, "photo.JPEG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = MakeFile(c.format, c.name);
    ShowOldPicture();
    ASSERT_EQ(Window().OpenNamedFile(path.c_str()), 1);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(Window().File.Format, c.format);
    EXPECT_EQ(Window().File.LastPath, path);
    EXPECT_EQ(Window().Width, 3);
    EXPECT_EQ(Window().Height, 2);
    EXPECT_EQ(Caption().rfind(std::string("Paxim 1.5 - ") + c.name + ": 3x2x", 0), 0u) << Caption();
  }
}

TEST_F(OpenByContentTest, AFileNoReaderRecognizesKeepsThePicture) {
  const std::vector<std::vector<BYTE>> contents = {{'h', 'i'}, std::vector<BYTE>(64, 0xFF), {}};
  for (const char* name : {"notes.txt", "README", ".bmp", "fake.jpg", "fake.gif", "fake.png", "fake.bmp"}) {
    for (const std::vector<BYTE>& bytes : contents) {
      SCOPED_TRACE(std::string(name) + " of " + std::to_string(bytes.size()) + " bytes");
      WriteFileBytes(TempPath(name), bytes);
      ShowOldPicture();
      const BYTE* bits = Window().Bits;
      EXPECT_EQ(Window().OpenNamedFile(TempPath(name).c_str()), 0);
      EXPECT_EQ(Texts(), std::vector<std::string>{"File type not recognized"});
      EXPECT_EQ(Window().ImageLoaded, 1);
      EXPECT_EQ(Window().Bits, bits);
      EXPECT_EQ(Window().File.Title, "old.bmp");
    }
  }
}

TEST_F(OpenByContentTest, WhereTheBytesSayNothingTheNamedReaderTellsWhy) {
  // Cut inside its signature: the reader of the name says what is wrong.
  WriteFileBytes(TempPath("cut.png"), {0x89, 'P', 'N'});
  ShowOldPicture();
  EXPECT_EQ(Window().OpenNamedFile(TempPath("cut.png").c_str()), 0);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_NE(Texts()[0], "File type not recognized");
  // Targa has no signature: a .tga file whose header no reader takes gets Targa's word.
  WriteFileBytes(TempPath("bad.tga"), std::vector<BYTE>(40, 0xFF));
  ShowOldPicture();
  EXPECT_EQ(Window().OpenNamedFile(TempPath("bad.tga").c_str()), 0);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_NE(Texts()[0], "File type not recognized");
  EXPECT_EQ(Window().ImageLoaded, 1);
  // A missing file says so, whatever its name.
  ShowOldPicture();
  EXPECT_EQ(Window().OpenNamedFile(TempPath("gone").c_str()), 0);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Can't open '" + TempPath("gone") + "'.\nNo such file or directory."});
}

TEST_F(OpenByContentTest, TheDialogsEntryStaysButTheFormatIsTheFiles) {
  const std::string png = MakeFile(FormatPng, "typed.jpg");
  Window().DiscardImage();
  Headless().QueueFileDialogAnswer({png, FormatJpeg});
  Command(CM_FILEOPEN);
  ASSERT_EQ(Window().ImageLoaded, 1);
  EXPECT_EQ(Window().File.Format, FormatPng);
  EXPECT_EQ(Window().File.OpenFilterIndex, FormatJpeg);
  EXPECT_TRUE(Texts().empty());

  // "All pictures": kept as the next dialog's entry, with its patterns.
  const std::string gif = MakeFile(FormatGif, "any.gif");
  Headless().QueueFileDialogAnswer({gif, static_cast<DWORD>(AllPicturesFilterIndex())});
  Command(CM_FILEOPEN);
  ASSERT_EQ(Window().ImageLoaded, 1);
  EXPECT_EQ(Window().File.Format, FormatGif);
  EXPECT_EQ(Window().File.OpenFilterIndex, AllPicturesFilterIndex());
  Headless().QueueFileDialogAnswer({});
  Command(CM_FILEOPEN);
  ASSERT_EQ(Headless().FileDialogs().size(), 3u);
  EXPECT_EQ(Headless().FileDialogs()[2].filterIndex, static_cast<DWORD>(AllPicturesFilterIndex()));
  EXPECT_EQ(Headless().FileDialogs()[2].initialFile, AllPicturesPattern());

  // A text file typed with the JPEG entry: the picture stays.
  WriteFileBytes(TempPath("notes.jpg"), {'h', 'i', '!'});
  Headless().ClearLogs();
  const BYTE* bits = Window().Bits;
  Headless().QueueFileDialogAnswer({TempPath("notes.jpg"), FormatJpeg});
  Command(CM_FILEOPEN);
  EXPECT_EQ(Texts(), std::vector<std::string>{"File type not recognized"});
  EXPECT_EQ(Window().Bits, bits);
  EXPECT_EQ(Window().File.Title, "any.gif");
}

// In a child that an alarm ends: a wait in the open would end it by the signal.
int WithinASecond(const std::function<int()>& body) {
  return InChildWithFileSizeLimit(1L << 30, [&] {
    std::signal(SIGALRM, SIG_DFL);
    ::alarm(1);
    return body();
  });
}

TEST_F(OpenByContentTest, AFifoOrADeviceIsRefusedAtOnce) {
  const std::string fifo = TempPath("x.jpg");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = TempPath("zero.png");
  ASSERT_EQ(::symlink("/dev/zero", link.c_str()), 0);
  for (const std::string& path : {fifo, link, std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    const int status = WithinASecond([&] {
      ShowOldPicture();
      const int opened = Window().OpenNamedFile(path.c_str());
      const std::vector<std::string> expected = {"Can't open '" + path + "'.\nNot a regular file."};
      return opened == 0 && Texts() == expected && Window().ImageLoaded ? 0 : 1;
    });
    EXPECT_EQ(status, 0) << "-1: it waited";
  }
  // The head of a FIFO is never read: its bytes stay for the one who reads it.
  EXPECT_EQ(ReadFileHead(fifo).result, FileHead::NotRegular);
  EXPECT_EQ(ReadFileHead(TempDir()).result, FileHead::CannotOpen);
}

TEST_F(OpenByContentTest, AFifoDroppedInEveryModeIsRefusedAtOnce) {
  const std::string fifo = TempPath("drop.jpg");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string ok = MakeFile(FormatPng, "after.png");
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    const int status = WithinASecond([&] {
      Window().DropMode = static_cast<std::int16_t>(mode);
      Headless().ClearLogs();
      win::input::DropFiles(Hwnd(), {fifo, ok});
      RunUntilIdle();
      bool told = false;
      for (const std::string& t : Texts()) told = told || t.find("Not a regular file.") != std::string::npos;
      return told && Window().ImageLoaded && Window().Batch.Running == 0 ? 0 : 1;
    });
    EXPECT_EQ(status, 0) << "-1: it waited";
  }
}

}  // namespace
