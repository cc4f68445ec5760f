// Hostile surroundings: a settings file that is a device, a FIFO or too large, or
// holds values out of range; save targets that are not regular files, directly or
// through a link. Each case runs in a bounded child, so a read that never ends or a
// FIFO that blocks fails the case instead of the run.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/settings.h"
#include "formats/formattable.h"
#include "platform/win/safesave.h"
#include "tests/hostile/hostile_support.h"
#include "tests/support/fixture.h"

namespace {

// The head of a settings file up to the [Options] line, so that a test can append its key=value
// lines directly.
std::string Identity() {
  return std::string("[") + IdentitySection + "]\nAuthor=" + IdentityAuthor + "\nCopyright=" + IdentityCopyright +
         "\nVersion=" + IdentityVersion + "\n\n[Options]\n";
}

void WriteText(const std::string& path, const std::string& text) {
  WriteFileBytes(path, std::vector<BYTE>(text.begin(), text.end()));
}

// Describes a link itself, not its target. If lstat fails the result stays zeroed, and every
// S_IS... check on it is false.
struct stat Lstat(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}

class SettingsFileTest : public ProgramTest {
 protected:
  // Loads the options in a bounded child; they must be the defaults, and the file
  // must be what it was (still a link, a FIFO, the same size).
  std::string LoadsDefaultsAndLeavesAlone() {
    // Taken before the fork; the child compares against its inherited copy.
    const struct stat before = Lstat(IniPath());
    return hostile::InChild([&]() -> std::string {
      // A value that is not the default: if LoadOptions did nothing, 10 would remain and the check
      // for 75 would fail. Only the child's copy of the window changes.
      Window().JpegQuality = 10;
      Window().LoadOptions();
      if (Window().JpegQuality != 75) return "the options are not the defaults";
      // A changed type shows a link or FIFO turned into something else, a changed size a rewrite,
      // and a changed inode a file put in its place by a rename.
      const struct stat after = Lstat(IniPath());
      if ((after.st_mode & S_IFMT) != (before.st_mode & S_IFMT) || after.st_size != before.st_size ||
          after.st_ino != before.st_ino)
        return "the file was changed";
      return {};
    });
  }
};

TEST_F(SettingsFileTest, AFileThatIsNotARegularFileOfSaneSizeGivesTheDefaults) {
  ::unlink(IniPath().c_str());
  // Reading /dev/zero gives bytes without end, so a loader that reads to the end of the file would
  // run into the child's limits.
  ASSERT_EQ(::symlink("/dev/zero", IniPath().c_str()), 0);
  EXPECT_EQ(LoadsDefaultsAndLeavesAlone(), "") << "a link to /dev/zero";

  ::unlink(IniPath().c_str());
  // Opening a FIFO for reading blocks while no writer has it open, and here none does.
  ASSERT_EQ(::mkfifo(IniPath().c_str(), 0600), 0);
  EXPECT_EQ(LoadsDefaultsAndLeavesAlone(), "") << "a FIFO";

  ::unlink(IniPath().c_str());
  // The valid JpegQuality=90 stands ahead of the filler, so a loader that reads only the start of
  // the file would end with 90 and fail the check for 75.
  std::string big = Identity() + "JpegQuality=90\n";
  big += "; " + std::string(2 << 20, 'x') + "\n";
  WriteText(IniPath(), big);
  EXPECT_EQ(LoadsDefaultsAndLeavesAlone(), "") << "a file of 2 MB";
}

TEST_F(SettingsFileTest, ValuesOutOfRangeGiveTheDefaultsAndAreNamed) {
  // Four of these values are out of range; DropMode=1 and SamplingFactors=156 are acceptable and
  // have to survive the load.
  WriteText(IniPath(), Identity() +
                           "JpegQuality=500\nNColorsQuant=1\nDelaySlideshow=-5\nSmoothFactor=70000\n"
                           "DropMode=1\nSamplingFactors=156\n");
  Window().LoadOptions();
  EXPECT_EQ(Window().JpegQuality, 75);
  EXPECT_EQ(Window().NColorsQuant, 256);
  EXPECT_EQ(Window().DelaySlideshow, 5);
  EXPECT_EQ(Window().SmoothFactor, 0);
  EXPECT_EQ(Window().DropMode, 1);
  EXPECT_EQ(Window().SamplingFactors, 156);
  std::vector<std::string> keys;
  for (const SettingCorrection& c : SettingsCorrections)
    keys.push_back(c.key + "=" + std::to_string(c.read) + ">" + std::to_string(c.used));
  // Each entry reads key=read>used. The order is part of the check and is not that of the file,
  // where JpegQuality comes before NColorsQuant.
  EXPECT_EQ(keys, (std::vector<std::string>{"NColorsQuant=1>256", "JpegQuality=500>75", "SmoothFactor=70000>0",
                                            "DelaySlideshow=-5>5"}));
  EXPECT_EQ(CheckSettingsFile().size(), 4u);
}

TEST_F(SettingsFileTest, SavingThroughALinkToADeviceLeavesTheDeviceAlone) {
  ::unlink(IniPath().c_str());
  ASSERT_EQ(::symlink("/dev/null", IniPath().c_str()), 0);
  const struct stat device = Lstat("/dev/null");
  // The body reports nothing about the save itself, so an empty result only means that the child
  // ended normally and in time. The device is checked afterwards in the parent.
  EXPECT_EQ(hostile::InChild([&]() -> std::string {
              Window().SaveOptions();
              return {};
            }),
            "");
  const struct stat after = Lstat("/dev/null");
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  // st_rdev tells which device the node stands for and st_ino that it is the same node, so a file
  // put in its place would be noticed.
  EXPECT_EQ(after.st_rdev, device.st_rdev);
  EXPECT_EQ(after.st_ino, device.st_ino);
  EXPECT_TRUE(S_ISLNK(Lstat(IniPath()).st_mode));
}

TEST_F(SettingsFileTest, SaveAllOptionsWritesTheWholeFileOnceThroughALink) {
  const std::string real = TempPath("real.ini");
  ::unlink(IniPath().c_str());
  ASSERT_EQ(::symlink(real.c_str(), IniPath().c_str()), 0);  // dangling until saved
  Window().JpegQuality = 42;
  Window().SaveOptions();
  EXPECT_TRUE(S_ISLNK(Lstat(IniPath()).st_mode));
  const std::vector<BYTE> bytes = ReadFileBytes(real);
  const std::string text(bytes.begin(), bytes.end());
  // rfind with position 0 can match only at the start, so this tests that the file begins with the
  // identity head, its blank line and [Options] included.
  EXPECT_EQ(text.rfind(Identity(), 0), 0u) << text;
  EXPECT_NE(text.find("\nJpegQuality=42\n"), std::string::npos);
  // Moves the option away from 42, so the final check passes only if the load brings the saved
  // value back.
  Window().JpegQuality = 75;
  Window().LoadOptions();
  EXPECT_EQ(Window().JpegQuality, 42);
}

class SaveTargetTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // Gives the writers something to save: 4 by 2 pixels of 3 bytes, 24 bytes in all.
    PlaceImage(4, 2, 24, std::vector<BYTE>(4 * 2 * 3, 0x40));
  }

  struct Writer {
    int code;
    const char* extension;
  };
  // Walks the format codes and keeps those with a writer, except FormatOs2Bmp, so the save tests
  // run once for each format listed.
  static std::vector<Writer> Writers() {
    std::vector<Writer> out;
    for (int code = FormatJpeg; code <= FormatTarga; ++code) {
      const FileFormatEntry* f = FindFileFormat(code);
      if (!f || !f->writer || code == FormatOs2Bmp) continue;
      // Indexed by the format code, so it needs an entry for every code up to FormatTarga; a new
      // code in that range must be added here too.
      static const char* const extensions[] = {"", "jpg", "bmp", "bmp", "gif", "tga"};
      out.push_back({code, extensions[code]});
    }
    return out;
  }

  // Saves with the format's writer in a bounded child: it must fail with one error
  // naming the target and the reason.
  std::string SaveRefused(int code, const std::string& path, const std::string& reason) {
    return hostile::InChild([&]() -> std::string {
      // Empties the message log so that the count below covers this save alone.
      Headless().ClearLogs();
      const FileFormatEntry* f = FindFileFormat(code);
      Window().SetOperation(f->writeOperation);
      const int saved = RunWriter(Window(), f->code, path);
      Window().SetOperation(0);
      if (saved) return "the save succeeded";
      const auto& boxes = Headless().MessageBoxes();
      // A silent refusal (0 boxes) fails as much as a refusal reported twice.
      if (boxes.size() != 1) return "messages: " + std::to_string(boxes.size());
      if (boxes[0].text.find(path) == std::string::npos || boxes[0].text.find(reason) == std::string::npos)
        return "message: " + boxes[0].text;
      return {};
    });
  }
};

