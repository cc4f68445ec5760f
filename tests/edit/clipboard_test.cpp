// Cut, Copy, Paste and Delete through the headless clipboard: the blocks that go out,
// the blocks that come in, and malformed blocks that must leave the picture alone.
#include <cstring>

#include "app/commands.h"
#include "edittest.h"
#include "image/imagerecord.h"

namespace {

// A CF_DIB: header, colors, then the rows as given (each padded to 4 bytes).
struct DibSpec {
  LONG width = 2;
  // Negative for top-down rows. MakeDib writes the sign into the header and uses the magnitude to
  // count the rows.
  LONG height = 2;
  WORD bits = 24;
  // Goes into biClrUsed and nowhere else. It is independent of tableEntries, so a block can claim
  // more or fewer colors than it carries.
  DWORD colorsUsed = 0;
  DWORD tableEntries = 0;  // entries written before the rows
  // Only what the header claims: MakeDib writes a 40-byte header whatever is given here.
  DWORD headerSize = 40;
  DWORD compression = BI_RGB;
};

// Builds the block a spec describes without checking that it makes sense, so that malformed ones
// can be made too. Bytes after the header follow a pattern that repeats only after 256 bytes,
// which makes shifted or swapped rows show up in a comparison.
std::vector<BYTE> MakeDib(const DibSpec& s, BYTE seed = 1) {
  const LONG rows = s.height < 0 ? -s.height : s.height;
  // Rounds a row up to whole 32-bit units. Two 24-bit pixels are 48 bits, (48 + 31) / 32 = 2
  // units, so 8 bytes; the default block is therefore 40 + 2 * 8 = 56 bytes long.
  const std::size_t rowBytes = ((static_cast<std::size_t>(s.width) * s.bits + 31) / 32) * 4;
  std::vector<BYTE> dib(40 + 4 * s.tableEntries + rowBytes * static_cast<std::size_t>(rows));
  BITMAPINFOHEADER h{};
  h.biSize = s.headerSize;
  h.biWidth = s.width;
  h.biHeight = s.height;
  h.biPlanes = 1;
  h.biBitCount = s.bits;
  h.biCompression = s.compression;
  h.biClrUsed = s.colorsUsed;
  std::memcpy(dib.data(), &h, sizeof h);
  // Fills the color table, the pixels and the row padding alike; the cast wraps the value at 256.
  // Padding is thus not zero, and tests that compare whole rows compare it as well.
  for (std::size_t i = 40; i < dib.size(); ++i) dib[i] = static_cast<BYTE>(seed + i * 7);
  return dib;
}

// Lets a test compare three things: the record in the window, the block on the headless clipboard
// and the messages shown. RecordBytes puts the record into the clipboard's layout, so that a copy
// or a refused paste can be checked with one equality.
class ClipboardCommandTest : public edittest::EditTest {
 protected:
  // Pixels are given top row first and without padding, three bytes each.
  void PlaceSample24() { PlaceImage(3, 2, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}); }
  void PlaceSample8() {
    // Five pixels a row, which the record pads to 8 bytes, and three colors, a count well below
    // 256 that shows whether the real size of the table is kept.
    PlaceImage(5, 2, 8, {0, 1, 2, 1, 0, 2, 2, 1, 0, 1}, {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}});
  }
  // The record as a CF_DIB would hold it: header, colors in use, rows.
  std::vector<BYTE> RecordBytes() {
    TImageWindow& w = Window();
    // A 24-bit record has a ColorTableSize of 0, so its rows follow the header directly.
    std::vector<BYTE> v(sizeof w.DibHeader + w.ColorTableSize + w.ImageSize);
    std::memcpy(v.data(), &w.DibHeader, sizeof w.DibHeader);
    std::memcpy(v.data() + 40, w.ColorTable, w.ColorTableSize);
    std::memcpy(v.data() + 40 + w.ColorTableSize, w.Bits, w.ImageSize);
    return v;
  }
  std::vector<BYTE> Clipboard() { return Headless().ClipboardGetDib(); }
  // Gives the texts of the boxes recorded so far, oldest first. Reading does not clear them, so a
  // test that provokes two messages finds both.
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& box : Headless().MessageBoxes()) texts.push_back(box.text);
    return texts;
  }
  bool PasteGrayed() {
    // A window gets this message before its menu opens and can update the items then. It is sent
    // first so that the state read below matches the clipboard of this moment.
    SendMessage(Hwnd(), WM_INITMENU, 0, 0);
    return (GetMenuState(GetMenu(Hwnd()), CM_EDITPASTE, MF_BYCOMMAND) & MF_GRAYED) != 0;
  }
};

