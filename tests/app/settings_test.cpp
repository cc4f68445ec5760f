// The settings file: first start, foreign files, missing keys, saving and defaults.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/commands.h"
#include "app/settings.h"
#include "tests/support/fixture.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteText(const std::string& path, const std::string& text) {
  std::string dir = path.substr(0, path.find_last_of('/'));
  std::string cmd = "mkdir -p '" + dir + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ofstream(path) << text;
}

std::string Identity(const char* version = IdentityVersion) {
  return std::string("[Paxim for Windows]\nAuthor=") + IdentityAuthor + "\nCopyright=" + IdentityCopyright +
         "\nVersion=" + version + "\n";
}

const char* const Keys[] = {"Read8Bit",      "Write14Bmps",    "AutoResize",    "DropMode",        "ProportVal",
                            "ProportSat",    "LockRGBGamma",   "Quant2Pass",    "NColorsQuant",    "FloydStDithering",
                            "GrayScaleLoad", "JpegQuality",    "SmoothFactor",  "SamplingFactors", "OptimizeEntropy",
                            "GrayScaleSave", "CycleSlideshow", "AutoSlideshow", "DelaySlideshow",  "PngLevel",
                            "ContactColumns"};

class FirstStartTest : public ProgramTest {};

TEST_F(FirstStartTest, WritesTheIdentityAndEveryKeyInOrder) {
  std::string ini = ReadText(IniPath());
  EXPECT_NE(ini.find(Identity()), std::string::npos) << ini;
  std::size_t at = ini.find("[Options]");
  ASSERT_NE(at, std::string::npos);
  for (const char* key : Keys) {
    std::size_t k = ini.find(std::string("\n") + key + "=", at);
    EXPECT_NE(k, std::string::npos) << key;
    at = k;
  }
  EXPECT_NE(ini.find("JpegQuality=75"), std::string::npos);
  EXPECT_NE(ini.find("SamplingFactors=155"), std::string::npos);
  EXPECT_NE(ini.find("NColorsQuant=256"), std::string::npos);
  EXPECT_NE(ini.find("PngLevel=6"), std::string::npos);
  EXPECT_NE(ini.find("Read8Bit=0"), std::string::npos);  // a 24-bit display
}

class ForeignVersionTest : public ProgramTest {
  void BeforeStart() override { WriteText(IniPath(), Identity("1.4") + "[Options]\nJpegQuality=33\nDropMode=1\n"); }
};

TEST_F(ForeignVersionTest, IsReplacedByTheDefaults) {
  EXPECT_EQ(Window().JpegQuality, 75);
  EXPECT_EQ(Window().DropMode, 0);
  std::string ini = ReadText(IniPath());
  EXPECT_NE(ini.find("Version=1.5"), std::string::npos);
  EXPECT_NE(ini.find("JpegQuality=75"), std::string::npos);
  EXPECT_EQ(ini.find("JpegQuality=33"), std::string::npos);
}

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

TEST_F(FirstStartTest, SaveThenDefaultsLeavesTheFileAsSaved) {
  Window().JpegQuality = 90;
  Command(CM_SAVEOPTIONS);
  std::string saved = ReadText(IniPath());
  EXPECT_NE(saved.find("JpegQuality=90"), std::string::npos);
  Command(CM_DEFAULTOPTIONS);
  EXPECT_EQ(Window().JpegQuality, 75);
  EXPECT_EQ(ReadText(IniPath()), saved);
  Command(CM_LOADOPTIONS);
  EXPECT_EQ(Window().JpegQuality, 90);
}

TEST_F(FirstStartTest, SavingReplacesWhateverElseTheFileHeld) {
  WriteText(IniPath(), ReadText(IniPath()) + "[Stray]\nKey=1\n");
  Command(CM_SAVEOPTIONS);
  EXPECT_EQ(ReadText(IniPath()).find("Stray"), std::string::npos);
}

// A display of 256 colors: the second start (the first wrote a valid file) knows it.
class LowColorTest : public ProgramTest {
 protected:
  void BeforeStart() override {
    setenv("PAXIM_DISPLAY_BITS", "8", 1);
    Headless().SetMetrics([] {
      backend::Metrics m;
      m.displayBits = 8;
      return m;
    }());
    WriteText(IniPath(), Identity() + "[Options]\nJpegQuality=80\n");
  }
  void TearDown() override {
    unsetenv("PAXIM_DISPLAY_BITS");
    LowColorDisplay = 0;
    ProgramTest::TearDown();
  }
};

TEST_F(LowColorTest, EightBitIsTheDefaultAndTurningItOffWarns) {
  EXPECT_EQ(Window().Read8Bit, 1);
  EXPECT_EQ(LowColorDisplay, 1);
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

class LowColorSavedOffTest : public LowColorTest {
  void BeforeStart() override {
    LowColorTest::BeforeStart();
    WriteText(IniPath(), Identity() + "[Options]\nRead8Bit=0\n");
  }
};

TEST_F(LowColorSavedOffTest, SetupTurnsEightBitBackOnWithAWarning) {
  EXPECT_EQ(Window().Read8Bit, 1);
  ASSERT_EQ(Headless().MessageBoxes().size(), 1u);
  EXPECT_EQ(Headless().MessageBoxes()[0].text,
            "The current graphics mode is not suited for 24-bit images.\n"
            "Options/8-bit Bitmap will be set as default.");
}

TEST_F(FirstStartTest, OnATrueColorDisplayNothingWarns) {
  Command(CM_READ8BIT);
  Command(CM_READ8BIT);
  EXPECT_TRUE(Headless().MessageBoxes().empty());
}

}  // namespace
