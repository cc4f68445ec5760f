// The GIF reader's errors, warnings and cancel, and the corpus of real files against
// what Pillow decodes from them.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/longops.h"
#include "formats/gif/gif.h"
#include "gif_streams.h"
#include "gif_support.h"
#include "tests/support/fixture.h"

using namespace giftest;

namespace {

// The GIF reader is driven here through the whole program: a test joins header, descriptor and
// data pieces into a file, writes it to a temporary path and opens it by name in the window. The
// headless platform logs the message boxes and answers them, so answers and caption hooks must be
// set before the open. The logs keep growing until ClearLogs, which is why loops clear them for
// each case. Results are judged by the return value, the boxes, the caption and the window's image
// record. The last test compares real files with a reference list.
const std::string Continue = "\n\nDo you want to continue ?";

class GifReadTest : public ProgramTest {
 protected:
  // Each call overwrites the same temporary file. The result is nonzero when a picture was loaded
  // and 0 when the open failed or was cancelled.
  int Open(const Bytes& file) {
    const std::string path = TempPath("test.gif");
    WriteFileBytes(path, file);
    return Window().OpenNamedFile(path.c_str());
  }

  // Texts in the order the boxes were shown since the last ClearLogs, so comparing the whole list
  // also proves that no further box appeared.
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& box : Headless().MessageBoxes()) texts.push_back(box.text);
    return texts;
  }

  // Describes the window after a failed or cancelled read that had got past recognition: the
  // earlier picture is gone as well, and the caption names no file.
  void ExpectNoImage() {
    EXPECT_EQ(Window().ImageLoaded, 0);
    EXPECT_EQ(Window().Bits, nullptr);
    EXPECT_EQ(Caption(), "Paxim 1.5");
  }

  // The count includes the "." and ".." entries and the descriptor opendir itself uses, so only
  // the difference between two calls means anything. It is 0 if the directory cannot be opened.
  static int CountOpenFiles() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
      while (readdir(d)) ++n;
      closedir(d);
    }
    return n;
  }
};

// Ends right after the global table of 4 colors, 12 bytes, so a test can append any block or cut
// the table short.
Bytes Header(const std::string& version = "89a") {
  return GifFile().Header(version).Screen(4, 1, 0x81, Palette(4)).Data();
}

// The code size byte is not included; callers put a 2 in front. With that size the clear code is 4
// and the end code 5.
Bytes Data4(const std::vector<int>& codes, int blockSize = 255) {
  return SubBlocks(CodeStream(2).Codes(codes).Data(), blockSize);
}