TEST_F(ClipboardCommandTest, CopyPutsTheRecordOnTheClipboardByteForByte) {
  PlaceSample24();
  Command(CM_EDITCOPY);
  EXPECT_EQ(Clipboard(), RecordBytes());
  PlaceSample8();
  Command(CM_EDITCOPY);
  EXPECT_EQ(Clipboard(), RecordBytes());
  // Header, three colors of 4 bytes and two rows of 5 pixels padded to 8: 40 + 12 + 16 = 68 bytes.
  EXPECT_EQ(Clipboard().size(), 40u + 3 * 4 + 2 * 8);
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(PasteGrayed());
}

TEST_F(ClipboardCommandTest, CopyAndPasteGiveBackTheSamePicture) {
  for (bool eight : {false, true}) {
    eight ? PlaceSample8() : PlaceSample24();
    const std::vector<BYTE> before = RecordBytes();
    Command(CM_EDITCOPY);
    // Empties the window in between; otherwise a paste that did nothing would leave the old
    // picture and pass.
    Command(CM_EDITDELETE);
    ASSERT_FALSE(Window().ImageLoaded);
    Command(CM_EDITPASTE);
    ASSERT_TRUE(Window().ImageLoaded);
    EXPECT_EQ(RecordBytes(), before);
    EXPECT_EQ(Window().Is8Bit, eight ? 1 : 0);
  }
  EXPECT_TRUE(Messages().empty());
  // The loop ends with the 8-bit sample, so the caption describes that one.
  EXPECT_EQ(Caption(), "Paxim 1.5 - Untitled*: 5x2x3");
}

// A pasted picture is no file's: Save asks for a name instead of writing over the
// file shown before, and File Delete has nothing to delete.
TEST_F(ClipboardCommandTest, APastedPictureIsUntitledSoSaveAsksForAName) {
  const std::string victim = TempPath("victim.bmp");
  PlaceSample24();
  Headless().QueueFileDialogAnswer({victim, 2});
  // Gives the window a file of its own first. Without a remembered path, the later Save would have
  // nothing it could wrongly write over.
  Command(CM_FILESAVEAS);
  const std::vector<BYTE> saved = ReadFileBytes(victim);
  ASSERT_FALSE(saved.empty());
  ASSERT_EQ(Window().File.LastPath, victim);
  // Differs from the picture saved above, so writing it to the victim would change the bytes
  // compared below.
  PlaceSample8();
  Command(CM_EDITCOPY);
  Command(CM_EDITPASTE);
  ASSERT_TRUE(Window().ImageLoaded);
  // A pasted picture is saved nowhere: it is marked changed.
  EXPECT_EQ(Caption(), "Paxim 1.5 - Untitled*: 5x2x3");
  EXPECT_EQ(Window().File.LastPath, "");
  EXPECT_EQ(Window().File.Path, "");

  Headless().QueueFileDialogAnswer({});  // the name is not given: nothing is written
  Command(CM_FILESAVE);
  // The first dialog belongs to Save As, the second to this Save. A count of 1 would mean that
  // Save had picked a path without asking.
  ASSERT_EQ(Headless().FileDialogs().size(), 2u);
  EXPECT_TRUE(Headless().FileDialogs()[1].save);
  EXPECT_EQ(ReadFileBytes(victim), saved);
  Command(CM_FILEDELETE);
  EXPECT_TRUE(FileExists(victim));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ClipboardCommandTest, PastedPictureIsShown) {
  DibSpec s;
  s.width = 1;
  s.height = 1;
  std::vector<BYTE> dib = MakeDib(s);
  dib[40] = 10;  // blue
  dib[41] = 20;
  dib[42] = 30;
  Headless().ClipboardSetDib(dib);
  Command(CM_EDITPASTE);
  ASSERT_TRUE(Window().ImageLoaded);
  // The bytes 10, 20, 30 are blue, green and red, and the expected value has red on top: 30 =
  // 0x1E, 20 = 0x14, 10 = 0x0A. The mask drops the byte above the color.
  EXPECT_EQ(Pixel(0, 0) & 0xFFFFFF, 0x1E140Au);
}

