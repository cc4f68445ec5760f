// Reading JPEG files: pixels against the library's own djpeg, gray and quantized
// output, the progress passes, warnings, refused files and cancelling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "app/commands.h"
#include "formats/jpeg_testing.h"
#include "platform/win/input.h"

namespace {

// Each test prepares the window's options, queues answers for the message boxes it expects, and
// calls Read, which gives 1 for a picture and 0 for none. The result is then judged by the
// window's fields, the texts of the boxes and, for pixels, a reference decoded by djpeg with
// matching settings. Answers and watchers have to be in place before Read, because it does not
// return until the file is done. Tests that need a corpus file skip when it is absent. Where a
// failure should clear the window, a pattern is often placed first so that there is something to
// lose.
class JpegReadTest : public JpegTest {
 protected:
  // Fixes 24-bit color as the starting point, so tests of quantized or gray reading have to switch
  // those options on themselves.
  void SetUp() override {
    JpegTest::SetUp();
    Window().Read8Bit = 0;
    Window().GrayScaleLoad = 0;
  }
  // Every caption shown while something runs, by watching each intake of events.
  void RecordCaptions() {
    // The condition always returns false, so its action never runs and it keeps being asked; the
    // recording is its side effect. A caption equal to the one before it is dropped, which keeps
    // long runs of the same percentage down to one entry.
    Headless().When(
        [this] {
          const std::string c = Caption();
          if (Captions.empty() || Captions.back() != c) Captions.push_back(c);
          return false;
        },
        [] {});
  }
  bool CaptionSeen(const std::string& part) {
    return std::any_of(Captions.begin(), Captions.end(),
                       [&](const std::string& c) { return c.find(part) != std::string::npos; });
  }
  // In the order shown; a caption that comes back after a different one is listed again.
  std::vector<std::string> Captions;
};

// 24-bit reading gives djpeg's pixels exactly, top row at the end of Bits.
class JpegPixelTest : public JpegReadTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(JpegPixelTest, TrueColorMatchesDjpeg) {
  const std::string path = Corpus(GetParam());
  if (path.empty()) GTEST_SKIP();
  // The -rgb switch gives three channels for gray files too, so the same loop serves both kinds.
  auto reference = Djpeg(path, "-rgb");
  ASSERT_TRUE(reference.has_value());
  ASSERT_EQ(Read(path), 1);
  const TImageWindow& w = Window();
  EXPECT_FALSE(w.Is8Bit);
  EXPECT_EQ(w.NumColors, 0u);
  EXPECT_EQ(w.DibHeader.biBitCount, 24);
  ASSERT_EQ(w.Width, reference->Width);
  ASSERT_EQ(w.Height, reference->Height);
  // Rows are padded to a multiple of four bytes: a width of 101 needs 303 bytes, and (2424 + 31) /
  // 32 * 4 gives 304.
  EXPECT_EQ(w.RowBytes, (w.Width * 24 + 31) / 32 * 4);
  // Counted and checked once, so a wrong picture gives one failure with its extent instead of one
  // for each pixel.
  long differences = 0;
  for (int y = 0; y < w.Height; ++y)
    for (int x = 0; x < w.Width; ++x) {
      const BYTE* ours = ImagePixel(x, y);
      const BYTE* theirs = reference->Pixel(x, y);
      // The window stores blue, green, red and djpeg red, green, blue, hence the crossed indexes 0
      // and 2.
      differences += ours[0] != theirs[2] || ours[1] != theirs[1] || ours[2] != theirs[0];
    }
  EXPECT_EQ(differences, 0);
}

INSTANTIATE_TEST_SUITE_P(Corpus, JpegPixelTest,
                         ::testing::Values("flower.jpg", "hopper.jpg", "pil_sample_rgb.jpg", "rgb.jpg",
                                           "hopper_gray.jpg", "jfif_unit_cm.jpg"));

TEST_F(JpegReadTest, GrayFileGivesEqualBlueGreenRed) {
  const std::string path = Corpus("hopper_gray.jpg");
  if (path.empty()) GTEST_SKIP();
  // Without -rgb djpeg writes a gray file with one channel, so a single reference byte stands
  // against the three of the window's pixel.
  auto reference = Djpeg(path);
  ASSERT_TRUE(reference.has_value());
  ASSERT_EQ(reference->Channels, 1);
  ASSERT_EQ(Read(path), 1);
  for (int y = 0; y < Window().Height; ++y)
    for (int x = 0; x < Window().Width; ++x) {
      const BYTE* p = ImagePixel(x, y);
      ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << x << "," << y;
      ASSERT_EQ(p[0], *reference->Pixel(x, y)) << x << "," << y;
    }
}

// Quantized reading: the color table applied to the indexes gives what djpeg gives
// with the same quantizer settings.
struct QuantCase {
  const char* file;
  int twoPass, dither, colors, grayLoad;
  // Has to describe the same settings as the numbers before it. What djpeg does by default, two
  // passes and Floyd-Steinberg dithering, is left out.
  const char* djpegOptions;
};

class JpegQuantTest : public JpegReadTest, public ::testing::WithParamInterface<QuantCase> {};

TEST_P(JpegQuantTest, IndexesThroughTheTableMatchDjpeg) {
  const QuantCase& c = GetParam();
  const std::string path = Corpus(c.file);
  if (path.empty()) GTEST_SKIP();
  auto reference = Djpeg(path, c.djpegOptions);
  ASSERT_TRUE(reference.has_value());
  TImageWindow& w = Window();
  // Set after SetUp has chosen 24-bit reading, and before Read, which takes the quantizer settings
  // from the window.
  w.Read8Bit = 1;
  w.Quant2Pass = static_cast<std::int16_t>(c.twoPass);
  w.FloydStDithering = static_cast<std::int16_t>(c.dither);
  w.NColorsQuant = static_cast<std::int16_t>(c.colors);
  w.GrayScaleLoad = static_cast<std::int16_t>(c.grayLoad);
  ASSERT_EQ(Read(path), 1);
  EXPECT_TRUE(w.Is8Bit);
  EXPECT_EQ(w.DibHeader.biBitCount, 8);
  ASSERT_GT(w.NumColors, 0u);
  // An upper limit, not an exact count: the one-pass quantizer uses a grid of levels per channel,
  // so a request for 32 colors gets 3 x 3 x 3 = 27, as a fourth green level would make 36.
  ASSERT_LE(w.NumColors, static_cast<DWORD>(c.colors));
  EXPECT_EQ(w.DibHeader.biClrUsed, w.NumColors);
  // Four bytes for each RGBQUAD, so 256 colors take 1024.
  EXPECT_EQ(w.ColorTableSize, 4 * w.NumColors);
  EXPECT_EQ(w.RowBytes, (w.Width * 8 + 31) / 32 * 4);
  ASSERT_EQ(w.Width, reference->Width);
  ASSERT_EQ(w.Height, reference->Height);
  // Taken from the reference, so it covers both a gray file and a color file loaded as gray.
  const bool gray = reference->Channels == 1;
  if (gray)
    for (DWORD i = 0; i < w.NumColors; ++i) {
      const RGBQUAD& e = w.ColorTable[i];
      EXPECT_TRUE(e.rgbRed == e.rgbGreen && e.rgbGreen == e.rgbBlue) << "entry " << i;
    }
  long differences = 0;
  for (int y = 0; y < w.Height; ++y)
    for (int x = 0; x < w.Width; ++x) {
      const BYTE index = *ImagePixel(x, y);
      // Stops the test before an index beyond the table is used to read from it.
      ASSERT_LT(index, w.NumColors);
      const RGBQUAD& e = w.ColorTable[index];
      const BYTE* theirs = reference->Pixel(x, y);
      // A gray reference has one byte per pixel, so theirs[1] would already belong to the next
      // pixel; there the red value alone is compared, the table having been checked as gray above.
      differences +=
          gray ? e.rgbRed != theirs[0] : e.rgbRed != theirs[0] || e.rgbGreen != theirs[1] || e.rgbBlue != theirs[2];
    }
  EXPECT_EQ(differences, 0);
}

// The two gray cases ask for two passes but are compared with -onepass, because the library's
// two-pass quantizer works on three channels and gray output goes through the one-pass one.
INSTANTIATE_TEST_SUITE_P(Options, JpegQuantTest,
                         ::testing::Values(QuantCase{"flower.jpg", 1, 1, 256, 0, "-colors 256"},
                                           QuantCase{"flower.jpg", 0, 0, 64, 0, "-colors 64 -onepass -dither none"},
                                           QuantCase{"hopper.jpg", 0, 1, 32, 0, "-colors 32 -onepass -dither fs"},
                                           QuantCase{"hopper.jpg", 1, 0, 100, 0, "-colors 100 -dither none"},
                                           QuantCase{"hopper_gray.jpg", 1, 1, 16, 0, "-colors 16 -onepass"},
                                           QuantCase{"hopper.jpg", 1, 1, 8, 1, "-grayscale -colors 8 -onepass"}));

TEST_F(JpegReadTest, GrayLoadOfAColorFileGivesGrayPixels) {
  const std::string path = Corpus("flower.jpg");
  if (path.empty()) GTEST_SKIP();
  auto reference = Djpeg(path, "-grayscale");
  ASSERT_TRUE(reference.has_value());
  // Gray loading leaves the 24-bit format in place, so each pixel still has three bytes, now
  // equal.
  Window().GrayScaleLoad = 1;
  ASSERT_EQ(Read(path), 1);
  // Steps of 7 rows and 5 columns check a sample spread over the picture instead of each pixel.
  for (int y = 0; y < Window().Height; y += 7)
    for (int x = 0; x < Window().Width; x += 5) {
      const BYTE* p = ImagePixel(x, y);
      ASSERT_TRUE(p[0] == p[1] && p[1] == p[2] && p[0] == *reference->Pixel(x, y)) << x << "," << y;
    }
}

// The two-pass quantizer's extra pass shows in the caption. The reader returns its
// picture when it is complete, so while the rows are stored the window holds none
// (the one on display went when the file was recognized).
TEST_F(JpegReadTest, TwoPassQuantizationShowsItsPassAndInstallsThePictureAtTheEnd) {
  const std::string path = Corpus("flower.jpg");
  if (path.empty()) GTEST_SKIP();
  TImageWindow& w = Window();
  w.Read8Bit = 1;
  w.Quant2Pass = 1;
  // The captions looked for below contain this title, so it has to be set before the read starts.
  w.File.Title = "flower.jpg";
  RecordCaptions();
  DWORD colorsAtStoringPass = 0;
  // The percentage is padded to three places, which is why three spaces stand before the 0 and two
  // before 99 further down.
  Headless().When([this] { return Caption().find(": 2/2   0%") != std::string::npos; },
                  [&] { colorsAtStoringPass = Window().NumColors; });
  ASSERT_EQ(Read(path), 1);
  EXPECT_TRUE(CaptionSeen("Paxim 1.5 - flower.jpg: 1/2"));
  // Either ending is accepted, as the last caption seen may be 99% or 100%.
  EXPECT_TRUE(CaptionSeen("Paxim 1.5 - flower.jpg: 2/2 100%") || CaptionSeen("flower.jpg: 2/2  99%"));
  // A total of one pass in any caption would mean that the extra pass was not counted.
  EXPECT_FALSE(CaptionSeen("/1 "));
  EXPECT_EQ(colorsAtStoringPass, 0u);
  EXPECT_GT(w.NumColors, 0u);
}

TEST_F(JpegReadTest, OnePassReadShowsOnePass) {
  const std::string path = Corpus("flower.jpg");
  if (path.empty()) GTEST_SKIP();
  Window().File.Title = "flower.jpg";
  RecordCaptions();
  // Read8Bit is 0 from SetUp, so no quantizer runs and the total stays at one pass.
  ASSERT_EQ(Read(path), 1);
  EXPECT_TRUE(CaptionSeen("Paxim 1.5 - flower.jpg: 1/1   0%"));
  EXPECT_FALSE(CaptionSeen("/2 "));
}

// The truncated file's first warning is asked once; Yes reads on, No leaves no image.
TEST_F(JpegReadTest, TruncatedFileAsksOnceAndYesGivesAnImage) {
  const std::string path = Corpus("truncated_jpeg.jpg");
  if (path.empty()) GTEST_SKIP();
  Headless().QueueMessageBoxAnswer(IDYES);
  ASSERT_EQ(Read(path), 1);
  ASSERT_EQ(Headless().MessageBoxes().size(), 1u);
  const auto& box = Headless().MessageBoxes()[0];
  EXPECT_EQ(box.text, "Premature end of JPEG file\n\nDo you want to continue ?");
  EXPECT_TRUE(box.style & MB_YESNO);
  // The picture keeps the full size its header gives, even though the data ended early.
  EXPECT_EQ(Window().Width, 100);
  EXPECT_EQ(Window().Height, 100);
  EXPECT_NE(Window().Bits, nullptr);
}

TEST_F(JpegReadTest, TruncatedFileAnsweredNoLeavesNoImage) {
  const std::string path = Corpus("truncated_jpeg.jpg");
  if (path.empty()) GTEST_SKIP();
  // With a picture already on display, the null Bits at the end shows that it was removed, not
  // that there never was one.
  PlacePattern(8, 8);
  Headless().QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Read(path), 0);
  EXPECT_EQ(Headless().MessageBoxes().size(), 1u);
  EXPECT_FALSE(Window().ImageLoaded);
  EXPECT_EQ(Window().Bits, nullptr);
}

