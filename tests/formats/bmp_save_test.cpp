// Saving never destroys data: a bitmap is written beside its target and put in
// place only when complete, so a full disk, a refused target or a failure leaves an
// earlier file byte for byte, and no temporary file stays behind.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "app/longops.h"
#include "formats/bmp/bmp.h"
#include "formats/safesave.h"
#include "platform/win/filehandles.h"
#include "tests/formats/bmp_testfiles.h"
#include "tests/support/fixture.h"

using namespace bmptest;

namespace {

// Runs the bitmap writer and the SafeSave class against a real directory and checks the return
// value, the last message box, the bytes at the target and the names left in the directory. SetUp
// makes Dir_ afresh for each test, and PutEarlierFile fills both the target and Earlier_, so it
// must run before a comparison with Earlier_ means anything. Cases that need a lowered limit or
// other user rights run in a child process, which reports the step that failed through a number, 0
// meaning that all its checks held.
class BmpSaveTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    Dir_ = TempPath("pictures");
    ASSERT_EQ(::mkdir(Dir_.c_str(), 0777), 0);
  }
  std::string Target() const { return Dir_ + "/photo.bmp"; }
  void PlaceBigImage() { PlaceImage(100, 100, 24, std::vector<BYTE>(30000, 0x42)); }
  void PutEarlierFile() {
    Earlier_.clear();
    // Multiplying by 7 and keeping the low byte runs through all 256 byte values before repeating.
    // At 3000 bytes the file also differs in length from the 30054 bytes a successful save writes.
    for (int i = 0; i < 3000; ++i) Earlier_.push_back(static_cast<BYTE>(i * 7));
    WriteFileBytes(Target(), Earlier_);
  }
  std::vector<std::string> DirectoryNames() const {
    std::vector<std::string> out;
    // A directory that can't be opened gives an empty list, the same result as an empty directory.
    if (DIR* d = opendir(Dir_.c_str())) {
      while (dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
      closedir(d);
    }
    // readdir promises no order, so the names are sorted before tests compare them with a fixed
    // list.
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string LastText() {
    return Headless().MessageBoxes().empty() ? std::string() : Headless().MessageBoxes().back().text;
  }
  static mode_t ModeOf(const std::string& path) {
    struct stat st {};
    // The mask drops the file type bits and keeps the permissions. A failed stat gives 0, which
    // matches none of the expected modes.
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
  }

  std::string Dir_;
  std::vector<BYTE> Earlier_;
};

TEST_F(BmpSaveTest, AFullDiskReportsTheWriteErrorAndKeepsTheEarlierFile) {
  PutEarlierFile();
  PlaceBigImage();
  // The file-size limit stands in for a full disk: writes past 4 KB fail.
  const int result = InChildWithFileSizeLimit(4096, [&] {
    // The complete file would be 54 + 30000 bytes, far over the 4096 limit, so the write fails
    // part way through.
    if (RunWriter(Window(), FormatWindowsBmp, Target()) != 0) return 11;
    if (LastText() != "Write error on: '" + Target() + "'.\nFile too large.") return 12;
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadFileBytes(Target()), Earlier_);
  EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"photo.bmp"});
}

TEST_F(BmpSaveTest, ASuccessfulSaveReplacesTheFileAndKeepsItsMode) {
  PutEarlierFile();
  // Under the common umask 022 a new file would get 0644, so 0640 survives only if the save
  // carries the old mode over.
  ASSERT_EQ(::chmod(Target().c_str(), 0640), 0);
  PlaceBigImage();
  ASSERT_EQ(RunWriter(Window(), FormatWindowsBmp, Target()), 1);
  EXPECT_EQ(ReadFileBytes(Target()).size(), 54u + 30000u);
  EXPECT_EQ(ModeOf(Target()), 0640u);
  EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"photo.bmp"});
}

TEST_F(BmpSaveTest, ANewFileTakesTheUsualModeForTheUmask) {
  // 0666 with the bits of 027 taken away is 0640. The umask belongs to the whole process, so the
  // result is kept and asserted only after the old value is back; a failing ASSERT would otherwise
  // leave the test with 027 in force.
  const mode_t old = ::umask(027);
  PlaceBigImage();
  const int result = RunWriter(Window(), FormatOs2Bmp, Target());
  ::umask(old);
  ASSERT_EQ(result, 1);
  EXPECT_EQ(ModeOf(Target()), 0640u);
}

