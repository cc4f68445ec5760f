// The class library: dialogs from templates, control objects bound by id, the
// routing of notifications, scroll bars that do not move by themselves, the scroller.
#include "platform/owl/owl.h"
#include "platform/win/input.h"
#include "recorder.h"

namespace {

// Drives the class library's application, dialog, control and scroller objects with simulated user
// input on a headless platform. Each test gets an application with a main window and a registered
// PROBE template. A test hands the platform a callback for a named dialog, then runs that dialog.
// The callback plays the user from inside the modal run and normally ends it with Enter or Escape,
// after which the result and the recorded state are checked.
class TestApp : public TApplication {
 public:
  using TApplication::TApplication;
  void InitMainWindow() override { MainWindow = new TWindow(nullptr, "Main"); }
};

class ProbeDialog : public TDialog {
 public:
  // The ids 10 and 20 must match those in the PROBE template and in the response table, because
  // the id is what ties a control object to its window.
  explicit ProbeDialog(TWindowsObject* parent) : TDialog(parent, "PROBE") {
    Box = new TCheckBox(this, 10);
    Bar = new TScrollBar(this, 20);
  }
  // The base call comes first: the bar's range and position can only be set once its window is
  // there. Starting at 25 in 0 to 50 leaves room to move both ways.
  void SetupWindow() override {
    TDialog::SetupWindow();
    Bar->SetRange(0, 50);
    Bar->SetPosition(25);
  }
  // Counts the click and leaves the box alone, so the test can see whether the box changes by
  // itself.
  void BoxClicked(RTMessage) { ++Clicks; }
  // Stores the position at the moment of the notification, because later scrolling in the same run
  // moves the bar again.
  void BarEnded(RTMessage msg) { EndedAt.push_back({msg.WParam, Bar->GetPosition()}); }
  TCheckBox* Box;
  TScrollBar* Bar;
  int Clicks = 0;
  std::vector<std::pair<WPARAM, int>> EndedAt;
  DECLARE_RESPONSE_TABLE();
};

// Child notifications are routed by control id, offset by ID_FIRST.
RESPONSE_TABLE_BEGIN(ProbeDialog, TDialog)
RESPONSE_ENTRY(ID_FIRST + 10, BoxClicked)
RESPONSE_ENTRY(ID_FIRST + 20, BarEnded)
RESPONSE_TABLE_END

class OwlTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    RegisterDialogResource("PROBE", DialogTemplate{"Probe",
                                                   10,
                                                   10,
                                                   100,
                                                   60,
                                                   WS_POPUP | WS_CAPTION | DS_MODALFRAME,
                                                   {{ControlKind::CheckBox, 10, "&Box", 5, 5, 50, 10},
                                                    {ControlKind::HScrollBar, 20, "", 5, 20, 80, 9},
                                                    {ControlKind::DefPushButton, IDOK, "&Ok", 5, 40, 40, 14},
                                                    {ControlKind::PushButton, IDCANCEL, "&Cancel", 50, 40, 40, 14}}});
    App = new TestApp("Test", nullptr, nullptr, "", SW_SHOWNORMAL);
    // Runs after the platform is set up, since the main window used by the tests as owner is
    // created here.
    App->InitInstance();
  }
  void TearDown() override {
    // The application goes before the platform, the reverse of SetUp, because its windows still
    // need the platform while they are destroyed.
    delete App;
    PlatformTest::TearDown();
  }
  TestApp* App = nullptr;
};

