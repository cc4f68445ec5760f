// Private profile files: reading, writing in place, deleting, and where the Windows
// directory is.
#include "platform/win/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks the reading and writing of INI-style settings files against real files, and the choice of
// the directory they live in. Each profile test works in its own temporary directory: it writes a
// file byte by byte, calls the profile functions, and compares the values returned or the whole
// file text afterwards. Comparing whole files is what shows that comments, blank lines and line
// ends survive an edit. A second fixture changes process-wide environment variables and puts them
// back after each test.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "paxim-profile-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable string; the pattern then
    // holds the real directory name.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    Dir_ = pattern;
    // Just a path: the file does not exist until a test writes it.
    Ini_ = Dir_ + "/test.ini";
  }
  void TearDown() override { fs::remove_all(Dir_); }

  // Binary mode, here and in ReadFile, keeps line ends exactly as given, which the CRLF test
  // depends on.
  void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The default is a text no test file holds, so a missing key can be told from one with an empty
  // value. The returned length, without the terminating null, is checked on each call.
  std::string GetString(const char* section, const char* key, const char* def = "<default>") {
    char buffer[256];
    int n = GetPrivateProfileString(section, key, def, buffer, sizeof buffer, Ini_.c_str());
    EXPECT_EQ(n, static_cast<int>(std::string(buffer).size()));
    return buffer;
  }
  std::vector<std::string> DirEntries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
  }

  std::string Dir_;
  std::string Ini_;
};

// Holds the awkward cases: blanks around a name and its value, a key inside a comment, a line
// without an equals sign, an empty value, and a value that has an equals sign of its own.
const char* const Sample =
    "; settings of a test\n"
    "[Paxim for Windows]\n"
    "Version=1.5\n"
    "\n"
    "[Options]\n"
    "JpegQuality=90\n"
    "  DropMode  =  1  \n"
    "; Commented=7\n"
    "loose line\n"
    "Empty=\n"
    "Text=a = b\n";

TEST_F(ProfileTest, SectionsAndKeysMatchWithoutRegardToCase) {
  WriteFile(Ini_, Sample);
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"Options", "JpegQuality", "90"},
      {"OPTIONS", "jpegquality", "90"},
      {"options", "JPEGQUALITY", "90"},
      {"paxim for windows", "VERSION", "1.5"},
      {"Options", "dropmode", "1"},
      {"Options", "Text", "a = b"},
      {"Options", "Empty", ""},
      {"Options", "Commented", "<default>"},
      {"Options", "loose line", "<default>"},
      {"Options", "Version", "<default>"},
  };
  // The value runs from the first equals sign with outer blanks removed, so Text gives "a = b".
  // Version is found under its own section but not under Options.
  for (const Case& c : cases) EXPECT_EQ(GetString(c.section, c.key), c.expected) << c.section << "/" << c.key;
}

// Blanks are skipped, then an optional sign and digits are read up to the first other character,
// so "0x10" gives 0. A key that is present but has no number gives 0, not the default of 55.
// Numbers too large for an int stop at its limits.
TEST_F(ProfileTest, IntIsTheLeadingDecimalNumber) {
  struct Case {
    const char* value;
    int expected;
  } cases[] = {
      {"90", 90},
      {" 90 ", 90},
      {"12abc", 12},
      {"abc", 0},
      {"-3", -3},
      {"+7", 7},
      {"", 0},
      {"-", 0},
      {"0x10", 0},
      {"007", 7},
      {"1 2", 1},
      {"3.9", 3},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
  };
  for (const Case& c : cases) {
    WriteFile(Ini_, std::string("[Options]\nValue=") + c.value + "\n");
    EXPECT_EQ(GetPrivateProfileInt("Options", "Value", 55, Ini_.c_str()), c.expected) << '"' << c.value << '"';
  }
}

