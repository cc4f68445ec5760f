// Message boxes, the file-name dialogs, help, and the About box.
#include "app/messages.h"
#include "app/commands.h"
#include "platform/win/input.h"
#include "platform/win/model.h"
#include "resources/aboutids.h"
#include "tests/support/fixture.h"

namespace {

class MessagesTest : public ProgramTest {};

TEST_F(MessagesTest, TitlesAndStylesOfTheThreeBoxes) {
  struct Case {
    int kind;
    const char* title;
    UINT style;
  };
  const Case cases[] = {{0, "Paxim 1.5 Error", MB_OK | MB_ICONEXCLAMATION},
                        {1, "Paxim 1.5 Warning", MB_OK | MB_ICONEXCLAMATION},
                        {2, "Paxim 1.5 Confirmation", MB_YESNO | MB_ICONQUESTION}};
  // The log is emptied before each box, so entry 0 is the box of this pass. The size is asserted,
  // not just expected, because indexing an empty log would be undefined.
  for (const Case& c : cases) {
    Headless().ClearLogs();
    if (c.kind == 0) ErrorBox(Hwnd(), "Can't open: '%s'.", "/a/very/long/path/name.bmp");
    if (c.kind == 1) WarningBox(Hwnd(), "%d%%", 50);
    if (c.kind == 2) ConfirmBox(Hwnd(), "Bogus input char 0x%02x, ignoring", 10);
    ASSERT_EQ(Headless().MessageBoxes().size(), 1u);
    EXPECT_EQ(Headless().MessageBoxes()[0].title, c.title);
    EXPECT_EQ(Headless().MessageBoxes()[0].style, c.style);
  }
  // Nothing clears the log after the loop, so this still reads the last pass: 10 printed through
  // %02x gives 0a.
  EXPECT_EQ(Headless().MessageBoxes()[0].text, "Bogus input char 0x0a, ignoring");
}

TEST_F(MessagesTest, ConfirmBoxIsOneOnlyForYes) {
  // Answers are used up in the order queued, so the first box gets IDYES and the second IDNO.
  Headless().QueueMessageBoxAnswer(IDYES);
  Headless().QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(ConfirmBox(Hwnd(), "?"), 1);
  EXPECT_EQ(ConfirmBox(Hwnd(), "?"), 0);
}

TEST_F(MessagesTest, LongTextsAreNotCut) {
  std::string path(500, 'x');
  ErrorBox(Hwnd(), "Can't open: '%s'.", path.c_str());
  EXPECT_EQ(Headless().MessageBoxes().back().text, "Can't open: '" + path + "'.");
}

TEST_F(MessagesTest, NoMemoryMessage) {
  Window().ReportNoMemory();
  EXPECT_EQ(Headless().MessageBoxes().back().text, "Not enough memory for this operation ...");
  EXPECT_EQ(Headless().MessageBoxes().back().title, "Paxim 1.5 Error");
}

TEST_F(MessagesTest, OpenDialogGetsTheInitialDirectoryAndTheReducedPattern) {
  // `file` goes both ways: on entry its last component, *.GIF, becomes the dialog's initial name,
  // and on success it holds the full chosen path, while `title` gets only the name part.
  std::string file = "/x/*.GIF", title;
  // The 4 reaches the dialog unchanged although the list has just two entries; the answer's 2 then
  // replaces it.
  std::int16_t index = 4;
  Headless().QueueFileDialogAnswer({std::string("/pics/photo.gif"), 2});
  // The filter list is label and pattern pairs, each ended by a NUL. The literal's own terminator
  // supplies the second NUL that ends the list.
  ASSERT_EQ(ChooseOpenFile(Hwnd(), file, "Open File", "GIF\0*.gif\0Other\0*.x\0", &index, title, "/pics"), 1);
  const auto& call = Headless().FileDialogs().back();
  EXPECT_FALSE(call.save);
  EXPECT_EQ(call.initialDir, "/pics");
  EXPECT_EQ(call.initialFile, "*.GIF");
  EXPECT_EQ(call.filterIndex, 4u);
  EXPECT_EQ(call.flags, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
  ASSERT_EQ(call.filters.size(), 2u);
  EXPECT_EQ(call.filters[1].second, "*.x");
  EXPECT_EQ(file, "/pics/photo.gif");
  EXPECT_EQ(title, "photo.gif");
  EXPECT_EQ(index, 2);
}

TEST_F(MessagesTest, TheDialogTakesJpegWhereverTheListSaysJpg) {
  std::string file = "*.jpg", title;
  // An empty answer stands for Cancel. The filters are logged all the same, so the result needs no
  // check here.
  Headless().QueueFileDialogAnswer({});
  ChooseOpenFile(Hwnd(), file, "Open File", "J\0*.jpg\0Upper\0*.JPG;*.bmp\0Both\0*.jpg;*.jpeg\0None\0*.jpgx\0", nullptr,
                 title, nullptr);
  // *.jpeg goes in right after the JPG pattern, whatever its case, and is not added twice. The
  // whole pattern has to match, so *.jpgx stays alone.
  const std::vector<std::pair<std::string, std::string>> given = {
      {"J", "*.jpg;*.jpeg"}, {"Upper", "*.JPG;*.jpeg;*.bmp"}, {"Both", "*.jpg;*.jpeg"}, {"None", "*.jpgx"}};
  EXPECT_EQ(Headless().FileDialogs().back().filters, given);
}

TEST_F(MessagesTest, CancelledSaveDialogChangesNothing) {
  std::string file = "*.bmp", title = "old.bmp";
  std::int16_t index = 2;
  // With no answer queued the dialog counts as cancelled: the result is 0 and the name, title and
  // index keep their values.
  EXPECT_EQ(ChooseSaveFile(Hwnd(), file, "Save File as", "A\0*.a\0", &index, title, nullptr), 0);
  EXPECT_EQ(Headless().FileDialogs().back().flags, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
  EXPECT_EQ(file, "*.bmp");
  EXPECT_EQ(title, "old.bmp");
  EXPECT_EQ(index, 2);
}

TEST_F(MessagesTest, HelpOpensThePaximHelpFileBesideTheExecutable) {
  std::string exe = GetModuleFileNameString(nullptr);
  // The + 1 keeps the slash. With no slash at all, npos + 1 wraps to 0 and the directory is empty.
  std::string dir = exe.substr(0, exe.find_last_of('/') + 1);
  EXPECT_EQ(Window().HelpPath, dir + "PAXIM.HLP");
  Command(CM_HELPCONTENTS);
  ASSERT_EQ(Headless().HelpRequests().size(), 1u);
  EXPECT_EQ(Headless().HelpRequests()[0], dir + "PAXIM.HLP");
}

TEST_F(MessagesTest, AboutBoxClosesWithItsButton) {
  bool shown = false;
  // The handler has to be in place before the command, since the dialog runs inside that call.
  // `shown` proves that the expectations in the handler were reached at all.
  Headless().OnDialog("TABOUT", [&](HWND dialog) {
    shown = true;
    EXPECT_EQ(GetWindowTextString(GetDlgItem(dialog, IdClickToContinue)), "&Click to Continue");
    EXPECT_FALSE(IsWindowEnabled(Hwnd()));  // the main window waits
    win::input::ClickButton(GetDlgItem(dialog, IdClickToContinue));
  });
  Command(CM_ABOUT);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(IsWindowEnabled(Hwnd()));
  for (HWND h : win::AllWindows()) EXPECT_FALSE(IsDialogWindow(h));
}

TEST_F(MessagesTest, ExitClosesTheWindowAndEndsTheLoop) {
  Command(CM_FILEEXIT);
  EXPECT_TRUE(QuitRequested());
  // The window object outlives its window, so the old handle can still be read from it and tested.
  EXPECT_FALSE(IsWindow(Window().HWindow));
}

TEST(ShownNameTest, ControlCharactersAreEscapedAndTheRestKept) {
  // Newline, tab and return get their short escapes, other control bytes and 0x7f two lower-case
  // hex digits. The explicit length 8 keeps the bytes after the NUL, where a plain literal would
  // end at "nul".
  const std::pair<std::string, std::string> cases[] = {
      {"/pics/plain name.bmp", "/pics/plain name.bmp"},
      {"two\nlines.bmp", "two\\nlines.bmp"},
      {"tab\there\r", "tab\\there\\r"},
      {std::string("esc\x1b[31mred") + '\x7f', "esc\\x1b[31mred\\x7f"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"caf\xc3\xa9.jpg", "caf\xc3\xa9.jpg"},  // UTF-8 stays as it is
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(ShownName(name), shown);
}

TEST_F(MessagesTest, AFileErrorNamesTheFileEscapedAndGivesTheReasonOnItsOwnLine) {
  // Only the name is escaped: its newline shows as \n, while the real line break comes before the
  // reason, which also gets a closing period. Without a reason, as in the second call, neither is
  // added.
  FileErrorBox(Hwnd(), "Can't create: '%s'.", "a\nb.bmp", "Permission denied");
  EXPECT_EQ(Headless().MessageBoxes().back().text, "Can't create: 'a\\nb.bmp'.\nPermission denied.");
  FileErrorBox(Hwnd(), "Can't open '%s'", "c.gif");
  EXPECT_EQ(Headless().MessageBoxes().back().text, "Can't open 'c.gif'");
}

}  // namespace
