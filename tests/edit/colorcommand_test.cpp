// The frame of the four color commands: saved copy, preview, keep or restore.
#include <gtest/gtest.h>

#include "color_dialog_test.h"
#include "image/imagerecord.h"

namespace {

// A change each dialog previews on a 24-bit image, and what it makes of (200, 100, 50).
struct PreviewCase {
  ColorCommand command;
  std::function<void(HWND)> preview;
  Rgb first;
};

const PreviewCase Previews[] = {
    {HsvCommand,
     [](HWND d) {
       Drag(d, IdSatBar, -128);
       Click(d, IdHsvExec);
     },
     {200, 150, 125}},
    {BalanceCommand,
     [](HWND d) {
       Drag(d, IdRedBalance, 100);
       Click(d, IdBalanceExec);
     },
     {255, 100, 50}},
    {ContrastCommand, [](HWND d) { Drag(d, IdContrastBar, 128); }, {242, 92, 17}},
    {GammaCommand, [](HWND d) { Drag(d, IdRedGamma, 100); }, {226, 160, 113}},
};

class ColorFrameTest : public ColorDialogTest, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(ColorFrameTest, CancelRestoresA24BitImageByteForByte) {
  const PreviewCase& c = GetParam();
  Place24Bit();
  const std::vector<BYTE> before = ImageBytes();
  EXPECT_TRUE(RunDialog(c.command, [&](HWND d) {
    c.preview(d);
    EXPECT_EQ(Color(0), c.first);
    EXPECT_NE(Window().SavedCopy, nullptr);
    Click(d, IDCANCEL);
  }));
  EXPECT_EQ(ImageBytes(), before);
  EXPECT_EQ(Window().SavedCopy, nullptr);
  RunUntilIdle();
  EXPECT_EQ(Shown(0), Colors[0]);
}

TEST_P(ColorFrameTest, OkKeepsThePreview) {
  const PreviewCase& c = GetParam();
  Place24Bit();
  EXPECT_TRUE(RunDialog(c.command, [&](HWND d) {
    c.preview(d);
    Click(d, IDOK);
  }));
  EXPECT_EQ(Color(0), c.first);
  EXPECT_EQ(Window().SavedCopy, nullptr);
  RunUntilIdle();
  EXPECT_EQ(Shown(0), c.first);
}

TEST_P(ColorFrameTest, WithoutAnImageNoDialogOpens) {
  EXPECT_FALSE(RunDialog(GetParam().command, [](HWND d) { Click(d, IDOK); }));
  EXPECT_TRUE(Headless().MessageBoxes().empty());
}

// Blocks of more than one byte cannot be had: not even the 8-bit saved copy.
TEST_P(ColorFrameTest, NoMemoryForTheSavedCopyOpensNoDialog) {
  Place8Bit();
  const std::vector<BYTE> before = ImageBytes();
  ImageBitsLimit = 1;
  const bool opened = RunDialog(GetParam().command, [](HWND d) { Click(d, IDOK); });
  ImageBitsLimit = 0;
  EXPECT_FALSE(opened);
  ASSERT_EQ(Headless().MessageBoxes().size(), 1u);
  EXPECT_EQ(Headless().MessageBoxes()[0].text, "Not enough memory for this operation ...");
  EXPECT_EQ(ImageBytes(), before);
  EXPECT_EQ(Window().SavedCopy, nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, ColorFrameTest, ::testing::ValuesIn(Previews),
                         [](const auto& info) { return std::string(info.param.command.name); });

// An 8-bit Cancel brings back the color table, and with it the palette and the picture.
TEST_F(ColorDialogTest, CancelRestoresAn8BitColorTableAndWhatIsShown) {
  Place8Bit();
  const std::vector<BYTE> before = ImageBytes();
  EXPECT_TRUE(RunDialog(BalanceCommand, [&](HWND d) {
    Drag(d, IdBlueBalance, 255);
    EXPECT_EQ(Color(0), (Rgb{200, 100, 255}));
    EXPECT_EQ(Shown(0), (Rgb{200, 100, 255}));
    Click(d, IDCANCEL);
  }));
  EXPECT_EQ(ImageBytes(), before);
  EXPECT_EQ(Window().LogPalette->palPalEntry[0].peBlue, 50);
  RunUntilIdle();
  EXPECT_EQ(Shown(0), Colors[0]);
}

// Escape and the close box end the dialog as Cancel does.
TEST_F(ColorDialogTest, EscapeAndCloseRestoreAsCancelDoes) {
  Place24Bit();
  const std::vector<BYTE> before = ImageBytes();
  EXPECT_TRUE(RunDialog(ContrastCommand, [&](HWND d) {
    Drag(d, IdContrastBar, -256);
    EXPECT_EQ(Color(0), (Rgb{116, 116, 116}));
    win::input::PressEscape(d);
  }));
  EXPECT_EQ(ImageBytes(), before);
  EXPECT_TRUE(RunDialog(ContrastCommand, [&](HWND d) {
    Drag(d, IdContrastBar, -256);
    win::input::CloseRequest(d);
  }));
  EXPECT_EQ(ImageBytes(), before);
}

}  // namespace
