// The BMP suite: the files the reader supports load pixel-exact against their
// reference pictures, the others get their messages, and no file of the suite
// makes the reader fail badly.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>

#include "app/messages.h"
#include "formats/bmp/bmp.h"
#include "image/imagerecord.h"
#include "tests/formats/bmp_testfiles.h"
#include "tests/support/fixture.h"

#ifdef PAXIM_HAVE_QTGUI
#include <QImage>
#endif

using namespace bmptest;

namespace {

class BmpCorpusTest : public ProgramTest {
 protected:
  std::vector<std::string> ErrorTexts() {
    std::vector<std::string> out;
    for (const auto& b : Headless().MessageBoxes())
      if (b.title == "Paxim 1.5 Error") out.push_back(b.text);
    return out;
  }
};

struct Supported {
  const char* file;
  const char* reference;
};

const Supported SupportedFiles[] = {
    {"g/pal1.bmp", "pal1.png"},
    {"g/pal1wb.bmp", "pal1.png"},
    {"g/pal1bg.bmp", "pal1bg.png"},
    {"g/pal4.bmp", "pal4.png"},
    {"g/pal4gs.bmp", "pal4gs.png"},
    {"g/pal8.bmp", "pal8.png"},
    {"g/pal8-0.bmp", "pal8.png"},
    {"g/pal8gs.bmp", "pal8gs.png"},
    {"g/pal8nonsquare.bmp", "pal8nonsquare-e.png"},
    {"g/pal8os2.bmp", "pal8.png"},
    {"g/pal8topdown.bmp", "pal8.png"},
    {"g/pal8w124.bmp", "pal8w124.png"},
    {"g/pal8w125.bmp", "pal8w125.png"},
    {"g/pal8w126.bmp", "pal8w126.png"},
    {"g/rgb24.bmp", "rgb24.png"},
    {"g/rgb24pal.bmp", "rgb24.png"},
    {"q/pal1p1.bmp", "pal1p1.png"},
    {"q/pal8offs.bmp", "pal8.png"},
    {"q/pal8oversizepal.bmp", "pal8.png"},
    {"q/pal8os2sp.bmp", "pal8.png"},
    {"q/pal8os2-sz.bmp", "pal8.png"},
    {"q/pal8os2-hs.bmp", "pal8.png"},
    {"q/pal8os2v2-40sz.bmp", "pal8.png"},
    {"q/rgb24largepal.bmp", "rgb24.png"},
};

TEST_F(BmpCorpusTest, SupportedFilesMatchTheirReferencePictures) {
#ifndef PAXIM_HAVE_QTGUI
  GTEST_SKIP() << "reference pictures need QImage";
#else
  Window().Read8Bit = 0;
  for (const Supported& s : SupportedFiles) {
    SCOPED_TRACE(s.file);
    const std::string path = CorpusPath(std::string("bmpsuite/") + s.file);
    const std::string reference = CorpusPath(std::string("bmpsuite/reference/") + s.reference);
    if (path.empty() || reference.empty()) GTEST_SKIP() << "corpus missing";
    ASSERT_EQ(ReadBMP(path.c_str()), 1);
    QImage expected(QString::fromStdString(reference));
    ASSERT_FALSE(expected.isNull());
    const TImageWindow& w = Window();
    ASSERT_EQ(w.Width, expected.width());
    ASSERT_EQ(w.Height, expected.height());
    int wrong = 0;
    for (int y = 0; y < expected.height(); ++y)
      for (int x = 0; x < expected.width(); ++x)
        if (RecordRgb(w, x, y) != (expected.pixel(x, y) & 0xFFFFFFu) && wrong++ < 3)
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << RecordRgb(w, x, y) << " instead of "
                        << (expected.pixel(x, y) & 0xFFFFFFu);
    EXPECT_EQ(wrong, 0);
  }
  EXPECT_TRUE(ErrorTexts().empty());
#endif
}

TEST_F(BmpCorpusTest, UnsupportedFilesGetTheirMessages) {
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"g/pal4rle.bmp", "Compressed BMPs not supported: '%s'."},
      {"g/pal8rle.bmp", "Compressed BMPs not supported: '%s'."},
      {"g/rgb16-565.bmp", "Compressed BMPs not supported: '%s'."},
      {"g/rgb32bf.bmp", "Compressed BMPs not supported: '%s'."},
      {"b/rletopdown.bmp", "Compressed BMPs not supported: '%s'."},
      {"g/rgb16.bmp", "Only 1, 4, 8 and 24 bit bitmaps supported: '%s'."},
      {"g/rgb32.bmp", "Only 1, 4, 8 and 24 bit bitmaps supported: '%s'."},
      {"q/pal2.bmp", "Only 1, 4, 8 and 24 bit bitmaps supported: '%s'."},
      {"q/rgba64.bmp", "Only 1, 4, 8 and 24 bit bitmaps supported: '%s'."},
      {"b/badbitcount.bmp", "Only 1, 4, 8 and 24 bit bitmaps supported: '%s'."},
      {"g/pal8v4.bmp", "Not a Windows or OS/2 BMP file: '%s'."},
      {"g/pal8v5.bmp", "Not a Windows or OS/2 BMP file: '%s'."},
      {"q/pal8os2v2-16.bmp", "Not a Windows or OS/2 BMP file: '%s'."},
      {"b/badheadersize.bmp", "Not a Windows or OS/2 BMP file: '%s'."},
      {"b/shortfile.bmp", "Short file: '%s'."},
      {"b/badwidth.bmp", "Not enough memory for this operation ..."},
      {"b/reallybig.bmp", "Not enough memory for this operation ..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = CorpusPath(std::string("bmpsuite/") + c.file);
    if (path.empty()) GTEST_SKIP() << "corpus missing";
    Headless().ClearLogs();
    EXPECT_EQ(ReadBMP(path.c_str()), 0);
    ASSERT_EQ(ErrorTexts().size(), 1u);
    EXPECT_EQ(ErrorTexts()[0], FormatText(c.message, path.c_str()));
    EXPECT_EQ(Window().ImageLoaded, 0);
    EXPECT_EQ(Window().Bits, nullptr);
  }
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> out;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() > 4 && name.substr(name.size() - 4) == ".bmp") out.push_back(dir + "/" + name);
    }
    closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Run under AddressSanitizer and UndefinedBehaviorSanitizer, this shows that no