TEST_F(ClipboardCommandTest, EightBitsWithoutAColorCountHave256Colors) {
  DibSpec s;
  s.bits = 8;
  // The full table is present while biClrUsed stays 0, which for 8 bits stands for all 256 colors.
  // The record must hold the count written out, as the checks below require.
  s.tableEntries = 256;
  const std::vector<BYTE> dib = MakeDib(s);
  Headless().ClipboardSetDib(dib);
  Command(CM_EDITPASTE);
  ASSERT_TRUE(Window().ImageLoaded);
  EXPECT_EQ(Window().NumColors, 256u);
  EXPECT_EQ(Window().ColorTableSize, 1024u);
  EXPECT_EQ(Window().DibHeader.biClrUsed, 256u);
  EXPECT_EQ(std::memcmp(Window().ColorTable, dib.data() + 40, 1024), 0);
  // The rows begin after 1024 bytes of colors; two rows of two 8-bit pixels, each padded to 4
  // bytes, make the 8 bytes compared.
  EXPECT_EQ(std::memcmp(Window().Bits, dib.data() + 40 + 1024, 8), 0);
  // The palette shows the pasted colors.
  ASSERT_NE(Window().LogPalette, nullptr);
  // A table entry is stored as blue, green, red and a reserved byte, so red is at offset 2 of
  // entry 5.
  EXPECT_EQ(Window().LogPalette->palPalEntry[5].peRed, dib[40 + 5 * 4 + 2]);
}

TEST_F(ClipboardCommandTest, TwentyFourBitsAfterEightLeaveNoColorTable) {
  // Leaves a color table in the record first; the paste must clear it, or the next copy would
  // carry 12 bytes of old colors.
  PlaceSample8();
  DibSpec s;
  Headless().ClipboardSetDib(MakeDib(s));
  Command(CM_EDITPASTE);
  EXPECT_EQ(Window().NumColors, 0u);
  EXPECT_EQ(Window().ColorTableSize, 0u);
  EXPECT_FALSE(Window().Is8Bit);
  Command(CM_EDITCOPY);
  EXPECT_EQ(Clipboard().size(), 40u + 2 * 8);
}

