// Each format to each format: the converter's file must be the very file the program
// writes when it opens the input and saves it in the other format. The formats come
// from the format table, so a codec that lands there is covered without edits.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "cli_support.h"
#include "formats/formattable.h"

namespace clitest {
namespace {

class FormatPairTest : public ConvertTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(FormatPairTest, WritesWhatTheProgramWrites) {
  const auto [from, to] = GetParam();
  const std::string input = TempPath("picture." + ExtensionOfFormat(from));
  ASSERT_TRUE(MakePicture(input, from, 41, 24));
  const std::string output = TempPath("result." + ExtensionOfFormat(to));

  std::vector<std::string> args = OptionsForFormat(to);
  args.push_back(input);
  args.push_back(output);
  const RunResult r = RunConvert(args);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");

  const std::string reference = TempPath("reference." + ExtensionOfFormat(to));
  ASSERT_TRUE(Reference(input, reference, to));
  const std::vector<BYTE> written = ReadFileBytes(output);
  const std::vector<BYTE> expected = ReadFileBytes(reference);
  ASSERT_FALSE(written.empty());
  std::size_t first = 0;
  while (first < written.size() && first < expected.size() && written[first] == expected[first]) ++first;
  EXPECT_TRUE(written == expected) << "the converter's file differs from the program's at byte " << first << " of "
                                   << written.size() << " (the program's has " << expected.size() << ")";
  ASSERT_TRUE(Load(output));
  EXPECT_EQ(Window().Width, 41);
  EXPECT_EQ(Window().Height, 24);
}

std::string PairName(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
  static const char* names[] = {"", "Jpeg", "WindowsBmp", "Os2Bmp", "Gif", "Targa", "Png"};
  return std::string(names[std::get<0>(info.param)]) + "To" + names[std::get<1>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(FormatTable, FormatPairTest,
                         ::testing::Combine(::testing::Range(int{FormatJpeg}, int{FormatPng} + 1),
                                            ::testing::Range(int{FormatJpeg}, int{FormatPng} + 1)),
                         PairName);

class InfoTest : public ConvertTest {};

// One line per file on standard output, as the file loads with the options in force;
// a file that fails gets its line on standard error and the others go on.
TEST_F(InfoTest, DescribesEachFileAsItLoads) {
  ASSERT_TRUE(MakePicture(TempPath("true.bmp"), FormatWindowsBmp, 33, 17));
  PlacePalettePicture(20, 10, 16);
  ASSERT_TRUE(SaveAs(TempPath("few.gif"), FormatGif));
  WriteFileBytes(TempPath("broken.bmp"), {'B', 'M', 1, 2, 3});
  ASSERT_TRUE(Load(TempPath("few.gif")));
  const DWORD gifColors = Window().NumColors;

  RunOptions here;
  here.workingDir = TempDir();
  const RunResult r = RunConvert({"--info", "true.bmp", "broken.bmp", "few.gif"}, here);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Lines(r.out),
            (std::vector<std::string>{"true.bmp 33x17 24 0", "few.gif 20x10 8 " + std::to_string(gifColors)}));
  const std::vector<std::string> errors = Lines(r.err);
  ASSERT_EQ(errors.size(), 1u) << r.err;
  EXPECT_EQ(errors[0].rfind("paxim-convert: broken.bmp: ", 0), 0u) << errors[0];
}

// The loading options apply: with --8bit the true-color file loads as 8 bits, with
// the colors the program's reduction gives it.
TEST_F(InfoTest, LoadingOptionsChangeWhatLoads) {
  const std::string file = TempPath("photo.jpg");
  ASSERT_TRUE(MakePicture(file, FormatJpeg, 64, 48));
  Window().Read8Bit = 1;
  Window().NColorsQuant = 32;
  ASSERT_TRUE(Load(file));
  ASSERT_TRUE(Window().Is8Bit);
  const std::string expected = file + " 64x48 8 " + std::to_string(Window().NumColors);

  const RunResult r = RunConvert({"--info", "--8bit", "--colors", "32", file});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), std::vector<std::string>{expected});
  const RunResult plain = RunConvert({"--info", file});
  EXPECT_EQ(Lines(plain.out), std::vector<std::string>{file + " 64x48 24 0"});
}

}  // namespace
}  // namespace clitest

namespace {

using clitest::ConvertTest;

class ByContentTest : public ConvertTest {};

// The converter reads files by what they are, as the window does: a PNG named .jpg
// or without an extension converts, a file of no format is not recognized, and a
// FIFO is still read (by its name, as its bytes cannot be looked at twice).
TEST_F(ByContentTest, FilesAreReadByTheirBytesAndAFifoStillReads) {
  ASSERT_TRUE(MakePicture(TempPath("png-named.jpg"), FormatPng, 33, 17));
  ASSERT_TRUE(MakePicture(TempPath("noextension"), FormatPng, 21, 9));
  WriteFileBytes(TempPath("notes.bmp"), {'h', 'e', 'l', 'l', 'o'});
  clitest::RunOptions here;
  here.workingDir = TempDir();
  const clitest::RunResult r = clitest::RunConvert({"--info", "png-named.jpg", "noextension", "notes.bmp"}, here);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(clitest::Lines(r.out), (std::vector<std::string>{"png-named.jpg 33x17 24 0", "noextension 21x9 24 0"}));
  EXPECT_EQ(clitest::Lines(r.err), std::vector<std::string>{"paxim-convert: notes.bmp: File type not recognized"});

  const std::vector<BYTE> bytes = ReadFileBytes(TempPath("noextension"));
  const std::string fifo = TempPath("piped.png");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
  });
  const clitest::RunResult piped = clitest::RunConvert({"--info", fifo});
  writer.join();
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(clitest::Lines(piped.out), std::vector<std::string>{fifo + " 21x9 24 0"});
}

}  // namespace
