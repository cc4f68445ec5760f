// The AVIF, HEIC and JPEG XL readers against files made by the formats' own tools
// (tests/formats/heifjxlref/make_fixtures.sh): lossless files give their sources'
// pixels, lossy ones exactly what the format's own decoder gave; damaged, cut and
// renamed files get the program's messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "formats/codec.h"
#include "formats/formattable.h"
#include "heifjxl_testing.h"
#include "recording_report.h"
#include "support/fixture.h"

#if defined(PAXIM_HAVE_LIBHEIF) || defined(PAXIM_HAVE_LIBJXL)

namespace {

using codectest::RecordingReport;
using heifjxltest::Fixture;
using heifjxltest::LargestDifference;
using heifjxltest::ReadWith;

struct ReadCase {
  const char* file;
  ReaderFunction reader;
  const char* reference;  // what the file must decode to (a PNG)
  int tolerance;          // 0: exactly
};

std::vector<ReadCase> ReadCases() {
  std::vector<ReadCase> cases;
#ifdef PAXIM_HAVE_LIBHEIF
  const ReaderFunction avif = FindFileFormat(FormatAvif)->reader;
  const ReaderFunction heic = FindFileFormat(FormatHeic)->reader;
  cases.insert(cases.end(), {
                                {"avif-lossless.avif", avif, "src-rgb.png", 0},
                                {"avif-alpha.avif", avif, "src-rgba.png", 0},
                                {"avif-lossy.avif", avif, "avif-lossy.ref.png", 0},
                                // The library's 8 bits against the high byte of the tool's 16.
                                {"avif-10bit.avif", avif, "avif-10bit.ref.png", 1},
                                {"avif-irot.avif", avif, "avif-irot.ref.png", 0},
                                {"heic-lossy.heic", heic, "heic-lossy.ref.png", 0},
                                {"heic-alpha.heic", heic, "heic-alpha.ref.png", 0},
                            });
#endif
#ifdef PAXIM_HAVE_LIBJXL
  const ReaderFunction jxl = FindFileFormat(FormatJxl)->reader;
  cases.insert(cases.end(), {
                                {"jxl-lossless.jxl", jxl, "src-rgb.png", 0},
                                {"jxl-container.jxl", jxl, "src-rgb.png", 0},
                                {"jxl-alpha.jxl", jxl, "src-rgba.png", 0},
                                {"jxl-lossy.jxl", jxl, "jxl-lossy.ref.png", 0},
                                {"jxl-gray.jxl", jxl, "src-gray.png", 0},
                            });
#endif
  return cases;
}

TEST(HeifJxlRead, FilesGiveWhatTheirOwnDecodersGive) {
  for (const ReadCase& c : ReadCases()) {
    RecordingReport report;
    const ReadResult r = ReadWith(c.reader, Fixture(c.file), report);
    ASSERT_EQ(r.Status, CodecStatus::Done) << c.file << ": " << testing::PrintToString(report.Events);
    EXPECT_EQ(report.Events, std::vector<std::string>{"recognized"}) << c.file;
    const ReadResult ref = heifjxltest::ReadPng(Fixture(c.reference));
    ASSERT_EQ(ref.Status, CodecStatus::Done) << c.reference;
    EXPECT_EQ(r.Image.Header.biWidth, ref.Image.Header.biWidth) << c.file;
    EXPECT_EQ(r.Image.Header.biHeight, ref.Image.Header.biHeight) << c.file;
    EXPECT_LE(LargestDifference(r.Image, ref.Image), c.tolerance) << c.file;
  }
}

TEST(HeifJxlRead, EightBitReadsGoThroughTheColorCube) {
  for (const ReadCase& c : ReadCases()) {
    if (std::string(c.file).find("gray") != std::string::npos) continue;
    SilentReport report;
    ReadOptions options;
    options.Read8Bit = true;
    const ReadResult r = c.reader(ImageSource::File(Fixture(c.file)), options, report);
    ASSERT_EQ(r.Status, CodecStatus::Done) << c.file;
    EXPECT_EQ(r.Image.Header.biBitCount, 8) << c.file;
    EXPECT_EQ(r.Image.NumColors, 256u) << c.file;
    // The cube's error diffusion keeps the picture near its colors.
    const ReadResult full = ReadWith(c.reader, Fixture(c.file), report);
    const double psnr = heifjxltest::Psnr(r.Image, full.Image);
    EXPECT_GE(psnr, 20) << c.file << ": PSNR " << psnr << " dB";
  }
}

#ifdef PAXIM_HAVE_LIBJXL
TEST(HeifJxlRead, GrayJpegXlIsAnEightBitGrayPicture) {
  SilentReport report;
  const ReadResult r = ReadWith(FindFileFormat(FormatJxl)->reader, Fixture("jxl-gray.jxl"), report);
  ASSERT_EQ(r.Status, CodecStatus::Done);
  EXPECT_EQ(r.Image.Header.biBitCount, 8);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(r.Image.Colors[i].rgbGreen, i);
}

TEST(HeifJxlRead, AnAnimationGivesItsFirstFrame) {
  SilentReport report;
  const ReadResult r = ReadWith(FindFileFormat(FormatJxl)->reader, Fixture("jxl-anim.jxl"), report);
  ASSERT_EQ(r.Status, CodecStatus::Done);
  ASSERT_EQ(r.Image.Header.biBitCount, 24);
  const BYTE* p = r.Image.Bits.get();
  // Blue, green, red of the first frame's #d02020.
  EXPECT_EQ(p[0], 0x20);
  EXPECT_EQ(p[1], 0x20);
  EXPECT_EQ(p[2], 0xD0);
}

// A file cut inside its picture asks; Yes keeps what was decoded at the file's size,
// No abandons.
TEST(HeifJxlRead, ACutJpegXlFileAsksToContinue) {
  std::vector<BYTE> bytes = ReadFileBytes(Fixture("jxl-lossless.jxl"));
  bytes.resize(bytes.size() * 2 / 3);
  const ReaderFunction read = FindFileFormat(FormatJxl)->reader;
  const std::string question = "ask: Premature end of JPEG XL file\n\nDo you want to continue ?";
  for (const bool yes : {true, false}) {
    RecordingReport report;
    report.Answers.push_back(yes);
    const ReadResult r = read(ImageSource::Memory(bytes.data(), bytes.size(), "cut.jxl"), ReadOptions{}, report);
    EXPECT_EQ(report.Events, (std::vector<std::string>{"recognized", question}));
    if (yes) {
      ASSERT_EQ(r.Status, CodecStatus::Done);
      EXPECT_EQ(r.Image.Header.biWidth, 37);
      EXPECT_EQ(r.Image.Header.biHeight, 23);
    } else {
      EXPECT_EQ(r.Status, CodecStatus::Cancelled);
      EXPECT_FALSE(r.Image.Bits);
    }
  }
}

class HeifJxlReadFile : public ProgramTest {};

TEST_F(HeifJxlReadFile, JpegXlReadReportsProgressAndCanBeCancelled) {
  // A file of several pieces (the reader gives the decoder about a twentieth of the
  // file at a time, at least 256 KB): lossless noise of 640 x 480.
  ImageRecord noisy;
  heifjxltest::NoisyRecord(noisy, 640, 480);
  WriteOptions lossless;
  lossless.JxlQuality = 100;
  SilentReport silent;
  ASSERT_EQ(FindFileFormat(FormatJxl)->writer(noisy, lossless, TempPath("noisy.jxl"), silent).Status,
            CodecStatus::Done);
  const std::vector<BYTE> bytes = ReadFileBytes(TempPath("noisy.jxl"));
  ASSERT_GT(bytes.size(), 600u * 1024);
  const ReaderFunction read = FindFileFormat(FormatJxl)->reader;
  RecordingReport report;
  ReadResult r = read(ImageSource::Memory(bytes.data(), bytes.size(), "noisy.jxl"), ReadOptions{}, report);
  ASSERT_EQ(r.Status, CodecStatus::Done);
  ASSERT_GE(report.Steps.size(), 2u);
  for (std::size_t i = 1; i < report.Steps.size(); ++i) EXPECT_GT(report.Steps[i].Percent, report.Steps[i - 1].Percent);
  RecordingReport cancelling;
  cancelling.OnProgress = codectest::AbandonAtReport(2);
  r = read(ImageSource::Memory(bytes.data(), bytes.size(), "noisy.jxl"), ReadOptions{}, cancelling);
  EXPECT_EQ(r.Status, CodecStatus::Cancelled);
  EXPECT_FALSE(r.Image.Bits);
}
#endif

#ifdef PAXIM_HAVE_LIBHEIF
TEST(HeifJxlRead, ACutOrDamagedAvifFileGivesTheLibrarysWords) {
  std::vector<BYTE> bytes = ReadFileBytes(Fixture("avif-lossless.avif"));
  bytes.resize(bytes.size() / 2);
  RecordingReport report;
  const ReadResult r = FindFileFormat(FormatAvif)
                           ->reader(ImageSource::Memory(bytes.data(), bytes.size(), "cut.avif"), ReadOptions{}, report);
  EXPECT_EQ(r.Status, CodecStatus::Failed);
  EXPECT_FALSE(r.Image.Bits);
  ASSERT_FALSE(report.Events.empty());
  const std::string& last = report.Events.back();
  EXPECT_EQ(last.rfind("error: Invalid or unsupported AVIF file\n", 0), 0u) << last;
  EXPECT_GT(last.size(), std::string("error: Invalid or unsupported AVIF file\n").size()) << "the library's words";
}
#endif

// Another format renamed opens as what it is; the readers themselves refuse a file
// that does not start as theirs, before it is recognized.
TEST(HeifJxlRead, AnotherFormatIsRefusedBeforeItIsRecognized) {
  const std::vector<BYTE> png = ReadFileBytes(Fixture("src-rgb.png"));
  struct Case {
    int code;
    const char* message;
  };
  std::vector<Case> cases;
#ifdef PAXIM_HAVE_LIBHEIF
  cases.push_back({FormatAvif, "error: 'renamed' is not an AVIF file"});
  cases.push_back({FormatHeic, "error: 'renamed' is not a HEIC file"});
#endif
#ifdef PAXIM_HAVE_LIBJXL
  cases.push_back({FormatJxl, "error: 'renamed' is not a JPEG XL file"});
#endif
  for (const Case& c : cases) {
    EXPECT_EQ(FormatToRead(png.data(), png.size(), c.code), FormatPng);
    RecordingReport report;
    const ReadResult r =
        FindFileFormat(c.code)->reader(ImageSource::Memory(png.data(), png.size(), "renamed"), ReadOptions{}, report);
    EXPECT_EQ(r.Status, CodecStatus::Failed);
    EXPECT_EQ(report.Events, std::vector<std::string>{c.message});
  }
}

}  // namespace