// Top-down rows are stored upright; a 24-bit block's color table is stepped over and
// not kept, so a later copy describes the block it makes.
TEST_F(ClipboardCommandTest, TopDownRowsAndA24BitColorTable) {
  DibSpec up;
  up.height = 3;
  DibSpec down = up;
  down.height = -3;
  const std::vector<BYTE> bottomUp = MakeDib(up);
  std::vector<BYTE> topDown = MakeDib(down);
  const std::size_t row = 8;
  // Writes the same rows in reverse order: row 0 of the top-down block is row 2 of the bottom-up
  // one. Both blocks then describe one picture.
  for (int y = 0; y < 3; ++y) std::memcpy(topDown.data() + 40 + y * row, bottomUp.data() + 40 + (2 - y) * row, row);
  Headless().ClipboardSetDib(topDown);
  Command(CM_EDITPASTE);
  ASSERT_TRUE(Window().ImageLoaded);
  EXPECT_EQ(Window().Height, 3);
  EXPECT_EQ(Window().DibHeader.biHeight, 3);
  // Compares the header too, so the height must have become positive along with the turned rows.
  EXPECT_EQ(RecordBytes(), bottomUp);

  DibSpec withTable = up;
  withTable.colorsUsed = 2;
  withTable.tableEntries = 2;
  const std::vector<BYTE> dib = MakeDib(withTable);
  Headless().ClipboardSetDib(dib);
  Command(CM_EDITPASTE);
  ASSERT_TRUE(Window().ImageLoaded);
  // The rows start at 48, after the header and two 4-byte colors. Starting at 40 would take the
  // colors for pixels.
  EXPECT_EQ(std::memcmp(Window().Bits, dib.data() + 48, 3 * row), 0);
  // A count left at 2 would make a later copy announce a table that the record does not hold.
  EXPECT_EQ(Window().DibHeader.biClrUsed, 0u);
  EXPECT_TRUE(Messages().empty());
}

// Blocks that cannot become the image: the message, and the picture as it was.
struct BadBlock {
  // Becomes part of the test's name, so it must be unique in its list and made of letters, digits
  // or underscores.
  const char* name;
  std::vector<BYTE> dib;
  const char* message;
};

// Cuts bytes off the end. The count must not exceed the block's size, since the subtraction is
// unsigned and would wrap.
std::vector<BYTE> Truncated(std::vector<BYTE> v, std::size_t less) {
  v.resize(v.size() - less);
  return v;
}

// Pairs each block with the message it must cause. Blocks meant to be refused for their format or
// color count are otherwise long enough, so that a missing-data message cannot hide the check
// being tested.
std::vector<BadBlock> BadBlocks() {
  const char* Short = "Can't get clipboard CF_DIB data.";
  const char* Unsupported = "Not a 24-bit or 8-bit bitmap.";
  // Starts from the default 2 x 2 block of 24 bits, so a case states only the fields in which it
  // differs.
  auto spec = [](auto change) {
    DibSpec s;
    change(s);
    return s;
  };
  // A plain 2 x 2 block whose header then says other dimensions.
  auto sized = [](LONG width, LONG height) {
    // Changes the header after the block is built, and the length stays 56 bytes. Giving these
    // sizes to MakeDib would ask for enormous vectors, and the lowest 32-bit height has no
    // positive counterpart to count rows with. For 2 x -3 the header asks for three rows, 64 bytes
    // in all, and the block falls 8 short.
    std::vector<BYTE> dib = MakeDib(DibSpec{});
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib.data(), sizeof h);
    h.biWidth = width;
    h.biHeight = height;
    std::memcpy(dib.data(), &h, sizeof h);
    return dib;
  };
  std::vector<BYTE> header = MakeDib(spec([](DibSpec&) {}));
  // One byte less than a header, so not even the dimensions can be read whole.
  header.resize(39);
  return {
      {"ShorterThanTheHeader", header, Short},
      {"EmptyBlock", {}, Short},
      {"OneByteOfRowsMissing", Truncated(MakeDib(spec([](DibSpec&) {})), 1), Short},
      {"ColorTableCut",
       Truncated(MakeDib(spec([](DibSpec& s) {
                   // The full block is 40 + 800 + 8 = 848 bytes and 48 remain. That is just enough
                   // for header and rows, so a length check that left out the color table would
                   // accept it.
                   s.bits = 8;
                   s.colorsUsed = 200;
                   s.tableEntries = 200;
                 })),
                 800),
       Short},
      {"ZeroColorsMeans256", MakeDib(spec([](DibSpec& s) {
         // With biClrUsed at 0 the block needs 40 + 1024 + 8 = 1072 bytes, but 16 entries make it
         // only 112 long.
         s.bits = 8;
         s.tableEntries = 16;
       })),
       Short},
      {"HugeDimensions", sized(100000, 100000), Short},
      {"DimensionsPast32Bits", sized(0x7FFFFFFF, 0x7FFFFFFF), Short},
      {"TopDownTooShort", sized(2, -3), Short},
      // At most 256 colors: GoodBlocks takes 256.
      {"TwoHundredFiftySevenColors", MakeDib(spec([](DibSpec& s) {
         s.bits = 8;
         s.colorsUsed = 257;
         s.tableEntries = 257;
       })),
       Unsupported},
      {"TwentyFourBitsWith257TableColors", MakeDib(spec([](DibSpec& s) {
         // The limit holds for 24 bits as well, although a table there is stepped over and not
         // kept.
         s.colorsUsed = 257;
         s.tableEntries = 257;
       })),
       Unsupported},
      {"ThreeHundredColors", MakeDib(spec([](DibSpec& s) {
         s.bits = 8;
         s.colorsUsed = 300;
         s.tableEntries = 300;
       })),
       Unsupported},
      {"FourBits", MakeDib(spec([](DibSpec& s) {
         s.bits = 4;
         s.colorsUsed = 16;
         s.tableEntries = 16;
       })),
       Unsupported},
      {"ThirtyTwoBits", MakeDib(spec([](DibSpec& s) { s.bits = 32; })), Unsupported},
      {"HeaderOf108Bytes", MakeDib(spec([](DibSpec& s) {
         s.headerSize = 108;
         // 17 entries of 4 bytes are the 68 bytes between 40 and 108, so the block is as long as
         // its header claims and is refused for the header's size, not for missing data.
         s.tableEntries = 17;
       })),
       Unsupported},
      {"RunLengthEncoded", MakeDib(spec([](DibSpec& s) {
         s.bits = 8;
         s.compression = 1;
         s.tableEntries = 256;
       })),
       Unsupported},
      {"ZeroWidth", MakeDib(spec([](DibSpec& s) { s.width = 0; })), Unsupported},
      {"ZeroHeight", MakeDib(spec([](DibSpec& s) { s.height = 0; })), Unsupported},
      {"NegativeWidth", sized(-2, 2), Unsupported},
      {"LowestHeight", sized(2, -0x7FFFFFFF - 1), Unsupported},
  };
}