// Later warnings of the same read are counted silently: a file with extraneous
// bytes before a marker that is also cut short asks about the first only.
TEST_F(JpegReadTest, OnlyTheFirstWarningIsAsked) {
  // An absent corpus file gives no bytes here, which is what the skip tests for.
  std::vector<BYTE> bytes = ReadFileBytes(Corpus("hopper.jpg"));
  if (bytes.empty()) GTEST_SKIP();
  // The marker that opens the Huffman tables, which come before the compressed picture data.
  const BYTE dht[] = {0xFF, 0xC4};
  auto tables = std::search(bytes.begin(), bytes.end(), std::begin(dht), std::end(dht));
  ASSERT_NE(tables, bytes.end());
  // None of the three bytes is 0xFF, so the library cannot take one for the start of a marker; it
  // skips them and reports 3 extraneous bytes.
  bytes.insert(tables, {1, 2, 3});
  // Cuts off the second half, so a premature end follows as another warning. With a single answer
  // queued, the check on the texts shows that no second question came up.
  bytes.resize(bytes.size() / 2);
  const std::string path = TempPath("twowarnings.jpg");
  WriteFileBytes(path, bytes);
  Headless().QueueMessageBoxAnswer(IDYES);
  ASSERT_EQ(Read(path), 1);
  EXPECT_EQ(MessageTexts(),
            std::vector<std::string>{
                "Corrupt JPEG data: 3 extraneous bytes before marker 0xc4\n\nDo you want to continue ?"});
}

