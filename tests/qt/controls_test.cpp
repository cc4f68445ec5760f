// A dialog's native controls: clicks notify without changing plain buttons, scroll
// bars report without moving, edits report typing and the loss of the focus, Enter
// and Escape reach the program, and every text fits its control.
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include "platform/backend/qt/textfit.h"
#include "qt/qtfixture.h"

namespace {

using qttest::Widget;

// The numbers stay clear of IDOK and IDCANCEL, which share the dialog with these controls.
enum : int { kPlain = 10, kAuto = 11, kRadio = 12, kBar = 13, kEdit = 14, kLong = 15 };

// Registers a dialog with the control kinds the tests need. The static kLong is much narrower than
// its text, so that the fitting of texts has something to shorten.
void RegisterTestDialog() {
  DialogTemplate t;
  t.caption = "Controls";
  t.x = 10;
  t.y = 10;
  t.cx = 200;
  t.cy = 110;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  t.controls = {
      {ControlKind::GroupBox, -1, "Group", 2, 2, 135, 100},
      {ControlKind::CheckBox, kPlain, "&Plain", 8, 14, 60, 12},
      {ControlKind::AutoCheckBox, kAuto, "&Automatic", 8, 28, 60, 12},
      {ControlKind::RadioButton, kRadio, "&Radio", 8, 42, 60, 12},
      {ControlKind::HScrollBar, kBar, "", 8, 58, 100, 9},
      {ControlKind::Edit, kEdit, "", 8, 70, 60, 12},
      {ControlKind::Static, kLong, "Far too long a text for this small static", 8, 86, 40, 8},
      {ControlKind::DefPushButton, IDOK, "&Ok", 145, 8, 45, 14},
      {ControlKind::PushButton, IDCANCEL, "&Cancel", 145, 26, 45, 14},
  };
  RegisterDialogResource("QT_TEST_DIALOG", t);
}

// Gives each test a fresh dialog with an owner window. Tests act on one side, the model's calls or
// the Qt widgets, and check the effect on the other.
class ControlsTest : public qttest::QtBackendTest {
 protected:
  void SetUp() override {
    QtBackendTest::SetUp();
    // The template must be registered before MakeDialog asks for it by name.
    RegisterTestDialog();
    Owner = MakeWindow();
    Dialog = MakeDialog("QT_TEST_DIALOG", Owner);
    // A fatal failure in SetUp keeps the test body from running with a null dialog.
    ASSERT_NE(Dialog, nullptr);
    // Messages from the creation are dropped, so each test counts only what it causes itself.
    TakeMessages();
  }
  HWND Item(int id) { return GetDlgItem(Dialog, id); }
  HWND Owner = nullptr;
  HWND Dialog = nullptr;
};

TEST_F(ControlsTest, DialogAndControlsTakeTheModelsGeometry) {
  auto* dialog = Widget<QDialog>(Dialog);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(dialog->windowTitle(), "Controls");
  RECT r;
  GetWindowRect(Dialog, &r);
  EXPECT_EQ(dialog->size(), QSize(r.right - r.left, r.bottom - r.top));
  // A child's rectangle in the model is relative to the dialog, as is QWidget::geometry, so the
  // two compare directly. QRect takes a width and a height, hence the subtractions.
  for (HWND c : win::ChildrenOf(Dialog)) {
    QWidget* w = qtbackend::WidgetOf(c);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), dialog);
    const win::WindowRec* rec = win::Lookup(c);
    EXPECT_EQ(w->geometry(),
              QRect(rec->rect.left, rec->rect.top, rec->rect.right - rec->rect.left, rec->rect.bottom - rec->rect.top))
        << rec->text;
  }
}

TEST_F(ControlsTest, DialogIsPlacedWhereItsOwnerReallyIs) {
  auto* dialog = Widget<QDialog>(Dialog);
  const QPoint before = dialog->pos();
  DestroyWindow(Dialog);
  // The window manager has put the owner elsewhere; the model does not know.
  auto* owner = qtbackend::WidgetOf(Owner);
  // The owner is moved through Qt and not through SetWindowPos. The new dialog must be offset by
  // the same 120, 80, which it can only learn from the owner's widget.
  owner->move(owner->pos() + QPoint(120, 80));
  QCoreApplication::processEvents();
  Dialog = MakeDialog("QT_TEST_DIALOG", Owner);
  EXPECT_EQ(Widget<QDialog>(Dialog)->pos(), before + QPoint(120, 80));
}

