// The EXIF block's checks and its form for saving, and hostile metadata in JPEG and
// PNG files: the picture loads with no metadata, and nothing outside the file is read.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/jpeg/jpeg.h"
#include "formats/metadata/exif.h"
#include "formats/png/png.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A little-endian EXIF block built entry by entry.
struct ExifBuilder {
  // The byte order mark, the number 42 and the offset 8 of IFD0. All offsets count from the start
  // of B, so the first directory must be added before any other bytes to land at 8.
  Bytes B = {'I', 'I', 42, 0, 8, 0, 0, 0};
  void U16(std::size_t at, unsigned v) {
    B[at] = static_cast<std::uint8_t>(v);
    B[at + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  void U32(std::size_t at, std::uint32_t v) {
    U16(at, v & 0xFFFF);
    U16(at + 2, v >> 16);
  }
  struct Field {
    unsigned Tag, Type;
    std::uint32_t Count, Value;
  };
  // A directory at the end of the block; returns its offset.
  std::size_t Directory(const std::vector<Field>& fields, std::uint32_t next = 0) {
    // A directory takes 2 bytes for the count, 12 for each field and 4 for the link to the next
    // one. Three fields added at offset 8 therefore take 42 bytes and end at 50.
    const std::size_t at = B.size();
    B.resize(at + 2 + 12 * fields.size() + 4);
    U16(at, static_cast<unsigned>(fields.size()));
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::size_t e = at + 2 + 12 * i;
      U16(e, fields[i].Tag);
      U16(e + 2, fields[i].Type);
      U32(e + 4, fields[i].Count);
      // Written as 32 bits for every type. In little-endian order a SHORT lands in the first two
      // bytes, where it is expected. For data longer than four bytes the value is an offset.
      U32(e + 8, fields[i].Value);
    }
    U32(at + 2 + 12 * fields.size(), next);
    return at;
  }
};

// IFD0 (orientation 6, an EXIF directory with the pixel sizes as SHORTs), then IFD1
// and its thumbnail at the end.
Bytes CameraBlock() {
  // The offsets are fixed by hand and must agree with the sizes: IFD0 fills 8 to 49, zeros pad it
  // to 62, the eight bytes of text with their final zero end at 70, and the EXIF directory starts
  // there. Adding a field to IFD0 uses up the padding and moves the position of its link.
  ExifBuilder b;
  b.Directory({{0x0112, 3, 1, 6}, {0x010F, 2, 8, 62}, {0x8769, 4, 1, 70}});
  b.B.resize(62);  // the make's text at 62
  const char make[] = "Maker 1";
  b.B.insert(b.B.end(), make, make + 8);
  b.Directory({{0xA002, 3, 1, 64}, {0xA003, 3, 1, 40}});
  // IFD0's link to IFD1.
  const std::size_t ifd1 = b.B.size();
  // The link follows IFD0's three fields, at 8 + 2 + 36 = 46. It can be filled in only now that
  // IFD1's offset is known, which is 100.
  b.U32(8 + 2 + 12 * 3, static_cast<std::uint32_t>(ifd1));
  // IFD1 has two fields and so takes 30 bytes, which puts the thumbnail at 130 and the end of the
  // block at 146.
  b.Directory({{0x0201, 4, 1, static_cast<std::uint32_t>(ifd1 + 2 + 24 + 4)}, {0x0202, 4, 1, 16}});
  b.B.insert(b.B.end(), 16, 0xAB);  // the thumbnail
  return b.B;
}

TEST(ExifTest, OrientationIsReadAndSet) {
  Bytes block = CameraBlock();
  ASSERT_TRUE(ExifSound(block));
  EXPECT_EQ(ExifOrientation(block), 6);
  // The block is changed in place, so the next read must see the new value.
  EXPECT_TRUE(SetExifOrientation(block, 1));
  EXPECT_EQ(ExifOrientation(block), 1);
  ExifBuilder empty;
  empty.Directory({});
  EXPECT_FALSE(SetExifOrientation(empty.B, 1));  // no orientation tag
}

TEST(ExifTest, TheSavedBlockHasNoThumbnailAndTheSavedSize) {
  const Bytes block = CameraBlock();
  // 70000 does not fit in 16 bits while 30 does, so one call covers both a field that must change
  // its type and one that can keep it.
  const Bytes saved = ExifForSave(block, 70000, 30);
  ASSERT_TRUE(ExifSound(saved));
  // The thumbnail's directory and bytes ended the block: they are cut off.
  EXPECT_LT(saved.size(), block.size() - 16);
  // A shorter block alone would not show which bytes went, so the run of sixteen 0xAB bytes is
  // searched for as well.
  EXPECT_EQ(std::search(saved.begin(), saved.end(), block.end() - 16, block.end()), saved.end());
  EXPECT_EQ(ExifOrientation(saved), 6);
  // PixelXDimension was a SHORT: 70000 makes it a LONG.
  const std::size_t exif = 70;
  // The first field starts after the two count bytes, at 72. Its type is 2 bytes into the field
  // and its value 8 bytes.
  EXPECT_EQ(saved[exif + 2 + 2], 4);  // type LONG
  // 70000 is 0x011170, stored as 0x70, 0x11, 0x01.
  EXPECT_EQ(saved[exif + 2 + 8] | saved[exif + 2 + 9] << 8 | saved[exif + 2 + 10] << 16, 70000);
  // The second field starts 12 bytes after the first, and 30 fits in the low byte of its value.
  EXPECT_EQ(saved[exif + 14 + 8], 30);
}

// Blocks that point outside themselves or around in circles.
TEST(ExifTest, HostileBlocksAreUnsound) {
  struct Case {
    const char* Name;
    Bytes Block;
  };
  std::vector<Case> cases;
  {
    ExifBuilder b;
    b.Directory({{0x0112, 3, 1, 1}}, 8);  // IFD0 links to itself
    cases.push_back({"a loop of IFD0", b.B});
  }
  {
    ExifBuilder b;
    b.Directory({{0x8769, 4, 1, 8}});  // the EXIF directory is IFD0 again
    cases.push_back({"a loop through a sub-directory", b.B});
  }
  {
    ExifBuilder b;
    // 100 bytes of text are claimed from offset 8, but the whole block is only 26 bytes long.
    b.Directory({{0x010F, 2, 100, 8}});
    cases.push_back({"a value past the end", b.B});
  }
  {
    ExifBuilder b;
    // At four bytes a value the size is 4 * (2^32 - 1), which wraps in 32 bits. A check must
    // compute it in a wider type or divide instead.
    b.Directory({{0x010F, 4, 0xFFFFFFFF, 8}});
    cases.push_back({"a count of 2^32 - 1", b.B});
  }
  {
    ExifBuilder b;
    b.Directory({}, 0x7FFFFFF0);
    cases.push_back({"a link past the end", b.B});
  }
  {
    ExifBuilder b;
    // Overwrites the header's offset of IFD0. Adding the two count bytes to it in 32 bits would
    // wrap round to 1, which looks like a valid position.
    b.U32(4, 0xFFFFFFFF);
    cases.push_back({"IFD0 past the end", b.B});
  }
  cases.push_back({"too short", Bytes{'I', 'I', 42, 0}});
  // Apart from its first two bytes this is a well-formed block with an empty IFD0, so only the
  // byte order can fail it.
  cases.push_back({"no byte order", Bytes{'X', 'X', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The three functions must agree on an unsound block: no orientation is reported and nothing
    // is handed on for saving.
    EXPECT_FALSE(ExifSound(c.Block));
    EXPECT_EQ(ExifOrientation(c.Block), 0);
    EXPECT_TRUE(ExifForSave(c.Block, 1, 1).empty());
  }
}

// --- Hostile metadata in files ---

// A small JPEG picture with these markers after SOI.
Bytes JpegWith(const std::vector<std::pair<int, Bytes>>& markers) {
  ImageRecord image;
  BITMAPINFOHEADER header;
  InitDibHeader(header, 8, 8, 24);
  // A row of eight 24-bit pixels is 24 bytes and needs no padding; the request leaves four spare
  // bytes for each row.
  BYTE* bits = AllocImageBits(8 * 8 * 3 + 8 * 4);
  InstallImage(image, header, nullptr, 0, bits);
  image.ImageLoaded = 1;
  // One name per process: the suite's tests run side by side.
  const std::string path = testing::TempDir() + "/metadata-test-" + std::to_string(getpid()) + ".jpg";
  SilentReport report;
  EXPECT_EQ(WriteJPEG(image, WriteOptions{}, path, report).Status, CodecStatus::Done);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  // A fatal assertion needs a function that returns void, so the failure is recorded and an empty
  // file returned.
  if (!f) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  Bytes file;
  // The character is held as an int, so that a byte of 0xFF, common in JPEG data, is not mistaken
  // for EOF.
  for (int c; (c = std::fgetc(f)) != EOF;) file.push_back(static_cast<std::uint8_t>(c));
  std::fclose(f);
  std::remove(path.c_str());
  // The first two bytes are SOI. The given markers go right behind it, and the rest of the written
  // file follows unchanged.
  Bytes out(file.begin(), file.begin() + 2);
  for (const auto& [code, data] : markers) {
    // The length counts its own two bytes, so the comment "hi" becomes FF FE 00 04 and the two
    // letters. It is stored in 16 bits, which limits the data to 65533 bytes.
    const std::size_t length = data.size() + 2;
    out.insert(out.end(), {0xFF, static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(length >> 8),
                           static_cast<std::uint8_t>(length)});
    out.insert(out.end(), data.begin(), data.end());
  }
  out.insert(out.end(), file.begin() + 2, file.end());
  return out;
}

// The count is passed because the names contain zero bytes. It may include the literal's own
// terminator: "Exif\0" with 6 gives the four letters and two zeros.
Bytes Prefixed(const char* name, std::size_t nameBytes, const Bytes& data) {
  Bytes b(name, name + nameBytes);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// The 12 bytes of the name include its final zero. Sequence numbers count from 1, and each chunk
// repeats the total.
Bytes IccChunk(int sequence, int count, const Bytes& data) {
  Bytes b = Prefixed("ICC_PROFILE", 12, {static_cast<std::uint8_t>(sequence), static_cast<std::uint8_t>(count)});
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// A profile of that size: a header that gives it, and filler.
Bytes Profile(std::size_t size) {
  // The size stands big-endian in the first four bytes, so 300 gives 00 00 01 2C. The color space
  // is at offset 16, so a profile needs at least 20 bytes.
  Bytes p(size, 0x5A);
  p[0] = static_cast<std::uint8_t>(size >> 24);
  p[1] = static_cast<std::uint8_t>(size >> 16);
  p[2] = static_cast<std::uint8_t>(size >> 8);
  p[3] = static_cast<std::uint8_t>(size);
  std::memcpy(p.data() + 16, "RGB ", 4);
  return p;
}

ReadResult ReadMemory(ReaderFunction reader, const Bytes& file) {
  SilentReport report;
  return reader(ImageSource::Memory(file.data(), file.size()), ReadOptions{}, report);
}

TEST(JpegMetadataTest, WellFormedMetadataIsKept) {
  const Bytes profile = Profile(300);
  const Bytes file = JpegWith({{0xE1, Prefixed("Exif\0", 6, CameraBlock())},
                               {0xE2, IccChunk(2, 2, Bytes(profile.begin() + 100, profile.end()))},
                               {0xE2, IccChunk(1, 2, Bytes(profile.begin(), profile.begin() + 100))},
                               {0xFE, Bytes{'h', 'i'}}});
  ReadResult r = ReadMemory(ReadJPEG, file);
  ASSERT_EQ(r.Status, CodecStatus::Done);
  EXPECT_EQ(r.Image.Metadata.Exif, CameraBlock());
  EXPECT_EQ(r.Image.Metadata.Icc, profile);  // chunks in sequence order, not file order
  EXPECT_EQ(r.Image.Metadata.Comment, "hi");
}

TEST(JpegMetadataTest, HostileMetadataLoadsThePictureWithNone) {
  const Bytes profile = Profile(300);
  const Bytes half(profile.begin(), profile.begin() + 150), rest(profile.begin() + 150, profile.end());
  ExifBuilder loop;
  loop.Directory({{0x0112, 3, 1, 6}}, 8);
  ExifBuilder far;
  far.Directory({{0x010F, 2, 0xFFFFFFFF, 8}});
  // Each ICC case breaks one rule of the chunk numbering or the size. The last is a single
  // complete chunk, but its header says 300 bytes and it holds 150.
  const std::vector<std::pair<const char*, std::vector<std::pair<int, Bytes>>>> cases = {
      {"an IFD loop", {{0xE1, Prefixed("Exif\0", 6, loop.B)}}},
      {"a count of 2^32 - 1", {{0xE1, Prefixed("Exif\0", 6, far.B)}}},
      {"a hole in the chunks", {{0xE2, IccChunk(1, 3, half)}, {0xE2, IccChunk(3, 3, rest)}}},
      {"a chunk twice", {{0xE2, IccChunk(1, 2, half)}, {0xE2, IccChunk(1, 2, rest)}}},
      {"counts that differ", {{0xE2, IccChunk(1, 2, half)}, {0xE2, IccChunk(2, 3, rest)}}},
      {"sequence 0", {{0xE2, IccChunk(0, 1, profile)}}},
      {"a profile of another size than it says", {{0xE2, IccChunk(1, 1, half)}}},
  };
  for (const auto& [name, markers] : cases) {
    SCOPED_TRACE(name);
    // A comment comes with them: it goes too.
    std::vector<std::pair<int, Bytes>> all = markers;
    all.push_back({0xFE, Bytes{'h', 'i'}});
    ReadResult r = ReadMemory(ReadJPEG, JpegWith(all));
    // Bad metadata is no reading error: the status must still be Done and the picture present.
    ASSERT_EQ(r.Status, CodecStatus::Done);
    EXPECT_EQ(r.Image.Header.biWidth, 8);
    EXPECT_TRUE(r.Image.Metadata.Empty());
  }
}

// A PNG picture (1 x 1 gray) with these chunks before its image data.
Bytes PngWith(const std::vector<std::pair<std::string, Bytes>>& chunks) {
  // The length covers the data alone, while the CRC covers the type and the data but not the
  // length. That is why both are joined in body before the sum is made.
  auto chunk = [](Bytes& out, const std::string& type, const Bytes& data) {
    const std::uint32_t n = static_cast<std::uint32_t>(data.size());
    out.insert(out.end(), {static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                           static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)});
    Bytes body(type.begin(), type.end());
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    const uLong crc = crc32(0, body.data(), static_cast<uInt>(body.size()));
    out.insert(out.end(), {static_cast<std::uint8_t>(crc >> 24), static_cast<std::uint8_t>(crc >> 16),
                           static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)});
  };
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Width 1, height 1, 8 bits a sample and color type 0 for gray; the three last zeros are
  // compression, filter and no interlacing.
  chunk(out, "IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0});
  for (const auto& [type, data] : chunks) chunk(out, type, data);
  // A row starts with its filter byte, here 0 for none, followed by the single gray sample.
  const Bytes row = {0, 0x80};
  Bytes packed(64);
  // Holds the room on the way in and the bytes used on the way out, so packed can be cut to the
  // real length.
  uLongf packedBytes = packed.size();
  compress(packed.data(), &packedBytes, row.data(), row.size());
  packed.resize(packedBytes);
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", {});
  return out;
}

Bytes Deflated(const Bytes& data) {
  // compressBound gives the largest size the result can have, and the buffer is trimmed to the
  // true size afterwards.
  uLongf bytes = compressBound(static_cast<uLong>(data.size()));
  Bytes out(bytes);
  compress2(out.data(), &bytes, data.data(), static_cast<uLong>(data.size()), 9);
  out.resize(bytes);
  return out;
}

TEST(PngMetadataTest, WellFormedMetadataIsKept) {
  const Bytes profile = Profile(200);
  // The first zero ends the profile's name and the second is the compression method, so the zlib
  // stream starts at byte 6.
  Bytes iccp = Prefixed("name\0", 6, Deflated(profile));
  // After the keyword come five zeros: its terminator, the compression flag and method, and the
  // ends of an empty language tag and an empty translated keyword.
  Bytes xmp = Prefixed("XML:com.adobe.xmp\0\0\0\0", 22, Bytes{'<', 'x', '/', '>'});
  ReadResult r = ReadMemory(ReadPNG, PngWith({{"iCCP", iccp},
                                              {"eXIf", CameraBlock()},
                                              {"iTXt", xmp},
                                              {"tEXt", Prefixed("Comment\0", 8, Bytes{'h', 'i'})},
                                              {"gAMA", {0, 0, 0xB1, 0x8F}}}));
  ASSERT_EQ(r.Status, CodecStatus::Done);
  EXPECT_EQ(r.Image.Metadata.Icc, profile);
  EXPECT_EQ(r.Image.Metadata.Exif, CameraBlock());
  EXPECT_EQ(r.Image.Metadata.Xmp, (Bytes{'<', 'x', '/', '>'}));
  EXPECT_EQ(r.Image.Metadata.Comment, "hi");
  // The value is 0xB18F = 45455, which is PNG's gamma of 0.45455 times 100000, kept as its four
  // raw bytes.
  EXPECT_EQ(r.Image.Metadata.Gamma, (Bytes{0, 0, 0xB1, 0x8F}));
}

TEST(PngMetadataTest, HostileMetadataLoadsThePictureWithNone) {
  ExifBuilder loop;
  // IFD0 has no fields here, so the link back to itself is the only thing wrong with the block.
  loop.Directory({}, 8);
  // A profile that inflates to more than the metadata may hold.
  const Bytes bomb = Prefixed("name\0", 6, Deflated(Bytes(MaxMetadataBytes + 1024, 0)));
  Bytes badCrc = PngWith({{"eXIf", CameraBlock()}, {"tEXt", Prefixed("Comment\0", 8, Bytes{'h'})}});
  // The signature takes 8 bytes and IHDR 25, which makes 33. Then come the eXIf chunk's length and
  // type, 8 bytes, and its data, so this flips one bit in the first CRC byte.
  badCrc[33 + 8 + CameraBlock().size()] ^= 1;  // the eXIf chunk's CRC
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"an IFD loop", PngWith({{"eXIf", loop.B}})},
      {"a profile bomb", PngWith({{"iCCP", bomb}})},
      {"a profile that is no zlib stream", PngWith({{"iCCP", Prefixed("name\0", 6, Bytes{1, 2, 3, 4})}})},
      {"a cut profile", PngWith({{"iCCP", Bytes(bomb.begin(), bomb.begin() + 40)}})},
      {"an sRGB chunk of 2 bytes", PngWith({{"sRGB", {0, 0}}})},
      {"a damaged CRC", badCrc},
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    ReadResult r = ReadMemory(ReadPNG, file);
    ASSERT_EQ(r.Status, CodecStatus::Done);
    EXPECT_EQ(r.Image.Header.biWidth, 1);
    // In the damaged file the tEXt chunk after the bad one is intact, yet its comment must be gone
    // too.
    EXPECT_TRUE(r.Image.Metadata.Empty());
  }
}

}  // namespace