// A sound 4 x 1 image after the header.
Bytes Image4() {
  // Fields are little-endian: position 0, 0, then width 4, 0 and height 1, 0, a flag byte without
  // local table or interlacing, and the code size 2. The trailer is appended below, so this piece
  // must come last in a file.
  Bytes b = {',', 0, 0, 0, 0, 4, 0, 1, 0, 0, 2};
  const Bytes data = Data4({4, 0, 1, 2, 3, 5});
  b.insert(b.end(), data.begin(), data.end());
  b.push_back(';');
  return b;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST_F(GifReadTest, ErrorsShowTheirMessageAndLeaveNoImage) {
  struct Case {
    const char* what;
    Bytes file;
    std::string message;
  };
  const Bytes header = Header();
  // Stops before the code size byte, so each case can end the file there or supply its own. In
  // "short sub-block" 9 bytes are announced and 2 follow; in "no sub-block end" the 3 bytes are
  // complete but no next length byte comes. A code size of 12 would start with 13-bit codes, past
  // the format's limit of 12.
  const Bytes descriptor = {',', 0, 0, 0, 0, 4, 0, 1, 0, 0};
  const Case cases[] = {
      {"short header", {'G', 'I', 'F', '8'}, "Not a GIF file"},
      {"short screen descriptor", {'G', 'I', 'F', '8', '9', 'a', 4, 0, 1}, "Premature EOF in GIF file"},
      {"short global table", Bytes(header.begin(), header.end() - 2), "Premature EOF in GIF file"},
      {"end while scanning", header, "Premature EOF in GIF file"},
      {"end inside an extension", Join({header, {'!', 0xFE, 5, 'a', 'b'}}), "Premature EOF in GIF file"},
      {"short image descriptor", Join({header, {',', 0, 0, 0, 0, 4}}), "Premature EOF in GIF file"},
      {"no code size", Join({header, descriptor}), "Premature EOF in GIF file"},
      {"short sub-block", Join({header, descriptor, {2, 9, 0x4C, 0x01}}), "Premature EOF in GIF file"},
      {"no sub-block end", Join({header, descriptor, {2, 3, 0x4C, 0x01, 0x55}}), "Premature EOF in GIF file"},
      {"trailer first", Join({header, {'!', 0xFE, 1, 'x', 0, ';'}}), "Too few images in GIF file"},
      {"code size 1", Join({header, descriptor, {1}, Data4({4, 0, 5})}), "Bogus codesize 1"},
      {"code size 12", Join({header, descriptor, {12}, Data4({4, 0, 5})}), "Bogus codesize 12"},
      {"zero width", Join({header, {',', 0, 0, 0, 0, 0, 0, 1, 0, 0, 2}, Data4({4, 5}), {';'}}),
       "Empty image in GIF file"},
      {"zero height", Join({header, {',', 0, 0, 0, 0, 4, 0, 0, 0, 0, 2}, Data4({4, 5}), {';'}}),
       "Empty image in GIF file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A picture is put on display for each case, so that finding none afterwards proves the failed
    // read dropped it.
    PlaceImage(1, 1, 8, {0}, {{1, 2, 3, 0}});
    Headless().ClearLogs();
    EXPECT_EQ(Open(c.file), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.message});
    // Stops the test before the first box is indexed in an empty list.
    ASSERT_FALSE(Headless().MessageBoxes().empty());
    EXPECT_EQ(Headless().MessageBoxes()[0].title, "Paxim 1.5 Error");
    ExpectNoImage();
  }
  // Without the signature the file is no reader's, whatever its name: the picture stays.
  PlaceImage(1, 1, 8, {0}, {{1, 2, 3, 0}});
  Headless().ClearLogs();
  // Only the first three bytes differ from a sound file. The refusal comes from choosing a reader,
  // before the picture on display is given up, so the image must survive, unlike in the cases
  // above.
  EXPECT_EQ(Open(Join({{'J', 'I', 'F'}, Bytes(header.begin() + 3, header.end()), Image4()})), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"File type not recognized"});
  EXPECT_EQ(Window().ImageLoaded, 1);
}

// The open fails before any format is recognized, so the picture placed first must still be there
// with its pixels.
TEST_F(GifReadTest, AFileThatCannotBeOpenedKeepsTheImage) {
  PlaceImage(1, 1, 8, {0}, {{1, 2, 3, 0}});
  const std::string path = TempPath("missing.gif");
  EXPECT_EQ(Window().OpenNamedFile(path.c_str()), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Can't open '" + path + "'\nNo such file or directory."});
  EXPECT_EQ(Window().ImageLoaded, 1);
  EXPECT_NE(Window().Bits, nullptr);
}

TEST_F(GifReadTest, WarningsAnsweredYesGoOnAndNoAbandons) {
  struct Case {
    const char* what;
    Bytes file;
    std::string warning;
  };
  const Case cases[] = {
      {"version", Join({Header("90a"), Image4()}), "Unexpected GIF version number '90a'"},
      // Stray bytes between blocks: the first one asks, the others are skipped.
      {"bogus bytes", Join({Header(), {0x0A, 0x00, 0xFF}, Image4()}), "Bogus input char 0x0a, ignoring"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Headless().ClearLogs();
    // Answers every yes/no box the same way, so a repeated question would not stall the read but
    // would show up in the list of texts.
    Headless().SetDefaultYesNo(IDYES);
    EXPECT_NE(Open(c.file), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.warning + Continue});
    EXPECT_EQ(Headless().MessageBoxes()[0].title, "Paxim 1.5 Confirmation");
    // All four pixels arrive, so the stray bytes were skipped without shifting the start of the
    // image block.
    EXPECT_EQ(TopDownIndexes(Window()), (std::vector<BYTE>{0, 1, 2, 3}));

    Headless().ClearLogs();
    Headless().SetDefaultYesNo(IDNO);
    // The picture from the Yes run is still on display here, so the check for no image also shows
    // that answering No removes an earlier picture.
    EXPECT_EQ(Open(c.file), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.warning + Continue});
    ExpectNoImage();
  }
}