// A button and whether a click alone should change its check mark.
struct ClickCase {
  int id;
  bool changesItself;
};

TEST_F(ControlsTest, ClickNotifiesAndOnlyTheAutomaticBoxChangesItself) {
  // The plain box and the radio button stay unchecked when clicked, because the program is
  // expected to set them in answer to the command.
  for (const ClickCase& c : {ClickCase{kPlain, false}, ClickCase{kAuto, true}, ClickCase{kRadio, false}}) {
    SCOPED_TRACE(c.id);
    auto* button = Widget<QAbstractButton>(Item(c.id));
    ASSERT_NE(button, nullptr);
    ASSERT_FALSE(button->isChecked());
    button->click();
    EXPECT_EQ(button->isChecked(), c.changesItself);
    // The model's state must agree with the widget's, or the program would read a check that the
    // user does not see.
    EXPECT_EQ(IsDlgButtonChecked(Dialog, c.id), c.changesItself ? 1u : 0u);
    const std::vector<MSG> commands = TakeMessages(WM_COMMAND);
    // Exactly one command may arrive: putting a plain button back to its old state must not count
    // as another click.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].hwnd, Dialog);
    EXPECT_EQ(commands[0].wParam, static_cast<WPARAM>(c.id));
    EXPECT_EQ(HIWORD(commands[0].lParam), BN_CLICKED);
    // A command carries the control in the low word of lParam and the notification code in the
    // high word.
    EXPECT_EQ(WordToHandle(LOWORD(commands[0].lParam)), Item(c.id));
  }
}

TEST_F(ControlsTest, ProgramSetsTheCheck) {
  CheckDlgButton(Dialog, kPlain, 1);
  CheckDlgButton(Dialog, kRadio, 1);
  EXPECT_TRUE(Widget<QCheckBox>(Item(kPlain))->isChecked());
  EXPECT_TRUE(Widget<QRadioButton>(Item(kRadio))->isChecked());
  // Clicking a checked plain box does not clear it either.
  Widget<QCheckBox>(Item(kPlain))->click();
  EXPECT_TRUE(Widget<QCheckBox>(Item(kPlain))->isChecked());
  // Clearing the box takes a call from the program, just as setting it did.
  CheckDlgButton(Dialog, kPlain, 0);
  EXPECT_FALSE(Widget<QCheckBox>(Item(kPlain))->isChecked());
}

// Reduces messages to their wParam, which in the scroll messages checked here is the bare scroll
// code; position and control travel in lParam.
std::vector<WPARAM> Codes(const std::vector<MSG>& messages) {
  std::vector<WPARAM> out;
  for (const MSG& m : messages) out.push_back(m.wParam);
  return out;
}

// Finds the middle of the thumb in the bar's own coordinates by asking the style. The option is
// filled by hand because QScrollBar's initStyleOption is protected.
QPoint ThumbCenter(QScrollBar* bar) {
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.orientation = bar->orientation();
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = bar->sliderPosition();
  opt.sliderValue = bar->value();
  opt.singleStep = bar->singleStep();
  opt.pageStep = bar->pageStep();
  opt.upsideDown = false;
  // initFrom does not set this flag, and a style may rely on it to lay out a horizontal bar.
  if (bar->orientation() == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar).center();
}

// Delivers a mouse event directly and returns once it is handled. The argument buttons is the
// state after the event, so a release of the last button passes Qt::NoButton.
void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