class BadBlockTest : public ClipboardCommandTest, public ::testing::WithParamInterface<BadBlock> {};

TEST_P(BadBlockTest, IsRefusedAndTheImageStays) {
  PlaceSample8();
  // Marks a selection as active so that the test can see a refused paste leave it alone along with
  // the picture.
  Window().Selection.Active = 1;
  const std::vector<BYTE> before = RecordBytes();
  Headless().ClipboardSetDib(GetParam().dib);
  Command(CM_EDITPASTE);
  // Compares the whole list: exactly one box with this text, and no second message after it.
  EXPECT_EQ(Messages(), std::vector<std::string>{GetParam().message});
  EXPECT_TRUE(Window().ImageLoaded);
  EXPECT_TRUE(Window().Selection.Active);
  EXPECT_EQ(RecordBytes(), before);
}

// Takes the test names from the blocks, so a failure names the malformed block instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Malformed, BadBlockTest, ::testing::ValuesIn(BadBlocks()),
                         [](const auto& info) { return std::string(info.param.name); });

// Blocks at the edge of what a paste takes: their picture becomes the image.
struct GoodBlock {
  const char* name;
  DibSpec spec;
  DWORD numColors;  // the record's afterwards
};

std::vector<GoodBlock> GoodBlocks() {
  auto spec = [](auto change) {
    DibSpec s;
    change(s);
    return s;
  };
  return {
      // At most 256 colors: BadBlocks refuses 257.
      {"TwoHundredFiftySixColors", spec([](DibSpec& s) {
         s.bits = 8;
         s.colorsUsed = 256;
         s.tableEntries = 256;
       }),
       256},
      {"TwentyFourBitsWith256TableColors", spec([](DibSpec& s) {
         s.colorsUsed = 256;
         s.tableEntries = 256;
       }),
       0},
  };
}