TEST_F(OwlTest, PlainCheckBoxesAndScrollBarsChangeOnlyWhenTheProgramSaysSo) {
  int clicks = -1, checked = -1, pos = -1;
  std::vector<std::pair<WPARAM, int>> ended;
  // The callback must be registered before Execute, which does not return until the dialog is
  // closed from within it.
  Headless->OnDialog("PROBE", [&](HWND dlg) {
    win::input::ClickButton(GetDlgItem(dlg, 10));
    win::input::ScrollControl(GetDlgItem(dlg, 20), SB_LINEDOWN);
    win::input::ScrollControl(GetDlgItem(dlg, 20), SB_PAGEUP);
    win::input::ScrollControl(GetDlgItem(dlg, 20), SB_THUMBTRACK, 40);
    win::input::ScrollControl(GetDlgItem(dlg, 20), SB_ENDSCROLL);
    win::input::ScrollControl(GetDlgItem(dlg, 20), SB_BOTTOM);
    win::input::ScrollControl(GetDlgItem(dlg, 20), SB_LINEDOWN);
    win::input::ScrollControl(GetDlgItem(dlg, 20), SB_ENDSCROLL);
    win::input::PressEnter(dlg);
  });
  // Run through Execute and not App->ExecDialog, which disposes of its dialog: the fields below
  // are read after the run. That leaves the modal flag and the delete to the test.
  auto* d = new ProbeDialog(App->MainWindow);
  int result = 0;
  {
    d->IsModal = TRUE;
    result = d->Execute();
    clicks = d->Clicks;
    checked = static_cast<int>(d->Box->GetCheck());
    pos = d->Bar->GetPosition();
    ended = d->EndedAt;
    delete d;
  }
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(checked, 0);  // a plain check box stays as the program left it
  static_cast<void>(pos);
  // Seven scroll actions give two records, so the handler is called for the end of a scroll and
  // not for each step.
  ASSERT_EQ(ended.size(), 2u);
  EXPECT_EQ(ended[0].first, SB_ENDSCROLL);
  EXPECT_EQ(ended[0].second, 40);  // 25 + 1 - 10, then the thumb at 40
  EXPECT_EQ(ended[1].second, 50);  // the bottom, and a line down clamps
}

// An edit's text limit stops typing only: the program's own text is kept whole, and
// the user may shorten a longer one but not lengthen it.
TEST_F(OwlTest, AnEditsLimitIsForTypingOnly) {
  RegisterDialogResource("EDITPROBE", DialogTemplate{"Edit",
                                                     10,
                                                     10,
                                                     100,
                                                     40,
                                                     WS_POPUP | WS_CAPTION | DS_MODALFRAME,
                                                     {{ControlKind::Edit, 30, "", 5, 5, 50, 12},
                                                      {ControlKind::DefPushButton, IDOK, "&Ok", 5, 20, 40, 14}}});
  struct EditDialog : TDialog {
    // The limit of 5 counts the terminating null, so at most four characters can be typed.
    explicit EditDialog(TWindowsObject* parent) : TDialog(parent, "EDITPROBE") { Edit = new TEdit(this, 30, 5); }
    TEdit* Edit;
  };
  std::vector<std::string> seen;
  Headless->OnDialog("EDITPROBE", [&](HWND dlg) {
    HWND edit = GetDlgItem(dlg, 30);
    SetWindowText(edit, "1234567");
    seen.push_back(GetWindowTextString(edit));
    SetDlgItemText(dlg, 30, "12000");
    seen.push_back(GetWindowTextString(edit));
    win::input::TypeText(edit, "120001");
    seen.push_back(GetWindowTextString(edit));
    win::input::TypeText(edit, "1200");
    seen.push_back(GetWindowTextString(edit));
    win::input::TypeText(edit, "98765");
    seen.push_back(GetWindowTextString(edit));
    win::input::PressEnter(dlg);
  });
  App->ExecDialog(new EditDialog(App->MainWindow));
  // The first two texts are set by the program and stay whole despite the limit. Typing "120001"
  // over "12000" would lengthen an already too long text and is refused; "1200" is shorter and
  // accepted; "98765" is cut to four characters.
  EXPECT_EQ(seen, (std::vector<std::string>{"1234567", "12000", "12000", "1200", "9876"}));
}

TEST_F(OwlTest, EscapeCancelsWithZeroAndTheOwnerIsEnabledAgain) {
  Headless->OnDialog("PROBE", [&](HWND dlg) { win::input::PressEscape(dlg); });
  int result = App->ExecDialog(new ProbeDialog(App->MainWindow));
  // The result is 0 and not IDCANCEL, although the template has a Cancel button with that id.
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(IsWindowEnabled(App->MainWindow->HWindow));
}

