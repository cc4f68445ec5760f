// The settings file: first start, foreign files, missing keys, saving and defaults.
#include <cstdlib>
#include <fstream>

#include "app/commands.h"
#include "app/settings.h"
#include "tests/support/fixture.h"

namespace {

// Checks how the settings file is read at the start and by CM_LOADOPTIONS, and how CM_SAVEOPTIONS
// writes it. A fixture that needs a given file writes it in BeforeStart, so that the program meets
// it while starting; the tests then look at the window's option members, the file's text, the
// message boxes and SettingsCorrections. The program takes a file as its own only with the right
// identity block, so the files written by hand begin with Identity(). WriteText makes the folder
// first, as it may not exist yet, and replaces the whole file.
void WriteText(const std::string& path, const std::string& text) {
  std::string dir = path.substr(0, path.find_last_of('/'));
  std::string cmd = "mkdir -p '" + dir + "'";
  // ASSERT needs a void function and leaves only this helper, so the calling test goes on after a
  // failure here.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ofstream(path) << text;
}

// The block a file needs to be taken as the program's own. Another version, such as "1.4", makes a
// foreign file that differs in nothing else.
std::string Identity(const char* version = IdentityVersion) {
  return std::string("[Paxim for Windows]\nAuthor=") + IdentityAuthor + "\nCopyright=" + IdentityCopyright +
         "\nVersion=" + version + "\n";
}

// Listed in the order the file has them: the first-start test looks for each key from the place of
// the one before, so a new key must go in at its written position.
const char* const Keys[] = {"Read8Bit",       "Write14Bmps",    "AutoResize",     "DropMode",        "ProportVal",
                            "ProportSat",     "LockRGBGamma",   "Quant2Pass",     "NColorsQuant",    "FloydStDithering",
                            "GrayScaleLoad",  "JpegQuality",    "SmoothFactor",   "SamplingFactors", "OptimizeEntropy",
                            "GrayScaleSave",  "CycleSlideshow", "AutoSlideshow",  "DelaySlideshow",  "PngLevel",
                            "ContactColumns", "FitLarge",       "AskSaveChanges", "UndoMemoryMB"};

class FirstStartTest : public ProgramTest {};

TEST_F(FirstStartTest, WritesTheIdentityAndEveryKeyInOrder) {
  std::string ini = ReadFileText(IniPath());
  EXPECT_NE(ini.find(Identity()), std::string::npos) << ini;
  std::size_t at = ini.find("[Options]");
  ASSERT_NE(at, std::string::npos);
  for (const char* key : Keys) {
    // The newline and the "=" make the whole key match, not the tail or start of a longer one.
    // After a missing key the position is npos and every later search fails too, so the first key
    // reported is the one to look into.
    std::size_t k = ini.find(std::string("\n") + key + "=", at);
    EXPECT_NE(k, std::string::npos) << key;
    at = k;
  }
  EXPECT_NE(ini.find("JpegQuality=75"), std::string::npos);
  EXPECT_NE(ini.find("SamplingFactors=155"), std::string::npos);
  EXPECT_NE(ini.find("NColorsQuant=256"), std::string::npos);
  EXPECT_NE(ini.find("PngLevel=6"), std::string::npos);
  EXPECT_NE(ini.find("Read8Bit=0"), std::string::npos);  // a 24-bit display
  EXPECT_NE(ini.find("AskSaveChanges=1"), std::string::npos);
  EXPECT_NE(ini.find("UndoMemoryMB=0"), std::string::npos);
}

// Both values are within their ranges, so defaults in the window show that the file was refused
// for its version, not for its values.
class ForeignVersionTest : public ProgramTest {
  void BeforeStart() override { WriteText(IniPath(), Identity("1.4") + "[Options]\nJpegQuality=33\nDropMode=1\n"); }
};

TEST_F(ForeignVersionTest, IsReplacedByTheDefaults) {
  EXPECT_EQ(Window().JpegQuality, 75);
  EXPECT_EQ(Window().DropMode, 0);
  std::string ini = ReadFileText(IniPath());
  EXPECT_NE(ini.find("Version=1.5"), std::string::npos);
  EXPECT_NE(ini.find("JpegQuality=75"), std::string::npos);
  EXPECT_EQ(ini.find("JpegQuality=33"), std::string::npos);
}

TEST_F(ForeignVersionTest, IsKeptAsTheOldFileFirst) {
  EXPECT_EQ(ReadFileText(IniPath() + ".old"), Identity("1.4") + "[Options]\nJpegQuality=33\nDropMode=1\n");
  // A later foreign file replaces the older copy.
  WriteText(IniPath(), Identity("2.0") + "[Other]\nKey=1\n");
  // A higher version is as foreign as a lower one.
  Command(CM_LOADOPTIONS);
  EXPECT_EQ(ReadFileText(IniPath() + ".old"), Identity("2.0") + "[Other]\nKey=1\n");
  EXPECT_NE(ReadFileText(IniPath()).find("Version=1.5"), std::string::npos);
  // The program's own file is not copied when it is loaded.
  WriteText(IniPath(), Identity() + "[Options]\nJpegQuality=40\n");
  // Had this load made a copy, the 2.0 text in the .old file would be gone.
  Command(CM_LOADOPTIONS);
  EXPECT_EQ(Window().JpegQuality, 40);
  EXPECT_EQ(ReadFileText(IniPath() + ".old"), Identity("2.0") + "[Other]\nKey=1\n");
}

// A missing file leaves no copy behind.
TEST_F(FirstStartTest, LeavesNoOldFile) { EXPECT_FALSE(std::ifstream(IniPath() + ".old").good()); }

// Each kept value reaches the program and a Save all Options writes it back as read;
// a value no part of the program could use gives the default.
class ValueRangesTest : public ProgramTest {
  // Most of these sit on the edge of their range: the test of refused values goes one step
  // further, with 101 for SmoothFactor, 1 for NColorsQuant, 17 for ContactColumns and 65536 for
  // UndoMemoryMB.
  void BeforeStart() override {
    WriteText(IniPath(), Identity() +
                             "[Options]\nJpegQuality=10\nSmoothFactor=100\nNColorsQuant=2\nDelaySlideshow=600\n"
                             "ContactColumns=16\nPngLevel=0\nAskSaveChanges=0\nUndoMemoryMB=65535\n");
  }
};

TEST_F(ValueRangesTest, ValuesTheProgramAcceptsSurviveASave) {
  // Pointers to members let one loop read a different option for each row.
  const struct {
    const char* key;
    std::int16_t ProgramOptions::*member;
    std::int16_t kept;
  } cases[] = {
      {"JpegQuality", &ProgramOptions::JpegQuality, 10},       {"SmoothFactor", &ProgramOptions::SmoothFactor, 100},
      {"NColorsQuant", &ProgramOptions::NColorsQuant, 2},      {"DelaySlideshow", &ProgramOptions::DelaySlideshow, 600},
      {"ContactColumns", &ProgramOptions::ContactColumns, 16}, {"PngLevel", &ProgramOptions::PngLevel, 0},
      {"AskSaveChanges", &ProgramOptions::AskSaveChanges, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Window().*c.member, c.kept) << c.key;
  // A bound above 32767 MB is kept as its 16 bits and written back as read.
  EXPECT_EQ(static_cast<std::uint16_t>(Window().UndoMemoryMB), 65535);
  // No value was replaced by a default while loading.
  EXPECT_TRUE(SettingsCorrections.empty());
  Command(CM_SAVEOPTIONS);
  const std::string ini = ReadFileText(IniPath());
  // The newline after the value matters: without it, a search for "JpegQuality=10" would also
  // accept 100.
  for (const auto& c : cases)
    EXPECT_NE(ini.find(std::string("\n") + c.key + "=" + std::to_string(c.kept) + "\n"), std::string::npos) << c.key;
  EXPECT_NE(ini.find("\nUndoMemoryMB=65535\n"), std::string::npos);
}

TEST_F(ValueRangesTest, ValuesOutsideTheRangesGiveTheDefaults) {
  // The range has to be checked on the number as read, before it is cut to 16 bits.
  // UndoMemoryMB=-1 would otherwise have the same bits as the accepted 65535, and 65536 would
  // become 0.
  const struct {
    const char* line;
    std::int16_t ProgramOptions::*member;
    std::int16_t used;
  } cases[] = {
      {"JpegQuality=0", &ProgramOptions::JpegQuality, 75},
      {"JpegQuality=101", &ProgramOptions::JpegQuality, 75},
      {"SmoothFactor=-1", &ProgramOptions::SmoothFactor, 0},
      {"SmoothFactor=101", &ProgramOptions::SmoothFactor, 0},
      {"NColorsQuant=1", &ProgramOptions::NColorsQuant, 256},
      {"NColorsQuant=257", &ProgramOptions::NColorsQuant, 256},
      {"DelaySlideshow=-1", &ProgramOptions::DelaySlideshow, 5},
      {"DelaySlideshow=32768", &ProgramOptions::DelaySlideshow, 5},
      {"ContactColumns=0", &ProgramOptions::ContactColumns, 4},
      {"ContactColumns=17", &ProgramOptions::ContactColumns, 4},
      {"PngLevel=10", &ProgramOptions::PngLevel, 6},
      {"AskSaveChanges=2", &ProgramOptions::AskSaveChanges, 1},
      {"UndoMemoryMB=15", &ProgramOptions::UndoMemoryMB, 0},
      {"UndoMemoryMB=-1", &ProgramOptions::UndoMemoryMB, 0},
      {"UndoMemoryMB=65536", &ProgramOptions::UndoMemoryMB, 0},
  };
  for (const auto& c : cases) {
    WriteText(IniPath(), Identity() + "[Options]\n" + c.line + "\n");
    Command(CM_LOADOPTIONS);
    EXPECT_EQ(Window().*c.member, c.used) << c.line;
    // One entry for each load shows that the list starts afresh every time and that keys missing
    // from the file are not counted. For UndoMemoryMB=65536 it is the only sign of the refusal,
    // since the default is 0 as well.
    ASSERT_EQ(SettingsCorrections.size(), 1u) << c.line;
    EXPECT_EQ(SettingsCorrections[0].used, c.used) << c.line;
  }
}

TEST_F(FirstStartTest, ASaveThatFailsSaysSoAndWhy) {
  // The settings folder becomes a file: nothing can be written under it.
  const std::string dir = IniPath().substr(0, IniPath().find_last_of('/'));
  // A plain file in the folder's place stops the privileged user too, which a folder without write
  // permission would not.
  ASSERT_EQ(std::system(("rm -rf '" + dir + "' && touch '" + dir + "'").c_str()), 0);
  const std::size_t before = Headless().MessageBoxes().size();
  Command(CM_SAVEOPTIONS);
  ASSERT_EQ(Headless().MessageBoxes().size(), before + 1);
  const auto& box = Headless().MessageBoxes().back();
  EXPECT_EQ(box.title, "Paxim 1.5 Error");
  EXPECT_EQ(box.text, "Can't create '" + IniPath() + "'\nNot a directory.");
  // Frees the folder's name again.
  ASSERT_EQ(std::system(("rm -f '" + dir + "'").c_str()), 0);
}

// Section and key are in lower case here: their names match whatever the case.
class OnlyQualityTest : public ProgramTest {
  void BeforeStart() override { WriteText(IniPath(), Identity() + "[options]\njpegquality=90\n"); }
};

TEST_F(OnlyQualityTest, GivesThatValueAndDefaultsElsewhere) {
  EXPECT_EQ(Window().JpegQuality, 90);
  EXPECT_EQ(Window().SmoothFactor, 0);
  EXPECT_EQ(Window().NColorsQuant, 256);
  EXPECT_EQ(Window().DelaySlideshow, 5);
  EXPECT_EQ(Window().AutoResize, 1);
}

// Restoring the defaults changes only the options in memory, so a load afterwards brings the saved
// 90 back.
TEST_F(FirstStartTest, SaveThenDefaultsLeavesTheFileAsSaved) {
  Window().JpegQuality = 90;
  Command(CM_SAVEOPTIONS);
  std::string saved = ReadFileText(IniPath());
  EXPECT_NE(saved.find("JpegQuality=90"), std::string::npos);
  Command(CM_DEFAULTOPTIONS);
  EXPECT_EQ(Window().JpegQuality, 75);
  EXPECT_EQ(ReadFileText(IniPath()), saved);
  Command(CM_LOADOPTIONS);
  EXPECT_EQ(Window().JpegQuality, 90);
}

// A save writes the file anew instead of changing its lines, so a section the program does not
// know is lost.
TEST_F(FirstStartTest, SavingReplacesWhateverElseTheFileHeld) {
  WriteText(IniPath(), ReadFileText(IniPath()) + "[Stray]\nKey=1\n");
  Command(CM_SAVEOPTIONS);
  EXPECT_EQ(ReadFileText(IniPath()).find("Stray"), std::string::npos);
}

// A display of 256 colors: the second start (the first wrote a valid file) knows it.
class LowColorTest : public ProgramTest {
 protected:
  // The display must be set before the program starts, as the start decides the default from it.
  // The file leaves Read8Bit out, so the 1 seen by the test comes from the display.
  void BeforeStart() override {
    setenv("PAXIM_DISPLAY_BITS", "8", 1);
    Headless().SetMetrics([] {
      backend::Metrics m;
      m.displayBits = 8;
      return m;
    }());
    WriteText(IniPath(), Identity() + "[Options]\nJpegQuality=80\n");
  }
  // The environment variable and LowColorDisplay belong to the whole process; left set, they would
  // reach the tests that run after this one.
  void TearDown() override {
    unsetenv("PAXIM_DISPLAY_BITS");
    LowColorDisplay = 0;
    ProgramTest::TearDown();
  }
};

TEST_F(LowColorTest, EightBitIsTheDefaultAndTurningItOffWarns) {
  EXPECT_EQ(Window().Read8Bit, 1);
  EXPECT_EQ(LowColorDisplay, 1);
  // The counts below are then of this command's messages alone.
  Headless().ClearLogs();
  Command(CM_READ8BIT);
  EXPECT_EQ(Window().Read8Bit, 0);
  ASSERT_EQ(Headless().MessageBoxes().size(), 1u);
  const auto& box = Headless().MessageBoxes()[0];
  EXPECT_EQ(box.title, "Paxim 1.5 Warning");
  EXPECT_EQ(box.text,
            "The current graphics mode is not suited for 24-bit images.\n"
            "Use this option only to perform image format conversions.");
  EXPECT_EQ(box.style, MB_OK | MB_ICONEXCLAMATION);
  Command(CM_READ8BIT);  // turning it on says nothing
  EXPECT_EQ(Headless().MessageBoxes().size(), 1u);
}

// The base sets up the display and writes its own file, so it must run first: the other way round
// its file would replace the one with Read8Bit=0.
class LowColorSavedOffTest : public LowColorTest {
  void BeforeStart() override {
    LowColorTest::BeforeStart();
    WriteText(IniPath(), Identity() + "[Options]\nRead8Bit=0\n");
  }
};

TEST_F(LowColorSavedOffTest, SetupTurnsEightBitBackOnWithAWarning) {
  EXPECT_EQ(Window().Read8Bit, 1);
  // The warning came during the start, so the logs must not be cleared before this check.
  ASSERT_EQ(Headless().MessageBoxes().size(), 1u);
  EXPECT_EQ(Headless().MessageBoxes()[0].text,
            "The current graphics mode is not suited for 24-bit images.\n"
            "Options/8-bit Bitmap will be set as default.");
}

TEST_F(FirstStartTest, OnATrueColorDisplayNothingWarns) {
  // The command is a toggle: two calls cover both directions and leave the option as it was.
  Command(CM_READ8BIT);
  Command(CM_READ8BIT);
  EXPECT_TRUE(Headless().MessageBoxes().empty());
}

}  // namespace
