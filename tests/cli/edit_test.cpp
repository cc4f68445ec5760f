// The editing options: each gives the very file the program writes after the same
// Edit command, they apply in the order given, and a crop that does not fit fails
// that file alone.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "cli_support.h"
#include "edit/aspectrule.h"
#include "formats/formattable.h"

namespace clitest {
namespace {

// Checks the crop, flip, rotate, resize and fit options in two ways. The first test compares the
// converter's file with one made by running the matching command or call on the same input in
// Window(). The others mostly use SizeAfter, which reads the resulting size from --info, to check
// the order of operations, the fit rule and the limits of a crop. Failures are told apart by
// status: 1 when a crop does not fit a picture, 2 when an option's value is malformed.
class EditOptionsTest : public ConvertTest {
 protected:
  // "WIDTHxHEIGHT" of a file as --info reads it after the options.
  std::string SizeAfter(std::vector<std::string> options, const std::string& file) {
    options.push_back("--info");
    options.push_back(file);
    const RunResult r = Run(options);
    EXPECT_EQ(r.status, 0) << r.err;
    // The size is the second field, so the file's name must hold no space. In "in.bmp 20x10 24 0"
    // the spaces are at 6 and 12, which gives 5 characters from position 7. Output without a space
    // comes back whole, so a failed check shows it.
    const std::size_t space = r.out.find(' ');
    return space == std::string::npos ? r.out : r.out.substr(space + 1, r.out.find(' ', space + 1) - space - 1);
  }
};

TEST_F(EditOptionsTest, EachOptionWritesWhatItsCommandGives) {
  using Step = std::function<void(TImageWindow&)>;
  // The selection's end is inclusive while the option gives a size: 5 + 20 - 1 = 24 and 3 + 10 - 1
  // = 12.
  const Step crop = [](TImageWindow& w) {
    w.Selection.StartX = 5;
    w.Selection.StartY = 3;
    w.Selection.EndX = 24;
    w.Selection.EndY = 12;
    w.Selection.Active = 1;
    TMessage m;
    w.CMCrop(m);
  };
  // A case has either a command or a step. For the fit into 100x100, the width limits the scale:
  // 24 * 100 / 41 is 58.5, which becomes 59.
  const struct {
    std::vector<std::string> options;
    UINT command;  // or 0: the step
    Step step;
  } cases[] = {
      {{"--crop", "5,3,20,10"}, 0, crop},
      {{"--flip-h"}, CM_FLIPHORIZONTAL, nullptr},
      {{"--flip-v"}, CM_FLIPVERTICAL, nullptr},
      {{"--rotate", "cw"}, CM_ROTATECW, nullptr},
      {{"--rotate=ccw"}, CM_ROTATECCW, nullptr},
      {{"--resize", "70x13"}, 0, [](TImageWindow& w) { w.ResizeImage(70, 13); }},
      {{"--fit=100x100"}, 0, [](TImageWindow& w) { w.ResizeImage(100, 59); }},  // 41 x 24 grown to fit
      // --filter applies to every resize and fit, wherever it stands; 8-bit pictures
      // come back 24-bit from the filters but nearest.
      {{"--resize", "17x30", "--filter", "lanczos"},
       0,
       [](TImageWindow& w) { w.ResizeImage(17, 30, ResampleFilter::Lanczos); }},
      {{"--filter=box", "--fit", "20x20", "--resize", "50x9"},
       0,
       [](TImageWindow& w) {
         LONG cols = 20, rows = 20;
         // cols and rows go in as the limits of the box and are then used as the fitted size; the
         // second resize starts from that smaller picture.
         FitInside(w.Width, w.Height, cols, rows);
         w.ResizeImage(cols, rows, ResampleFilter::Box);
         w.ResizeImage(50, 9, ResampleFilter::Box);
       }},
      {{"--filter", "triangle", "--resize", "60x5"},
       0,
       [](TImageWindow& w) { w.ResizeImage(60, 5, ResampleFilter::Triangle); }},
      {{"--filter", "nearest", "--resize", "60x5"}, 0, [](TImageWindow& w) { w.ResizeImage(60, 5); }},
  };
  for (bool palette : {false, true}) {
    const std::string input = TempPath(palette ? "palette.bmp" : "photo.bmp");
    if (palette)
      PlacePalettePicture(41, 24, 16);
    else
      PlacePicture(41, 24);
    ASSERT_TRUE(SaveAs(input, FormatWindowsBmp));
    for (const auto& c : cases) {
      std::vector<std::string> args = c.options;
      args.push_back(input);
      args.push_back(TempPath("out.bmp"));
      const RunResult r = Run(args);
      EXPECT_EQ(r.status, 0) << c.options[0] << "\n" << r.err;
      EXPECT_EQ(r.err, "");

      // Loaded afresh for each case, because the case before left its edited image in the window.
      ASSERT_TRUE(Load(input));
      if (c.command)
        Command(c.command);
      else
        c.step(Window());
      ASSERT_TRUE(SaveAs(TempPath("ref.bmp"), FormatWindowsBmp));
      EXPECT_TRUE(ReadFileBytes(TempPath("out.bmp")) == ReadFileBytes(TempPath("ref.bmp")))
          << c.options[0] << (palette ? " (8 bits)" : " (24 bits)");
    }
  }
}

TEST_F(EditOptionsTest, OperationsApplyInTheOrderGiven) {
  ASSERT_TRUE(MakePicture(TempPath("in.bmp"), FormatWindowsBmp, 40, 30));
  // The turned picture is 30x40 and the crop is cut from it; in the other order the 20x10 crop is
  // turned to 10x20.
  EXPECT_EQ(SizeAfter({"--rotate", "cw", "--crop", "0,0,20,10"}, "in.bmp"), "20x10");
  EXPECT_EQ(SizeAfter({"--crop", "0,0,20,10", "--rotate", "cw"}, "in.bmp"), "10x20");
  // Height limits the fit: 70 / 9 is less than 70 / 7, and 7 * 70 / 9 = 54.4 gives a width of 54.
  EXPECT_EQ(SizeAfter({"--resize", "7x9", "--fit", "70x70"}, "in.bmp"), "54x70");
  EXPECT_EQ(SizeAfter({"--fit", "70x70", "--resize", "7x9"}, "in.bmp"), "7x9");
}

TEST_F(EditOptionsTest, FitIsTheSizeButtonsRule) {
  PlacePalettePicture(1000, 500, 8);
  ASSERT_TRUE(SaveAs(TempPath("wide.bmp"), FormatWindowsBmp));
  // The smaller ratio decides: 480 / 500 = 0.96 against 2 gives 960x480, and below 640 / 1000 =
  // 0.64 against 0.96 gives 640x320.
  EXPECT_EQ(SizeAfter({"--fit", "2000x480"}, "wide.bmp"), "960x480");
  EXPECT_EQ(SizeAfter({"--fit", "640x480"}, "wide.bmp"), "640x320");
  EXPECT_EQ(SizeAfter({"--resize", "640x480"}, "wide.bmp"), "640x480") << "--resize takes the size as typed";
}

TEST_F(EditOptionsTest, ACropThatDoesNotFitFailsThatFileAndWritesNothing) {
  ASSERT_TRUE(MakePicture(TempPath("small.bmp"), FormatWindowsBmp, 30, 20));
  ASSERT_TRUE(MakePicture(TempPath("large.bmp"), FormatWindowsBmp, 60, 40));
  // Each rectangle leaves the 30x20 picture: 21 + 10 = 31 is one column too many, 11 + 10 = 21 one
  // row too many, and column 30 lies just past the last, 29.
  const struct {
    const char* rect;
  } outside[] = {{"21,0,10,10"}, {"0,11,10,10"}, {"30,0,1,1"}, {"0,0,31,20"}, {"2000000000,0,1,1"}};
  for (const auto& c : outside) {
    const RunResult r = Run({"--crop", c.rect, "small.bmp", "out.bmp"});
    EXPECT_EQ(r.status, 1) << c.rect;
    EXPECT_NE(r.err.find("paxim-convert: small.bmp: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("not inside the 30x20 picture"), std::string::npos) << r.err;
    EXPECT_FALSE(FileExists(TempPath("out.bmp"))) << c.rect;
  }
  // The limits themselves are allowed: the whole picture, and its last pixel at 29,19.
  EXPECT_EQ(SizeAfter({"--crop", "0,0,30,20"}, "small.bmp"), "30x20");
  EXPECT_EQ(SizeAfter({"--crop", "29,19,1,1"}, "small.bmp"), "1x1");

  // In a batch the files it fits go on.
  const RunResult r = Run({"--crop", "25,15,10,10", "--to", "tga", "small.bmp", "large.bmp"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("small.bmp: the crop rectangle 25,15,10,10 is not inside"), std::string::npos) << r.err;
  EXPECT_FALSE(FileExists(TempPath("small.tga")));
  EXPECT_EQ(SizeAfter({}, "large.tga"), "10x10");
}

TEST_F(EditOptionsTest, UsageErrorsNameTheOption) {
  const struct {
    std::vector<std::string> args;
    const char* option;
  } cases[] = {
      {{"--crop", "1,2,3"}, "--crop"},
      {{"--crop", "0,0,0,5"}, "--crop"},
      {{"--crop", "-1,0,5,5"}, "--crop"},
      {{"--crop", "0,0,65536,5"}, "--crop"},
      {{"--crop", "0,0,5,5,5"}, "--crop"},
      {{"--resize", "0x5"}, "--resize"},
      {{"--resize", "5x65536"}, "--resize"},
      {{"--resize", "-3x5"}, "--resize"},
      {{"--resize", "5"}, "--resize"},
      {{"--fit", "5x"}, "--fit"},
      {{"--fit", "x5"}, "--fit"},
      {{"--fit", "5*5"}, "--fit"},
      {{"--rotate", "left"}, "--rotate"},
      {{"--rotate"}, "--rotate"},
      {{"--flip-h=1"}, "--flip-h"},
  };
  for (const auto& c : cases) {
    // The operands follow the options, so a --rotate without a value is followed by "in.bmp",
    // which is no direction either. No in.bmp is made: status 2 must come from the options, before
    // any input matters.
    std::vector<std::string> args = c.args;
    args.push_back("in.bmp");
    args.push_back("out.bmp");
    const RunResult r = Run(args);
    EXPECT_EQ(r.status, 2) << c.args[0];
    EXPECT_NE(r.err.find(c.option), std::string::npos) << r.err;
  }
  // 65535 is the largest size accepted, against the 65536 refused above. With --help the run needs
  // no input, so only the reading of the options is tested.
  EXPECT_EQ(Run({"--resize", "65535x1", "--crop", "0,0,65535,65535", "--help"}).status, 0);
}

}  // namespace
}  // namespace clitest