class GoodBlockTest : public ClipboardCommandTest, public ::testing::WithParamInterface<GoodBlock> {};

TEST_P(GoodBlockTest, BecomesTheImage) {
  PlaceSample8();
  const GoodBlock& b = GetParam();
  const std::vector<BYTE> dib = MakeDib(b.spec);
  Headless().ClipboardSetDib(dib);
  Command(CM_EDITPASTE);
  EXPECT_TRUE(Messages().empty());
  ASSERT_TRUE(Window().ImageLoaded);
  EXPECT_EQ(Window().NumColors, b.numColors);
  // Where the rows start, counted from the entries really written. With 256 entries that is 40 +
  // 1024 = 1064; the 24-bit block has 16 bytes after it and the 8-bit one 8.
  const std::size_t rows = 40 + 4 * static_cast<std::size_t>(b.spec.tableEntries);
  ASSERT_EQ(Window().ImageSize, dib.size() - rows);
  EXPECT_EQ(std::memcmp(Window().Bits, dib.data() + rows, Window().ImageSize), 0);
}

INSTANTIATE_TEST_SUITE_P(AtTheLimits, GoodBlockTest, ::testing::ValuesIn(GoodBlocks()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClipboardCommandTest, NoMemoryForThePastedPictureKeepsTheImage) {
  PlaceSample24();
  const std::vector<BYTE> before = RecordBytes();
  DibSpec s;
  s.width = 100;
  Headless().ClipboardSetDib(MakeDib(s));
  // The pasted rows need 2 * 300 = 600 bytes, far above this limit, so getting memory for them
  // fails. The variable outlives the test and is set back right after the command, or later tests
  // would fail for lack of memory.
  ImageBitsLimit = 100;
  Command(CM_EDITPASTE);
  ImageBitsLimit = 0;
  EXPECT_EQ(Messages(), std::vector<std::string>{"Not enough memory for this operation ..."});
  EXPECT_EQ(RecordBytes(), before);
}

TEST_F(ClipboardCommandTest, APictureAboveTheSizeLimitIsRefusedAndTheImageStays) {
  PlaceSample24();
  const std::vector<BYTE> before = RecordBytes();
  DibSpec s;
  s.width = 100;
  s.height = 3;
  Headless().ClipboardSetDib(MakeDib(s));
  // One less than the 100 * 3 = 300 pixels of the block, so the smallest possible excess is
  // refused. The default is restored before the checks because the limit is shared with other
  // tests.
  SetMaxImagePixels(299);
  Command(CM_EDITPASTE);
  SetMaxImagePixels(DefaultMaxImagePixels);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Image too large: 100 x 3 pixels (limit 299)."});
  EXPECT_EQ(RecordBytes(), before);
}

TEST_F(ClipboardCommandTest, PasteWithoutABitmapChangesNothing) {
  PlaceSample24();
  const std::vector<BYTE> before = RecordBytes();
  EXPECT_TRUE(PasteGrayed());
  // Sent although the menu item is grayed, since the handler itself must cope with an empty
  // clipboard.
  Command(CM_EDITPASTE);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(RecordBytes(), before);
  // Nor when the clipboard cannot be opened.
  Headless().ClipboardSetDib(MakeDib(DibSpec{}));
  // The test holds the clipboard open, so the window's own attempt fails. Paste stays silent here,
  // while Copy and Cut report the same condition with a message.
  ASSERT_TRUE(OpenClipboard(nullptr));
  Command(CM_EDITPASTE);
  CloseClipboard();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(RecordBytes(), before);
}

TEST_F(ClipboardCommandTest, CutCopiesTheWholeImageAndEmptiesTheWindow) {
  PlaceSample24();
  // Cut must take the whole picture even with a selection active; the clipboard is compared with
  // the full record below.
  Window().Selection.Active = 1;
  // Kept from before the command, because Cut leaves no record to compare with.
  const std::vector<BYTE> before = RecordBytes();
  Command(CM_EDITCUT);
  EXPECT_EQ(Clipboard(), before);
  EXPECT_FALSE(Window().ImageLoaded);
  EXPECT_FALSE(Window().Selection.Active);
  EXPECT_EQ(Window().Bits, nullptr);
  EXPECT_EQ(Caption(), "Paxim 1.5");
}

TEST_F(ClipboardCommandTest, DeleteEmptiesTheWindowAndLeavesTheClipboard) {
  const std::vector<BYTE> held = MakeDib(DibSpec{});
  // Put there first so that the test can tell a Delete that leaves the clipboard alone from one
  // that copies like Cut.
  Headless().ClipboardSetDib(held);
  PlaceSample8();
  Window().Selection.Active = 1;
  Command(CM_EDITDELETE);
  EXPECT_FALSE(Window().ImageLoaded);
  EXPECT_FALSE(Window().Selection.Active);
  EXPECT_EQ(Window().Bits, nullptr);
  EXPECT_EQ(Clipboard(), held);
  EXPECT_TRUE(Messages().empty());
}

// While another program holds the clipboard open, Copy says so and Cut keeps the image.
TEST_F(ClipboardCommandTest, ClipboardThatCannotBeOpened) {
  const std::vector<BYTE> held = MakeDib(DibSpec{});
  Headless().ClipboardSetDib(held);
  PlaceSample24();
  Window().Selection.Active = 1;
  const std::vector<BYTE> before = RecordBytes();
  ASSERT_TRUE(OpenClipboard(nullptr));
  Command(CM_EDITCOPY);
  // Cut may empty the window only once the copy has succeeded; otherwise the picture would be lost
  // from both places. Each of the two commands shows its own message.
  Command(CM_EDITCUT);
  CloseClipboard();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Can't open clipboard.", "Can't open clipboard."}));
  EXPECT_EQ(Clipboard(), held);
  EXPECT_TRUE(Window().ImageLoaded);
  EXPECT_TRUE(Window().Selection.Active);
  EXPECT_EQ(RecordBytes(), before);
}

TEST_F(ClipboardCommandTest, WithoutAnImageCopyCutAndDeleteDoNothing) {
  const std::vector<BYTE> held = MakeDib(DibSpec{});
  Headless().ClipboardSetDib(held);
  // With no picture loaded, the three commands must neither replace the held block nor show a
  // message.
  for (UINT id : {CM_EDITCOPY, CM_EDITCUT, CM_EDITDELETE}) Command(id);
  EXPECT_EQ(Clipboard(), held);
  EXPECT_TRUE(Messages().empty());
}

}  // namespace