TEST_F(ProfileTest, MissingFileSectionOrKeyGivesTheDefault) {
  WriteFile(Ini_, "[Options]\nJpegQuality=90\n");
  std::string missingFile = Dir_ + "/none.ini";
  struct Case {
    std::string file;
    const char* section;
    const char* key;
  } cases[] = {
      {missingFile, "Options", "JpegQuality"},
      {Ini_, "Other", "JpegQuality"},
      {Ini_, "Options", "NColorsQuant"},
      {Dir_, "Options", "JpegQuality"},  // a directory, not a file
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetPrivateProfileInt(c.section, c.key, -42, c.file.c_str()), -42) << c.file << " " << c.key;
    // Junk in the buffer shows that it is really overwritten, even when the result is empty.
    char buffer[16] = "junk";
    EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "dflt", buffer, sizeof buffer, c.file.c_str()), 4);
    EXPECT_STREQ(buffer, "dflt");
    // A null default counts as an empty string.
    EXPECT_EQ(GetPrivateProfileString(c.section, c.key, nullptr, buffer, sizeof buffer, c.file.c_str()), 0);
    EXPECT_STREQ(buffer, "");
  }
  // Reading must not create the file.
  EXPECT_FALSE(fs::exists(missingFile));
}

TEST_F(ProfileTest, StringIsCutToTheBuffer) {
  WriteFile(Ini_, "[S]\nKey=abcdef\n");
  struct Case {
    int size;
    const char* expected;
  } cases[] = {{1, ""}, {2, "a"}, {4, "abc"}, {6, "abcde"}, {7, "abcdef"}, {50, "abcdef"}};
  for (const Case& c : cases) {
    char buffer[64];
    // The filler makes a write beyond the stated size visible. The largest size, 50, still leaves
    // buffer[c.size] inside the 64 bytes.
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    // The size includes the terminating null: with 4, "abcdef" is cut to "abc" and the result is
    // 3, the length actually copied.
    int n = GetPrivateProfileString("S", "Key", "", buffer, c.size, Ini_.c_str());
    EXPECT_STREQ(buffer, c.expected) << "size " << c.size;
    EXPECT_EQ(n, static_cast<int>(std::string(c.expected).size()));
    EXPECT_EQ(buffer[c.size], 'x') << "wrote past the buffer of " << c.size;
  }
  // The default is cut the same way.
  char small[3];
  EXPECT_EQ(GetPrivateProfileString("S", "Nope", "default", small, sizeof small, Ini_.c_str()), 2);
  EXPECT_STREQ(small, "de");
}

TEST_F(ProfileTest, WriteCreatesDirectoriesFileAndSection) {
  std::string nested = Dir_ + "/a/b/c/paxim.ini";
  // None of a, b and c exists yet, so the write has to create the whole chain.
  EXPECT_TRUE(WritePrivateProfileString("Options", "JpegQuality", "90", nested.c_str()));
  EXPECT_EQ(ReadFile(nested), "[Options]\nJpegQuality=90\n");
  EXPECT_EQ(GetPrivateProfileInt("options", "jpegquality", 0, nested.c_str()), 90);
  // Only the file itself is left in the directory: no temporary file stays.
  EXPECT_EQ(DirEntries(Dir_ + "/a/b/c"), std::vector<std::string>{"paxim.ini"});
}

TEST_F(ProfileTest, ReplacingAValueKeepsEveryOtherLine) {
  WriteFile(Ini_, Sample);
  EXPECT_TRUE(WritePrivateProfileString("OPTIONS", "dropmode", "2", Ini_.c_str()));
  EXPECT_TRUE(WritePrivateProfileString("Options", "jpegquality", "75", Ini_.c_str()));
  // A replaced line is written anew without its padding, but with the key as the file spells it: "
  // DropMode  =  1  " becomes "DropMode=2" though the call said "dropmode".
  EXPECT_EQ(ReadFile(Ini_),
            "; settings of a test\n"
            "[Paxim for Windows]\n"
            "Version=1.5\n"
            "\n"
            "[Options]\n"
            "JpegQuality=75\n"
            "DropMode=2\n"
            "; Commented=7\n"
            "loose line\n"
            "Empty=\n"
            "Text=a = b\n");
}