TEST_F(ControlsTest, ScrollBarReportsAndStaysWhereTheProgramPutIt) {
  HWND control = Item(kBar);
  SetScrollRange(control, SB_CTL, 0, 100, FALSE);
  SetScrollPos(control, SB_CTL, 50, TRUE);
  auto* bar = Widget<QScrollBar>(control);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_EQ(bar->value(), 50);

  // Each action reports its code and then SB_ENDSCROLL, so the two actions give four messages. The
  // bar itself has to stay at 50 until the program moves it.
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(bar->value(), 50);
  // A slider's position can differ from its value during a drag, so both are checked.
  EXPECT_EQ(bar->sliderPosition(), 50);
  std::vector<MSG> scrolls = TakeMessages(WM_HSCROLL);
  EXPECT_EQ(Codes(scrolls), (std::vector<WPARAM>{SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEUP, SB_ENDSCROLL}));
  // A scroll message has the control in the high word of lParam and the position in the low word,
  // the other way round from a command.
  for (const MSG& m : scrolls) EXPECT_EQ(WordToHandle(HIWORD(m.lParam)), control);

  // Dragging the thumb: tracking reports, the release reports the final position,
  // and the bar shows the program's position all along.
  const QPoint start = ThumbCenter(bar);
  // The press lands on the thumb, so it starts a drag and not a page step. It reports nothing by
  // itself: the move and the release account for all three messages.
  SendMouse(bar, QEvent::MouseButtonPress, start, Qt::LeftButton);
  SendMouse(bar, QEvent::MouseMove, start + QPoint(40, 0), Qt::LeftButton);
  SendMouse(bar, QEvent::MouseButtonRelease, start + QPoint(40, 0), Qt::NoButton);
  EXPECT_EQ(bar->value(), 50);
  EXPECT_EQ(bar->sliderPosition(), 50);
  scrolls = TakeMessages(WM_HSCROLL);
  ASSERT_EQ(scrolls.size(), 3u);
  EXPECT_EQ(Codes(scrolls), (std::vector<WPARAM>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
  // How far 40 pixels move the position depends on the style and the bar's width, so only the
  // direction is checked. The release must then repeat the last tracked position.
  EXPECT_GT(LOWORD(scrolls[0].lParam), 50);
  EXPECT_EQ(LOWORD(scrolls[1].lParam), LOWORD(scrolls[0].lParam));

  SetScrollPos(control, SB_CTL, 70, TRUE);
  EXPECT_EQ(bar->value(), 70);
  // A move made by the program is not reported back; otherwise a program that answers WM_HSCROLL
  // with SetScrollPos would set off another message.
  EXPECT_TRUE(TakeMessages(WM_HSCROLL).empty());
}

TEST_F(ControlsTest, EditReportsTypingAndFocusLoss) {
  HWND edit = Item(kEdit);
  SendMessage(edit, EM_LIMITTEXT, 4, 0);
  auto* line = Widget<QLineEdit>(edit);
  ASSERT_NE(line, nullptr);
  SetWindowText(edit, "12");
  EXPECT_EQ(line->text(), "12");
  // Text set by the program does not count as a modification; the typing below does.
  EXPECT_EQ(SendMessage(edit, EM_GETMODIFY, 0, 0), 0);

  line->setFocus();
  // Typing goes in at the cursor, so it is put at the end with nothing selected.
  line->end(false);
  for (const char* key : {"3", "4", "5"}) {
    // The digit keys have consecutive codes, so "5" gives Qt::Key_3 + 2, which is Qt::Key_5. The
    // line edit inserts the event's text.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_3 + (key[0] - '3'), Qt::NoModifier, QString::fromLatin1(key));
    QApplication::sendEvent(line, &press);
  }
  // "12" takes the 3 and the 4 and is then full, so the 5 is refused.
  EXPECT_EQ(GetWindowTextString(edit), "1234");  // the limit holds
  EXPECT_EQ(line->text(), "1234");
  EXPECT_NE(SendMessage(edit, EM_GETMODIFY, 0, 0), 0);
  // Keystrokes are not announced one by one; the dialog hears of the edit when it loses the focus.
  EXPECT_TRUE(TakeMessages(WM_COMMAND).empty());

  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  // The event is sent straight to the edit, so the test needs no other widget to take the focus.
  QApplication::sendEvent(line, &out);
  const std::vector<MSG> commands = TakeMessages(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, static_cast<WPARAM>(kEdit));
  EXPECT_EQ(HIWORD(commands[0].lParam), EN_KILLFOCUS);
}

// The limit stops typing only: the program's longer text is shown whole, and may
// be shortened but not lengthened.
TEST_F(ControlsTest, EditShowsTheProgramsTextBeyondItsLimit) {
  HWND edit = Item(kEdit);
  SendMessage(edit, EM_LIMITTEXT, 4, 0);
  auto* line = Widget<QLineEdit>(edit);
  ASSERT_NE(line, nullptr);
  SetWindowText(edit, "12000");
  // QLineEdit cuts a text to its maxLength, so a limit of 4 kept there alone would show "1200"
  // here.
  EXPECT_EQ(line->text(), "12000");
  line->setFocus();
  line->end(false);
  QKeyEvent more(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7");
  QApplication::sendEvent(line, &more);
  // Five characters are already over the limit of 4, so the 7 is refused and the rest stays as it
  // was.
  EXPECT_EQ(GetWindowTextString(edit), "12000");
  QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QApplication::sendEvent(line, &back);
  EXPECT_EQ(GetWindowTextString(edit), "1200");
  EXPECT_EQ(line->text(), "1200");
  // The same key event again: the text is now exactly 4 long, which still leaves no room.
  QApplication::sendEvent(line, &more);
  EXPECT_EQ(GetWindowTextString(edit), "1200");  // at the limit again
}

// An edit entered by Tab has its text selected; when the program rewrites it then
// (the edit left tells the dialog after the focus has moved), the new text is
// selected, so that typing replaces it.
TEST_F(ControlsTest, TabIntoAnEditSelectsItsTextAlsoWhenTheProgramRewritesIt) {
  HWND edit = Item(kEdit);
  SendMessage(edit, EM_LIMITTEXT, 5, 0);
  auto* line = Widget<QLineEdit>(edit);
  ASSERT_NE(line, nullptr);
  SetWindowText(edit, "300");
  QWidget* dialog = line->window();
  dialog->show();
  dialog->activateWindow();
  line->setFocus(Qt::TabFocusReason);
  // setFocus delivers its event only when the window is active, which may not have happened yet,
  // so the focus event with the Tab reason is also sent by hand.
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(line, &in);
  ASSERT_TRUE(line->hasFocus());
  EXPECT_EQ(line->selectedText(), "300");
  SetWindowText(edit, "9875");
  EXPECT_EQ(line->text(), "9875");
  EXPECT_EQ(line->selectedText(), "9875");
  // The first 5 replaces the selected "9875" and the second is added after it. Without the
  // selection the text would have become "98755".
  for (const char* key : {"5", "5"}) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QString::fromLatin1(key));
    QApplication::sendEvent(line, &press);
  }
  EXPECT_EQ(GetWindowTextString(edit), "55");
  // Text the program sets while the user is typing in the edit is not selected.
  SetWindowText(edit, "123");
  EXPECT_EQ(line->selectedText(), "");
}

// The wheel over a dialog's scroll bar: a notch is a click on an arrow, and the
// bar stays where the program put it; small steps add up to a notch.
TEST_F(ControlsTest, WheelOverAScrollBarIsAClickOnAnArrow) {
  HWND control = Item(kBar);
  SetScrollRange(control, SB_CTL, 0, 100, FALSE);
  SetScrollPos(control, SB_CTL, 50, TRUE);
  auto* bar = Widget<QScrollBar>(control);
  ASSERT_NE(bar, nullptr);
  TakeMessages();
  auto wheel = [&](QPoint delta) {
    // The position is the middle of the bar, so the event lies within the widget whatever its
    // size.
    const QPointF at(bar->width() / 2.0, bar->height() / 2.0);
    // The third point is the pixel delta, left empty; delta is the angle, in which 120 stands for
    // one notch.
    QWheelEvent e(at, bar->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &e);
  };
  wheel(QPoint(0, -120));  // toward the user
  wheel(QPoint(0, 240));   // two notches away
  wheel(QPoint(0, -60));   // half a notch: nothing yet
  // The first turn gives one line down and the second two lines up, each with its own
  // SB_ENDSCROLL. The -60 is kept and reports nothing.
  EXPECT_EQ(Codes(TakeMessages(WM_HSCROLL)),
            (std::vector<WPARAM>{SB_LINEDOWN, SB_ENDSCROLL, SB_LINEUP, SB_ENDSCROLL, SB_LINEUP, SB_ENDSCROLL}));
  // This brings the kept -60 to -120, a full notch and so one line down.
  wheel(QPoint(0, -60));
  // A sideways turn works the same bar: a positive delta is a line up, as with the upright wheel.
  wheel(QPoint(120, 0));  // a wheel tilted left
  EXPECT_EQ(Codes(TakeMessages(WM_HSCROLL)), (std::vector<WPARAM>{SB_LINEDOWN, SB_ENDSCROLL, SB_LINEUP, SB_ENDSCROLL}));
  EXPECT_EQ(bar->value(), 50);
  EXPECT_EQ(bar->sliderPosition(), 50);
}

// A key and the command id it should reach the program as.
struct KeyCase {
  int key;
  WPARAM command;
};

TEST_F(ControlsTest, EnterAndEscapeReachTheProgramAndTheDialogStays) {
  auto* dialog = Widget<QDialog>(Dialog);
  for (const KeyCase& k : {KeyCase{Qt::Key_Return, IDOK}, KeyCase{Qt::Key_Escape, IDCANCEL}}) {
    QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier);
    // QDialog's own handling of Escape would hide the dialog, so besides the command the test
    // checks that it is still visible.
    QApplication::sendEvent(dialog, &press);
    const std::vector<MSG> commands = TakeMessages(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, k.command);
    EXPECT_TRUE(dialog->isVisible());
  }
  QCloseEvent close;
  QApplication::sendEvent(dialog, &close);
  // The close event is refused and passed on as WM_CLOSE, which leaves the decision to the
  // program.
  EXPECT_FALSE(close.isAccepted());
  EXPECT_EQ(TakeMessages(WM_CLOSE).size(), 1u);
  EXPECT_TRUE(dialog->isVisible());
}