// Files the library refuses: its message in the error box, and no image left.
struct RefusedCase {
  // Names both the test and its temporary file, so it has to be unique and made of characters that
  // a gtest name allows.
  const char* name;
  const char* corpusFile;   // a file of the corpus, or
  std::vector<BYTE> bytes;  // these bytes
  const char* message;
};

class JpegRefusedTest : public JpegReadTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(JpegRefusedTest, ShowsTheLibrarysMessageAndLeavesNoImage) {
  const RefusedCase& c = GetParam();
  std::string path = TempPath(std::string(c.name) + ".jpg");
  // A named corpus file takes the place of the temporary path; otherwise the bytes are written
  // there.
  if (c.corpusFile) {
    path = Corpus(c.corpusFile);
    if (path.empty()) GTEST_SKIP();
  } else {
    WriteFileBytes(path, c.bytes);
  }
  PlacePattern(8, 8);
  EXPECT_EQ(Read(path), 0);
  ASSERT_EQ(Headless().MessageBoxes().size(), 1u);
  EXPECT_EQ(Headless().MessageBoxes()[0].text, c.message);
  // An error only informs; the question with Yes and No is kept for warnings, after which reading
  // can go on.
  EXPECT_FALSE(Headless().MessageBoxes()[0].style & MB_YESNO);
  EXPECT_FALSE(Window().ImageLoaded);
  EXPECT_EQ(Window().Bits, nullptr);
}

