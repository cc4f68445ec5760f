// The converter's editing options: each makes the very file that the program makes
// when it applies the same bar positions to the loaded image and saves it; they go
// in the order given.
#include <functional>
#include <string>
#include <vector>

#include "cli_support.h"
#include "formats/formattable.h"

namespace clitest {
namespace {

// Runs the converter with color options and compares its file byte for byte with one made in this
// process, where the same input is loaded into Window(), adjusted by the matching call and saved.
// The table pairs each command line with that call, and EditTest runs it over 24-bit and 8-bit
// input. Settings reach the converter only through the saved options or the command line, so a
// test that depends on them saves them before the run. Later tests cover the saved proportional
// settings and a batch of two files.
struct EditCase {
  const char* name;
  std::vector<std::string> options;
  std::function<void(TImageWindow&)> apply;  // what the program does for them
};

// The test parameters are indexes into this table. It is a static inside the function because the
// suite's instantiation asks for its size and names before any test body runs.
const std::vector<EditCase>& Cases() {
  static const std::vector<EditCase> cases = {
      {"hsv", {"--hsv", "120,-40,30"}, [](TImageWindow& w) { w.AdjustHSV(120, -40, 30); }},
      {"hsv_zero", {"--hsv=0,0,0"}, [](TImageWindow& w) { w.AdjustHSV(0, 0, 0); }},
      {"hsv_absolute",
       {"--sat-absolute", "--val-absolute", "--hsv", "-359,255,-255"},
       [](TImageWindow& w) {
         // Matches the two absolute options of this case; it must come before AdjustHSV, which
         // reads the settings.
         w.ProportSat = w.ProportVal = 0;
         w.AdjustHSV(-359, 255, -255);
       }},
      {"balance", {"--balance", "100,-255,255"}, [](TImageWindow& w) { w.AdjustColorBalance(100, -255, 255); }},
      {"contrast", {"--contrast", "-256"}, [](TImageWindow& w) { w.AdjustContrast(-256); }},
      {"contrast_up", {"--contrast=256"}, [](TImageWindow& w) { w.AdjustContrast(256); }},
      {"gamma_one", {"--gamma", "100"}, [](TImageWindow& w) { w.AdjustGamma(100, 100, 100); }},
      // Three independent channels, whatever "&Lock RGB" says.
      {"gamma_three",
       {"--gamma", "-99,0,300"},
       [](TImageWindow& w) {
         // With the lock off, the three values are applied as three separate channels.
         w.LockRGBGamma = 0;
         w.AdjustGamma(-99, 0, 300);
       }},
      // In the order given: contrast first, then the balance, then contrast again.
      {"order",
       {"--contrast", "128", "--balance", "60,0,-60", "--contrast", "-100"},
       [](TImageWindow& w) {
         w.AdjustContrast(128);
         w.AdjustColorBalance(60, 0, -60);
         w.AdjustContrast(-100);
       }},
  };
  return cases;
}

class EditTest : public ConvertTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

// Each case on a 24-bit and an 8-bit picture.
TEST_P(EditTest, WritesWhatTheProgramWrites) {
  const auto [index, eightBit] = GetParam();
  const EditCase& c = Cases()[static_cast<std::size_t>(index)];
  const std::string input = TempPath("in.bmp");
  // A width of 37 makes the BMP rows need padding: 111 bytes become 112 at 24 bits, and 37 become
  // 40 at 8 bits.
  if (eightBit)
    PlacePalettePicture(37, 21, 40);
  else
    PlacePicture(37, 21);
  ASSERT_TRUE(SaveAs(input, FormatWindowsBmp));
  // paxim.ini holds the defaults (proportional, locked), which the options override.
  Window().DefaultOptions();
  // The converter is another process and cannot see Window()'s fields, so the options must be on
  // disk before it starts.
  Window().SaveOptions();

  std::vector<std::string> args = c.options;
  args.push_back(input);
  args.push_back(TempPath("out.bmp"));
  const RunResult r = RunConvert(args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");

  ASSERT_TRUE(Load(input));
  const std::vector<BYTE> unchanged = ReadFileBytes(input);
  c.apply(Window());
  ASSERT_TRUE(SaveAs(TempPath("reference.bmp"), FormatWindowsBmp));
  const std::vector<BYTE> expected = ReadFileBytes(TempPath("reference.bmp"));
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(ReadFileBytes(TempPath("out.bmp")) == expected) << c.name;
  // If an edit left the file as it was, the comparison above would pass even with the option
  // ignored. So every case must change something, except the shift by zero.
  if (std::string(c.name) != "hsv_zero") {
    EXPECT_NE(expected, unchanged) << c.name << " changed nothing";
  }
}

INSTANTIATE_TEST_SUITE_P(Options, EditTest,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(Cases().size())), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(Cases()[static_cast<std::size_t>(std::get<0>(info.param))].name) +
                                  (std::get<1>(info.param) ? "_8bit" : "_24bit");
                         });

// The two "Proportional" boxes come from paxim.ini unless the command line says.
TEST_F(ConvertTest, ProportionalSettingsComeFromPaximIni) {
  const std::string input = TempPath("in.bmp");
  PlacePicture(16, 8);
  ASSERT_TRUE(SaveAs(input, FormatWindowsBmp));
  Window().ProportSat = 0;
  Window().ProportVal = 0;
  // The file now says absolute for both. The reference lambda below changes only the window's
  // fields and never saves them, so the converter still finds 0 and 0.
  Window().SaveOptions();
  auto reference = [&](std::int16_t sat, std::int16_t val, const std::string& name) {
    EXPECT_TRUE(Load(input));
    Window().ProportSat = sat;
    Window().ProportVal = val;
    Window().AdjustHSV(0, -100, 80);
    EXPECT_TRUE(SaveAs(TempPath(name), FormatWindowsBmp));
    return ReadFileBytes(TempPath(name));
  };
  const std::vector<BYTE> absolute = reference(0, 0, "absolute.bmp");
  const std::vector<BYTE> proportional = reference(1, 1, "proportional.bmp");
  // Makes sure that this shift tells the two modes apart; otherwise the checks below would prove
  // nothing.
  ASSERT_NE(absolute, proportional);

  // No mode is named here, so the saved 0 and 0 decide; the next run overrides both on the command
  // line.
  EXPECT_EQ(RunConvert({"--hsv", "0,-100,80", input, TempPath("a.bmp")}).status, 0);
  EXPECT_EQ(ReadFileBytes(TempPath("a.bmp")), absolute);
  EXPECT_EQ(
      RunConvert({"--sat-proportional", "--val-proportional", "--hsv", "0,-100,80", input, TempPath("p.bmp")}).status,
      0);
  EXPECT_EQ(ReadFileBytes(TempPath("p.bmp")), proportional);
}

// A batch applies the steps to every file.
TEST_F(ConvertTest, ABatchEditsEveryFile) {
  // Each picture is saved before the next is placed, as there is one image on display.
  PlacePicture(12, 9);
  ASSERT_TRUE(SaveAs(TempPath("one.bmp"), FormatWindowsBmp));
  PlacePalettePicture(12, 9, 8);
  ASSERT_TRUE(SaveAs(TempPath("two.bmp"), FormatWindowsBmp));
  // The results go to a folder of their own, which leaves the inputs unedited for the references
  // below.
  const RunResult r = RunConvert(
      {"--to", "bmp", "-o", TempPath("out"), "-j", "2", "--gamma", "50", TempPath("one.bmp"), TempPath("two.bmp")});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* name : {"one.bmp", "two.bmp"}) {
    ASSERT_TRUE(Load(TempPath(name)));
    // A single --gamma value stands for all three channels.
    Window().AdjustGamma(50, 50, 50);
    ASSERT_TRUE(SaveAs(TempPath("reference.bmp"), FormatWindowsBmp));
    EXPECT_EQ(ReadFileBytes(TempPath("out/") + name), ReadFileBytes(TempPath("reference.bmp"))) << name;
  }
}

}  // namespace
}  // namespace clitest
