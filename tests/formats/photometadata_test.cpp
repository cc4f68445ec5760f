// The metadata of WebP, TIFF, AVIF and JPEG XL files through the program's own
// writers and readers: what is written comes back (the EXIF block as a save gives it,
// with orientation 1 where the library turns the picture), and a file whose EXIF
// block or profile is unsound loads its picture with none of it, as JPEG and PNG do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/color/colorprofile.h"
#include "formats/formattable.h"
#include "formats/metadata/exif.h"
#include "formats/metadata/icc.h"
#include "libcodec_testing.h"
#include "support/fixture.h"
#ifdef PAXIM_HAVE_LIBHEIF
#include "formats/heif/heif.h"
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;

// A little-endian EXIF block: IFD0 with the orientation (6) and the make, "Maker 1".
Bytes ExifBlock() {
  Bytes b = {'I', 'I', 42, 0, 8, 0, 0, 0, 2, 0};
  auto entry = [&](unsigned tag, unsigned type, std::uint32_t count, std::uint32_t value) {
    const std::uint8_t e[12] = {static_cast<std::uint8_t>(tag),
                                static_cast<std::uint8_t>(tag >> 8),
                                static_cast<std::uint8_t>(type),
                                0,
                                static_cast<std::uint8_t>(count),
                                0,
                                0,
                                0,
                                static_cast<std::uint8_t>(value),
                                static_cast<std::uint8_t>(value >> 8),
                                static_cast<std::uint8_t>(value >> 16),
                                static_cast<std::uint8_t>(value >> 24)};
    b.insert(b.end(), e, e + 12);
  };
  entry(0x0112, 3, 1, 6);
  entry(0x010F, 2, 8, 38);
  b.insert(b.end(), {0, 0, 0, 0});  // no IFD1
  const char make[] = "Maker 1";
  b.insert(b.end(), make, make + 8);
  return b;
}

const Bytes Xmp = [] {
  const std::string x = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF/></x:xmpmeta>";
  return Bytes(x.begin(), x.end());
}();

struct FormatCase {
  const char* Name;
  int Code;
  bool TurnedByLibrary;  // the EXIF orientation comes back as 1
  bool KeepsExif, KeepsIcc;
};

std::vector<FormatCase> Cases() {
  std::vector<FormatCase> cases;
#ifdef PAXIM_WITH_WEBP
  cases.push_back({"out.webp", FormatWebp, false, true, true});
#endif
#ifdef PAXIM_WITH_TIFF
  cases.push_back({"out.tif", FormatTiff, false, false, true});
#endif
#ifdef PAXIM_HAVE_LIBHEIF
  if (AvifWritable()) cases.push_back({"out.avif", FormatAvif, true, true, true});
#endif
#ifdef PAXIM_HAVE_LIBJXL
  cases.push_back({"out.jxl", FormatJxl, true, true, true});
#endif
  return cases;
}

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

ReadResult ReadBack(const FormatCase& c, const Bytes& file) {
  SilentReport report;
  return FindFileFormat(c.Code)->reader(ImageSource::Memory(file.data(), file.size(), c.Name), ReadOptions{}, report);
}

class PhotoMetadataTest : public ProgramTest {
 protected:
  // A picture with an EXIF block, an XMP packet and the sRGB profile.
  void Fill(ImageRecord& record) {
    SilentReport report;
    ReadResult source = FindFileFormat(FormatPng)->reader(
        ImageSource::File(ProjectRoot() + "/tests/formats/webpref/src_rgb.png"), ReadOptions{}, report);
    EXPECT_EQ(source.Status, CodecStatus::Done);
    libcodectest::Install(record, std::move(source.Image));
    record.Metadata = PictureMetadata{};  // not the source's color chunks
    record.Metadata.Exif = ExifBlock();
    record.Metadata.Xmp = Xmp;
    record.Metadata.Icc = SrgbProfile();
  }
  Bytes Written(const FormatCase& c, const ImageRecord& record) {
    SilentReport report;
    const std::string path = TempPath(c.Name);
    EXPECT_EQ(FindFileFormat(c.Code)->writer(record, WriteOptions{}, path, report).Status, CodecStatus::Done);
    return FileBytes(path);
  }
};