TEST_F(GifReadTest, PrematureEndIsAskedOnceAndTheRestIsZero) {
  // 2 x 3 pixels announced; the data ends after three, by the end code or by the end
  // of the sub-blocks.
  struct Case {
    const char* what;
    Bytes data;
  };
  const Case cases[] = {
      {"end code", Data4({4, 3, 2, 1, 5})},
      {"sub-blocks end", Data4({4, 3, 2, 1})},
      {"end code, more sub-blocks",
       [] {
         // Four more bytes follow the end code, and the whole is cut into sub-blocks of 2. The
         // reader has to skip to the terminator; otherwise the leftovers would be taken for blocks
         // and raise a second question.
         Bytes d = CodeStream(2).Codes({4, 3, 2, 1, 5}).Data();
         d.insert(d.end(), {0xAA, 0xBB, 0xCC, 0xDD});
         return SubBlocks(d, 2);
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes file = Join(
        {GifFile().Header().Screen(2, 3, 0x81, Palette(4)).Data(), {',', 0, 0, 0, 0, 2, 0, 3, 0, 0, 2}, c.data, {';'}});
    Headless().ClearLogs();
    Headless().SetDefaultYesNo(IDYES);
    EXPECT_NE(Open(file), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Premature end of GIF image" + Continue});
    // The data stops in the middle of the second row, after 3 2 and 1, so the zeros must fill the
    // rest of that row as well as the third.
    EXPECT_EQ(TopDownIndexes(Window()), (std::vector<BYTE>{3, 2, 1, 0, 0, 0}));

    Headless().ClearLogs();
    Headless().SetDefaultYesNo(IDNO);
    EXPECT_EQ(Open(file), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Premature end of GIF image" + Continue});
    ExpectNoImage();
  }
}

TEST_F(GifReadTest, AHugeImageWithLittleDataAsksOnceAndLoadsQuickly) {
  // 3000 x 3000 pixels announced, five given.
  const Bytes file = Join({GifFile().Header().Screen(1, 1, 0x81, Palette(4)).Data(),
                           {',', 0, 0, 0, 0, 0xB8, 0x0B, 0xB8, 0x0B, 0, 2},
                           Data4({4, 1, 2, 3, 1, 2, 5}),
                           {';'}});
  // The size comes from the image descriptor, 0x0BB8 = 3000 each way, and not from the 1 x 1
  // screen. One Yes has to cover all the missing rows.
  Headless().SetDefaultYesNo(IDYES);
  ASSERT_NE(Open(file), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Premature end of GIF image" + Continue});
  const std::vector<BYTE> pixels = TopDownIndexes(Window());
  ASSERT_EQ(pixels.size(), 9000000u);
  EXPECT_EQ(std::vector<BYTE>(pixels.begin(), pixels.begin() + 6), (std::vector<BYTE>{1, 2, 3, 1, 2, 0}));
  // None of the five given pixels is 0, so the zeros number exactly 9000000 - 5: everything past
  // the data is cleared memory.
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), 9000000 - 5);
}

// Two codes are out of range, 7 and later 15, but only the first is asked about. After Yes the
// reader goes on with a substitute string for each.
TEST_F(GifReadTest, CorruptCodesAreAskedOnceAndDecodedAsTheNextFreeCode) {
  // After the first code the next free code is 6; 7 is beyond it and decodes as 6
  // would ("2 2"), leaving 0 as the prefix of the entry made after the next code: 1
  // makes entry 7 = "0 1". 15 is beyond the next free code again later.
  const std::vector<int> codes = {4, 2, 7, 1, 7, 15, 5};
  const Bytes file = Join({GifFile().Header().Screen(12, 1, 0x81, Palette(4)).Data(),
                           {',', 0, 0, 0, 0, 12, 0, 1, 0, 0, 2},
                           Data4(codes),
                           {';'}});
  Headless().SetDefaultYesNo(IDYES);
  ASSERT_NE(Open(file), 0);
  // "Premature end" comes after: the data covers fewer than 12 pixels.
  EXPECT_EQ(BoxTexts(),
            (std::vector<std::string>{"Corrupt data in GIF file" + Continue, "Premature end of GIF image" + Continue}));
  const std::vector<BYTE> pixels = TopDownIndexes(Window());
  // The codes give 2, then 2 2, then 1, then 0 1 for entry 7. Code 15 is taken as the next free
  // code, the last string plus its own first byte: 0 1 0. That makes nine pixels, three short of
  // the width, hence the second question.
  EXPECT_EQ(std::vector<BYTE>(pixels.begin(), pixels.begin() + 9), (std::vector<BYTE>{2, 2, 2, 1, 0, 1, 0, 1, 0}));

  Headless().ClearLogs();
  Headless().SetDefaultYesNo(IDNO);
  EXPECT_EQ(Open(file), 0);
  // The No ends the read at the first bad code, so the question about the premature end is never
  // reached.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Corrupt data in GIF file" + Continue});
  ExpectNoImage();
}

// Pixels past a short table, and every pixel of a file with no table, show the
// same colors whatever picture was on display before.
TEST_F(GifReadTest, ColorsPastTheTableDoNotComeFromThePictureBefore) {
  // Flags 0x80 mean a table with size field 0, which is 2 entries, so pixel values 2 and 3 lie
  // past its end.
  const Bytes shortTable = Join({GifFile().Header().Screen(4, 1, 0x80, Palette(2)).Data(),
                                 {',', 0, 0, 0, 0, 4, 0, 1, 0, 0, 2},
                                 Data4({4, 0, 1, 2, 3, 5}),
                                 {';'}});
  const Bytes noTable = Join({GifFile().Header().Screen(4, 1, 0x01).Data(),
                              {',', 0, 0, 0, 0, 4, 0, 1, 0, 0, 2},
                              Data4({4, 0, 1, 2, 3, 5}),
                              {';'}});
  for (const Bytes* file : {&shortTable, &noTable}) {
    std::vector<std::string> shown;
    // Each file is loaded over two pictures with different colors. Any entry the reader failed to
    // set would keep the earlier color and make the two dumps differ.
    for (BYTE before : {0x20, 0xC0}) {
      std::vector<RGBQUAD> colors(256, RGBQUAD{before, BYTE(before + 1), BYTE(before + 2), 0});
      PlaceImage(1, 1, 8, {0}, colors);
      ASSERT_NE(Open(*file), 0);
      shown.push_back(ColorsHex(Window(), 256));
    }
    EXPECT_EQ(shown[0], shown[1]);
    // Each entry takes six hex digits, so skipping 12 leaves entries 2 and 3, which must be black.
    // The file without a table gets the 4-color gray ramp instead.
    if (file == &shortTable)
      EXPECT_EQ(ColorsHex(Window(), 4).substr(12), "000000000000");
    else
      EXPECT_EQ(ColorsHex(Window(), 4), "000000555555aaaaaaffffff");
  }
}

// After Yes to a stray byte, the rest of a large file of stray bytes is read with
// its progress by bytes in the caption, and the cancel item ends the read there.
TEST_F(GifReadTest, StrayBytesShowTheirProgressAndACancelEndsThem) {
  const std::string path = TempPath("stray.gif");
  const Bytes head = GifFile().Header().Screen(1, 1, 0).Data();
  WriteFileBytes(path, head);
  // Extends the 13-byte header to 256 MiB of zero bytes without writing them. Each zero stands
  // where a block should begin, so each is a stray byte.
  ASSERT_EQ(::truncate(path.c_str(), off_t{256} << 20), 0);
  // This first Yes is for the stray-byte question. The one queued in the hook answers the cancel
  // confirmation, so the order of the two matters.
  Headless().QueueMessageBoxAnswer(IDYES);
  std::vector<std::string> captions;
  Headless().When([&] { return Caption().find("1/1   2%") != std::string::npos; },
                  [&] {
                    captions.push_back(Caption());
                    Headless().QueueMessageBoxAnswer(IDYES);
                    // The command is posted, not sent, so it waits in the queue until the running
                    // read lets messages through.
                    PostMessage(Hwnd(), WM_COMMAND, CM_CANCEL, 0);
                  });
  EXPECT_EQ(Window().OpenNamedFile(path.c_str()), 0);
  EXPECT_EQ(captions, std::vector<std::string>{"Paxim 1.5 - stray.gif: 1/1   2%"});
  // The stray byte is asked about once, although millions of equal ones follow before the cancel.
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Bogus input char 0x00, ignoring" + Continue,
                                                  "Are you sure you want to cancel ?"}));
  ExpectNoImage();
}