TEST_F(ProfileTest, NewKeysGoToTheEndOfTheirSectionAndNewSectionsToTheEnd) {
  WriteFile(Ini_, "[First]\nA=1\n\n[Second]\nB=2\n");
  EXPECT_TRUE(WritePrivateProfileString("first", "C", "3", Ini_.c_str()));
  EXPECT_TRUE(WritePrivateProfileString("Third", "D", " 4 ", Ini_.c_str()));
  EXPECT_TRUE(WritePrivateProfileString("Second", "E", "5", Ini_.c_str()));
  // C goes in ahead of the blank line that closes its section, so the spacing between sections
  // stays. A new section gets a blank line before it, and the blanks around " 4 " are dropped.
  EXPECT_EQ(ReadFile(Ini_), "[First]\nA=1\nC=3\n\n[Second]\nB=2\nE=5\n\n[Third]\nD=4\n");
}

TEST_F(ProfileTest, ValuesWrittenInOrderReadBack) {
  // The settings file as the program writes it: an identity, then the options.
  const char* keys[] = {"Read8Bit", "Write14Bmps", "AutoResize", "DropMode", "JpegQuality"};
  // A different number for each key, 0 to 4, so that two swapped values would be noticed.
  int value = 0;
  for (const char* key : keys)
    ASSERT_TRUE(WritePrivateProfileString("Options", key, std::to_string(value++).c_str(), Ini_.c_str()));
  value = 0;
  for (const char* key : keys) EXPECT_EQ(GetPrivateProfileInt("Options", key, -1, Ini_.c_str()), value++);
  EXPECT_EQ(ReadFile(Ini_), "[Options]\nRead8Bit=0\nWrite14Bmps=1\nAutoResize=2\nDropMode=3\nJpegQuality=4\n");
}

TEST_F(ProfileTest, NullValueDeletesTheKeyAndNullKeyTheSection) {
  WriteFile(Ini_, "[A]\nX=1\nY=2\n; about A\n[B]\nZ=3\n[C]\nW=4\n");
  // Removes the one line and leaves the comment in the section.
  EXPECT_TRUE(WritePrivateProfileString("a", "x", nullptr, Ini_.c_str()));
  EXPECT_EQ(ReadFile(Ini_), "[A]\nY=2\n; about A\n[B]\nZ=3\n[C]\nW=4\n");
  // A null key removes the header and the lines up to the next section.
  EXPECT_TRUE(WritePrivateProfileString("b", nullptr, nullptr, Ini_.c_str()));
  EXPECT_EQ(ReadFile(Ini_), "[A]\nY=2\n; about A\n[C]\nW=4\n");
  EXPECT_EQ(GetString("B", "Z"), "<default>");
  // Deleting what is not there succeeds and changes nothing.
  EXPECT_TRUE(WritePrivateProfileString("A", "Nope", nullptr, Ini_.c_str()));
  EXPECT_TRUE(WritePrivateProfileString("Nope", nullptr, nullptr, Ini_.c_str()));
  EXPECT_EQ(ReadFile(Ini_), "[A]\nY=2\n; about A\n[C]\nW=4\n");
  // ...and creates no file where there was none.
  std::string absent = Dir_ + "/sub/absent.ini";
  // Success without work: not even the missing directory is made.
  EXPECT_TRUE(WritePrivateProfileString("A", "X", nullptr, absent.c_str()));
  EXPECT_FALSE(fs::exists(Dir_ + "/sub"));
}

