// Photos through WebP, TIFF, AVIF and JPEG XL, read back by exiftool and by the
// program's own readers: the metadata kept as far as each format has a place for it,
// the orientation applied once (by the EXIF tag or TIFF's own, or by the library's
// own rotation for AVIF and JPEG XL, whose EXIF orientation is then ignored), and
// the colors converted by the profile the file carries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "formats/heif/heif.h"
#include "tests/cli/cli_support.h"
#include "tests/support/photofiles.h"
#include "tests/support/wideprofile.h"

namespace {

using clitest::RunConvert;
using photofiles::Script;

class PhotoFormatsTest : public ProgramTest {
 protected:
  std::string Photo(const std::string& name, int orientation = 1) {
    const std::string path = TempPath(name);
    const photofiles::ScriptResult made = Script({"make", path, std::to_string(orientation)});
    EXPECT_EQ(made.status, 0) << made.out;
    return path;
  }
  void Convert(const std::vector<std::string>& args) {
    const clitest::RunResult r = RunConvert(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
  }
  static bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }
};

struct FormatCase {
  const char* Extension;
  // What the format has no place for (photofiles.py kept's LEFT); a JPEG XL file
  // keeps its profile in the codestream, where exiftool does not look, and an sRGB
  // one comes back as sRGB without one.
  const char* Left;
};

std::vector<FormatCase> FormatCases() {
  std::vector<FormatCase> cases;
#ifdef PAXIM_WITH_WEBP
  cases.push_back({".webp", "comment"});
#endif
#ifdef PAXIM_WITH_TIFF
  cases.push_back({".tif", "exif,comment"});
#endif
#ifdef PAXIM_HAVE_LIBHEIF
  if (AvifWritable()) cases.push_back({".avif", "comment"});
#endif
#ifdef PAXIM_HAVE_LIBJXL
  cases.push_back({".jxl", "comment,icc"});
#endif
  return cases;
}

// A photo saved in each format keeps the EXIF tags (but the thumbnail's, with the
// saved size and orientation 1), the XMP packet and the profile, as exiftool reads the
// file; read back by the program and saved as PNG, they are all there again.
TEST_F(PhotoFormatsTest, SavesKeepTheMetadataTheFormatHasAPlaceFor) {
  const std::string photo = Photo("photo.jpg", 6);
  for (const FormatCase& c : FormatCases()) {
    SCOPED_TRACE(c.Extension);
    const std::string out = TempPath(std::string("out") + c.Extension), back = TempPath("back.png");
    Convert({"-q", photo, out});
    photofiles::ScriptResult kept = Script({"kept", photo, out, c.Left});
    EXPECT_EQ(kept.status, 0) << kept.out;
    if (std::string(c.Extension) != ".tif") {
      EXPECT_EQ(Script({"tag", out, "ThumbnailLength"}).out, "\n");
      EXPECT_EQ(Script({"tag", out, "ExifImageWidth"}).out, "40\n");
      EXPECT_EQ(Script({"tag", out, "ExifImageHeight"}).out, "64\n");
    }
    EXPECT_EQ(Script({"tag", out, "Orientation"}).out, "1\n");
    Convert({"-q", out, back});
    kept = Script({"kept", photo, back, c.Left});
    EXPECT_EQ(kept.status, 0) << kept.out;
  }
}

// The profile goes with the pixels: a Display P3 picture saved losslessly in each
// format and converted to sRGB from there gives what Pillow's ImageCms gives.
TEST_F(PhotoFormatsTest, TheProfileConvertsTheColors) {
  const std::string profile = TempPath("p3.icc"), picture = TempPath("p3.png");
  wideprofile::WriteFile(profile, wideprofile::DisplayP3());
  const std::string colorfiles = "/usr/bin/python3 '" + ProjectRoot() + "/tests/support/colorfiles.py'";
  ASSERT_TRUE(Shell(colorfiles + " make '" + profile + "' '" + picture + "'"));
  std::vector<std::string> outputs;
#ifdef PAXIM_WITH_WEBP
  outputs.push_back("p3.webp");
#endif
#ifdef PAXIM_WITH_TIFF
  outputs.push_back("p3.tif");
#endif
#ifdef PAXIM_HAVE_LIBJXL
  outputs.push_back("p3.jxl");
#endif
  for (const std::string& name : outputs) {
    SCOPED_TRACE(name);
    Convert({"-q", "--webp-lossless", "--jxl-quality", "100", picture, TempPath(name)});
    Convert({"-q", "--to-srgb", TempPath(name), TempPath("srgb.png")});
    EXPECT_TRUE(Shell(colorfiles + " srgb '" + profile + "' '" + picture + "' '" + TempPath("srgb.png") + "'"));
  }
}

#ifdef PAXIM_WITH_WEBP
// WebP's EXIF orientation turns the picture as JPEG's does; without auto-orientation
// it stays as stored, the tag kept.
TEST_F(PhotoFormatsTest, WebpTurnsByItsExifOrientation) {
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    const std::string in = Photo("in.jpg", orientation), webp = TempPath("in.webp"), out = TempPath("out.png");
    const std::string upright = TempPath("upright.rgb"), stored = TempPath("stored.rgb");
    ASSERT_EQ(Script({"pixels", in, upright, "upright"}).status, 0);
    ASSERT_EQ(Script({"pixels", in, stored}).status, 0);
    Convert({"-q", "--no-auto-orient", "--webp-lossless", in, webp});
    EXPECT_EQ(Script({"tag", webp, "Orientation"}).out, std::to_string(orientation) + "\n");
    Convert({"-q", webp, out});
    photofiles::ScriptResult same = Script({"same", out, upright, "0"});
    EXPECT_EQ(same.status, 0) << same.out;
    EXPECT_EQ(Script({"tag", out, "Orientation"}).out, "1\n");
    Convert({"-q", "--no-auto-orient", webp, out});
    same = Script({"same", out, stored, "0"});
    EXPECT_EQ(same.status, 0) << same.out;
  }
}
#endif

