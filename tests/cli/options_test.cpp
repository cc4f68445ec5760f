// What a run takes from paxim.ini and the command line, how the readers' warnings
// are answered, what becomes of a file replaced in place, and when the progress line
// is drawn.
#include <filesystem>
#include <string>
#include <vector>

#include "app/messages.h"
#include "app/settings.h"
#include "cli_support.h"
#include "formats/formattable.h"

namespace clitest {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ConvertTest {};

// The saved options apply, the command line overrides them for this run, and the
// settings file is left exactly as it was.
TEST_F(SettingsTest, CommandLineOverridesThePaximIniWithoutWritingIt) {
  const std::string input = TempPath("in.bmp");
  ASSERT_TRUE(MakePicture(input, FormatWindowsBmp, 48, 32));
  Window().JpegQuality = 90;
  Window().SamplingFactors = 156;
  Window().SaveOptions();
  const std::vector<BYTE> ini = ReadFileBytes(IniPath());
  ASSERT_FALSE(ini.empty());

  ASSERT_TRUE(Reference(input, TempPath("saved.ref.jpg"), FormatJpeg));
  Window().JpegQuality = 30;
  ASSERT_TRUE(Reference(input, TempPath("overridden.ref.jpg"), FormatJpeg));
  ASSERT_NE(ReadFileBytes(TempPath("saved.ref.jpg")), ReadFileBytes(TempPath("overridden.ref.jpg")));

  EXPECT_EQ(RunConvert({input, TempPath("saved.jpg")}).status, 0);
  EXPECT_EQ(RunConvert({"--quality", "30", input, TempPath("overridden.jpg")}).status, 0);
  EXPECT_EQ(ReadFileBytes(TempPath("saved.jpg")), ReadFileBytes(TempPath("saved.ref.jpg")));
  EXPECT_EQ(ReadFileBytes(TempPath("overridden.jpg")), ReadFileBytes(TempPath("overridden.ref.jpg")));
  EXPECT_EQ(ReadFileBytes(IniPath()), ini);
}

// A missing or foreign settings file gives the defaults, as in the program, but the
// converter neither creates nor replaces it.
TEST_F(SettingsTest, MissingOrForeignPaximIniGivesDefaultsAndStaysAsItIs) {
  const std::string input = TempPath("in.bmp");
  ASSERT_TRUE(MakePicture(input, FormatWindowsBmp, 48, 32));
  Window().DefaultOptions();
  ASSERT_TRUE(Reference(input, TempPath("defaults.ref.jpg"), FormatJpeg));

  const std::string foreign =
      "[Paxim for Windows]\nAuthor=The Paxim developers\nVersion=1.4\n[Options]\nJpegQuality=90\n";
  struct Case {
    const char* name;
    bool present;
  };
  for (const Case c : {Case{"missing", false}, Case{"foreign", true}}) {
    const std::string dir = TempPath(c.name);
    if (c.present) {
      fs::create_directories(dir);
      WriteFileBytes(dir + "/paxim.ini", std::vector<BYTE>(foreign.begin(), foreign.end()));
    }
    RunOptions options;
    options.env = {{"PAXIM_WINDIR", dir}};
    const std::string output = TempPath(std::string(c.name) + ".jpg");
    const RunResult r = RunConvert({input, output}, options);
    EXPECT_EQ(r.status, 0) << c.name << "\n" << r.err;
    EXPECT_EQ(ReadFileBytes(output), ReadFileBytes(TempPath("defaults.ref.jpg"))) << c.name;
    if (c.present) {
      const std::vector<BYTE> bytes = ReadFileBytes(dir + "/paxim.ini");
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), foreign);
      EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    } else {
      EXPECT_FALSE(fs::exists(dir)) << "the converter made the settings directory";
    }
  }
}

// A reader's warning: answered No (the file fails and nothing is written) unless
// --yes answers Yes; the line carries the program's own text.
struct WarningCase {
  const char* name;
  const char* extension;
};

class WarningTest : public ConvertTest, public ::testing::WithParamInterface<WarningCase> {
 protected:
  // A file whose reading warns; empty when none can be had.
  std::string WarningFile() {
    const std::string name = GetParam().name;
    if (name == "TruncatedJpeg") return CorpusPath("pillow/jpeg/truncated_jpeg.jpg");
    // A GIF whose image data ends (properly terminated) after half its sub-blocks.
    PlacePicture(64, 64);
    if (!SaveAs(TempPath("whole.gif"), FormatGif)) return std::string();
    std::vector<BYTE> bytes = ReadFileBytes(TempPath("whole.gif"));
    std::size_t at = 13;
    if (bytes.size() < 13) return std::string();
    if (bytes[10] & 0x80) at += 3u << ((bytes[10] & 7) + 1);
    if (at + 11 > bytes.size() || bytes[at] != 0x2C) return std::string();
    if (bytes[at + 9] & 0x80) at += 3u << ((bytes[at + 9] & 7) + 1);
    at += 11;  // image descriptor and the LZW code size
    std::vector<std::size_t> blocks;
    while (at < bytes.size() && bytes[at] != 0) {
      blocks.push_back(at);
      at += 1u + bytes[at];
    }
    if (blocks.size() < 2) return std::string();
    bytes.resize(blocks[blocks.size() / 2]);
    bytes.push_back(0x00);
    bytes.push_back(0x3B);
    WriteFileBytes(TempPath("cut.gif"), bytes);
    return TempPath("cut.gif");
  }
};