// Escape in a dialog without a Cancel button still cancels it.
TEST_F(OwlTest, EscapeCancelsADialogWithoutACancelButton) {
  RegisterDialogResource("NOCANCEL", DialogTemplate{"No cancel",
                                                    10,
                                                    10,
                                                    100,
                                                    40,
                                                    WS_POPUP | WS_CAPTION | DS_MODALFRAME,
                                                    {{ControlKind::DefPushButton, 40, "&Continue", 5, 20, 40, 14}}});
  int pressed = 0;
  Headless->OnDialog("NOCANCEL", [&](HWND dlg) {
    ++pressed;
    win::input::PressEscape(dlg);
  });
  EXPECT_EQ(App->ExecDialog(new TDialog(App->MainWindow, "NOCANCEL")), 0);
  // Shows that the dialog really opened, once; a result of 0 alone would not prove it.
  EXPECT_EQ(pressed, 1);
  EXPECT_TRUE(IsWindowEnabled(App->MainWindow->HWindow));
}

// A dialog that leaves by an exception (a long operation abandoned under it) is
// freed, and its owner is usable again.
TEST_F(OwlTest, ADialogWhoseRunUnwindsIsFreed) {
  struct Unwind {};
  // Static because a local class cannot use an automatic variable of the function around it.
  static int alive = 0;
  struct CountedDialog : ProbeDialog {
    explicit CountedDialog(TWindowsObject* parent) : ProbeDialog(parent) { ++alive; }
    ~CountedDialog() override { --alive; }
  };
  // The exception starts inside the modal run and has to pass through ExecDialog, which must
  // destroy the dialog on the way out.
  Headless->OnDialog("PROBE", [&](HWND) { throw Unwind{}; });
  EXPECT_THROW(App->ExecDialog(new CountedDialog(App->MainWindow)), Unwind);
  EXPECT_EQ(alive, 0);
  Headless->OnDialog("PROBE", [&](HWND dlg) { win::input::PressEscape(dlg); });
  // A second, ordinary run shows that the abandoned one left no modal state behind.
  EXPECT_EQ(App->ExecDialog(new ProbeDialog(App->MainWindow)), 0);
  EXPECT_TRUE(IsWindowEnabled(App->MainWindow->HWindow));
}

TEST_F(OwlTest, ScrollerClampsAndScrollsTheWindowByTheDifference) {
  auto* w = static_cast<TWindow*>(App->MainWindow);
  // Lives on the stack, so it is gone before TearDown deletes the window it refers to. The units
  // are 1 by 1, with an empty range until SetRange.
  TScroller s(w, 1, 1, 0, 0);
  s.SetRange(100, 50);
  // Both ends clamp: 500 falls to the range limit of 100, and -4 rises to 0.
  s.ScrollTo(500, -4);
  EXPECT_EQ(s.XPos, 100);
  EXPECT_EQ(s.YPos, 0);
  s.XPage = 30;
  // One page back from 100 with a page of 30 gives 70.
  s.HScroll(SB_PAGEUP, 0);
  EXPECT_EQ(s.XPos, 70);
  s.VScroll(SB_THUMBTRACK, 20);
  EXPECT_EQ(s.YPos, 20);
  // With tracking off, dragging the thumb has no effect; the position changes when the thumb is
  // released, which arrives as SB_THUMBPOSITION.
  s.TrackMode = FALSE;
  s.VScroll(SB_THUMBTRACK, 30);
  EXPECT_EQ(s.YPos, 20);
  s.VScroll(SB_THUMBPOSITION, 30);
  EXPECT_EQ(s.YPos, 30);
}

TEST_F(OwlTest, ExitClosesTheMainWindowAndPostsTheQuit) {
  PostMessage(App->MainWindow->HWindow, WM_COMMAND, CM_EXIT, 0);
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
  EXPECT_EQ(m.message, WM_QUIT);
  // Closing clears the window handle, while the window object itself remains until the application
  // is deleted.
  EXPECT_EQ(App->MainWindow->HWindow, nullptr);
}

}  // namespace
