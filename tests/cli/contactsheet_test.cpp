// --contact-sheet: the converter writes the sheet a drop in contact-sheet mode makes.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "batch/contactsheet.h"
#include "cli_support.h"
#include "formats/formattable.h"

namespace clitest {
namespace {

// Checks the converter's contact sheets against sheets built in this process from the same files.
// ReferenceSheet loads each input into Window(), takes its thumbnail, then installs the finished
// sheet in that same window and saves it, so it replaces the image on display. The tests compare
// the two files byte for byte, with and without a filter, and then cover inputs that cannot be
// read, where the good files still make a sheet and a run with none writes nothing.
class ContactSheetTest : public ConvertTest {
 protected:
  // The sheet of those files, made in this process and written as BMP.
  bool ReferenceSheet(const std::vector<std::string>& inputs, int columns, const std::string& output,
                      std::optional<ResampleFilter> filter = std::nullopt) {
    // Set before the first load, so every input is read with the same setting.
    Window().Read8Bit = 0;
    std::vector<Thumbnail> thumbnails;
    for (const std::string& in : inputs) {
      if (!Load(in)) return false;
      // The thumbnail has to be taken now, because the next Load replaces the image. Without a
      // filter the default overload is used, not one of the filters.
      thumbnails.push_back(filter ? MakeThumbnail(Window(), *filter) : MakeThumbnail(Window()));
    }
    return InstallContactSheet(Window(), thumbnails, columns) && SaveAs(output, FormatWindowsBmp);
  }
};

TEST_F(ContactSheetTest, WritesTheSheetTheWindowMakes) {
  const std::string a = TempPath("a.bmp"), b = TempPath("b.gif"), c = TempPath("c.bmp");
  // One wide, one tall and one small picture, so the thumbnails differ in shape.
  ASSERT_TRUE(MakePicture(a, FormatWindowsBmp, 400, 90));
  ASSERT_TRUE(MakePicture(b, FormatGif, 50, 300));
  ASSERT_TRUE(MakePicture(c, FormatWindowsBmp, 33, 21));
  ASSERT_TRUE(ReferenceSheet({a, b, c}, 2, TempPath("ref2.bmp")));
  ASSERT_TRUE(ReferenceSheet({a, b, c}, 4, TempPath("ref4.bmp")));

  RunResult r = RunConvert({"--contact-sheet", TempPath("sheet2.bmp"), "--columns", "2", a, b, c});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadFileBytes(TempPath("sheet2.bmp")), ReadFileBytes(TempPath("ref2.bmp")));
  // Without --columns: the saved option, 4 by default (three files: three columns).
  r = RunConvert({a, b, "--contact-sheet=" + TempPath("sheet4.bmp"), c});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFileBytes(TempPath("sheet4.bmp")), ReadFileBytes(TempPath("ref4.bmp")));
  ASSERT_TRUE(Load(TempPath("sheet4.bmp")));
  // Three files fill only three of the four columns: 3 * 168 + 8 = 512 pixels, where four would
  // give 680.
  EXPECT_EQ(Window().Width, 3 * 168 + 8);
  EXPECT_EQ(Window().Height, 136);
}

// With --filter the thumbnails are resampled by it, 8-bit pictures through their
// colors; the sheet's layout is the same.
TEST_F(ContactSheetTest, FilterResamplesTheThumbnails) {
  const std::string a = TempPath("a.bmp"), b = TempPath("b.gif");
  ASSERT_TRUE(MakePicture(a, FormatWindowsBmp, 400, 90));
  ASSERT_TRUE(MakePicture(b, FormatGif, 50, 300));
  for (const auto& [name, filter] :
       {std::pair{"lanczos", ResampleFilter::Lanczos}, std::pair{"nearest", ResampleFilter::Nearest}}) {
    // Two columns here match the converter's default of four, since two files need no more than
    // two.
    ASSERT_TRUE(ReferenceSheet({a, b}, 2, TempPath("ref.bmp"), filter));
    ASSERT_TRUE(ReferenceSheet({a, b}, 2, TempPath("plain.bmp")));
    const RunResult r = RunConvert({"--contact-sheet", TempPath("sheet.bmp"), "--filter", name, a, b});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFileBytes(TempPath("sheet.bmp")), ReadFileBytes(TempPath("ref.bmp"))) << name;
    // The sheet must also differ from the unfiltered one; otherwise an ignored --filter could go
    // unnoticed.
    EXPECT_NE(ReadFileBytes(TempPath("sheet.bmp")), ReadFileBytes(TempPath("plain.bmp"))) << name;
  }
}

TEST_F(ContactSheetTest, FilesThatFailAreReportedAndTheOthersMakeTheSheet) {
  const std::string a = TempPath("a.bmp");
  ASSERT_TRUE(MakePicture(a, FormatWindowsBmp, 60, 40));
  const std::string broken = TempPath("broken.bmp");
  // Has the first bytes of a BMP and then ends, so it fails on its content, while notes.txt fails
  // on its type.
  WriteFileBytes(broken, {'B', 'M', 0});
  WriteFileBytes(TempPath("notes.txt"), {'h', 'i'});
  ASSERT_TRUE(ReferenceSheet({a}, 4, TempPath("ref.bmp")));
  const RunResult r = RunConvert({"--contact-sheet", TempPath("sheet.bmp"), broken, a, TempPath("notes.txt")});
  // One failed input is enough for status 1, even though the sheet is written.
  EXPECT_EQ(r.status, 1);
  const std::vector<std::string> lines = Lines(r.err);
  // One message per failed file, in the order of the command line; the good file between them adds
  // none.
  ASSERT_EQ(lines.size(), 2u) << r.err;
  EXPECT_EQ(lines[0].rfind("paxim-convert: " + broken + ": ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "paxim-convert: " + TempPath("notes.txt") + ": File type not recognized");
  EXPECT_EQ(ReadFileBytes(TempPath("sheet.bmp")), ReadFileBytes(TempPath("ref.bmp")));
}

TEST_F(ContactSheetTest, NothingIsWrittenWhenNoFileCanBeRead) {
  // The only input does not exist, so there is no thumbnail to put on a sheet.
  const RunResult r = RunConvert({"--contact-sheet", TempPath("sheet.jpg"), TempPath("gone.bmp")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(TempPath("sheet.jpg") + ": not written"), std::string::npos) << r.err;
  EXPECT_FALSE(FileExists(TempPath("sheet.jpg")));
}

}  // namespace
}  // namespace clitest
