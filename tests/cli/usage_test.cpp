// Usage errors are refused before any file is touched (exit status 2), and --help
// names every option.
#include <filesystem>
#include <string>
#include <vector>

#include "cli_support.h"
#include "formats/formattable.h"

namespace clitest {
namespace {

// Runs the converter as a separate command and judges it by its exit status, standard output and
// standard error. The tests for refused and for accepted command lines work as a pair: one holds
// values just outside a range, the other the last values inside it, so a changed limit has to be
// changed in both. The refusal test also lists the temporary directory before and after its cases
// to show that no file appeared or vanished. The remaining tests compare the text printed for
// --help and --version with strings kept here.
class UsageTest : public ConvertTest {
 protected:
  // Collects the paths of everything below the test's directory, subdirectories included. It holds
  // paths and not contents, so comparing two listings shows entries that were created, removed or
  // renamed.
  std::vector<std::string> Listing() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(TempDir())) names.push_back(e.path());
    // A directory iterator gives entries in no promised order; without sorting, two listings of an
    // unchanged directory could differ.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(UsageTest, RefusesWrongCommandLines) {
  // The input is a real picture, so a case that names it is refused for its options or its output
  // name and not because the input is missing.
  ASSERT_TRUE(MakePicture(TempPath("in.bmp"), FormatWindowsBmp));
  const std::string in = TempPath("in.bmp");
  const std::string out = TempPath("out.jpg");
  // Numeric cases sit one step past a limit where they can: quality 19 and 96 lie around the
  // accepted 20 to 95, colors 7 and 257 around 8 to 256. The twenty-digit color count does not fit
  // in 64 bits, so it checks that an overflowing number is refused too. Other cases give a wrong
  // count of values (--balance takes three, --gamma one or three), leave a value out, or combine
  // modes that exclude each other, such as --info with --to.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {in},
      {in, out, TempPath("third.jpg")},
      {"--quality", "19", in, out},
      {"--quality", "96", in, out},
      {"--quality=abc", in, out},
      {"--quality", "75x", in, out},
      {"--smooth", "-1", in, out},
      {"--smooth", "101", in, out},
      {"--colors", "7", in, out},
      {"--colors", "257", in, out},
      {"--colors", "99999999999999999999", in, out},
      {"--sampling", "1x2", in, out},
      {"--filter", "bicubic", in, out},
      {"--filter", in, out},
      {"--quality"},
      {"--bogus", in, out},
      {"--yes=1", in, out},
      {in, TempPath("out.xyz")},
      {"--png-level", "10", in, out},
      {"--png-level", "-1", in, out},
      {"--os2", in, out},
      {"--to", "xyz", in},
      {"--to", "jpg"},
      {"--to", "jpg", "-j", "0", in},
      {"--to", "jpg", "-j", "1025", in},
      {"-o", TempPath("dir"), in, out},
      {"-j", "2", in, out},
      {"--info"},
      {"--info", "--to", "jpg", in},
      {"--hsv", "360,0,0", in, out},
      {"--hsv", "0,256,0", in, out},
      {"--hsv", "0,0,-256", in, out},
      {"--hsv", "1,2", in, out},
      {"--hsv", "1,2,3,4", in, out},
      {"--hsv", "1,,3", in, out},
      {"--hsv", in, out},
      {"--balance", "256,0,0", in, out},
      {"--balance", "0", in, out},
      {"--contrast", "257", in, out},
      {"--contrast", "-257", in, out},
      {"--contrast", "1,2,3", in, out},
      {"--gamma", "-100", in, out},
      {"--gamma", "301", in, out},
      {"--gamma", "0,0", in, out},
      {"--gamma", "0,0,x", in, out},
      {"--sat-absolute=1", in, out},
      {"--columns", "3", in, out},
      {"--contact-sheet", out},
      {"--contact-sheet", out, "--columns", "0", in},
      {"--contact-sheet", out, "--columns", "17", in},
      {"--contact-sheet", out, "--to", "jpg", in},
      {"--contact-sheet", out, "--info", in},
      {"--contact-sheet", out, "-o", TempPath("dir"), in},
      {"--contact-sheet", TempPath("sheet.xyz"), in},
      {"--contact-sheet="},
  };
  // Taken after the input is made, so that the picture is in both listings. The second listing
  // follows the whole loop: a mismatch shows that some case left a file, but not which one.
  const std::vector<std::string> before = Listing();
  for (const auto& args : cases) {
    // The joined arguments label each failure, since the loop runs many command lines through the
    // same checks. The case without arguments gives an empty label.
    std::string shown;
    for (const auto& a : args) shown += " " + a;
    const RunResult r = RunConvert(args);
    EXPECT_EQ(r.status, 2) << shown;
    EXPECT_EQ(r.out, "") << shown;
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix: the result is 0 if the error begins with the program's name and npos otherwise.
    EXPECT_EQ(r.err.rfind("paxim-convert: ", 0), 0u) << shown << "\n" << r.err;
    EXPECT_NE(r.err.find("Usage: paxim-convert"), std::string::npos) << shown;
    EXPECT_NE(r.err.find("--help"), std::string::npos) << shown;
    // A value an editing option does not take: the error names the option.
    for (const char* edit : {"--hsv", "--balance", "--contrast", "--gamma"}) {
      // The first case has no arguments, so the emptiness test must come before args[0] is read.
      // An editing option is recognized only as the first argument; a new case for one has to
      // begin with it to get this check.
      if (!args.empty() && args[0] == edit) {
        EXPECT_NE(r.err.find(std::string("for ") + edit + ":"), std::string::npos) << shown;
      }
    }
  }
  EXPECT_EQ(Listing(), before) << "a refused command line touched files";
}