// file of the suite makes the reader touch memory outside its buffers.
TEST_F(BmpCorpusTest, EveryFileIsLoadedOrRefusedCleanly) {
  const std::string root = CorpusRoot();
  if (root.empty()) GTEST_SKIP() << "corpus missing";
  int files = 0;
  for (int read8Bit = 0; read8Bit < 2; ++read8Bit) {
    Window().Read8Bit = static_cast<std::int16_t>(read8Bit);
    for (const char* dir : {"b", "q", "g", "x"}) {
      for (const std::string& path : FilesIn(root + "/bmpsuite/" + dir)) {
        SCOPED_TRACE(path);
        ++files;
        Headless().ClearLogs();
        const int result = ReadBMP(path.c_str());
        const TImageWindow& w = Window();
        if (result) {
          EXPECT_TRUE(ErrorTexts().empty());
          ASSERT_NE(w.Bits, nullptr);
          EXPECT_GT(w.Width, 0);
          EXPECT_GT(w.Height, 0);
          EXPECT_EQ(w.RowBytes, DibRowBytes(w.Width, w.Is8Bit ? 8 : 24));
          EXPECT_EQ(w.ImageSize, static_cast<DWORD>(w.RowBytes) * static_cast<DWORD>(w.Height));
          EXPECT_LE(w.NumColors, 256u);
          EXPECT_EQ(w.DibHeader.biHeight, w.Height);
          // Touch every byte of the block: a short block shows under the sanitizer.
          unsigned sum = 0;
          for (DWORD i = 0; i < w.ImageSize; ++i) sum += w.Bits[i];
          (void)sum;
          Window().DiscardImage();
        } else {
          EXPECT_EQ(ErrorTexts().size(), 1u);
          EXPECT_EQ(w.Bits, nullptr);
        }
      }
    }
  }
  EXPECT_GT(files, 100);
}

}  // namespace
