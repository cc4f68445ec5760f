// File Delete through the desktop's trash: the file and its .trashinfo in the home
// trash, a numbered name for a second file of the name, the percent-encoded path,
// restoring by moving the file back; a filesystem's own trash forms; the question
// where there is no trash; Delete Permanently.
#include "app/trash.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "app/commands.h"
#include "support/fixture.h"

namespace {

class TrashTest : public ProgramTest {
 protected:
  void BeforeStart() override {
    DataHome = TempPath("data");
    ::setenv("XDG_DATA_HOME", DataHome.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("XDG_DATA_HOME");
    ProgramTest::TearDown();
  }
  // A file the window shows as its document (File Delete acts on it).
  std::string ShowFile(const std::string& name, const std::vector<BYTE>& bytes) {
    const std::string path = TempPath(name);
    WriteFileBytes(path, bytes);
    PlaceImage(2, 2, 24, std::vector<BYTE>(12, 7));
    Window().File.Path = Window().File.LastPath = path;
    Window().File.Title = name;
    return path;
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const headless::MessageBoxCall& b : Headless().MessageBoxes()) texts.push_back(b.text);
    return texts;
  }
  std::string DataHome;
};

TEST(TrashNames, NumberedNamesKeepTheExtensionAndPathsArePercentEncoded) {
  EXPECT_EQ(NumberedTrashName("photo.jpg", 1), "photo.jpg");
  EXPECT_EQ(NumberedTrashName("photo.jpg", 2), "photo.2.jpg");
  EXPECT_EQ(NumberedTrashName("README", 3), "README.3");
  EXPECT_EQ(NumberedTrashName(".hidden", 2), ".hidden.2");
  EXPECT_EQ(TrashInfoPathText("/home/a b/100%.jpg"), "/home/a%20b/100%25.jpg");
  EXPECT_EQ(TrashInfoPathText("/x/\xC3\xA9t\xC3\xA9.png"), "/x/%C3%A9t%C3%A9.png");
  EXPECT_EQ(TrashInfoPathText("/a-b_c.d~e/#?&"), "/a-b_c.d~e/%23%3F%26");
}

TEST_F(TrashTest, FileDeleteMovesTheFileToTheHomeTrashFromWhichItComesBackWhole) {
  const std::vector<BYTE> bytes = {'B', 'M', 1, 2, 3, 0, 255};
  const std::string path = ShowFile("my picture.bmp", bytes);
  Headless().QueueMessageBoxAnswer(IDYES);
  Command(CM_FILEDELETE);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Are you sure you want to delete file:\n" + path + " ?"});
  EXPECT_FALSE(FileExists(path));
  const std::string trashed = DataHome + "/Trash/files/my picture.bmp";
  ASSERT_TRUE(FileExists(trashed));
  const std::string info = ReadFileText(DataHome + "/Trash/info/my picture.bmp.trashinfo");
  EXPECT_EQ(info.find("[Trash Info]\nPath=" + TrashInfoPathText(path) + "\nDeletionDate="), 0u) << info;
  EXPECT_NE(info.find("%20picture.bmp"), std::string::npos);
  // The date as the trash has it: YYYY-MM-DDThh:mm:ss.
  const std::size_t date = info.find("DeletionDate=") + 13;
  ASSERT_GE(info.size(), date + 19);
  EXPECT_EQ(info[date + 4], '-');
  EXPECT_EQ(info[date + 10], 'T');
  EXPECT_EQ(info[date + 13], ':');
  // Restored as a file manager does: moved back, byte for byte, its info removed.
  ASSERT_EQ(::rename(trashed.c_str(), path.c_str()), 0);
  ASSERT_EQ(::unlink((DataHome + "/Trash/info/my picture.bmp.trashinfo").c_str()), 0);
  EXPECT_EQ(ReadFileBytes(path), bytes);

  // A second file of the name gets a numbered one.
  Headless().QueueMessageBoxAnswer(IDYES);
  Command(CM_FILEDELETE);
  ASSERT_TRUE(FileExists(trashed));
  WriteFileBytes(path, {9, 9});
  Headless().QueueMessageBoxAnswer(IDYES);
  Command(CM_FILEDELETE);
  EXPECT_FALSE(FileExists(path));
  EXPECT_EQ(ReadFileBytes(DataHome + "/Trash/files/my picture.2.bmp"), (std::vector<BYTE>{9, 9}));
  EXPECT_TRUE(FileExists(DataHome + "/Trash/info/my picture.2.bmp.trashinfo"));
  EXPECT_EQ(ReadFileBytes(trashed), bytes);
}

TEST_F(TrashTest, NoMeansTheFileStays) {
  const std::string path = ShowFile("keep.bmp", {1});
  Headless().QueueMessageBoxAnswer(IDNO);
  Command(CM_FILEDELETE);
  EXPECT_TRUE(FileExists(path));
  EXPECT_FALSE(FileExists(DataHome + "/Trash/files/keep.bmp"));
}

TEST_F(TrashTest, WithoutATrashTheProgramAsksBeforeDeletingForGood) {
  // The home trash cannot be made: its place is a file.
  WriteFileBytes(DataHome, {0});
  for (int answer : {IDNO, IDYES}) {
    const std::string path = ShowFile("no trash.bmp", {1, 2});
    Headless().QueueMessageBoxAnswer(IDYES);
    Headless().QueueMessageBoxAnswer(answer);
    Command(CM_FILEDELETE);
    ASSERT_EQ(Boxes().size(), answer == IDNO ? 2u : 4u);
    EXPECT_EQ(Boxes().back(), "The file cannot be moved to the trash. Delete it for good?");
    EXPECT_EQ(FileExists(path), answer == IDNO);
  }
}

TEST_F(TrashTest, DeletePermanentlyAsksItsOwnQuestionAndDeletes) {
  const std::string path = ShowFile("gone.bmp", {1});
  Headless().QueueMessageBoxAnswer(IDYES);
  Command(CM_FILEDELETEPERMANENTLY);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Are you sure you want to permanently delete file:\n" + path + " ?"});
  EXPECT_FALSE(FileExists(path));
  EXPECT_FALSE(FileExists(DataHome + "/Trash/files/gone.bmp"));
}

TEST_F(TrashTest, AFileAlreadyGoneGivesTheNotFoundMessage) {
  const std::string path = ShowFile("vanished.bmp", {1});
  ::unlink(path.c_str());
  Headless().QueueMessageBoxAnswer(IDYES);
  Command(CM_FILEDELETE);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1], "Path or filename not found when trying to delete file.");
}