// The cases fail at different depths: no bytes at all, a first pair that is not 0xFF 0xD8, and a
// proper start marker followed at once by the end marker.
INSTANTIATE_TEST_SUITE_P(
    Files, JpegRefusedTest,
    ::testing::Values(RefusedCase{"empty", nullptr, {}, "Empty input file"},
                      RefusedCase{
                          "bitmap", nullptr, {'B', 'M', 1, 2, 3, 4, 5, 6}, "Not a JPEG file: starts with 0x42 0x4d"},
                      RefusedCase{"noimage", nullptr, {0xFF, 0xD8, 0xFF, 0xD9}, "JPEG datastream contains no image"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JpegReadTest, TooManyQuantizerColorsIsTheLibrarysError) {
  const std::string path = Corpus("hopper.jpg");
  if (path.empty()) GTEST_SKIP();
  Window().Read8Bit = 1;
  // The reader hands the count on unclamped, so the library's own limit of 256 is what ends the
  // read.
  Window().NColorsQuant = 300;
  EXPECT_EQ(Read(path), 0);
  ASSERT_EQ(Headless().MessageBoxes().size(), 1u);
  EXPECT_EQ(Headless().MessageBoxes()[0].text, "Cannot quantize to more than 256 colors");
  EXPECT_EQ(Window().Bits, nullptr);
}

// The library takes its memory limit from JPEGMEM; the two-pass quantizer's whole
// image buffer then does not fit, and the library's error ends the read.
TEST_F(JpegReadTest, MemoryLimitFromTheEnvironmentIsTheLibrarysError) {
  const std::string path = Corpus("flower.jpg");
  if (path.empty()) GTEST_SKIP();
  Window().Read8Bit = 1;
  Window().Quant2Pass = 1;
  // The library counts JPEGMEM in thousands of bytes, so 1 allows about 1000, far less than the
  // whole picture the two-pass quantizer has to hold.
  setenv("JPEGMEM", "1", 1);
  const int ok = Read(path);
  // Removed before anything is checked, or later reads in the same process would run under the
  // same limit.
  unsetenv("JPEGMEM");
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Backing store not supported"});
  EXPECT_EQ(Window().Bits, nullptr);
}

TEST_F(JpegReadTest, MissingFileKeepsThePreviousImage) {
  PlacePattern(8, 8);
  // The same pointer afterwards means the picture was left in place, not freed and built again.
  // The open fails before a file is recognized, and that is the point at which the old picture
  // goes.
  const BYTE* bits = Window().Bits;
  const std::string path = TempPath("missing.jpg");
  EXPECT_EQ(Read(path), 0);
  ASSERT_EQ(Headless().MessageBoxes().size(), 1u);
  EXPECT_EQ(Headless().MessageBoxes()[0].text, "Can't open '" + path + "'\nNo such file or directory.");
  EXPECT_TRUE(Window().ImageLoaded);
  EXPECT_EQ(Window().Bits, bits);
}

// A picture above the size limit is refused before it is decoded.
TEST_F(JpegReadTest, HugeDimensionsAreRefusedAsTooLarge) {
  std::vector<BYTE> bytes = ReadFileBytes(Corpus("hopper.jpg"));
  if (bytes.empty()) GTEST_SKIP();
  // The frame header says 65000 x 65000 pixels.
  const BYTE sof[] = {0xFF, 0xC0};
  auto frame = std::search(bytes.begin(), bytes.end(), std::begin(sof), std::end(sof));
  ASSERT_NE(frame, bytes.end());
  // After the two marker bytes come a two-byte length and one byte of precision, so height sits at
  // 5 and 6 and width at 7 and 8, high byte first: 0xFDE8 is 65000.
  frame[5] = frame[7] = 0xFD;
  frame[6] = frame[8] = 0xE8;
  const std::string path = TempPath("huge.jpg");
  WriteFileBytes(path, bytes);
  PlacePattern(8, 8);
  EXPECT_EQ(Read(path), 0);
  // 65000 x 65000 is 4225000000, well above the limit and too big for a signed 32-bit product.
  // Each side is still within the library's own maximum of 65500, so the refusal has to come from
  // the program.
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Image too large: 65000 x 65000 pixels (limit 268435456)."});
  EXPECT_EQ(Window().Bits, nullptr);
  EXPECT_FALSE(Window().ImageLoaded);
}

// Cancelling while the file is read: no message, no image, the library released.
TEST_F(JpegReadTest, CancelDuringReadLeavesNoImage) {
  const std::string path = Corpus("flower.jpg");
  if (path.empty()) GTEST_SKIP();
  PlacePattern(8, 8);
  // Chosen at the third intake of events, when the read is already under way; the queued Yes then
  // answers the question it brings up.
  Headless().AtPump(3, [this] { win::input::ChooseMenuCommand(Hwnd(), CM_CANCEL); });
  Headless().QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Read(path), 0);
  // Exactly one box: the cancelled read must not add an error message of its own.
  ASSERT_EQ(Headless().MessageBoxes().size(), 1u);
  EXPECT_EQ(Headless().MessageBoxes()[0].text, "Are you sure you want to cancel ?");
  EXPECT_FALSE(Window().ImageLoaded);
  EXPECT_EQ(Window().Bits, nullptr);
}

TEST_F(JpegReadTest, CancelAnsweredNoReadsOn) {
  const std::string path = Corpus("flower.jpg");
  if (path.empty()) GTEST_SKIP();
  Headless().AtPump(3, [this] { win::input::ChooseMenuCommand(Hwnd(), CM_CANCEL); });
  Headless().QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Read(path), 1);
  // The full width of the file, so the read went on after the question instead of stopping there.
  EXPECT_EQ(Window().Width, 480);
}

// The road of the Open command with the JPEG entry of the dialog.
TEST_F(JpegReadTest, OpenCommandLoadsAJpegFile) {
  const std::string path = Corpus("hopper.jpg");
  if (path.empty()) GTEST_SKIP();
  // Here the command takes the path from the file dialog, and the 1 beside it picks the JPEG
  // entry, which is the format checked below.
  Headless().QueueFileDialogAnswer({path, 1});
  Command(CM_FILEOPEN);
  EXPECT_TRUE(Window().ImageLoaded);
  EXPECT_EQ(Window().File.Format, 1);
  // The name comes from the chosen path, as this test sets no title, and 16.7 Million stands for
  // the 24-bit colors that SetUp selected.
  EXPECT_EQ(Caption(), "Paxim 1.5 - hopper.jpg: 128x128x16.7 Million");
}

}  // namespace