TEST_F(ProfileTest, FlushThenDeleteStartsAFreshFile) {
  // The save of all options: flush, delete the file, write anew.
  ASSERT_TRUE(WritePrivateProfileString("Options", "JpegQuality", "90", Ini_.c_str()));
  // With section, key and value all null the call is a flush and succeeds, unlike a null section
  // with a key, which is refused.
  EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, Ini_.c_str()));
  ASSERT_EQ(unlink(Ini_.c_str()), 0);
  // The default of 75 proves that the 90 written earlier is not served from memory once the file
  // is gone.
  EXPECT_EQ(GetPrivateProfileInt("Options", "JpegQuality", 75, Ini_.c_str()), 75);
  ASSERT_TRUE(WritePrivateProfileString("Options", "DropMode", "1", Ini_.c_str()));
  EXPECT_EQ(ReadFile(Ini_), "[Options]\nDropMode=1\n");
  // A change made to the file by someone else is seen at once.
  WriteFile(Ini_, "[Options]\nDropMode=2\n");
  EXPECT_EQ(GetPrivateProfileInt("Options", "DropMode", 0, Ini_.c_str()), 2);
}

// Each case would change the meaning of the file when read back. A line break in the value would
// start a section of its own, an equals sign in the key would move the split, a bracket would end
// the section name early, and a leading semicolon would turn the entry into a comment.
TEST_F(ProfileTest, WritesThatWouldBreakTheFileAreRefused) {
  WriteFile(Ini_, "[S]\nK=1\n");
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"S", "K", "2\n[Other]\nX=1"},
      {"S", "K\nY", "2"},
      {"S", "A=B", "2"},
      {"S]x", "K", "2"},
      {"", "K", "2"},
      {"S", "", "2"},
      {nullptr, "K", "2"},
      {"S", ";K", "2"},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, Ini_.c_str()))
        << (c.section ? c.section : "null") << "/" << (c.key ? c.key : "null");
  // One comparison after all the cases is enough, since any write that got through would show
  // here.
  EXPECT_EQ(ReadFile(Ini_), "[S]\nK=1\n");
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "2", nullptr));
}

TEST_F(ProfileTest, AFileThatCannotBeReadIsNotReplaced) {
  // A directory stands where the file should be: the write fails and nothing changes.
  std::string asDir = Dir_ + "/dir.ini";
  ASSERT_TRUE(fs::create_directory(asDir));
  WriteFile(asDir + "/inside", "keep");
  // The call must report failure and leave the directory and its contents in place.
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "1", asDir.c_str()));
  EXPECT_EQ(ReadFile(asDir + "/inside"), "keep");
  // A file standing where a directory is needed.
  WriteFile(Dir_ + "/plain", "x");
  std::string under = Dir_ + "/plain/sub/paxim.ini";
  // A plain file blocks the path, so the directories below it cannot be created.
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "1", under.c_str()));
  EXPECT_EQ(ReadFile(Dir_ + "/plain"), "x");
}

TEST_F(ProfileTest, CrLfFilesKeepTheirLineEnds) {
  WriteFile(Ini_, "[S]\r\nA=1\r\n");
  EXPECT_EQ(GetPrivateProfileInt("S", "A", 0, Ini_.c_str()), 1);
  EXPECT_TRUE(WritePrivateProfileString("S", "A", "2", Ini_.c_str()));
  EXPECT_TRUE(WritePrivateProfileString("S", "B", "3", Ini_.c_str()));
  // The added line takes the CRLF ending the file already uses; a bare line feed would leave it
  // mixed.
  EXPECT_EQ(ReadFile(Ini_), "[S]\r\nA=2\r\nB=3\r\n");
}

