// The BMP suite: the files the reader supports load pixel-exact against their
// reference pictures, the others get their messages, and no file of the suite
// makes the reader fail badly.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>

#include "app/longops.h"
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
  const char* reference;  // in the suite's reference/, or ours in tests/formats/bmpref/
  bool ours = false;
  // The suite's references for channels deeper than 8 bits are not one rounding of
  // the stored values (some files match truncation, others rounding, some neither);
  // the reader rounds to the nearest value, so these may differ by 1.
  int tolerance = 0;
};

// Read only where Qt decodes the reference pictures.
[[maybe_unused]] const Supported SupportedFiles[] = {
    {"g/pal1.bmp", "pal1.png"},
    {"g/pal1wb.bmp", "pal1.png"},
    {"g/pal1bg.bmp", "pal1bg.png"},
    {"g/pal4.bmp", "pal4.png"},
    {"g/pal4gs.bmp", "pal4gs.png"},
    {"g/pal4rle.bmp", "pal4.png"},
    {"g/pal8.bmp", "pal8.png"},
    {"g/pal8-0.bmp", "pal8.png"},
    {"g/pal8gs.bmp", "pal8gs.png"},
    {"g/pal8nonsquare.bmp", "pal8nonsquare-e.png"},
    {"g/pal8os2.bmp", "pal8.png"},
    {"g/pal8rle.bmp", "pal8.png"},
    {"g/pal8topdown.bmp", "pal8.png"},
    {"g/pal8v4.bmp", "pal8.png"},
    {"g/pal8v5.bmp", "pal8.png"},
    {"g/pal8w124.bmp", "pal8w124.png"},
    {"g/pal8w125.bmp", "pal8w125.png"},
    {"g/pal8w126.bmp", "pal8w126.png"},
    {"g/rgb16.bmp", "rgb16.png"},
    {"g/rgb16bfdef.bmp", "rgb16.png"},
    {"g/rgb16-565.bmp", "rgb16-565.png"},
    {"g/rgb16-565pal.bmp", "rgb16-565.png"},
    {"g/rgb24.bmp", "rgb24.png"},
    {"g/rgb24pal.bmp", "rgb24.png"},
    {"g/rgb32.bmp", "rgb24.png"},
    {"g/rgb32bf.bmp", "rgb24.png"},
    {"g/rgb32bfdef.bmp", "rgb24.png"},
    {"q/pal1p1.bmp", "pal1p1.png"},
    // Pixels that a delta or an early end skips are palette index 0.
    {"q/pal4rlecut.bmp", "pal4rlecut-0.png"},
    {"q/pal4rletrns.bmp", "pal4rletrns-0.png"},
    {"q/pal8rlecut.bmp", "pal8rlecut-0.png"},
    {"q/pal8rletrns.bmp", "pal8rletrns-0.png"},
    {"q/pal8offs.bmp", "pal8.png"},
    {"q/pal8oversizepal.bmp", "pal8.png"},
    {"q/pal8os2sp.bmp", "pal8.png"},
    {"q/pal8os2-sz.bmp", "pal8.png"},
    {"q/pal8os2-hs.bmp", "pal8.png"},
    {"q/pal8os2v2.bmp", "pal8.png"},
    {"q/pal8os2v2-16.bmp", "pal8.png"},
    {"q/pal8os2v2-sz.bmp", "pal8.png"},
    {"q/pal8os2v2-40sz.bmp", "pal8.png"},
    {"q/rgb16faketrns.bmp", "rgb16.png"},
    {"q/rgb16-231.bmp", "rgb16-231.png"},
    {"q/rgb16-3103.bmp", "rgb16-3103.png"},
    {"q/rgba16-4444.bmp", "rgba16-4444.png"},
    {"q/rgba16-5551.bmp", "rgba16-5551.png"},
    {"q/rgba16-1924.bmp", "rgba16-1924.png"},
    {"q/rgb24largepal.bmp", "rgb24.png"},
    {"q/rgb24prof.bmp", "rgb24.png"},
    {"q/rgb24lprof.bmp", "rgb24.png"},
    {"q/rgb24prof2.bmp", "rgb24prof2.png", true},
    {"q/rgb32h52.bmp", "rgb24.png"},
    {"q/rgb32-xbgr.bmp", "rgb24.png"},
    {"q/rgb32fakealpha.bmp", "rgb24.png"},
    {"q/rgb32-111110.bmp", "rgb24.png", false, 1},
    {"q/rgb32-7187.bmp", "rgb32-7187.png", false, 1},
    {"q/rgba32-1.bmp", "rgba32.png"},
    {"q/rgba32-2.bmp", "rgba32.png"},
    {"q/rgba32-1010102.bmp", "rgba32-1010102.png"},
    {"q/rgba32-81284.bmp", "rgba32-81284.png", false, 1},
    {"q/rgba32-61754.bmp", "rgba32-61754.png", false, 1},
    {"q/rgba32abf.bmp", "rgba32.png"},
    {"q/rgba32h56.bmp", "rgba32.png"},
    // Run-length data top-down: taken like every other form.
    {"b/rletopdown.bmp", "pal8.png"},
};