TEST_F(PhotoMetadataTest, WhatIsWrittenIsReadBack) {
  ImageRecord record;
  Fill(record);
  for (const FormatCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    const ReadResult back = ReadBack(c, Written(c, record));
    ASSERT_EQ(back.Status, CodecStatus::Done);
    const PictureMetadata& m = back.Image.Metadata;
    EXPECT_EQ(m.Xmp, Xmp);
    EXPECT_EQ(m.Icc, c.KeepsIcc ? SrgbProfile() : Bytes{});
    if (!c.KeepsExif) {
      EXPECT_TRUE(m.Exif.empty());
      continue;
    }
    Bytes saved = ExifForSave(record.Metadata.Exif, record.Width, record.Height);
    if (c.TurnedByLibrary) SetExifOrientation(saved, 1);
    EXPECT_EQ(m.Exif, saved);
    EXPECT_EQ(SummarizeExif(m.Exif).Camera, "Maker 1");
  }
}

// The EXIF block's IFD0 pointing beyond the block, or (TIFF) the profile's size
// field saying more than it holds: the picture loads and keeps none of it.
TEST_F(PhotoMetadataTest, UnsoundMetadataIsDroppedWhole) {
  ImageRecord record;
  Fill(record);
  const Bytes block = ExifBlock();
  const Bytes profile = SrgbProfile();
  for (const FormatCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    Bytes file = Written(c, record);
    if (c.KeepsExif) {
      const auto at = std::search(file.begin(), file.end(), block.begin(), block.begin() + 8);
      ASSERT_NE(at, file.end());
      at[4] = 0xF0;  // IFD0 at 240: beyond the block
    } else {
      const auto at = std::search(file.begin(), file.end(), profile.begin(), profile.begin() + 16);
      ASSERT_NE(at, file.end());
      at[2] = 0x7F;  // a size far beyond the profile's bytes
    }
    const ReadResult back = ReadBack(c, file);
    ASSERT_EQ(back.Status, CodecStatus::Done);
    EXPECT_TRUE(back.Image.Metadata.Exif.empty());
    EXPECT_TRUE(back.Image.Metadata.Xmp.empty());
    EXPECT_TRUE(back.Image.Metadata.Icc.empty());
    EXPECT_EQ(back.Image.Header.biWidth, record.Width);
  }
}

// Metadata of more than MaxMetadataBytes (an XMP packet of 8 MB and a byte) is kept
// by no reader; the picture loads.
TEST_F(PhotoMetadataTest, MetadataOverTheBudgetIsDropped) {
  ImageRecord record;
  Fill(record);
  record.Metadata.Xmp.assign(MaxMetadataBytes + 1, 'x');
  for (const FormatCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    const ReadResult back = ReadBack(c, Written(c, record));
    ASSERT_EQ(back.Status, CodecStatus::Done);
    EXPECT_TRUE(back.Image.Metadata.Xmp.empty());
    EXPECT_TRUE(back.Image.Metadata.Exif.empty());
    EXPECT_TRUE(back.Image.Metadata.Icc.empty());
  }
}

// A gray profile does not describe the RGB pixels these writers write: it is left out.
TEST_F(PhotoMetadataTest, AGrayProfileIsNotWrittenForRgbPixels) {
  ImageRecord record;
  Fill(record);
  PictureMetadata gamma;
  gamma.Gamma = {0, 0, 0xB1, 0x8F};  // 1 / 2.2
  record.Metadata.Icc = ProfileFromPngChunks(gamma, true);
  ASSERT_TRUE(IccProfileIsGray(record.Metadata.Icc));
  for (const FormatCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    const ReadResult back = ReadBack(c, Written(c, record));
    ASSERT_EQ(back.Status, CodecStatus::Done);
    EXPECT_TRUE(back.Image.Metadata.Icc.empty());
  }
}

}  // namespace