// The trash of another filesystem, its top folder stood in for by a folder of the test.
TEST_F(TrashTest, AFilesystemsTrashIsItsStickyTrashFolderOrItsOwnTrashFolder) {
  const uid_t uid = ::geteuid();
  const std::string top = TempPath("top");
  ASSERT_EQ(::mkdir(top.c_str(), 0755), 0);
  // No .Trash: $topdir/.Trash-$uid.
  EXPECT_EQ(TopdirTrashDir(top, uid), top + "/.Trash-" + std::to_string(uid));
  // A .Trash without the sticky bit is not used.
  ASSERT_EQ(::mkdir((top + "/.Trash").c_str(), 0777), 0);
  EXPECT_EQ(TopdirTrashDir(top, uid), top + "/.Trash-" + std::to_string(uid));
  // A sticky one is: $topdir/.Trash/$uid.
  ASSERT_EQ(::chmod((top + "/.Trash").c_str(), 01777), 0);
  EXPECT_EQ(TopdirTrashDir(top, uid), top + "/.Trash/" + std::to_string(uid));
  EXPECT_TRUE(FileExists(top + "/.Trash/" + std::to_string(uid) + "/files"));
  // A link named .Trash is never followed.
  const std::string top2 = TempPath("top2");
  ASSERT_EQ(::mkdir(top2.c_str(), 0755), 0);
  ASSERT_EQ(::symlink((top + "/.Trash").c_str(), (top2 + "/.Trash").c_str()), 0);
  EXPECT_EQ(TopdirTrashDir(top2, uid), top2 + "/.Trash-" + std::to_string(uid));

  // A file moved there is named from the top folder in its .trashinfo.
  const std::string file = top + "/sub dir/a.png";
  ASSERT_EQ(::mkdir((top + "/sub dir").c_str(), 0755), 0);
  WriteFileBytes(file, {5});
  const TrashOutcome moved = MoveToTrashDir(file, TopdirTrashDir(top, uid), "sub dir/a.png");
  ASSERT_EQ(moved.result, TrashOutcome::Trashed);
  EXPECT_EQ(ReadFileBytes(moved.trashedAs), std::vector<BYTE>{5});
  EXPECT_NE(ReadFileText(moved.infoPath).find("\nPath=sub%20dir/a.png\n"), std::string::npos);
}

// On a filesystem of its own (a tmpfs at /dev/shm, where there is one), a file goes
// to that filesystem's trash.
TEST_F(TrashTest, AFileOnAnotherFilesystemGoesToThatFilesystemsTrash) {
  struct stat shm, home;
  if (::stat("/dev/shm", &shm) != 0 || ::stat(TempDir().c_str(), &home) != 0 || shm.st_dev == home.st_dev ||
      ::access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no other writable filesystem at /dev/shm";
  const std::string top = TopdirOf("/dev/shm/x");
  ASSERT_FALSE(top.empty());
  const std::string file = "/dev/shm/paxim-trash-test-" + std::to_string(::getpid()) + ".bmp";
  WriteFileBytes(file, {3, 4});
  const TrashOutcome moved = MoveToTrash(file);
  ASSERT_EQ(moved.result, TrashOutcome::Trashed);
  EXPECT_FALSE(FileExists(file));
  EXPECT_EQ(moved.trashedAs.rfind(top + "/.Trash", 0), 0u) << moved.trashedAs;
  EXPECT_EQ(ReadFileBytes(moved.trashedAs), (std::vector<BYTE>{3, 4}));
  ::unlink(moved.trashedAs.c_str());
  ::unlink(moved.infoPath.c_str());
}

}  // namespace
