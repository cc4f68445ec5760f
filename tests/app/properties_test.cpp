// Picture Properties: the size, colors, file size, profile and the EXIF fields a user
// looks for, from a photo whose tags exiftool wrote.
#include "app/view/properties.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "formats/formattable.h"
#ifdef PAXIM_HAVE_LIBHEIF
#include "formats/heif/heif.h"
#endif
#include "tests/support/fixture.h"
#include "tests/support/photofiles.h"

namespace {

// Opens photos and checks, by position, the ten lines of text that Picture Properties gives for
// the window. One test writes known tags with exiftool, one sends a photo through the writers this
// build has and compares the result with the JPEG's fields, and one uses a bare picture. The
// positions matter: 0 to 3 describe the file and its pixels, 4 is the profile, and 5 to 9 come
// from EXIF.
class PropertiesTest : public ProgramTest {};

TEST_F(PropertiesTest, ThePhotosFieldsAsText) {
  const std::string path = TempPath("photo.jpg");
  ASSERT_EQ(photofiles::Script({"make", path, "1"}).status, 0);
  // With -n exiftool takes plain numbers, and the single quotes keep values with spaces whole in
  // the shell.
  const std::string tags =
      "exiftool -q -overwrite_original -n -Make=Canon '-Model=Canon EOS 5D' '-LensModel=EF 50mm f/1.8' "
      "-ExposureTime=0.004 -FNumber=5.6 -ISO=200 -FocalLength=50 '-DateTimeOriginal=2024:05:06 07:08:09' "
      "-GPSLatitude=48.85837 -GPSLatitudeRef=N -GPSLongitude=2.294481 -GPSLongitudeRef=W '" +
      path + "'";
  ASSERT_EQ(std::system(tags.c_str()), 0);
  ASSERT_TRUE(Window().OpenNamedFile(path.c_str()));
  RunUntilIdle();
  const std::vector<std::string> v = PictureProperties(Window());
  ASSERT_EQ(v.size(), 10u);
  EXPECT_EQ(v[0], "photo.jpg");
  EXPECT_EQ(v[1], std::to_string(Window().Width) + " x " + std::to_string(Window().Height) + " pixels");
  EXPECT_EQ(v[2], "16.7 Million (24 bits a pixel)");
  EXPECT_NE(v[3].find(" bytes"), std::string::npos) << v[3];
  EXPECT_EQ(v[5], "Canon EOS 5D");
  EXPECT_EQ(v[6], "EF 50mm f/1.8");
  // A short exposure is shown as a fraction: 1 / 0.004 = 250.
  EXPECT_EQ(v[7], "1/250 s, f/5.6, ISO 200, 50 mm");
  EXPECT_EQ(v[8], "2024:05:06 07:08:09");
  // Six decimals are shown, so 48.85837 gains a zero, and the hemisphere letter takes the place of
  // a sign.
  EXPECT_EQ(v[9], "48.858370 N, 2.294481 W");
}

// The same photo saved as WebP, TIFF, AVIF and JPEG XL and opened again shows the
// same fields (TIFF keeps no EXIF).
TEST_F(PropertiesTest, TheNewFormatsShowTheirPhotosFields) {
  const std::string path = TempPath("photo.jpg");
  ASSERT_EQ(photofiles::Script({"make", path, "6"}).status, 0);
  ASSERT_TRUE(Window().OpenNamedFile(path.c_str()));
  RunUntilIdle();
  const std::vector<std::string> jpeg = PictureProperties(Window());
  ASSERT_EQ(jpeg[5], "Paxim Test Camera 1");
  struct Case {
    const char* Name;
    int Code;
    bool Exif, Profile;
  };
  std::vector<Case> cases;
#ifdef PAXIM_WITH_WEBP
  cases.push_back({"photo.webp", FormatWebp, true, true});
#endif
#ifdef PAXIM_WITH_TIFF
  cases.push_back({"photo.tif", FormatTiff, false, true});
#endif
#ifdef PAXIM_HAVE_LIBHEIF
  // AVIF is also asked about at run time, as libheif can be present without an encoder for it.
  if (AvifWritable()) cases.push_back({"photo.avif", FormatAvif, true, true});
#endif
#ifdef PAXIM_HAVE_LIBJXL
  cases.push_back({"photo.jxl", FormatJxl, true, true});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each round starts from the JPEG again: the last one left its saved copy in the window, and
    // after TIFF that copy has no EXIF to pass on.
    ASSERT_TRUE(Window().OpenNamedFile(path.c_str()));
    RunUntilIdle();
    const std::string saved = TempPath(c.Name);
    SilentReport report;
    ASSERT_EQ(FindFileFormat(c.Code)->writer(Window(), WriteOptions{}, saved, report).Status, CodecStatus::Done);
    ASSERT_TRUE(Window().OpenNamedFile(saved.c_str()));
    RunUntilIdle();
    const std::vector<std::string> v = PictureProperties(Window());
    // Equal lengths keep the indexing below within both lists.
    ASSERT_EQ(v.size(), jpeg.size());
    EXPECT_EQ(v[1], jpeg[1]);  // upright once: 40 x 64
    EXPECT_EQ(v[4], c.Profile ? jpeg[4] : std::string("none (taken as sRGB)"));
    for (std::size_t i = 5; i < v.size(); ++i) EXPECT_EQ(v[i], c.Exif ? jpeg[i] : std::string("(not recorded)")) << i;
  }
}

TEST_F(PropertiesTest, APictureWithoutMetadataSaysSo) {
  // 18 bytes are 3 x 2 pixels of 3 bytes.
  PlaceImage(3, 2, 24, std::vector<BYTE>(18, 9));
  const std::vector<std::string> v = PictureProperties(Window());
  ASSERT_EQ(v.size(), 10u);
  EXPECT_EQ(v[1], "3 x 2 pixels");
  EXPECT_EQ(v[4], "none (taken as sRGB)");
  for (std::size_t i = 5; i < v.size(); ++i) EXPECT_EQ(v[i], "(not recorded)");
}

}  // namespace