TEST_F(BmpSaveTest, MissingDirectoriesAndDirectoryTargetsAreRefused) {
  PlaceBigImage();
  EXPECT_EQ(RunWriter(Window(), FormatWindowsBmp, TempPath("missing/new.bmp")), 0);
  EXPECT_EQ(LastText(), "Can't create: '" + TempPath("missing/new.bmp") + "'.\nNo such file or directory.");
  EXPECT_EQ(RunWriter(Window(), FormatWindowsBmp, Dir_), 0);
  EXPECT_EQ(LastText(), "Can't create: '" + Dir_ + "'.\nIs a directory.");
  EXPECT_TRUE(DirectoryNames().empty());
}

TEST_F(BmpSaveTest, ReadOnlyFilesAndDirectoriesAreRefusedUntouched) {
  PlaceBigImage();
  PutEarlierFile();
  ASSERT_EQ(::chmod(Target().c_str(), 0444), 0);
  const std::string locked = TempPath("locked");
  ASSERT_EQ(::mkdir(locked.c_str(), 0555), 0);
  // Permissions do not bind root: the checks then run as an ordinary user.
  ASSERT_EQ(::chmod(TempDir().c_str(), 0777), 0);
  // mkdir's mode is cut by the umask, so full rights are set here. With the directory writable, a
  // rename over the target would be allowed, and only the file's own 0444 can cause the refusal.
  ASSERT_EQ(::chmod(Dir_.c_str(), 0777), 0);
  // Message boxes recorded after the fork exist only in the child's memory, so their text is
  // checked there and only the exit code comes back.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group must change first, because a process that has given up root may no longer call
    // setgid.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    if (RunWriter(Window(), FormatWindowsBmp, Target()) != 0) _exit(11);
    if (LastText() != "Can't create: '" + Target() + "'.\nPermission denied.") _exit(12);
    if (RunWriter(Window(), FormatWindowsBmp, (locked + "/new.bmp")) != 0) _exit(13);
    if (LastText() != "Can't create: '" + locked + "/new.bmp'.\nPermission denied.") _exit(14);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit code, so this must hold before WEXITSTATUS is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFileBytes(Target()), Earlier_);
  EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"photo.bmp"});
}

TEST_F(BmpSaveTest, ASymbolicLinkStaysALinkToTheSavedFile) {
  PutEarlierFile();
  const std::string link = TempPath("link.bmp");
  ASSERT_EQ(::symlink(Target().c_str(), link.c_str()), 0);
  PlaceBigImage();
  ASSERT_EQ(RunWriter(Window(), FormatWindowsBmp, link), 1);
  struct stat st {};
  // lstat looks at the link itself. Renaming a new file onto the link's path would have left a
  // regular file here.
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFileBytes(Target()).size(), 54u + 30000u);
  EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"photo.bmp"});
}

TEST_F(BmpSaveTest, AnUncommittedSaveRemovesItsTemporaryFile) {
  PutEarlierFile();
  {
    SafeSave save(Target());
    const HFILE file = save.Create();
    ASSERT_GE(file, 0);
    // rfind with position 0 can match only at the start, so this tests a prefix: the temporary
    // file lies in the target's own directory under a dotted name.
    EXPECT_EQ(save.TempPath().rfind(Dir_ + "/.photo.bmp.", 0), 0u) << save.TempPath();
    EXPECT_EQ(_lwrite(file, "abc", 3), 3u);
    EXPECT_EQ(_lclose(file), 0);
    // The target and the temporary file; the second goes when save leaves scope without a Commit.
    EXPECT_EQ(DirectoryNames().size(), 2u);
  }
  EXPECT_EQ(ReadFileBytes(Target()), Earlier_);
  EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"photo.bmp"});
  {
    SafeSave save(Target());
    std::FILE* stream = save.CreateStream();
    ASSERT_NE(stream, nullptr);
    std::fputs("new", stream);
    // Closing flushes the buffered text, so it must come before Commit puts the file in place.
    ASSERT_EQ(std::fclose(stream), 0);
    ASSERT_TRUE(save.Commit());
  }
  EXPECT_EQ(ReadFileBytes(Target()), (std::vector<BYTE>{'n', 'e', 'w'}));
  EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"photo.bmp"});
}

}  // namespace
