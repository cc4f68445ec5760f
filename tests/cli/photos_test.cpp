// Photos through the converter, read back by independent readers: turned upright by
// their orientation (or kept as stored with --no-auto-orient), their metadata kept
// through JPEG and PNG saves (or dropped by --strip), a large profile split into
// chunks and read back whole.
#include <gtest/gtest.h>

#include "tests/cli/cli_support.h"
#include "tests/support/photofiles.h"

namespace {

using clitest::RunConvert;
using photofiles::Script;

class PhotosConvertTest : public ProgramTest {
 protected:
  // A photo made with that orientation tag.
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
};

// Each orientation of one asymmetric picture, as Pillow's exif_transpose shows it;
// the saved file says 1. Without auto-orientation: as stored, the tag kept.
TEST_F(PhotosConvertTest, TheEightOrientationsComeOutUprightOrAsStored) {
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    const std::string in = Photo("in" + std::to_string(orientation) + ".jpg", orientation);
    const std::string upright = TempPath("upright.rgb"), stored = TempPath("stored.rgb");
    ASSERT_EQ(Script({"pixels", in, upright, "upright"}).status, 0);
    ASSERT_EQ(Script({"pixels", in, stored}).status, 0);
    for (const char* extension : {".png", ".jpg"}) {
      SCOPED_TRACE(extension);
      const std::string out = TempPath(std::string("out") + extension);
      // PNG keeps the decoded values; JPEG's second compression moves them, most at
      // the edges of colors (the chroma is subsampled), little on the mean.
      const std::string tolerance = std::string(extension) == ".png" ? "0" : "mean:4";
      Convert({"-q", in, out});
      photofiles::ScriptResult same = Script({"same", out, upright, tolerance});
      EXPECT_EQ(same.status, 0) << same.out;
      EXPECT_EQ(Script({"tag", out, "Orientation"}).out, "1\n");

      Convert({"-q", "--no-auto-orient", in, out});
      same = Script({"same", out, stored, tolerance});
      EXPECT_EQ(same.status, 0) << same.out;
      EXPECT_EQ(Script({"tag", out, "Orientation"}).out, std::to_string(orientation) + "\n");
    }
  }
}

// JPEG to JPEG, JPEG to PNG, PNG to PNG and PNG to JPEG keep every EXIF tag but the
// thumbnail's, the orientation and the sizes, and the XMP packet, the profile and the
// comment byte for byte; the thumbnail is gone and the sizes are the saved picture's.
TEST_F(PhotosConvertTest, SavesKeepTheMetadataButTheThumbnail) {
  const std::string photo = Photo("photo.jpg", 6);
  const std::string png = TempPath("photo.png"), jpeg = TempPath("again.jpg");
  const std::string pngAgain = TempPath("again.png"), jpegFromPng = TempPath("frompng.jpg");
  Convert({"-q", photo, png});
  Convert({"-q", photo, jpeg});
  Convert({"-q", png, pngAgain});
  Convert({"-q", png, jpegFromPng});
  for (const std::string& out : {png, jpeg, pngAgain, jpegFromPng}) {
    SCOPED_TRACE(out);
    const photofiles::ScriptResult kept = Script({"kept", photo, out});
    EXPECT_EQ(kept.status, 0) << kept.out;
    EXPECT_EQ(Script({"tag", out, "ThumbnailLength"}).out, "\n");
    // Stored 64 x 40 turned a quarter: 40 x 64.
    EXPECT_EQ(Script({"tag", out, "ExifImageWidth"}).out, "40\n");
    EXPECT_EQ(Script({"tag", out, "ExifImageHeight"}).out, "64\n");
  }
}

TEST_F(PhotosConvertTest, StripLeavesNoMetadata) {
  const std::string photo = Photo("photo.jpg", 3);
  for (const char* name : {"stripped.jpg", "stripped.png"}) {
    SCOPED_TRACE(name);
    Convert({"-q", "--strip", photo, TempPath(name)});
    const photofiles::ScriptResult none = Script({"none", TempPath(name)});
    EXPECT_EQ(none.status, 0) << none.out;
  }
}

// BMP, GIF and Targa have no place for it: the metadata goes, the picture is saved.
TEST_F(PhotosConvertTest, FormatsWithoutMetadataSaveThePictureAlone) {
  const std::string photo = Photo("photo.jpg", 6);
  for (const char* name : {"out.bmp", "out.gif", "out.tga"}) {
    SCOPED_TRACE(name);
    Convert({"-q", photo, TempPath(name)});
    const clitest::RunResult back = RunConvert({"-q", TempPath(name), TempPath("back.png")});
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(Script({"none", TempPath("back.png")}).status, 0);
  }
}

// A 1 MB profile goes out in 17 APP2 chunks that exiftool and Pillow read back whole.
TEST_F(PhotosConvertTest, ALargeProfileSplitsIntoChunksReadBackWhole) {
  const std::string photo = Photo("photo.jpg");
  ASSERT_EQ(Script({"bigicc", photo, "1048576"}).status, 0);
  for (const char* name : {"big.jpg", "big.png"}) {
    SCOPED_TRACE(name);
    Convert({"-q", photo, TempPath(name)});
    const photofiles::ScriptResult kept = Script({"kept", photo, TempPath(name)});
    EXPECT_EQ(kept.status, 0) << kept.out;
  }
}

}  // namespace
