// Hostile files: small files whose headers claim huge pictures, a JPEG of thousands
// of scans, impossible sizes. Each is made here, a few bytes long, and read in a
// child whose memory and time are bounded: the reader must refuse it with its message
// before it takes the memory the header asks for.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "formats/jpeg/jpegglue.h"
#include "image/imagerecord.h"
#include "tests/hostile/hostile_support.h"
#include "tests/support/fixture.h"

namespace {

using Bytes = std::vector<BYTE>;

void Put16(Bytes& b, std::size_t at, unsigned v) {
  b[at] = static_cast<BYTE>(v & 0xFF);
  b[at + 1] = static_cast<BYTE>(v >> 8);
}

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
}

// An 18-byte true-color Targa header and nothing else.
Bytes TargaHeader(unsigned width, unsigned height) {
  Bytes b(18, 0);
  b[2] = 2;
  Put16(b, 12, width);
  Put16(b, 14, height);
  b[16] = 24;
  b[17] = 0x20;
  return b;
}

// A GIF with a stray byte before its image (a warning that is answered Yes) whose
// screen and image claim the size; no pixel data follows.
Bytes GifHeader(unsigned width, unsigned height) {
  Bytes b = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0,    0,    'x', ',',
             0,   0,   0,   0,   0,   0,   0, 0, 0, 8, 2, 0x4C, 0x01, 0,   ';'};
  Put16(b, 6, width);
  Put16(b, 8, height);
  Put16(b, 19, width);
  Put16(b, 21, height);
  return b;
}

// A Windows BMP header (with its 256 colors) claiming width x height at that many
// bits; no rows.
Bytes BmpHeader(std::int32_t width, std::int32_t height, int bits) {
  Bytes b(54 + (bits == 8 ? 1024 : 0), 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<std::uint32_t>(b.size()));
  Put32(b, 10, static_cast<std::uint32_t>(b.size()));
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<std::uint32_t>(width));
  Put32(b, 22, static_cast<std::uint32_t>(height));
  Put16(b, 26, 1);
  Put16(b, 28, static_cast<unsigned>(bits));
  return b;
}

std::uint32_t Crc32(const BYTE* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return c ^ 0xFFFFFFFFu;
}