// Counterpart of RefusesWrongCommandLines. Several cases repeat an option, as in --contrast -256
// followed by --contrast=256, to try both ends of a range and both ways of writing a value in one
// run.
TEST_F(UsageTest, AcceptsTheEdgesOfTheRanges) {
  ASSERT_TRUE(MakePicture(TempPath("in.bmp"), FormatWindowsBmp));
  const std::vector<std::vector<std::string>> cases = {
      {"--quality", "20", "--smooth", "100", "--colors", "8"},
      {"--quality=95", "--smooth=0", "--colors=256", "--sampling=2x1"},
      {"--sampling", "2x2", "--one-pass", "--no-dither", "--no-optimize", "--gray-save"},
      {"--hsv", "-359,-255,255", "--hsv=359,255,-255", "--sat-absolute", "--val-proportional"},
      {"--balance", "-255,255,0", "--contrast", "-256", "--contrast=256"},
      {"--gamma", "-99", "--gamma=300", "--gamma", "-99,0,300"},
      {"--png-level", "0"},
      {"--png-level=9"},
      {"--sampling", "1x1"},
      {"--filter", "lanczos", "--fit", "3x3"},
      {"--resize=5x4", "--filter=box"},
      {"--filter", "triangle", "--resize", "9x9"},
      {"--filter", "nearest", "--fit", "2x2"},
  };
  for (const auto& options : cases) {
    std::vector<std::string> args = options;
    args.push_back(TempPath("in.bmp"));
    // The cases share one output name, and none passes --yes: a run must end with status 0 even if
    // an earlier one has already written out.jpg.
    args.push_back(TempPath("out.jpg"));
    const RunResult r = RunConvert(args);
    EXPECT_EQ(r.status, 0) << options[0] << "\n" << r.err;
  }
}

TEST_F(UsageTest, HelpNamesEveryOption) {
  const RunResult r = RunConvert({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // An option is named as a word of its own: after a space, before a space, a comma
  // or the line's end.
  auto names = [&](const std::string& option) {
    // Goes on to the next occurrence when one is only part of a longer word. For "-o", the match
    // inside "--one-pass" has a dash before it and an "n" after it and is passed over; "--" is
    // likewise not satisfied by the start of "--to".
    for (std::size_t at = r.out.find(option); at != std::string::npos; at = r.out.find(option, at + 1)) {
      // Outside the text a line end is assumed. That lets an option stand at the very end, but not
      // at the very start, where a space is required before it.
      const char before = at > 0 ? r.out[at - 1] : '\n';
      const char after = at + option.size() < r.out.size() ? r.out[at + option.size()] : '\n';
      if (before == ' ' && (after == ' ' || after == ',' || after == '\n')) return true;
    }
    return false;
  };
  for (const char* option : {"--to",
                             "-o",
                             "-j",
                             "--jobs",
                             "--info",
                             "--8bit",
                             "--24bit",
                             "--colors",
                             "--one-pass",
                             "--two-pass",
                             "--dither",
                             "--no-dither",
                             "--gray-load",
                             "--no-gray-load",
                             "--quality",
                             "--smooth",
                             "--sampling",
                             "--filter",
                             "--optimize",
                             "--no-optimize",
                             "--gray-save",
                             "--no-gray-save",
                             "--write-1-4",
                             "--no-write-1-4",
                             "--os2",
                             "--hsv",
                             "--sat-proportional",
                             "--sat-absolute",
                             "--val-proportional",
                             "--val-absolute",
                             "--balance",
                             "--contrast",
                             "--gamma",
                             "--png-level",
                             "--yes",
                             "-y",
                             "--quiet",
                             "-q",
                             "--help",
                             "-h",
                             "--version",
                             "--",
                             "--crop",
                             "--flip-h",
                             "--flip-v",
                             "--rotate",
                             "--resize",
                             "--fit",
                             "--contact-sheet",
                             "--columns"})
    EXPECT_TRUE(names(option)) << option;
  EXPECT_NE(r.out.find("Exit status"), std::string::npos);
}

TEST_F(UsageTest, HelpNamesTheHelpFileFoundBesideTheConverter) {
  const std::string exe = PAXIM_CONVERT_PATH;
  // Keeps the directory with its slash and puts the help file's name after it: /b/paxim-convert
  // gives /b/PAXIM.HLP. Without a slash, npos + 1 wraps to 0 and the bare file name remains.
  const std::string help = exe.substr(0, exe.find_last_of('/') + 1) + "PAXIM.HLP";
  const RunResult r = RunConvert({"--help"});
  EXPECT_NE(r.out.find("explained in " + help + ".\n"), std::string::npos) << r.out;
}

TEST_F(UsageTest, VersionIsTheProgramsOwn) {
  const RunResult r = RunConvert({"--version"});
  EXPECT_EQ(r.status, 0);
  // The whole output is compared, line end included, so a new version number has to be entered
  // here as well.
  EXPECT_EQ(r.out, "paxim-convert 1.5\n");
}

}  // namespace
}  // namespace clitest