TEST_F(ControlsTest, EveryTextFitsItsControl) {
  // Measures labels and buttons with the font each one really uses; the group box, the scroll bar
  // and the edit are skipped.
  for (HWND c : win::ChildrenOf(Dialog)) {
    QWidget* w = qtbackend::WidgetOf(c);
    QString text;
    // The room starts as the whole width of the control and is reduced below for a check box.
    int room = w->width();
    if (auto* label = dynamic_cast<QLabel*>(w)) {
      text = label->text();
    } else if (auto* check = dynamic_cast<QCheckBox*>(w)) {
      // The mnemonic's & is not drawn, so it must not be measured. QCheckBox is tested before its
      // base QAbstractButton, or the width of the box and its gap would not be taken off.
      text = qtbackend::StripMnemonic(check->text());
      room -= check->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
              check->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    } else if (auto* button = dynamic_cast<QAbstractButton*>(w)) {
      text = qtbackend::StripMnemonic(button->text());
    } else {
      continue;
    }
    SCOPED_TRACE(text.toStdString());
    EXPECT_LE(QFontMetrics(w->font()).horizontalAdvance(text), room);
    // A text may be fitted by a smaller font, but not by one below 7 points, which would pass the
    // width check and be hard to read.
    EXPECT_GE(w->font().pointSizeF(), 7.0);
  }
  // The long text keeps its words, shortened rather than cut off unreadably.
  auto* label = Widget<QLabel>(Item(kLong));
  EXPECT_TRUE(label->text().startsWith("Far")) << label->text().toStdString();
  // The tool tip holds the whole text, so nothing is lost by the shortening.
  EXPECT_EQ(label->toolTip(), "Far too long a text for this small static");
}

// Switches the control off and on through the model's call and reads the result from the widget,
// so a change that stops at the model is noticed.
TEST_F(ControlsTest, DisabledControlFollowsTheModel) {
  EnableWindow(Item(kPlain), FALSE);
  EXPECT_FALSE(qtbackend::WidgetOf(Item(kPlain))->isEnabled());
  EnableWindow(Item(kPlain), TRUE);
  EXPECT_TRUE(qtbackend::WidgetOf(Item(kPlain))->isEnabled());
}

}  // namespace