TEST_F(GifReadTest, CancelDuringTheLoadLeavesNoImageAndNoOpenFile) {
  std::vector<int> codes = {4};
  // Single-pixel codes only, so the 12800 codes fill the 64 x 200 image exactly and no warning can
  // mix with the cancel box.
  for (int i = 0; i < 64 * 200; ++i) codes.push_back(i & 3);
  codes.push_back(5);
  const Bytes file = Join({GifFile().Header().Screen(64, 200, 0x81, Palette(4)).Data(),
                           {',', 0, 0, 0, 0, 64, 0, 200, 0, 0, 2},
                           Data4(codes),
                           {';'}});
  PlaceImage(1, 1, 8, {0}, {{1, 2, 3, 0}});
  // Taken before the load, so that an equal count afterwards shows the cancelled read closed its
  // file.
  const int filesBefore = CountOpenFiles();

  // At the progress report of 30 %, the cancel item is chosen and confirmed.
  std::vector<std::string> captions;
  // The caption shows pass 1 of 1 and the percent padded to three places. With 200 rows, 30 % is
  // reached at row 60, well before the end of the picture.
  Headless().When([&] { return Caption().find("1/1  30%") != std::string::npos; },
                  [&] {
                    captions.push_back(Caption());
                    Headless().QueueMessageBoxAnswer(IDYES);
                    PostMessage(Hwnd(), WM_COMMAND, CM_CANCEL, 0);
                  });
  EXPECT_EQ(Open(file), 0);
  // Handles whatever messages are still queued, so a late box or caption change would be seen by
  // the checks below.
  RunUntilIdle();
  EXPECT_EQ(captions, std::vector<std::string>{"Paxim 1.5 - test.gif: 1/1  30%"});
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Are you sure you want to cancel ?"});
  ExpectNoImage();
  EXPECT_EQ(CountOpenFiles(), filesBefore);
  // The operation must be back at 0; a cancel left pending could end the next load.
  EXPECT_EQ(Window().Operation.Code(), 0);

  // A cancel once no load is under way asks nothing, and the next load is not
  // cancelled by the one before.
  Headless().ClearLogs();
  PostMessage(Hwnd(), WM_COMMAND, CM_CANCEL, 0);
  RunUntilIdle();
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_NE(Open(file), 0);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(Window().Width, 64);
}

