// Batches: every file to the same name with the new extension, beside it or in a
// directory; a failing file is reported and the others go on; any number of files at
// a time gives the same files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli_support.h"
#include "formats/formattable.h"

namespace clitest {
namespace {

namespace fs = std::filesystem;

class BatchTest : public ConvertTest {
 protected:
  // The files of a directory with their contents, by name.
  std::map<std::string, std::vector<BYTE>> Contents(const std::string& dir) {
    std::map<std::string, std::vector<BYTE>> files;
    for (const auto& e : fs::directory_iterator(dir)) files[e.path().filename()] = ReadFileBytes(e.path());
    return files;
  }

  // Pictures of every readable format, of different sizes, in the directory "in";
  // their names as the converter is given them (relative to the test's directory).
  std::vector<std::string> MakeInputs(int perFormat) {
    fs::create_directory(TempPath("in"));
    std::vector<std::string> names;
    for (int code = FormatJpeg; code <= FormatTarga; ++code) {
      if (code == FormatOs2Bmp) continue;
      for (int i = 0; i < perFormat; ++i) {
        const std::string name =
            "in/p" + std::to_string(code) + "_" + std::to_string(i) + "." + ExtensionOfFormat(code);
        if (!MakePicture(TempPath(name), code, 30 + 7 * i, 20 + 5 * code)) ADD_FAILURE() << name;
        names.push_back(name);
      }
    }
    return names;
  }
};

TEST_F(BatchTest, FailingFilesAreReportedAndTheOthersGoOn) {
  std::vector<std::string> inputs = MakeInputs(1);
  WriteFileBytes(TempPath("in/broken.bmp"), {'B', 'M', 0, 0, 0, 0});
  WriteFileBytes(TempPath("in/notes.txt"), {'h', 'i'});
  std::vector<std::string> args = {"--to", "bmp", "-o", "out", "in/broken.bmp"};
  args.insert(args.end(), inputs.begin(), inputs.end());
  args.push_back("in/notes.txt");
  args.push_back("in/missing.gif");

  const RunResult r = Run(args);
  EXPECT_EQ(r.status, 1);
  std::vector<std::string> errors = Lines(r.err);
  std::sort(errors.begin(), errors.end());
  ASSERT_EQ(errors.size(), 3u) << r.err;
  EXPECT_EQ(errors[0].rfind("paxim-convert: in/broken.bmp: ", 0), 0u) << errors[0];
  EXPECT_EQ(errors[1].rfind("paxim-convert: in/missing.gif: ", 0), 0u) << errors[1];
  EXPECT_EQ(errors[2], "paxim-convert: in/notes.txt: File type not recognized");

  // Every good file converted, as the program converts it.
  std::map<std::string, std::vector<BYTE>> written = Contents(TempPath("out"));
  EXPECT_EQ(written.size(), inputs.size());
  for (const std::string& name : inputs) {
    const std::string base = fs::path(name).stem().string() + ".bmp";
    ASSERT_TRUE(Reference(TempPath(name), TempPath("ref.bmp"), FormatWindowsBmp)) << name;
    EXPECT_EQ(written[base], ReadFileBytes(TempPath("ref.bmp"))) << name;
  }
}

TEST_F(BatchTest, ParallelGivesTheSameFilesAsOneAtATime) {
  std::vector<std::string> inputs = MakeInputs(3);
  ASSERT_GE(inputs.size(), 6u);
  for (const char* to : {"jpg", "gif"}) {
    std::vector<std::string> one = {"--to", to, "-j", "1", "-o", std::string("one-") + to};
    std::vector<std::string> many = {"--to", to, "-j", "4", "-o", std::string("many-") + to};
    std::vector<std::string> cores = {"--to", to, "-o", std::string("cores-") + to};
    for (auto* args : {&one, &many, &cores}) args->insert(args->end(), inputs.begin(), inputs.end());
    for (auto* args : {&one, &many, &cores}) {
      const RunResult r = Run(*args);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, "");
    }
    const auto serial = Contents(TempPath(std::string("one-") + to));
    EXPECT_EQ(serial.size(), inputs.size());
    EXPECT_TRUE(serial == Contents(TempPath(std::string("many-") + to))) << to;
    EXPECT_TRUE(serial == Contents(TempPath(std::string("cores-") + to))) << to;
  }
}

// Without -o the file goes beside its input, with the extension as given; an input
// already in the target format is converted in place.
TEST_F(BatchTest, WritesBesideTheInputWithoutADirectory) {
  fs::create_directories(TempPath("a/b"));
  ASSERT_TRUE(MakePicture(TempPath("a/b/deep.photo.jpg"), FormatJpeg));
  ASSERT_TRUE(MakePicture(TempPath("a/top.bmp"), FormatWindowsBmp));
  ASSERT_TRUE(Reference(TempPath("a/top.bmp"), TempPath("top.ref.bmp"), FormatWindowsBmp));
  const RunResult r = Run({"--to", ".BMP", "a/b/deep.photo.jpg"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(FileExists(TempPath("a/b/deep.photo.BMP")));
  const RunResult same = Run({"--to", "bmp", "a/top.bmp"});
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(ReadFileBytes(TempPath("a/top.bmp")), ReadFileBytes(TempPath("top.ref.bmp")));
  EXPECT_EQ(std::distance(fs::directory_iterator(TempPath("a")), fs::directory_iterator()), 2);
}

// Two inputs of the same base name would write the same file: the later one is
// refused and the earlier one's result is kept.
TEST_F(BatchTest, TwoInputsForOneOutputKeepTheFirst) {
  ASSERT_TRUE(MakePicture(TempPath("same.bmp"), FormatWindowsBmp, 40, 24));
  ASSERT_TRUE(MakePicture(TempPath("same.jpg"), FormatJpeg, 50, 30));
  ASSERT_TRUE(Reference(TempPath("same.bmp"), TempPath("ref.gif"), FormatGif));
  const RunResult r = Run({"--to", "gif", "-o", "out", "same.bmp", "same.jpg"});
  EXPECT_EQ(r.status, 1);
  const std::vector<std::string> errors = Lines(r.err);
  ASSERT_EQ(errors.size(), 1u) << r.err;
  EXPECT_EQ(errors[0].rfind("paxim-convert: same.jpg: ", 0), 0u) << errors[0];
  EXPECT_EQ(ReadFileBytes(TempPath("out/same.gif")), ReadFileBytes(TempPath("ref.gif")));
}

// An output that is another input of the batch, under whatever spelling of its path
// (a hard link or a symbolic link compared by device and inode): neither that input
// nor the file that would replace it is touched, both are reported, and the other
// files are converted.
TEST_F(BatchTest, OutputsThatAreInputsAreFoundBeforeAnythingIsWritten) {
  struct Case {
    std::string name;
    std::string protectedInput;      // how the batch names the picture that must survive
    std::vector<std::string> extra;  // more arguments before the inputs
  };
  const Case cases[] = {
      {"plain", "a.png", {}},       {"dot", "./a.png", {}},      {"dotdot", "sub/../a.png", {}},
      {"hardlink", "hard.png", {}}, {"symlink", "soft.png", {}}, {"firstgiven", "a.png", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = TempPath(c.name);
    fs::create_directories(dir + "/sub");
    ASSERT_TRUE(MakePicture(dir + "/a.bmp", FormatWindowsBmp, 50, 40));
    ASSERT_TRUE(MakePicture(dir + "/a.png", FormatPng, 300, 200));
    ASSERT_TRUE(MakePicture(dir + "/other.gif", FormatGif, 20, 10));
    if (c.name == "hardlink") fs::create_hard_link(dir + "/a.png", dir + "/hard.png");
    if (c.name == "symlink") fs::create_symlink("a.png", dir + "/soft.png");
    const std::vector<BYTE> original = ReadFileBytes(dir + "/a.png");

    std::vector<std::string> args = {"--to", "png"};
    if (c.name == "firstgiven")
      args.insert(args.end(), {c.protectedInput, "a.bmp", "other.gif"});
    else
      args.insert(args.end(), {"a.bmp", c.protectedInput, "other.gif"});
    RunOptions here;
    here.workingDir = dir;
    const RunResult r = RunConvert(args, here);
    EXPECT_EQ(r.status, 1) << r.err;
    const std::vector<std::string> errors = Lines(r.err);
    EXPECT_EQ(errors.size(), 2u) << r.err;
    for (const std::string& file : {c.protectedInput, std::string("a.bmp")}) {
      const std::string start = "paxim-convert: " + file + ": not converted: ";
      EXPECT_EQ(
          std::count_if(errors.begin(), errors.end(), [&](const std::string& e) { return e.rfind(start, 0) == 0; }), 1)
          << file << "\n"
          << r.err;
    }
    EXPECT_EQ(ReadFileBytes(dir + "/a.png"), original);
    EXPECT_TRUE(FileExists(dir + "/other.png"));
  }
}

// A file named twice (under two spellings) is converted once.
TEST_F(BatchTest, AFileNamedTwiceIsConvertedOnce) {
  ASSERT_TRUE(MakePicture(TempPath("twice.bmp"), FormatWindowsBmp, 30, 20));
  const RunResult r = Run({"--to", "png", "twice.bmp", "./twice.bmp"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "paxim-convert: ./twice.bmp: not converted: it is also given as twice.bmp\n");
  EXPECT_TRUE(FileExists(TempPath("twice.png")));
}

// With -o: an output in the folder that is an input there is left alone as well.
TEST_F(BatchTest, AnOutputFolderInputIsNotReplaced) {
  fs::create_directories(TempPath("out"));
  ASSERT_TRUE(MakePicture(TempPath("b.bmp"), FormatWindowsBmp, 50, 40));
  ASSERT_TRUE(MakePicture(TempPath("out/b.png"), FormatPng, 30, 20));
  const std::vector<BYTE> original = ReadFileBytes(TempPath("out/b.png"));
  const RunResult r = Run({"--to", "png", "-o", "out", "b.bmp", "out/b.png"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("paxim-convert: b.bmp: not converted: out/b.png would replace out/b.png"), std::string::npos)
      << r.err;
  EXPECT_EQ(ReadFileBytes(TempPath("out/b.png")), original);
}

// A relative name works when the working folder's path is longer than a path may be.
TEST_F(BatchTest, RelativeNamesUnderAVeryLongWorkingFolder) {
  std::string relative;
  for (int i = 0; i < 20; ++i) {
    const std::string segment(250, static_cast<char>('a' + i));
    relative += (relative.empty() ? "" : "/") + segment;
  }
  // Made one level at a time from the test's folder: the whole path is too long to name.
  {
    const int home = ::open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(home, 0);
    ASSERT_EQ(::chdir(TempDir().c_str()), 0);
    for (int i = 0; i < 20; ++i) {
      const std::string segment(250, static_cast<char>('a' + i));
      ASSERT_EQ(::mkdir(segment.c_str(), 0755), 0);
      ASSERT_EQ(::chdir(segment.c_str()), 0);
    }
    ASSERT_EQ(::mkdir("sub", 0755), 0);
    ASSERT_TRUE(MakePicture("sub/pic.bmp", FormatWindowsBmp, 30, 20));
    ASSERT_EQ(::fchdir(home), 0);
    ::close(home);
  }
  RunOptions there;
  there.workingDir = TempDir() + "/" + relative;
  ASSERT_GT(there.workingDir.size(), 4096u);
  const RunResult one = RunConvert({"sub/pic.bmp", "sub/one.png"}, there);
  EXPECT_EQ(one.status, 0) << one.err;
  const RunResult batch = RunConvert({"--to", "gif", "sub/pic.bmp"}, there);
  EXPECT_EQ(batch.status, 0) << batch.err;
  const RunResult info = RunConvert({"--info", "sub/one.png", "sub/pic.gif"}, there);
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_EQ(info.out.rfind("sub/one.png 30x20 24 0\nsub/pic.gif 30x20 8 ", 0), 0u) << info.out;
  // rm removes a tree of any depth; the fixture's removal names whole paths.
  EXPECT_EQ(std::system(("rm -rf '" + TempDir() + "/" + relative.substr(0, 250) + "'").c_str()), 0);
}

}  // namespace
}  // namespace clitest