namespace {

// Adds a picture whose colors tell where a pixel came from, so that a copied part can be checked
// for the right position and not just the right size.
class SelectionCopyTest : public ClipboardCommandTest {
 protected:
  // A 24-bit picture whose pixel (x, y) is (x, y, 7) as red, green, blue.
  void PlaceGradient(LONG width, LONG height) {
    // Bytes are added as blue, green, red, top row first. Coordinates above 255 would wrap in the
    // cast, so the picture should be no larger than 256 either way if its pixels are to stay
    // distinct.
    std::vector<BYTE> pixels;
    for (LONG y = 0; y < height; ++y)
      for (LONG x = 0; x < width; ++x) pixels.insert(pixels.end(), {7, static_cast<BYTE>(y), static_cast<BYTE>(x)});
    PlaceImage(width, height, 24, pixels);
  }
  BITMAPINFOHEADER ClipboardHeader() {
    // Stays zero when the block is shorter than a header, so a test then fails on its expected
    // width instead of reading past the end.
    BITMAPINFOHEADER h{};
    const std::vector<BYTE> dib = Clipboard();
    if (dib.size() >= sizeof h) std::memcpy(&h, dib.data(), sizeof h);
    return h;
  }
};

TEST_F(SelectionCopyTest, TenByTenOfA24BitImage) {
  PlaceGradient(40, 30);
  // Both corners belong to the selection: 5 to 14 and 12 to 21 are 10 pixels each way.
  Select(5, 12, 14, 21);
  Command(CM_EDITCOPY);
  const std::vector<BYTE> dib = Clipboard();
  // Ten pixels are 30 bytes, padded to 32.
  ASSERT_EQ(dib.size(), 40u + 10 * 32);
  const BITMAPINFOHEADER h = ClipboardHeader();
  EXPECT_EQ(h.biWidth, 10);
  EXPECT_EQ(h.biHeight, 10);
  EXPECT_EQ(h.biBitCount, 24);
  EXPECT_EQ(h.biClrUsed, 0u);
  for (int row = 0; row < 10; ++row) {  // bottom-up: the last row first
    const BYTE* r = dib.data() + 40 + row * 32;
    for (int x = 0; x < 10; ++x) {
      ASSERT_EQ(r[3 * x], 7);
      // Row 0 of the block is the selection's bottom line, y = 21, and row 9 its top, y = 12.
      ASSERT_EQ(r[3 * x + 1], 21 - row) << row;
      ASSERT_EQ(r[3 * x + 2], 5 + x);
    }
    // The two padding bytes must be cleared and not carry parts of neighboring pixels.
    EXPECT_EQ(r[30], 0);
    EXPECT_EQ(r[31], 0);
  }
  EXPECT_TRUE(Window().ImageLoaded);
  EXPECT_TRUE(Window().Selection.Active);
}

TEST_F(SelectionCopyTest, EightBitSelectionKeepsTheWholeColorTable) {
  PlaceSample8();
  Select(1, 0, 3, 1);
  Command(CM_EDITCOPY);
  const std::vector<BYTE> dib = Clipboard();
  // Three pixels a row are padded to 4 bytes, so the colors take bytes 40 to 51, the bottom row
  // starts at 52 and the top row at 56.
  ASSERT_EQ(dib.size(), 40u + 3 * 4 + 2 * 4);
  EXPECT_EQ(ClipboardHeader().biClrUsed, 3u);
  EXPECT_EQ(ClipboardHeader().biClrImportant, 3u);
  const BYTE bottom[] = {2, 1, 0}, top[] = {1, 2, 1};
  EXPECT_EQ(std::memcmp(dib.data() + 52, bottom, 3), 0);
  EXPECT_EQ(std::memcmp(dib.data() + 56, top, 3), 0);
}

// A selection from before the image shrank is brought inside it.
TEST_F(SelectionCopyTest, ASelectionBeyondTheImageIsClamped) {
  struct Case {
    LONG x0, y0, x1, y1;
    LONG width, height;
  };
  // The picture is 8 x 8, so 7 is the last coordinate. In the first case 2 to 50 becomes 2 to 7, 6
  // pixels, and 3 to 60 becomes 3 to 7, 5 pixels. A selection wholly outside shrinks to the corner
  // pixel (7, 7), and negative starts move to 0, which leaves 0 to 1.
  for (const Case& c : {Case{2, 3, 50, 60, 6, 5}, Case{20, 20, 30, 30, 1, 1}, Case{-5, -5, 1, 1, 2, 2}}) {
    PlaceGradient(8, 8);
    Select(c.x0, c.y0, c.x1, c.y1);
    Command(CM_EDITCOPY);
    EXPECT_EQ(ClipboardHeader().biWidth, c.width) << c.x0;
    EXPECT_EQ(ClipboardHeader().biHeight, c.height) << c.x0;
    // The stored selection itself is corrected, not just the copied block.
    EXPECT_LE(Window().Selection.EndX, 7);
    EXPECT_LE(Window().Selection.EndY, 7);
  }
}

}  // namespace