TEST_F(SaveTargetTest, TargetsThatAreNotRegularFilesAreRefusedAndLeftAsTheyAre) {
  const std::string fifo = TempPath("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string socketPath = TempPath("socket");
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, because one byte of sun_path must remain for the terminating zero. copy()
  // writes none; it comes from the zero-initialized address.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  // Binding creates the socket's file. Closing the descriptor later does not remove it, so its
  // type can still be checked at the end.
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string toNull = TempPath("null-link");
  ASSERT_EQ(::symlink("/dev/null", toNull.c_str()), 0);
  const std::string toFifo = TempPath("fifo-link");
  ASSERT_EQ(::symlink(fifo.c_str(), toFifo.c_str()), 0);
  const std::string toDir = TempPath("dir-link");
  ASSERT_EQ(::symlink(TempDir().c_str(), toDir.c_str()), 0);
  const struct stat null = Lstat("/dev/null");

  struct Case {
    const char* name;
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {"a link to /dev/null", toNull, "Not a regular file."}, {"a FIFO", fifo, "Not a regular file."},
      {"a link to a FIFO", toFifo, "Not a regular file."},    {"a socket", socketPath, "Not a regular file."},
      {"a link to a folder", toDir, "Is a directory."},
  };
  // Each writer meets each of the five targets; the trace names the pair, for example "gif: a
  // FIFO".
  for (const Writer& w : Writers()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(w.extension) + ": " + c.name);
      EXPECT_EQ(SaveRefused(w.code, c.path, c.reason), "");
    }
  }
  ::close(s);
  const struct stat after = Lstat("/dev/null");
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  EXPECT_EQ(after.st_ino, null.st_ino);
  EXPECT_TRUE(S_ISFIFO(Lstat(fifo).st_mode));
  EXPECT_TRUE(S_ISSOCK(Lstat(socketPath).st_mode));
  for (const std::string& link : {toNull, toFifo, toDir}) EXPECT_TRUE(S_ISLNK(Lstat(link).st_mode)) << link;
}