void PutChunk(Bytes& out, const char* type, const Bytes& data) {
  auto be32 = [&](std::uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
  };
  be32(static_cast<std::uint32_t>(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  be32(Crc32(body.data(), body.size()));
}

// A PNG of a true-color header claiming the size, an empty image data chunk and the end.
Bytes PngHeader(std::uint32_t width, std::uint32_t height) {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr(13, 0);
  for (int i = 0; i < 4; ++i) {
    ihdr[i] = static_cast<BYTE>(width >> (24 - 8 * i));
    ihdr[4 + i] = static_cast<BYTE>(height >> (24 - 8 * i));
  }
  ihdr[8] = 8;
  ihdr[9] = 2;
  PutChunk(b, "IHDR", ihdr);
  PutChunk(b, "IDAT", {});
  PutChunk(b, "IEND", {});
  return b;
}

// A little-endian TIFF of one directory claiming the size: 8-bit RGB, one strip
// of 3 bytes.
Bytes TiffHeader(std::uint32_t width, std::uint32_t height) {
  const struct {
    unsigned tag, type;
    std::uint32_t value;
  } entries[] = {{256, 4, width}, {257, 4, height}, {258, 3, 8},      {259, 3, 1}, {262, 3, 2},
                 {273, 4, 200},   {277, 3, 3},      {278, 4, height}, {279, 4, 3}};
  Bytes b(210, 0);
  b[0] = b[1] = 'I';
  b[2] = 42;
  Put32(b, 4, 8);
  Put16(b, 8, sizeof entries / sizeof entries[0]);
  std::size_t at = 10;
  for (const auto& e : entries) {
    Put16(b, at, e.tag);
    Put16(b, at + 2, e.type);
    Put32(b, at + 4, 1);
    if (e.type == 3)
      Put16(b, at + 8, e.value);
    else
      Put32(b, at + 8, e.value);
    at += 12;
  }
  return b;
}

// An ISO media image file of the fixtures with every spatial extent ('ispe') claiming
// width x height.
Bytes IsoMediaClaiming(const std::string& fixture, std::uint32_t width, std::uint32_t height) {
  Bytes b = ReadFileBytes(ProjectRoot() + "/tests/formats/heifjxlref/" + fixture);
  for (std::size_t at = 0; at + 16 <= b.size(); ++at) {
    if (std::memcmp(&b[at], "ispe", 4) != 0) continue;
    for (int i = 0; i < 4; ++i) {
      b[at + 8 + i] = static_cast<BYTE>(width >> (24 - 8 * i));
      b[at + 12 + i] = static_cast<BYTE>(height >> (24 - 8 * i));
    }
  }
  return b;
}

// A lossless WebP whose header claims the size (at most 16383 a side) with no data.
Bytes WebpHeader(std::uint32_t width, std::uint32_t height) {
  Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L', 0, 0, 0, 0, 0x2F};
  const std::uint32_t bits = (width - 1) | ((height - 1) << 14);
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>(bits >> (8 * i)));
  b.insert(b.end(), 7, 0);
  Put32(b, 4, static_cast<std::uint32_t>(b.size() - 8));
  Put32(b, 16, static_cast<std::uint32_t>(b.size() - 20));
  return b;
}

// A bare JPEG XL codestream whose size header claims side x side pixels, with default
// metadata and nothing after.
Bytes JxlClaiming(std::uint32_t side) {
  Bytes b = {0xFF, 0x0A};
  std::uint64_t bits = 0;
  int count = 0;
  auto put = [&](std::uint64_t value, int n) {
    bits |= value << count;
    count += n;
  };
  put(0, 1);  // not small
  put(2, 2);  // height minus one in 18 bits
  put(side - 1, 18);
  put(1, 3);  // width from the ratio 1:1
  put(1, 1);  // all metadata default
  for (; count > 0; count -= 8, bits >>= 8) b.push_back(static_cast<BYTE>(bits & 0xFF));
  b.insert(b.end(), 16, 0);
  return b;
}

// A small progressive JPEG made with the library (gray, 16 x 16).
Bytes ProgressiveJpeg() {
  jpeg_compress_struct c{};
  jpeg_error_mgr errors{};
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = 16;
  c.image_height = 16;
  c.input_components = 1;
  c.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&c);
  jpeg_simple_progression(&c);
  jpeg_start_compress(&c, 1);
  JSAMPLE row[16];
  for (int x = 0; x < 16; ++x) row[x] = static_cast<JSAMPLE>(x * 16);
  JSAMPROW rows[1] = {row};
  while (c.next_scanline < c.image_height) jpeg_write_scanlines(&c, rows, 1);
  jpeg_finish_compress(&c);
  Bytes b(out, out + size);
  jpeg_destroy_compress(&c);
  std::free(out);
  return b;
}

std::size_t FindMarker(const Bytes& b, BYTE marker, std::size_t from = 0) {
  for (std::size_t i = from; i + 1 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == marker) return i;
  return b.size();
}

// The progressive JPEG with its frame header claiming width x height.
Bytes JpegClaiming(unsigned width, unsigned height) {
  Bytes b = ProgressiveJpeg();
  const std::size_t sof = FindMarker(b, 0xC2);
  b[sof + 5] = static_cast<BYTE>(height >> 8);
  b[sof + 6] = static_cast<BYTE>(height & 0xFF);
  b[sof + 7] = static_cast<BYTE>(width >> 8);
  b[sof + 8] = static_cast<BYTE>(width & 0xFF);
  return b;
}