TEST_F(GifReadTest, CorpusFilesLoadAsPillowDecodesThem) {
  // The reference list belongs to the project and has to exist, while the files it names may be
  // absent from the corpus and are then passed over.
  std::ifstream reference(ProjectRoot() + "/tests/formats/gifref/pillow_gif.txt");
  ASSERT_TRUE(reference) << "tests/formats/gifref/pillow_gif.txt";
  // Files that Pillow refuses too; ours says why.
  const std::map<std::string, std::string> refusals = {
      {"decompression_bomb.gif", "Bogus codesize 143"},
      {"zero_width.gif", "Bogus codesize 143"},
  };
  int checked = 0;
  std::string line;
  while (std::getline(reference, line)) {
    std::istringstream in(line);
    // The second word is either "refused" or the width, so it is read as text and turned into a
    // number only after the refusals are dealt with.
    std::string name, first;
    in >> name >> first;
    const std::string path = CorpusPath("pillow/gif/" + name);
    if (path.empty()) continue;
    SCOPED_TRACE(name);
    ++checked;
    Headless().ClearLogs();
    const int loaded = Window().OpenNamedFile(path.c_str());
    if (first == "refused") {
      EXPECT_EQ(loaded, 0);
      // Guards the lookup below: at() throws for a name that is not in the map.
      ASSERT_TRUE(refusals.count(name));
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{refusals.at(name)});
      ExpectNoImage();
      continue;
    }
    int height = 0, colors = 0;
    std::string hash, palette;
    in >> height >> hash >> colors >> palette;
    ASSERT_NE(loaded, 0);
    EXPECT_TRUE(BoxTexts().empty());
    const TImageWindow& w = Window();
    EXPECT_EQ(w.Width, std::stoi(first));
    EXPECT_EQ(w.Height, height);
    const std::vector<BYTE> pixels = TopDownIndexes(w);
    // Sixteen hex digits and the closing null. Leading zeros are kept, because the hash is
    // compared as text with the one in the list.
    char ours[17];
    std::snprintf(ours, sizeof ours, "%016llx", static_cast<unsigned long long>(Fnv1a64(pixels.data(), pixels.size())));
    EXPECT_EQ(ours, hash) << "index plane differs";
    // A count of 0 in the list means it has no palette to compare for this file; size and pixels
    // are still checked.
    if (colors > 0) {
      EXPECT_EQ(w.NumColors, static_cast<DWORD>(colors));
      EXPECT_EQ(ColorsHex(w, colors), palette);
    }
  }
  // Marks the test as skipped when no listed file was found, so that a run without the corpus does
  // not count as a pass.
  if (checked == 0) GTEST_SKIP() << "the corpus is missing";
}

}  // namespace
