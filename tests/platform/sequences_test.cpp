// Whole message sequences of the flows the program relies on: each flow's messages,
// in order, against a table of expected ones (optional entries may be missing).
#include <cstdio>
#include <functional>
#include <string>

#include "platform/win/input.h"
#include "recorder.h"

namespace {

// One step of a sequence. The defaults let a table write {WM_PAINT} for a required message with
// any parameters, or add a check as in {WM_SIZE, SizeIs(h)}.
struct Expected {
  UINT message;
  std::function<bool(WPARAM, LPARAM)> matches = {};  // any parameters when empty
  bool optional = false;
};

Expected Optional(UINT message) { return Expected{message, {}, true}; }

std::string Describe(const std::vector<Received>& log) {
  std::string out;
  for (const Received& r : log) {
    // The longest entry has 8 digits for the message and 16 for each parameter, 44 characters with
    // its punctuation, so 64 bytes hold it.
    char one[64];
    std::snprintf(one, sizeof one, " %04x(%lx,%lx)", r.message, static_cast<unsigned long>(r.wParam),
                  static_cast<unsigned long>(r.lParam));
    out += one;
  }
  return out.empty() ? " (none)" : out;
}

// Every message received must be the next expected one (or follow optional ones
// that did not come); every required one must come.
::testing::AssertionResult FollowsSequence(const std::vector<Received>& log, const std::vector<Expected>& expected) {
  // e is the next entry not yet used up, and it only moves forward. The match is greedy: with
  // Optional(WM_PAINT) followed by {WM_PAINT}, a single paint is taken by the optional entry and
  // the required one is then reported as not received.
  std::size_t e = 0;
  for (std::size_t i = 0; i < log.size(); ++i) {
    const Received& r = log[i];
    // Optional entries that do not fit this message are given up for good. One that does fit stops
    // the loop and is used up below like a required entry.
    while (e < expected.size() && expected[e].optional &&
           (expected[e].message != r.message || (expected[e].matches && !expected[e].matches(r.wParam, r.lParam))))
      ++e;
    const bool fits = e < expected.size() && expected[e].message == r.message &&
                      (!expected[e].matches || expected[e].matches(r.wParam, r.lParam));
    // This also catches messages that come after the list is used up, because fits is false once e
    // reaches the end.
    if (!fits) return ::testing::AssertionFailure() << "message " << i << " unexpected; received:" << Describe(log);
    ++e;
  }
  // The log has run out, so whatever is left in the table must be optional.
  for (; e < expected.size(); ++e)
    if (!expected[e].optional)
      return ::testing::AssertionFailure()
             << "message " << std::hex << expected[e].message << " missing; received:" << Describe(log);
  return ::testing::AssertionSuccess();
}

class SequencesTest : public PlatformTest {
 protected:
  // WM_SIZE with the window's client size now.
  static std::function<bool(WPARAM, LPARAM)> SizeIs(HWND h) {
    // The client size is read when SizeIs is called, not when the message is compared, so it must
    // be called after the window has taken its final size.
    RECT r;
    GetClientRect(h, &r);
    return [r](WPARAM w, LPARAM l) { return w == SIZE_RESTORED && LOWORD(l) == r.right && HIWORD(l) == r.bottom; };
  }
};

TEST_F(SequencesTest, CreateAndShowThenTheFirstPaint) {
  HWND h = MakeWindow(300, 200);
  // There is no Forget before this, because the messages of the creation are the ones under test.
  Drain();
  EXPECT_TRUE(FollowsSequence(Log, {{WM_CREATE}, {WM_SIZE, SizeIs(h)}, {WM_PAINT}}));
}

// A named action and the sequence it should cause. The sequence is a function of the window so
// that it can be built after the action, when SizeIs sees the new client size.
struct Flow {
  const char* name;
  std::function<void(HWND)> act;
  std::function<std::vector<Expected>(HWND)> expected;
};

TEST_F(SequencesTest, FlowsOfAShownWindow) {
  const Flow flows[] = {
      {"size", [](HWND h) { SetWindowPos(h, nullptr, 0, 0, 400, 300, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE); },
       [](HWND h) {
         // The recorder's class has CS_HREDRAW and CS_VREDRAW, so a new size invalidates the
         // client area and one paint follows.
         return std::vector<Expected>{{WM_SIZE, SizeIs(h)}, {WM_PAINT}};
       }},
      {"menu command", [](HWND h) { win::input::ChooseMenuCommand(h, 77); },
       [](HWND) {
         // A menu choice has an lParam of 0, whereas a control's command carries the control and
         // its notification code there.
         return std::vector<Expected>{{WM_COMMAND, [](WPARAM w, LPARAM l) { return w == 77 && l == 0; }}};
       }},
      {"scroll bar shown, then dragged",
       [](HWND h) {
         // The window starts without this bar; giving it a range makes it appear, which causes the
         // WM_SIZE expected first.
         SetScrollRange(h, SB_VERT, 0, 100, TRUE);
         win::input::ScrollWindowBar(h, SB_VERT, SB_THUMBTRACK, 40);
         win::input::ScrollWindowBar(h, SB_VERT, SB_ENDSCROLL);
       },
       [](HWND) {
         return std::vector<Expected>{
             {WM_SIZE},  // the bar takes room from the client area
             {WM_VSCROLL, [](WPARAM w, LPARAM l) { return w == SB_THUMBTRACK && LOWORD(l) == 40 && HIWORD(l) == 0; }},
             {WM_VSCROLL, [](WPARAM w, LPARAM) { return w == SB_ENDSCROLL; }},
             {WM_PAINT}};
       }},
      {"paint after invalidate",
       [](HWND h) {
         RECT r{1, 2, 30, 40};
         InvalidateRect(h, &r, TRUE);
         InvalidateRect(h, nullptr, FALSE);
       },
       [](HWND) { return std::vector<Expected>{{WM_PAINT}}; }},  // one paint for both
      {"mouse over the client area", [](HWND h) { win::input::MouseMove(h, 5, 6); },
       [](HWND h) {
         // WM_SETCURSOR is expected to name the window by a 16-bit word, so the handle is cut to
         // its low word before the comparison.
         const WPARAM self = reinterpret_cast<std::uintptr_t>(h) & 0xFFFF;
         return std::vector<Expected>{
             {WM_SETCURSOR,
              [self](WPARAM w, LPARAM l) { return w == self && LOWORD(l) == HTCLIENT && HIWORD(l) == WM_MOUSEMOVE; }},
             {WM_MOUSEMOVE, [](WPARAM, LPARAM l) { return LOWORD(l) == 5 && HIWORD(l) == 6; }}};
       }},
  };
  for (const Flow& f : flows) {
    SCOPED_TRACE(f.name);
    // Each flow gets its own window. Drain and Forget then remove the messages of its creation,
    // and of the previous window's end, from the log.
    HWND h = MakeWindow(300, 200);
    Drain();
    Forget();
    f.act(h);
    Drain();
    // The log is compared before DestroyWindow, so WM_DESTROY needs no entry in the tables.
    EXPECT_TRUE(FollowsSequence(Log, f.expected(h)));
    DestroyWindow(h);
  }
}

// The dialog has a log of its own, so that its messages and the owner's can be checked apart.
// Nothing is recorded while this is null.
std::vector<Received>* DialogLog = nullptr;

LRESULT RecordingDialogProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (DialogLog) DialogLog->push_back(Received{m, w, l});
  return DefDlgProc(h, m, w, l);
}