// The progressive JPEG with its last scan repeated until it has that many scans.
Bytes JpegOfScans(int scans) {
  Bytes b = ProgressiveJpeg();
  int have = 0;
  std::size_t last = 0;
  for (std::size_t at = FindMarker(b, 0xDA); at < b.size(); at = FindMarker(b, 0xDA, at + 2)) {
    ++have;
    last = at;
  }
  const std::size_t end = FindMarker(b, 0xD9, last);
  const Bytes scan(b.begin() + static_cast<long>(last), b.begin() + static_cast<long>(end));
  Bytes out(b.begin(), b.begin() + static_cast<long>(end));
  for (; have < scans; ++have) out.insert(out.end(), scan.begin(), scan.end());
  out.push_back(0xFF);
  out.push_back(0xD9);
  return out;
}

class HostileFilesTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    Headless().SetMessageBoxHandler(
        [](const headless::MessageBoxCall& call) { return (call.style & MB_YESNO) == MB_YESNO ? IDYES : IDOK; });
  }

  // Reads the file in a bounded child: it must fail with the expected message among
  // its messages, say nothing of memory, and leave no image.
  std::string ReadRefused(const std::string& name, const Bytes& bytes, const std::string& expected,
                          const std::function<void()>& before = {}) {
    const std::string path = TempPath(name);
    WriteFileBytes(path, bytes);
    return hostile::InChild([&]() -> std::string {
      if (before) before();
      Headless().ClearLogs();
      if (Window().OpenNamedFile(path.c_str())) return "the file loaded";
      std::string shown;
      bool found = false;
      for (const auto& box : Headless().MessageBoxes()) {
        shown += "[" + box.text + "] ";
        if (box.text.find(expected) != std::string::npos) found = true;
        if (box.text.find("Not enough memory") != std::string::npos) return "out of memory: " + shown;
      }
      if (!found) return "messages: " + shown;
      if (Window().ImageLoaded || Window().Bits) return "an image is left";
      return {};
    });
  }
};

TEST_F(HostileFilesTest, SmallFilesClaimingHugePicturesAreRefusedBeforeTheyAllocate) {
  const std::string tooLarge = "Image too large: 46340 x 46340 pixels (limit 268435456).";
  struct Case {
    const char* name;
    const char* file;
    Bytes bytes;
    std::string message;
  };
  const Case cases[] = {
      {"18-byte Targa", "bomb.tga", TargaHeader(46340, 46340), tooLarge},
      {"GIF answered Yes", "bomb.gif", GifHeader(46340, 46340), tooLarge},
      {"progressive JPEG", "bomb.jpg", JpegClaiming(46340, 46340), tooLarge},
      {"BMP without rows", "bomb.bmp", BmpHeader(46340, 46340, 8), tooLarge},
      {"top-down BMP", "topdown.bmp", BmpHeader(46340, -46340, 24), tooLarge},
      {"PNG header", "bomb.png", PngHeader(46340, 46340), tooLarge},
#ifdef PAXIM_WITH_TIFF
      {"TIFF directory", "bomb.tif", TiffHeader(46340, 46340), tooLarge},
#endif
      {"Targa one pixel over", "over.tga", TargaHeader(16385, 16384),
       "Image too large: 16385 x 16384 pixels (limit 268435456)."},
#ifdef PAXIM_HAVE_LIBHEIF
      {"AVIF extents", "bomb.avif", IsoMediaClaiming("avif-lossless.avif", 30000, 30000),
       "Image too large: 30000 x 30000 pixels (limit 268435456)."},
      {"HEIC extents", "bomb.heic", IsoMediaClaiming("heic-lossy.heic", 30000, 30000),
       "Image too large: 30000 x 30000 pixels (limit 268435456)."},
#endif
#ifdef PAXIM_HAVE_LIBJXL
      {"JPEG XL size header", "bomb.jxl", JxlClaiming(46340), tooLarge},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadRefused(c.file, c.bytes, c.message), "");
  }
}

#ifdef PAXIM_WITH_WEBP
// A WebP side holds at most 16383: under a lower limit its largest header is refused
// as early as any.
TEST_F(HostileFilesTest, AWebpClaimingItsLargestSizeIsRefusedBeforeItAllocates) {
  EXPECT_EQ(ReadRefused("bomb.webp", WebpHeader(16383, 16383), "Image too large: 16383 x 16383 pixels (limit 1048576).",
                        [] { SetMaxImagePixels(1 << 20); }),
            "");
}
#endif