TEST_F(ProfileTest, WriteFollowsALinkAndKeepsThePermissions) {
  std::string real = Dir_ + "/real.ini";
  WriteFile(real, "[S]\nA=1\n");
  // Neither 0644 nor 0600, the modes a newly made file commonly gets, so a replacement that did
  // not copy the mode would show.
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  ASSERT_EQ(symlink(real.c_str(), Ini_.c_str()), 0);
  EXPECT_TRUE(WritePrivateProfileString("S", "A", "2", Ini_.c_str()));
  // Writing a new file over the given path would turn the link into a plain file and leave the
  // real one stale.
  EXPECT_TRUE(fs::is_symlink(Ini_));
  EXPECT_EQ(ReadFile(real), "[S]\nA=2\n");
  struct stat st {};
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  // The mask drops the file type bits, which st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// The three places the Windows directory can come from.
class WindowsDirectoryTest : public ::testing::Test {
 protected:
  // An unset variable is kept apart from an empty one, so that TearDown can restore either state
  // exactly.
  void SetUp() override {
    for (const char* name : Names) {
      const char* v = std::getenv(name);
      Saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  void TearDown() override {
    // Saved_ runs parallel to Names, index by index.
    for (std::size_t i = 0; i < Saved_.size(); ++i) Set(Names[i], Saved_[i] ? Saved_[i]->c_str() : nullptr);
  }
  // A null value removes the variable; an empty string leaves it set but empty.
  static void Set(const char* name, const char* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  static constexpr const char* Names[] = {"PAXIM_WINDIR", "XDG_CONFIG_HOME", "HOME"};
  std::vector<std::optional<std::string>> Saved_;
};

// PAXIM_WINDIR wins and is used as it stands. Next comes XDG_CONFIG_HOME with "/paxim" added, if
// it is an absolute path, then HOME with "/.config/paxim". An empty variable counts as unset, a
// trailing slash is not doubled, and with nothing usable the result is empty.
TEST_F(WindowsDirectoryTest, ComesFromTheEnvironment) {
  struct Case {
    const char* windir;
    const char* xdg;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/w/dir", "/xdg", "/home/u", "/w/dir"},
      {"", "/xdg", "/home/u", "/xdg/paxim"},
      {nullptr, "/xdg/", "/home/u", "/xdg/paxim"},
      {nullptr, nullptr, "/home/u", "/home/u/.config/paxim"},
      {nullptr, "", "/home/u/", "/home/u/.config/paxim"},
      {nullptr, "relative", "/home/u", "/home/u/.config/paxim"},
      {nullptr, nullptr, nullptr, ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    Set("PAXIM_WINDIR", c.windir);
    Set("XDG_CONFIG_HOME", c.xdg);
    Set("HOME", c.home);
    std::string expected = c.expected;
    char buffer[150] = "junk";
    EXPECT_EQ(GetWindowsDirectory(buffer, sizeof buffer), expected.size()) << expected;
    EXPECT_EQ(std::string(buffer), expected);
    EXPECT_EQ(GetWindowsDirectoryString(), expected);
  }
}

TEST_F(WindowsDirectoryTest, TooSmallABufferGetsTheSizeNeeded) {
  Set("PAXIM_WINDIR", "/some/dir");  // 9 characters
  char buffer[16];
  // The return value has two meanings. When the buffer is too small it is the size needed with the
  // terminating null, 10 here; on success it is the length without it, 9. A result below the
  // buffer size therefore means success.
  EXPECT_EQ(GetWindowsDirectory(buffer, 9), 10u);
  EXPECT_EQ(GetWindowsDirectory(nullptr, 0), 10u);
  EXPECT_EQ(GetWindowsDirectory(buffer, 10), 9u);
  EXPECT_STREQ(buffer, "/some/dir");
}

TEST_F(WindowsDirectoryTest, IsNotCreatedUntilWritten) {
  std::string pattern = (fs::temp_directory_path() / "paxim-windir-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  // Two levels below the temporary directory, neither of which exists yet.
  std::string windir = pattern + "/config/paxim";
  Set("PAXIM_WINDIR", windir.c_str());
  EXPECT_EQ(GetWindowsDirectoryString(), windir);
  // Asking for the directory only computes a name; the write further down is what creates it.
  EXPECT_FALSE(fs::exists(windir));
  std::string ini = GetWindowsDirectoryString() + "/paxim.ini";
  EXPECT_TRUE(WritePrivateProfileString("Options", "DropMode", "1", ini.c_str()));
  EXPECT_TRUE(fs::is_regular_file(ini));
  fs::remove_all(pattern);
}

}  // namespace