TEST_F(SaveTargetTest, ADanglingLinkGetsItsFileAndStaysALink) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.extension);
    const std::string named = TempPath(std::string("named.") + w.extension);
    const std::string link = TempPath(std::string("link.") + w.extension);
    ::unlink(named.c_str());
    ::unlink(link.c_str());
    ASSERT_EQ(::symlink(named.c_str(), link.c_str()), 0);
    // Runs in the test process itself, not in a child; 1 is the writer's success result.
    ASSERT_EQ(RunWriter(Window(), w.code, link), 1);
    EXPECT_TRUE(S_ISLNK(Lstat(link).st_mode));
    EXPECT_TRUE(S_ISREG(Lstat(named).st_mode));
  }
}

TEST_F(SaveTargetTest, TheReplacedFileKeepsItsOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a privileged process may give a file away";
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.extension);
    const std::string path = TempPath(std::string("owned.") + w.extension);
    // These 7 bytes are the mark for the size check below: a result longer than 7 shows that the
    // image replaced them.
    WriteText(path, "earlier");
    // The test runs as user 0 here, so a new file without its ownership restored would show 0
    // instead of 65534.
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    ASSERT_EQ(RunWriter(Window(), w.code, path), 1);
    const struct stat st = Lstat(path);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    // The mask drops the file type bits, leaving the permissions with the setuid, setgid and
    // sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_GT(st.st_size, 7);
  }
}

TEST(SafeSaveRules, AWholeFileSaveRefusesWhatIsNotARegularFileAndSaysWhy) {
  // A writable array, because mkdtemp replaces the X characters in place.
  char pattern[] = "/tmp/paxim-safesave-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  std::string reason;
  EXPECT_FALSE(SaveWholeFile(dir, "x", &reason));
  EXPECT_EQ(reason, "Is a directory");
  EXPECT_FALSE(SaveWholeFile(dir + "/missing/file", "x", &reason));
  EXPECT_EQ(reason, "No such file or directory");
  const std::string loop = dir + "/loop";
  // The link names itself, so resolving it can't end.
  ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
  EXPECT_FALSE(SaveWholeFile(loop, "x", &reason));
  EXPECT_EQ(reason, "Too many levels of symbolic links");
  const std::string relative = dir + "/relative";
  // A relative target counts from the folder of the link, not from the working directory, so the
  // file must appear as target.txt inside dir.
  ASSERT_EQ(::symlink("target.txt", relative.c_str()), 0);
  EXPECT_TRUE(SaveWholeFile(relative, "hello", &reason));
  EXPECT_EQ(ReadFileBytes(dir + "/target.txt").size(), 5u);
  ::unlink(relative.c_str());
  ::unlink(loop.c_str());
  ::unlink((dir + "/target.txt").c_str());
  ::rmdir(dir.c_str());
}

}  // namespace