TEST_F(SequencesTest, DialogCreatedEndedByEnterAndDestroyed) {
  RegisterDialogResource("PROBE", DialogTemplate{"Probe",
                                                 10,
                                                 10,
                                                 100,
                                                 60,
                                                 WS_POPUP | WS_CAPTION | DS_MODALFRAME,
                                                 {{ControlKind::DefPushButton, IDOK, "&Ok", 5, 40, 40, 14}}});
  HWND owner = MakeWindow(300, 200);
  Drain();
  Forget();
  std::vector<Received> dialog;
  DialogLog = &dialog;
  HWND d = CreateDialogParam(nullptr, "PROBE", owner, RecordingDialogProc, nullptr);
  ASSERT_NE(d, nullptr);
  // The template's one button is the default one, so Enter must arrive as a click on IDOK.
  win::input::PressEnter(d);
  // What is still queued for the dialog is delivered while it exists, which leaves WM_DESTROY as
  // the last message.
  Drain();
  DestroyWindow(d);
  // The pointer refers to a local vector, so recording stops before that vector goes away.
  DialogLog = nullptr;
  EXPECT_TRUE(
      FollowsSequence(dialog, {{WM_INITDIALOG},
                               Optional(WM_PAINT),
                               {WM_COMMAND, [](WPARAM w, LPARAM l) { return w == IDOK && HIWORD(l) == BN_CLICKED; }},
                               Optional(WM_PAINT),
                               {WM_DESTROY}}));
  // The owner is not disturbed by its dialog's life.
  EXPECT_TRUE(FollowsSequence(Log, {Optional(WM_PAINT)}));
}

TEST_F(SequencesTest, TheMatcherRefusesStrayMissingAndMisorderedMessages) {
  const std::vector<Received> log = {{WM_SIZE, 0, 0}, {WM_PAINT, 0, 0}};
  // WM_SIZE passes over the optional WM_CREATE, and WM_PAINT passes over the optional WM_TIMER.
  EXPECT_TRUE(FollowsSequence(log, {Optional(WM_CREATE), {WM_SIZE}, Optional(WM_TIMER), {WM_PAINT}}));
  EXPECT_FALSE(FollowsSequence(log, {{WM_PAINT}, {WM_SIZE}}));
  // WM_PAINT arrives when the one entry is already used up.
  EXPECT_FALSE(FollowsSequence(log, {{WM_SIZE}}));
  // Both messages fit, but the required WM_TIMER is left over.
  EXPECT_FALSE(FollowsSequence(log, {{WM_SIZE}, {WM_PAINT}, {WM_TIMER}}));
  // The message number fits, but the logged wParam is 0 and not 1.
  EXPECT_FALSE(FollowsSequence(log, {{WM_SIZE, [](WPARAM w, LPARAM) { return w == 1; }}, {WM_PAINT}}));
}

}  // namespace