#ifdef PAXIM_HAVE_QTGUI
int ChannelDistance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift : {0, 8, 16})
    d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return d;
}
#endif

// Alpha is ignored: the colors are taken as stored. Where a reference picture is
// fully transparent it shows no color, so those pixels are not compared.
TEST_F(BmpCorpusTest, SupportedFilesMatchTheirReferencePictures) {
#ifndef PAXIM_HAVE_QTGUI
  GTEST_SKIP() << "reference pictures need QImage";
#else
  for (int read8Bit = 0; read8Bit < 2; ++read8Bit) {
    Window().Read8Bit = static_cast<std::int16_t>(read8Bit);
    for (const Supported& s : SupportedFiles) {
      SCOPED_TRACE(s.file);
      const std::string path = CorpusPath(std::string("bmpsuite/") + s.file);
      const std::string reference = s.ours ? ProjectRoot() + "/tests/formats/bmpref/" + s.reference
                                           : CorpusPath(std::string("bmpsuite/reference/") + s.reference);
      if (path.empty() || reference.empty()) GTEST_SKIP() << "corpus missing";
      ASSERT_EQ(RunReader(Window(), FormatWindowsBmp, path), 1);
      QImage expected(QString::fromStdString(reference));
      ASSERT_FALSE(expected.isNull());
      const TImageWindow& w = Window();
      ASSERT_EQ(w.Width, expected.width());
      ASSERT_EQ(w.Height, expected.height());

      // With "8-bit Bitmap" on every file loads as an 8-bit image; the cube's
      // results are compared in the read tests.
      if (read8Bit) {
        EXPECT_EQ(w.Is8Bit, 1);
        continue;
      }
      int wrong = 0;
      for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
          const QRgb e = expected.pixel(x, y);
          if (qAlpha(e) == 0) continue;
          const std::uint32_t got = RecordRgb(w, x, y);
          if (ChannelDistance(got, e & 0xFFFFFFu) > s.tolerance && wrong++ < 3)
            ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got << " instead of " << (e & 0xFFFFFFu);
        }
      EXPECT_EQ(wrong, 0);
    }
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
      {"q/pal1huffmsb.bmp", "Compressed BMPs not supported: '%s'."},
      {"q/rgb24jpeg.bmp", "Compressed BMPs not supported: '%s'."},
      {"q/rgb24png.bmp", "Compressed BMPs not supported: '%s'."},
      {"q/rgb24rle24.bmp", "Compressed BMPs not supported: '%s'."},
      {"q/pal2.bmp", "Only 1, 4, 8 and 24 bit bitmaps supported: '%s'."},
      {"q/pal2color.bmp", "Only 1, 4, 8 and 24 bit bitmaps supported: '%s'."},
      {"q/rgba64.bmp", "Only 1, 4, 8 and 24 bit bitmaps supported: '%s'."},
      {"b/badbitcount.bmp", "Only 1, 4, 8 and 24 bit bitmaps supported: '%s'."},
      {"b/rgb16-880.bmp", "Invalid color masks in bitmap: '%s'."},
      {"b/badheadersize.bmp", "Not a Windows or OS/2 BMP file: '%s'."},
      {"b/shortfile.bmp", "Short file: '%s'."},
      {"b/badwidth.bmp", "Invalid image size in bitmap: '%s'."},
      {"b/reallybig.bmp", "Image too large: 3000000 x 2000000 pixels (limit 268435456)."},
      {"x/ba-bm.bmp", "Not a BITMAP file: '%s'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = CorpusPath(std::string("bmpsuite/") + c.file);
    if (path.empty()) GTEST_SKIP() << "corpus missing";
    Headless().ClearLogs();
    EXPECT_EQ(RunReader(Window(), FormatWindowsBmp, path), 0);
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
        const int result = RunReader(Window(), FormatWindowsBmp, path);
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
          // Refused with its message, or a cut run-length file answered No.
          EXPECT_EQ(Headless().MessageBoxes().size(), 1u);
          EXPECT_EQ(w.Bits, nullptr);
        }
      }
    }
  }
  EXPECT_GT(files, 100);
}

}  // namespace
