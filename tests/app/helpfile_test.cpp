// The help file is found beside the executable or in the installed prefix.
#include "app/helpfile.h"

#include <filesystem>
#include <fstream>

#include "tests/support/fixture.h"

namespace {

// Lays out help files in a temporary install tree and checks which path HelpFileFor picks for an
// executable path. The executable itself is never created; only its path is passed in.
class HelpFileTest : public ProgramTest {
 protected:
  // An installed layout under the test's folder: PREFIX/bin/paxim and PREFIX/share/paxim/.
  std::string Prefix() const { return TempPath("prefix"); }
  std::string Exe() const { return Prefix() + "/bin/paxim"; }
  std::string Beside() const { return Prefix() + "/bin/PAXIM.HLP"; }
  std::string Installed() const { return Prefix() + "/share/paxim/PAXIM.HLP"; }
  void Make(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "help\n";
  }
};

TEST_F(HelpFileTest, BesideTheExecutableComesFirstThenTheShareFolder) {
  struct Case {
    bool beside, installed;
    bool expectInstalled;
  };
  // With neither file present the expected answer is still the path beside the executable, so a
  // result does not prove that the file exists.
  const Case cases[] = {{true, true, false}, {true, false, false}, {false, true, true}, {false, false, false}};
  for (const Case& c : cases) {
    // Each case starts from an empty tree: a PAXIM.HLP left in bin by the second case would make
    // the third, which expects the installed one, fail.
    std::filesystem::remove_all(Prefix());
    std::filesystem::create_directories(Prefix() + "/bin");
    if (c.beside) Make(Beside());
    if (c.installed) Make(Installed());
    SCOPED_TRACE(std::to_string(c.beside) + std::to_string(c.installed));
    EXPECT_EQ(HelpFileFor(Exe()), c.expectInstalled ? Installed() : Beside());
  }
}

TEST_F(HelpFileTest, AFolderNamedLikeTheHelpFileIsNotTaken) {
  // Creates a directory at the help file's own path, so a test for mere existence would wrongly
  // choose it.
  std::filesystem::create_directories(Beside());
  Make(Installed());
  EXPECT_EQ(HelpFileFor(Exe()), Installed());
}

}  // namespace