#endif

#if defined(PAXIM_HAVE_LIBHEIF) && defined(PAXIM_HAVE_LIBJXL)
namespace {

// The first bytes choose: ISO media files by their brands (AVIF over the general
// "mif1"), JPEG XL by its codestream or container signature; a head cut before its
// signature ends says nothing but leaves the hint's reader to refuse it.
TEST(HeifJxlContent, BrandsAndSignaturesChooseTheReader) {
  auto box = [](const char* major, std::initializer_list<const char*> compatible) {
    std::vector<BYTE> b = {0, 0, 0, 0, 'f', 't', 'y', 'p'};
    b.insert(b.end(), major, major + 4);
    b.insert(b.end(), {0, 0, 0, 0});
    for (const char* c : compatible) b.insert(b.end(), c, c + 4);
    b[3] = static_cast<BYTE>(b.size());
    return b;
  };
  struct Case {
    std::vector<BYTE> head;
    int content;
    int hintAvif;  // FormatToRead with the AVIF entry's hint
  };
  const Case cases[] = {
      {box("avif", {"mif1", "miaf"}), FormatAvif, FormatAvif},
      {box("mif1", {"avif"}), FormatAvif, FormatAvif},
      {box("avis", {}), FormatAvif, FormatAvif},
      {box("heic", {"mif1"}), FormatHeic, FormatHeic},
      {box("mif1", {"heic"}), FormatHeic, FormatHeic},
      {box("heix", {}), FormatHeic, FormatHeic},
      {box("isom", {"mp41"}), 0, 0},  // a video
      {{0, 0, 0, 0x18, 'f', 't'}, 0, FormatAvif},
      {{0xFF, 0x0A, 0xFA}, FormatJxl, FormatJxl},
      {{0, 0, 0, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A, 0}, FormatJxl, FormatJxl},
      {{0, 0, 0, 0x0C, 'J', 'X', 'L'}, 0, 0},
      {{0xFF, 0xD8, 0xFF, 0xE0}, FormatJpeg, FormatJpeg},
  };
  for (const Case& c : cases) {
    const std::string shown = testing::PrintToString(c.head);
    EXPECT_EQ(FormatFromContent(c.head.data(), c.head.size()), c.content) << shown;
    EXPECT_EQ(FormatToRead(c.head.data(), c.head.size(), FormatAvif), c.hintAvif) << shown;
  }
}

// HEIC has no Save entry: the Save dialog's positions after it are not its codes.
TEST(HeifJxlContent, DialogPositionsAndCodes) {
  EXPECT_EQ(FormatOfOpenPosition(OpenFilterPosition(FormatHeic)), FormatHeic);
  EXPECT_EQ(SaveFilterPosition(FormatHeic), 0);
  EXPECT_EQ(FormatOfSavePosition(SaveFilterPosition(FormatJxl)), FormatJxl);
  EXPECT_EQ(SaveFilterPosition(FormatJxl), SaveFilterPosition(FormatAvif) + 1);
  EXPECT_EQ(FormatOfOpenPosition(AllPicturesFilterIndex()), 0);
  EXPECT_EQ(FormatFromExtension("HEIF"), FormatHeic);
  EXPECT_EQ(FormatFromExtension(".jxl"), FormatJxl);
  EXPECT_EQ(WrittenExtension(FormatAvif), "avif");
}

}  // namespace
#endif