TEST_P(WarningTest, AnsweredByYes) {
  const std::string input = WarningFile();
  if (input.empty()) GTEST_SKIP() << "no file that warns";
  // The program's own warning, as its message box shows it.
  Headless().ClearLogs();
  ASSERT_FALSE(Load(input));
  ASSERT_EQ(Headless().MessageBoxes().size(), 1u);
  std::string text = Headless().MessageBoxes()[0].text;
  ASSERT_TRUE(text.ends_with(ContinueQuestion)) << text;
  text.erase(text.size() - std::string(ContinueQuestion).size());
  Headless().QueueMessageBoxAnswer(IDYES);
  ASSERT_TRUE(Reference(input, TempPath("ref.bmp"), FormatWindowsBmp));

  const std::string output = TempPath("out.bmp");
  const RunResult no = RunConvert({input, output});
  EXPECT_EQ(no.status, 1);
  EXPECT_EQ(Lines(no.err),
            std::vector<std::string>{"paxim-convert: " + input + ": " + text + " (not converted; --yes goes on)"});
  EXPECT_FALSE(FileExists(output));

  const RunResult yes = RunConvert({"--yes", input, output});
  EXPECT_EQ(yes.status, 0);
  EXPECT_EQ(Lines(yes.err), std::vector<std::string>{"paxim-convert: " + input + ": " + text + " (going on)"});
  EXPECT_EQ(ReadFileBytes(output), ReadFileBytes(TempPath("ref.bmp")));

  const RunResult quiet = RunConvert({"--yes", "--quiet", input, TempPath("quiet.bmp")});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
}

INSTANTIATE_TEST_SUITE_P(Readers, WarningTest,
                         ::testing::Values(WarningCase{"TruncatedJpeg", "jpg"}, WarningCase{"CutGif", "gif"}),
                         [](const auto& info) { return std::string(info.param.name); });

class InPlaceTest : public ConvertTest {};

// OUTPUT equal to INPUT: replaced when the conversion succeeds, untouched (and no
// temporary file left beside it) when it fails.
TEST_F(InPlaceTest, ReplacesTheInputOnlyOnSuccess) {
  const std::string file = TempPath("photo.jpg");
  ASSERT_TRUE(MakePicture(file, FormatJpeg, 48, 32));
  fs::create_directory(TempPath("alone"));
  const std::string alone = TempPath("alone/photo.jpg");
  fs::copy_file(file, alone);
  Window().JpegQuality = 40;
  ASSERT_TRUE(Reference(alone, TempPath("ref40.jpg"), FormatJpeg));

  const RunResult ok = RunConvert({"--quality", "40", alone, alone});
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(ReadFileBytes(alone), ReadFileBytes(TempPath("ref40.jpg")));
  EXPECT_EQ(std::distance(fs::directory_iterator(TempPath("alone")), fs::directory_iterator()), 1);

  REQUIRE_CORPUS(truncated, "pillow/jpeg/truncated_jpeg.jpg");
  fs::copy_file(truncated, TempPath("alone/cut.jpg"));
  const std::vector<BYTE> before = ReadFileBytes(TempPath("alone/cut.jpg"));
  const RunResult failed = RunConvert({TempPath("alone/cut.jpg"), TempPath("alone/cut.jpg")});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(ReadFileBytes(TempPath("alone/cut.jpg")), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(TempPath("alone")), fs::directory_iterator()), 2);
}

// The progress line is drawn on a terminal only, is erased at the end, and --quiet
// turns it off.
TEST_F(InPlaceTest, ProgressLineOnlyOnATerminal) {
  const std::string input = TempPath("in.bmp");
  ASSERT_TRUE(MakePicture(input, FormatWindowsBmp, 64, 200));
  RunOptions terminal;
  terminal.terminal = true;

  const RunResult drawn = RunConvert({"--optimize", input, TempPath("a.jpg")}, terminal);
  EXPECT_EQ(drawn.status, 0);
  EXPECT_NE(drawn.err.find("\r" + TempPath("a.jpg") + ": 1/2  50%\033[K"), std::string::npos) << drawn.err;
  EXPECT_TRUE(drawn.err.ends_with("\r\033[K")) << "the line is not erased at the end";
  // Drawn only when it changes: no text is drawn twice in a row.
  std::vector<std::string> draws;
  for (std::size_t at = drawn.err.find('\r'); at != std::string::npos;) {
    const std::size_t next = drawn.err.find('\r', at + 1);
    draws.push_back(drawn.err.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  for (std::size_t i = 1; i < draws.size(); ++i) EXPECT_NE(draws[i], draws[i - 1]);

  const RunResult quiet = RunConvert({"--quiet", input, TempPath("b.jpg")}, terminal);
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
  const RunResult piped = RunConvert({input, TempPath("c.jpg")});
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.err, "");
}

}  // namespace
}  // namespace clitest
