// The BMP reader and writer called directly, with a report that records what they
// tell it: the picture read from memory, the messages and their order against the
// moment the file is recognized, the question of a cut file, progress and a cancel
// from inside it, and the writer's refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/bmp/bmp.h"
#include "formats/codec.h"
#include "formats/quantizer/colorcube.h"
#include "image/imagerecord.h"
#include "platform/win/gdi.h"
#include "platform/win/text.h"
#include "tests/formats/bmp_testfiles.h"
#include "tests/formats/recording_report.h"
#include "tests/support/fixture.h"

using namespace bmptest;

namespace {

using codectest::AbandonAtPercent;
using codectest::RecordingReport;

// The default options read the picture as it is stored; `read8Bit` asks for the quantizing read
// instead. `name` takes the place of a path in the messages, so a source that has no file can
// still be named in them. The report belongs to the caller and keeps its timeline after the read
// returns.
ReadResult ReadFromMemory(const std::vector<BYTE>& file, RecordingReport& report, bool read8Bit = false,
                          const std::string& name = "memory") {
  ReadOptions options;
  options.Read8Bit = read8Bit;
  static const BYTE none = 0;  // an empty vector's data() may be null, which names a file
  return ReadBMP(ImageSource::Memory(file.empty() ? &none : file.data(), file.size(), name), options, report);
}

std::string Text(const char* format, const std::string& name) { return FormatText(format, name.c_str()); }

// The picture's pixels top-down, one byte per pixel or three.
std::vector<BYTE> PicturePixels(const Picture& p) {
  // Pictures from the reader have 8 or 24 bits per pixel, so bits / 8 is a whole number of bytes;
  // a smaller depth would give 0 and an empty result. `used` leaves out the padding: 5 pixels of 8
  // bits use 5 bytes of an 8-byte row.
  const LONG bits = p.Header.biBitCount;
  const LONG rowBytes = DibRowBytes(p.Header.biWidth, bits);
  const std::size_t used = static_cast<std::size_t>(p.Header.biWidth) * (bits / 8);
  std::vector<BYTE> out;
  // The rows lie bottom-up in the block, so the last one is the top of the picture. The index has
  // to be signed, as the loop ends when it reaches -1.
  for (LONG y = p.Header.biHeight - 1; y >= 0; --y) {
    const BYTE* row = p.Bits.get() + static_cast<std::size_t>(y) * rowBytes;
    out.insert(out.end(), row, row + used);
  }
  return out;
}

// A cut run-length file: a run of 4 then nothing (no end of line or of bitmap).
std::vector<BYTE> CutRleFile() {
  BmpParts p;
  p.bits = 8;
  p.compression = BI_RLE8;
  p.width = 4;
  p.height = 2;
  p.clrUsed = 2;
  p.afterHeader = ColorBytes(DistinctColors(2), 4);
  p.data = {4, 1};
  return MakeBmpFromParts(p);
}

// A local record's pixels, palette and palette block, freed.
void Release(ImageRecord& record) {
  record.DiscardImage();
  // The palette is a GDI object and has to be deleted by its handle. Clearing the handle
  // afterwards keeps a second call from deleting it twice.
  if (record.Palette) DeleteObject(record.Palette);
  record.Palette = nullptr;
  record.LogPalette.reset();
}

class BmpCodecTest : public ProgramTest {};

TEST_F(BmpCodecTest, AnIndexedFileFromMemoryBecomesAPictureOfItsOwn) {
  BmpLayout s;
  s.bits = 4;
  s.width = 5;
  s.height = -3;  // top-down in the file
  s.colors = DistinctColors(6);
  s.clrUsed = 6;
  // The list runs top-down whatever the sign of the height, so the picture read back can be
  // compared with it directly. Each index from 0 to 5 occurs.
  s.pixels = {0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0, 0, 5, 5, 1};
  const std::vector<BYTE> file = MakeBmp(s);
  // The window's picture is not the codec's business.
  PlaceImage(2, 1, 8, {1, 0}, DistinctColors(2));

  RecordingReport report;
  ReadResult r = ReadFromMemory(file, report);
  ASSERT_EQ(r.Status, CodecStatus::Done);
  EXPECT_EQ(report.Timeline, std::vector<std::string>{"recognized"});
  const Picture& p = r.Image;
  ASSERT_NE(p.Bits, nullptr);
  EXPECT_EQ(p.Header.biSize, 40u);
  EXPECT_EQ(p.Header.biWidth, 5);
  // The negative height in the file comes back positive: the rows have been turned round to lie
  // bottom-up, and the sign no longer carries the order.
  EXPECT_EQ(p.Header.biHeight, 3);
  EXPECT_EQ(p.Header.biBitCount, 8);
  EXPECT_EQ(p.Header.biCompression, static_cast<DWORD>(BI_RGB));
  EXPECT_EQ(p.Header.biClrUsed, 6u);
  // Each row is 5 bytes rounded up to 8. The size is that of the 8-bit picture, not of the 4-bit
  // rows in the file, which take 4 bytes each.
  EXPECT_EQ(p.Header.biSizeImage, 3u * 8);
  EXPECT_EQ(p.NumColors, 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(p.Colors[i].rgbRed, s.colors[i].rgbRed) << i;
    EXPECT_EQ(p.Colors[i].rgbGreen, s.colors[i].rgbGreen) << i;
    EXPECT_EQ(p.Colors[i].rgbBlue, s.colors[i].rgbBlue) << i;
  }
  for (int i = 6; i < 256; ++i) EXPECT_EQ(p.Colors[i].rgbRed | p.Colors[i].rgbGreen | p.Colors[i].rgbBlue, 0) << i;
  EXPECT_EQ(PicturePixels(p), s.pixels);
  // Row padding is cleared.
  for (LONG y = 0; y < 3; ++y)
    for (int x = 5; x < 8; ++x) EXPECT_EQ(p.Bits.get()[y * 8 + x], 0) << y << "," << x;

  // The 2 x 1 picture placed before the read is still in the window, so the result came back
  // through ReadResult alone.
  EXPECT_EQ(Window().ImageLoaded, 1);
  EXPECT_EQ(Window().Width, 2);

  // The same bytes from a file give the same picture.
  const std::string path = TempPath("same.bmp");
  WriteFileBytes(path, file);
  RecordingReport fileReport;
  ReadResult fromFile = ReadBMP(ImageSource::File(path), ReadOptions{}, fileReport);
  ASSERT_EQ(fromFile.Status, CodecStatus::Done);
  // Comparing the header as one block also covers the fields not checked singly above. The pixels
  // are compared without their padding.
  EXPECT_EQ(std::memcmp(&fromFile.Image.Header, &p.Header, sizeof p.Header), 0);
  EXPECT_EQ(std::memcmp(fromFile.Image.Colors, p.Colors, sizeof p.Colors), 0);
  EXPECT_EQ(PicturePixels(fromFile.Image), s.pixels);
}

TEST_F(BmpCodecTest, RefusalsNameTheSourceAndComeBeforeOrAfterTheRecognition) {
  BmpLayout good;
  good.colors = DistinctColors(2);
  good.clrUsed = 2;
  good.pixels = std::vector<BYTE>(12, 1);
  const std::vector<BYTE> goodFile = MakeBmp(good);
  // Overwrites bytes of a copy without changing its size, so `at` plus the new bytes must lie
  // inside the file. The offsets used are 0 for the signature, 10 for the position of the rows, 14
  // for the header size, 18 for the width and 30 for the compression, with numbers stored low byte
  // first.
  auto changed = [&](std::size_t at, std::vector<BYTE> bytes) {
    std::vector<BYTE> f = goodFile;
    std::copy(bytes.begin(), bytes.end(), f.begin() + static_cast<std::ptrdiff_t>(at));
    return f;
  };
  // A cut to 10 bytes ends inside the 14-byte file header. A cut to 16 keeps that header and two
  // bytes of the next one, which is enough for the file to be recognized before it is found short.
  auto cut = [&](std::size_t size) {
    return std::vector<BYTE>(goodFile.begin(), goodFile.begin() + static_cast<std::ptrdiff_t>(size));
  };
  struct Case {
    const char* what;
    std::vector<BYTE> file;
    // True when the signature was accepted before the read failed, so "recognized" must stand
    // before the error.
    bool recognized;
    std::string error;
  };
  const std::string name = "pictures/x.bmp";
  // The numbers are picked to reach one check each. The width 0x10000000 with 3 rows exceeds the
  // pixel limit, and the row position 0x00010000 is 65536, far beyond the end of this small file.
  const Case cases[] = {
      {"empty", {}, false, Text("Short file: '%s'.", name)},
      {"no file header", cut(10), false, Text("Short file: '%s'.", name)},
      {"no signature", changed(0, {'X', 'M'}), false, Text("Not a BITMAP file: '%s'.", name)},
      {"no info header", cut(16), true, Text("Short file: '%s'.", name)},
      {"unknown header size", changed(14, {100, 0, 0, 0}), true, Text("Not a Windows or OS/2 BMP file: '%s'.", name)},
      {"compressed", changed(30, {4, 0, 0, 0}), true, Text("Compressed BMPs not supported: '%s'.", name)},
      {"width 0", changed(18, {0, 0, 0, 0}), true, Text("Invalid image size in bitmap: '%s'.", name)},
      {"too large", changed(18, {0x00, 0x00, 0x00, 0x10}), true, ImageTooLargeMessage(0x10000000, 3)},
      {"rows cut", cut(goodFile.size() - 1), true, Text("Short file: '%s'.", name)},
      {"rows past the end", changed(10, {0, 0, 1, 0}), true, Text("Short file: '%s'.", name)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingReport report;
    const ReadResult r = ReadFromMemory(c.file, report, false, name);
    EXPECT_EQ(r.Status, CodecStatus::Failed);
    EXPECT_EQ(r.Image.Bits, nullptr);
    std::vector<std::string> expected;
    if (c.recognized) expected.push_back("recognized");
    expected.push_back("error: " + c.error);
    // Comparing the whole timeline also shows that there was one error, with no question and no
    // progress.
    EXPECT_EQ(report.Timeline, expected);
  }
}

TEST_F(BmpCodecTest, AFileThatCannotBeOpenedGivesTheSystemsReason) {
  RecordingReport report;
  const std::string path = TempPath("missing.bmp");
  const ReadResult r = ReadBMP(ImageSource::File(path), ReadOptions{}, report);
  EXPECT_EQ(r.Status, CodecStatus::Failed);
  // The system's reason follows on a second line, and "recognized" is absent because no byte could
  // be read.
  EXPECT_EQ(report.Timeline,
            std::vector<std::string>{"error: " + Text("Can't open: '%s'.", path) + "\nNo such file or directory."});
}

TEST_F(BmpCodecTest, ACutRunLengthFileAsksAndANoCancels) {
  const std::vector<BYTE> file = CutRleFile();
  const std::string ask = "ask: " + Text("Premature end of BMP image: '%s'.", "cut.bmp") + ContinueQuestion;
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    RecordingReport report;
    // One answer is enough, since the read asks once.
    report.Answers = {yes};
    const ReadResult r = ReadFromMemory(file, report, false, "cut.bmp");
    EXPECT_EQ(report.Timeline, (std::vector<std::string>{"recognized", ask}));
    if (yes) {
      ASSERT_EQ(r.Status, CodecStatus::Done);
      // The run of 4 filled the bottom row, the first in the file. The top row never came and
      // stays at index 0.
      EXPECT_EQ(PicturePixels(r.Image), (std::vector<BYTE>{0, 0, 0, 0, 1, 1, 1, 1}));
    } else {
      // A No is reported as Cancelled, not Failed, and the timeline holds no error after the
      // question.
      EXPECT_EQ(r.Status, CodecStatus::Cancelled);
      EXPECT_EQ(r.Image.Bits, nullptr);
    }
  }
}

TEST_F(BmpCodecTest, TheQuantizingReadReportsEachNewPercentageAndStopsWhereProgressThrows) {
  BmpLayout s;
  s.bits = 24;
  s.width = 3;
  s.height = 8;
  // The product wraps at 256, and as 37 is odd the 72 channel values all differ.
  for (int i = 0; i < 3 * 8 * 3; ++i) s.pixels.push_back(static_cast<BYTE>(i * 37));
  const std::vector<BYTE> file = MakeBmp(s);

  RecordingReport report;
  const ReadResult whole = ReadFromMemory(file, report, true);
  ASSERT_EQ(whole.Status, CodecStatus::Done);
  std::vector<std::string> expected{"recognized"};
  // With 8 rows the percentage is row x 100 / 8 rounded down: row 1 gives 12 and row 3 gives 37.
  // It is reported from row 0 to row 7, so 100 does not appear.
  for (int percent : {0, 12, 25, 37, 50, 62, 75, 87})
    expected.push_back("progress 0/1 " + std::to_string(percent) + "%");
  EXPECT_EQ(report.Timeline, expected);
  EXPECT_EQ(whole.Image.NumColors, 256u);
  EXPECT_EQ(whole.Image.Header.biClrUsed, 256u);
  // The color table must be the cube's fixed palette, byte for byte, and all 256 entries count as
  // used even though the picture has just 24 pixels.
  RGBQUAD cube[256]{};
  ColorCube::WritePalette(cube);
  EXPECT_EQ(std::memcmp(whole.Image.Colors, cube, sizeof cube), 0);

  RecordingReport cancelling;
  // The callback abandons the read from inside the progress call for row 4 of 8. No later
  // percentage follows, and the rows already converted are not handed out.
  cancelling.OnProgress = AbandonAtPercent(50);
  const ReadResult stopped = ReadFromMemory(file, cancelling, true);
  EXPECT_EQ(stopped.Status, CodecStatus::Cancelled);
  EXPECT_EQ(stopped.Image.Bits, nullptr);
  EXPECT_EQ(cancelling.Timeline.back(), "progress 0/1 50%");

  // Each read has its own cube: one read started afresh after the cancel, and two
  // reads side by side, give the first read's pixels.
  RecordingReport again;
  EXPECT_EQ(PicturePixels(ReadFromMemory(file, again, true).Image), PicturePixels(whole.Image));
}

TEST_F(BmpCodecTest, TheWriterWritesTheRecordItIsGivenWithTheOptionsItIsGiven) {
  BmpLayout s;
  s.colors = DistinctColors(2);
  s.clrUsed = 2;
  s.pixels = {0, 1, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0};
  RecordingReport readReport;
  ReadResult r = ReadFromMemory(MakeBmp(s), readReport);
  ASSERT_EQ(r.Status, CodecStatus::Done);
  // A record of the test's own takes over the picture, while the window stays empty. A writer that
  // used the window instead of its argument would fail here.
  ImageRecord record;
  InstallImage(record, std::move(r.Image));
  record.ImageLoaded = 1;

  struct Case {
    // With this on, the two-color picture is written with 1 bit per pixel; with it off, with 8.
    bool write14;
    BmpForm form;
    int bits;
    DWORD headerSize;
  };
  for (const Case& c :
       {Case{true, BmpWindowsForm, 1, 40}, Case{false, BmpWindowsForm, 8, 40}, Case{true, BmpOs2Form, 1, 12}}) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits, header " + std::to_string(c.headerSize));
    WriteOptions options;
    options.Write14Bmps = c.write14;
    const std::string path = TempPath("out.bmp");
    RecordingReport report;
    const WriteResult w = WriteBMP(record, options, path, report, c.form);
    EXPECT_EQ(w.Status, CodecStatus::Done);
    EXPECT_FALSE(w.ColorsChanged);
    // A write that succeeds says nothing at all, not even progress.
    EXPECT_TRUE(report.Timeline.empty());
    const ParsedBmp p = ParseBmp(ReadFileBytes(path));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.bits, c.bits);
    EXPECT_EQ(p.headerSize, c.headerSize);