TEST_F(HostileFilesTest, AJpegOfThousandsOfScansIsRefusedQuickly) {
  EXPECT_EQ(ReadRefused("scans.jpg", JpegOfScans(20000), "Too many scans in JPEG file (more than 1000)"), "");
}

TEST_F(HostileFilesTest, ImpossibleSizesAreInvalidNotOutOfMemory) {
  struct Case {
    const char* name;
    const char* file;
    Bytes bytes;
    std::string message;
  };
  const Case cases[] = {
      {"Targa width 0", "w0.tga", TargaHeader(0, 10), "Invalid or unsupported Targa file"},
      {"Targa height 0", "h0.tga", TargaHeader(10, 0), "Invalid or unsupported Targa file"},
      {"GIF width 0", "w0.gif", GifHeader(0, 10), "Empty image in GIF file"},
      {"BMP width 0", "w0.bmp", BmpHeader(0, 10, 8), "Invalid image size in bitmap"},
      {"BMP negative width", "neg.bmp", BmpHeader(-5, 10, 8), "Invalid image size in bitmap"},
      {"BMP height 0", "h0.bmp", BmpHeader(10, 0, 24), "Invalid image size in bitmap"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadRefused(c.file, c.bytes, c.message), "");
  }
  // Without a limit, a size whose bytes cannot be counted is still invalid.
  EXPECT_EQ(ReadRefused("past32.bmp", BmpHeader(70000, 70000, 24), "Invalid image size in bitmap",
                        [] { SetMaxImagePixels(0); }),
            "");
}

TEST_F(HostileFilesTest, AFolderNamedLikeAPictureSaysItIsAFolder) {
  for (const char* name : {"folder.jpg", "folder.bmp", "folder.gif", "folder.tga", "folder.png"}) {
    SCOPED_TRACE(name);
    const std::string path = TempPath(name);
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    Headless().ClearLogs();
    EXPECT_EQ(Window().OpenNamedFile(path.c_str()), 0);
    ASSERT_EQ(Headless().MessageBoxes().size(), 1u);
    const std::string& text = Headless().MessageBoxes()[0].text;
    EXPECT_NE(text.find(path), std::string::npos) << text;
    EXPECT_NE(text.find("\nIs a directory."), std::string::npos) << text;
  }
}

TEST_F(HostileFilesTest, TheLimitFollowsTheEnvironmentAndTheSetting) {
  EXPECT_EQ(ReadRefused("env.tga", TargaHeader(11, 10), "Image too large: 11 x 10 pixels (limit 100).",
                        [] { setenv("PAXIM_MAX_PIXELS", "100", 1); }),
            "");
  EXPECT_EQ(ReadRefused("set.gif", GifHeader(20, 20), "Image too large: 20 x 20 pixels (limit 399).",
                        [] { SetMaxImagePixels(399); }),
            "");
}

TEST(ImageSizeLimit, CountsPixelsAgainstTheLimitAndZeroMeansNone) {
  const std::string path = "PAXIM_MAX_PIXELS";
  unsetenv(path.c_str());
  EXPECT_EQ(MaxImagePixels(), DefaultMaxImagePixels);
  setenv(path.c_str(), "1000", 1);
  EXPECT_EQ(MaxImagePixels(), 1000u);
  setenv(path.c_str(), "12x", 1);  // not a number: the default
  EXPECT_EQ(MaxImagePixels(), DefaultMaxImagePixels);
  setenv(path.c_str(), "0", 1);
  EXPECT_EQ(MaxImagePixels(), 0u);
  EXPECT_TRUE(ImageSizeAllowed(65535, 65535));
  unsetenv(path.c_str());
  EXPECT_TRUE(ImageSizeAllowed(16384, 16384));
}

}  // namespace