#ifdef PAXIM_WITH_TIFF
// TIFF's Orientation tag (set by libtiff's tiffset) turns the picture as the EXIF tag
// does; the TIFF saved is upright and says 1.
TEST_F(PhotoFormatsTest, TiffTurnsByItsOrientationTag) {
  if (!Shell("command -v tiffset")) GTEST_SKIP() << "tiffset (libtiff-tools) missing";
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    const std::string in = Photo("in.jpg", 1), tif = TempPath("in.tif"), out = TempPath("out.tif");
    ASSERT_EQ(Script({"orient", in, std::to_string(orientation)}).status, 0);
    const std::string upright = TempPath("upright.rgb"), stored = TempPath("stored.rgb");
    ASSERT_EQ(Script({"pixels", in, upright, "upright"}).status, 0);
    ASSERT_EQ(Script({"pixels", in, stored}).status, 0);
    Convert({"-q", "--no-auto-orient", in, tif});
    ASSERT_TRUE(Shell("tiffset -s 274 " + std::to_string(orientation) + " '" + tif + "'"));
    Convert({"-q", tif, out});
    photofiles::ScriptResult same = Script({"same", out, upright, "0"});
    EXPECT_EQ(same.status, 0) << same.out;
    EXPECT_EQ(Script({"tag", out, "Orientation"}).out, "1\n");
    Convert({"-q", "--no-auto-orient", tif, out});
    same = Script({"same", out, stored, "0"});
    EXPECT_EQ(same.status, 0) << same.out;
  }
}
#endif

#ifdef PAXIM_HAVE_LIBHEIF
// HEIF files whose EXIF block says 6: an AVIF file turned by its irot box and a HEIC
// file with no turn of its own come out as the library decodes them, turned once or
// not at all; the PNG saved says 1.
TEST_F(PhotoFormatsTest, HeifFilesTurnByTheirOwnRotationAlone) {
  const std::string dir = ProjectRoot() + "/tests/formats/heifjxlref/";
  const std::pair<const char*, const char*> files[] = {{"avif-irot.avif", "avif-irot.ref.png"},
                                                       {"heic-lossy.heic", "heic-lossy.ref.png"}};
  for (const auto& [file, reference] : files) {
    SCOPED_TRACE(file);
    const std::string in = TempPath(file), out = TempPath("out.png");
    ASSERT_TRUE(Shell("cp '" + dir + file + "' '" + in + "'"));
    ASSERT_EQ(Script({"orient", in, "6"}).status, 0);
    ASSERT_EQ(Script({"tag", in, "Orientation"}).out, "6\n");
    ASSERT_EQ(Script({"pixels", dir + reference, TempPath("ref.rgb")}).status, 0);
    Convert({"-q", in, out});
    const photofiles::ScriptResult same = Script({"same", out, TempPath("ref.rgb"), "0"});
    EXPECT_EQ(same.status, 0) << same.out;
    EXPECT_EQ(Script({"tag", out, "Orientation"}).out, "1\n");
  }
}
#endif

#ifdef PAXIM_HAVE_LIBJXL
// cjxl puts a photo's orientation into the codestream, which libjxl applies; an EXIF
// box that says the same is not applied again, with or without auto-orientation.
TEST_F(PhotoFormatsTest, JpegXlTurnsOnceByItsCodestream) {
  if (!Shell("command -v cjxl")) GTEST_SKIP() << "cjxl (libjxl-tools) missing";
  for (int orientation : {3, 6, 7}) {
    SCOPED_TRACE(orientation);
    const std::string in = Photo("in.jpg", orientation), jxl = TempPath("in.jxl"), out = TempPath("out.png");
    const std::string upright = TempPath("upright.rgb");
    ASSERT_EQ(Script({"pixels", in, upright, "upright"}).status, 0);
    ASSERT_TRUE(Shell("cjxl '" + in + "' '" + jxl + "'"));
    ASSERT_EQ(Script({"orient", jxl, std::to_string(orientation)}).status, 0);
    for (const char* orient : {"--auto-orient", "--no-auto-orient"}) {
      SCOPED_TRACE(orient);
      Convert({"-q", orient, jxl, out});
      // The codestream holds the JPEG's coefficients; libjxl's decoding of them
      // differs from libjpeg's by little on the mean, a wrong turn by much.
      const photofiles::ScriptResult same = Script({"same", out, upright, "mean:2"});
      EXPECT_EQ(same.status, 0) << same.out;
      EXPECT_EQ(Script({"tag", out, "Orientation"}).out, "1\n");
    }
  }
}
#endif

}  // namespace
