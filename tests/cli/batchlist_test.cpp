// Batches for scripts: names from a list (--files-from, -0), a run that resumes
// (--skip-existing) and the JSON report of every input (--report).
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli_support.h"
#include "formats/formattable.h"

namespace clitest {
namespace {

namespace fs = std::filesystem;

class BatchListTest : public ConvertTest {
 protected:
  RunResult Run(const std::vector<std::string>& args, const std::string& standardInput = {}) {
    RunOptions here;
    here.standardInput = standardInput;
    return ConvertTest::Run(args, here);
  }
  void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
};

TEST_F(BatchListTest, NamesComeFromTheListByLinesOrNulBytes) {
  for (const char* name : {"a.bmp", "b c.bmp", "d\nnewline.bmp"})
    ASSERT_TRUE(MakePicture(TempPath(name), FormatWindowsBmp, 20, 10));
  // Lines: empty ones are passed over; the operands come first.
  WriteText(TempPath("list"), "b c.bmp\n\n");
  RunResult r = Run({"--to", "png", "-o", "lines", "--files-from", "list", "a.bmp"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(TempPath("lines/a.png")));
  EXPECT_TRUE(fs::exists(TempPath("lines/b c.png")));
  // NUL-ended names on standard input hold any byte but NUL, a line end too.
  WriteText(TempPath("list0"), std::string("d\nnewline.bmp\0b c.bmp", 21));
  r = Run({"--to", "png", "-o", "nul", "-0", "--files-from", "-"}, TempPath("list0"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(TempPath("nul/d\nnewline.png")));
  EXPECT_TRUE(fs::exists(TempPath("nul/b c.png")));
  // --info reads the list too; an empty list is nothing to do.
  r = Run({"--info", "--files-from", "list"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "b c.bmp 20x10 24 0\n");
  WriteText(TempPath("empty"), "");
  r = Run({"--to", "png", "--files-from", "empty"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

TEST_F(BatchListTest, ListErrors) {
  ASSERT_TRUE(MakePicture(TempPath("a.bmp"), FormatWindowsBmp));
  const struct {
    std::vector<std::string> args;
    int status;
    const char* said;
  } cases[] = {
      {{"--to", "png", "--files-from", "missing"}, 1, "missing: cannot read the list of files"},
      {{"--to", "png", "--files-from", "."}, 1, ".: cannot read the list of files"},
      {{"--to", "png", "-0", "a.bmp"}, 2, "-0 needs --files-from"},
      {{"--files-from", "list", "a.bmp", "b.png"}, 2, "--files-from needs --to, --info or --contact-sheet"},
      {{"--info", "--skip-existing", "a.bmp"}, 2, "--skip-existing and --report need"},
      {{"--to", "png", "--report", "nodir/r.json", "a.bmp"}, 1, "cannot open the report"},
  };
  for (const auto& c : cases) {
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.said << "\n" << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(TempPath("a.png")));
}

// An output newer than its input is left as it is; one older than its input, or
// missing, is written.
TEST_F(BatchListTest, SkipExistingLeavesNewerOutputs) {
  ASSERT_TRUE(MakePicture(TempPath("new.bmp"), FormatWindowsBmp));
  ASSERT_TRUE(MakePicture(TempPath("old.bmp"), FormatWindowsBmp));
  ASSERT_TRUE(MakePicture(TempPath("none.bmp"), FormatWindowsBmp));
  WriteText(TempPath("new.png"), "kept");
  WriteText(TempPath("old.png"), "stale");
  const auto now = fs::last_write_time(TempPath("new.bmp"));
  fs::last_write_time(TempPath("new.png"), now + std::chrono::seconds(5));
  fs::last_write_time(TempPath("old.png"), now - std::chrono::seconds(5));
  const RunResult r = Run({"--to", "png", "--skip-existing", "--report", "r.json", "new.bmp", "old.bmp", "none.bmp"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFileText(TempPath("new.png")), "kept");
  EXPECT_NE(ReadFileText(TempPath("old.png")), "stale");
  EXPECT_TRUE(fs::exists(TempPath("none.png")));
  const std::string report = ReadFileText(TempPath("r.json"));
  EXPECT_NE(report.find(R"({"name":"new.bmp","output":"new.png","status":"skipped")"), std::string::npos) << report;
  EXPECT_NE(report.find(R"({"name":"old.bmp","output":"old.png","status":"converted")"), std::string::npos) << report;
  // The two-file form too.
  const RunResult one = Run({"--skip-existing", "new.bmp", "new.png"});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(ReadFileText(TempPath("new.png")), "kept");
}

// One line per input, appended: converted, failed (with its message) and refused
// files; two runs share the file.
TEST_F(BatchListTest, ReportHasALinePerInput) {
  ASSERT_TRUE(MakePicture(TempPath("a.bmp"), FormatWindowsBmp));
  WriteText(TempPath("broken.bmp"), "BM not a picture");
  RunResult r = Run({"--to", "png", "--report", "r.json", "a.bmp", "broken.bmp", "a.bmp"});
  EXPECT_EQ(r.status, 1);
  r = Run({"--report", "r.json", "a.bmp", "single.png"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(ReadFileText(TempPath("r.json")));
  ASSERT_EQ(lines.size(), 4u);
  int converted = 0, failed = 0;
  for (const std::string& line : lines) {
    EXPECT_EQ(line.front(), '{');
    EXPECT_EQ(line.back(), '}');
    EXPECT_NE(line.find("\"milliseconds\":"), std::string::npos);
    if (line.find("\"status\":\"converted\"") != std::string::npos) ++converted;
    if (line.find("\"status\":\"failed\"") != std::string::npos) {
      ++failed;
      EXPECT_EQ(line.find("\"message\":\"\""), std::string::npos) << "a failure says why: " << line;
    }
  }
  EXPECT_EQ(converted, 2);
  EXPECT_EQ(failed, 2);  // the broken file, and a.bmp given twice
  EXPECT_NE(lines.back().find(R"("name":"a.bmp","output":"single.png","status":"converted")"), std::string::npos);
}

// Names are written as JSON strings whatever bytes they hold: quotes and control
// characters escaped, UTF-8 as it is, other bytes as the characters \xNN.
TEST_F(BatchListTest, ReportEscapesNamesThatJsonCannotHold) {
  const struct {
    std::string name;  // without its extension
    std::string json;
  } cases[] = {
      {"a \"b\" \\c", R"("a \"b\" \\c)"},
      {"tab\tend\x01", R"("tab\tend\u0001)"},
      {"caf\xC3\xA9 \xE2\x82\xAC", "\"caf\xC3\xA9 \xE2\x82\xAC"},
      {"bad\xFF\xC3", R"("bad\\xFF\\xC3)"},
      {"\xC0\xAF and \xED\xA0\x80", R"("\\xC0\\xAF and \\xED\\xA0\\x80)"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(MakePicture(TempPath(c.name + ".bmp"), FormatWindowsBmp, 8, 8));
    fs::remove(TempPath("r.json"));
    const RunResult r = Run({"--to", "png", "--report", "r.json", c.name + ".bmp"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string report = ReadFileText(TempPath("r.json"));
    EXPECT_EQ(report.rfind("{\"name\":" + c.json + ".bmp\",\"output\":" + c.json + ".png\",", 0), 0u) << report;
  }
}

}  // namespace
}  // namespace clitest