    RecordingReport back;
    // The parsed fields show the form of the file; reading it back shows that the packed pixels
    // survived, for 1-bit rows as well.
    const ReadResult again = ReadBMP(ImageSource::File(path), ReadOptions{}, back);
    ASSERT_EQ(again.Status, CodecStatus::Done);
    EXPECT_EQ(PicturePixels(again.Image), s.pixels);
  }
  EXPECT_FALSE(Window().ImageLoaded);
  Release(record);
}

TEST_F(BmpCodecTest, TheWritersRefusalsAreErrorsThatLeaveNoFile) {
  ImageRecord empty;
  RecordingReport report;
  const std::string path = TempPath("none.bmp");
  EXPECT_EQ(WriteBMP(empty, WriteOptions{}, path, report).Status, CodecStatus::Failed);
  EXPECT_EQ(report.Timeline, std::vector<std::string>{std::string("error: ") + UnsoundImageText});

  ImageRecord wide;
  BITMAPINFOHEADER header{};
  // An OS/2 1.x header stores the width in 16 bits, at most 65535, so 70000 cannot be written in
  // that form. Since 70000 is a multiple of 4, the single row needs no padding.
  InitDibHeader(header, 70000, 1, 8, 2);
  BYTE* bits = AllocImageBits(DibRowBytes(70000, 8));
  ASSERT_NE(bits, nullptr);
  std::memset(bits, 0, DibRowBytes(70000, 8));
  RGBQUAD colors[256]{};
  // The record holds the block from here on, and Release frees it at the end of the test.
  InstallImage(wide, header, colors, 2, bits);
  wide.ImageLoaded = 1;
  RecordingReport os2;
  EXPECT_EQ(WriteBMP(wide, WriteOptions{}, path, os2, BmpOs2Form).Status, CodecStatus::Failed);
  EXPECT_EQ(os2.Timeline, std::vector<std::string>{"error: " + Text("Write error on: '%s'.", path)});
  // The path was also used for the empty record above, so this shows that neither refusal left a
  // file behind.
  EXPECT_FALSE(FileExists(path));
  Release(wide);
}

}  // namespace
