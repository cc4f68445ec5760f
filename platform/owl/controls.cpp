// Control objects: bound to a dialog's controls by id.
#include "platform/owl/controls.h"

#include <algorithm>

// Binds objects to controls the parent window already holds and turns their calls into window
// messages. Create finds the control by id and attaches the object, which sets HWindow; until then
// setters do nothing and getters return empty or zero values. The scroll bar's response table maps
// scroll codes to handlers, and these all end in SetPosition, which clamps to the range.
TControl::TControl(TWindowsObject* parent, int resourceId) : TWindowsObject(parent) { Id = resourceId; }

BOOL TControl::Create() {
  if (!Parent || !Parent->HWindow) return FALSE;
  HWND h = GetDlgItem(Parent->HWindow, Id);
  if (!h) return FALSE;
  Attach(h);
  return TRUE;
}

TStatic::TStatic(TWindowsObject* parent, int resourceId, int textLength)
    : TControl(parent, resourceId), TextLength(textLength) {}

void TStatic::SetText(const char* text) {
  if (HWindow) SetWindowText(HWindow, text);
}

std::string TStatic::GetText() const { return HWindow ? GetWindowTextString(HWindow) : std::string(); }

UINT TCheckBox::GetCheck() const { return HWindow ? static_cast<UINT>(SendMessage(HWindow, BM_GETCHECK, 0, 0)) : 0; }

void TCheckBox::SetCheck(UINT state) {
  if (HWindow) SendMessage(HWindow, BM_SETCHECK, state, 0);
}

TEdit::TEdit(TWindowsObject* parent, int resourceId, int textLength) : TStatic(parent, resourceId, textLength) {}

void TEdit::SetupWindow() {
  TStatic::SetupWindow();
  // A length of 81 limits typing to 80 characters; a length of 0 or less sends no limit.
  if (HWindow && TextLength > 0) SendMessage(HWindow, EM_LIMITTEXT, static_cast<WPARAM>(TextLength - 1), 0);
}

BOOL TEdit::IsModified() const { return HWindow && SendMessage(HWindow, EM_GETMODIFY, 0, 0) ? TRUE : FALSE; }

void TEdit::ClearModify() {
  if (HWindow) SendMessage(HWindow, EM_SETMODIFY, 0, 0);
}

void TScrollBar::SetRange(int minPos, int maxPos) {
  if (HWindow) SetScrollRange(HWindow, SB_CTL, minPos, maxPos, FALSE);
}

void TScrollBar::GetRange(int& minPos, int& maxPos) const {
  minPos = maxPos = 0;
  if (HWindow) GetScrollRange(HWindow, SB_CTL, &minPos, &maxPos);
}

int TScrollBar::GetPosition() const { return HWindow ? GetScrollPos(HWindow, SB_CTL) : 0; }

void TScrollBar::SetPosition(int pos) {
  int lo, hi;
  GetRange(lo, hi);
  // std::clamp needs an upper bound no lower than its lower one, so a range with hi below lo
  // collapses to lo.
  pos = std::clamp(pos, lo, std::max(lo, hi));
  if (pos != GetPosition() && HWindow) SetScrollPos(HWindow, SB_CTL, pos, TRUE);
}

// Returns the distance really moved, after clamping: at 95 in a range of 0 to 100, a delta of 10
// stops at 100 and returns 5.
int TScrollBar::DeltaPos(int delta) {
  int old = GetPosition();
  SetPosition(old + delta);
  return GetPosition() - old;
}

// Thumb positions travel as 16-bit values; ranges may be negative.
static int ThumbOf(RTMessage msg) { return static_cast<std::int16_t>(msg.LP.Lo); }

void TScrollBar::SBLineUp(RTMessage) { DeltaPos(-LineMagnitude); }
void TScrollBar::SBLineDown(RTMessage) { DeltaPos(LineMagnitude); }
void TScrollBar::SBPageUp(RTMessage) { DeltaPos(-PageMagnitude); }
void TScrollBar::SBPageDown(RTMessage) { DeltaPos(PageMagnitude); }
void TScrollBar::SBThumbPosition(RTMessage msg) { SetPosition(ThumbOf(msg)); }
void TScrollBar::SBThumbTrack(RTMessage msg) { SetPosition(ThumbOf(msg)); }

void TScrollBar::SBTop(RTMessage) {
  int lo, hi;
  GetRange(lo, hi);
  SetPosition(lo);
}

void TScrollBar::SBBottom(RTMessage) {
  int lo, hi;
  GetRange(lo, hi);
  SetPosition(hi);
}

// A code listed here is consumed by the bar, so the parent's response for the bar's id does not
// run; another code, such as SB_ENDSCROLL, goes on to the parent.
RESPONSE_TABLE_BEGIN(TScrollBar, TControl)
RESPONSE_ENTRY(NF_FIRST + SB_LINEUP, SBLineUp)
RESPONSE_ENTRY(NF_FIRST + SB_LINEDOWN, SBLineDown)
RESPONSE_ENTRY(NF_FIRST + SB_PAGEUP, SBPageUp)
RESPONSE_ENTRY(NF_FIRST + SB_PAGEDOWN, SBPageDown)
RESPONSE_ENTRY(NF_FIRST + SB_THUMBPOSITION, SBThumbPosition)
RESPONSE_ENTRY(NF_FIRST + SB_THUMBTRACK, SBThumbTrack)
RESPONSE_ENTRY(NF_FIRST + SB_TOP, SBTop)
RESPONSE_ENTRY(NF_FIRST + SB_BOTTOM, SBBottom)
RESPONSE_TABLE_END
