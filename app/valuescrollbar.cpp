/*
 * Keeps the number in a static text in step with a scroll bar's position. The scroll handlers let
 * TScrollBar move the bar first and then call UpdateLabel, which reads the position back, so the
 * label shows where the bar really stopped. SetValue takes the same path, so a parent that asked
 * for notification through SetNotify hears of changes made by the program as well as by the user.
 */
#include "app/valuescrollbar.h"

#include <cstdio>

#include "platform/win/messages.h"
#include "platform/win/window.h"

TValueScrollBar::TValueScrollBar(TWindowsObject* parent, int resourceId, int labelId, int labelLength)
    : TScrollBar(parent, resourceId) {
  Label = new TStatic(parent, labelId, labelLength);
}

void TValueScrollBar::SetNotify(std::int16_t flag, std::uint16_t message) {
  NotifyFlag = flag;
  NotifyMessage = message;
}

void TValueScrollBar::SetLabelText(const char* text) {
  // Text given before the label has a window is dropped, not kept for later.
  if (Label && Label->HWindow) SetWindowText(Label->HWindow, text);
}

void TValueScrollBar::ShowValue(std::int16_t value) {
  char text[20];
  std::snprintf(text, sizeof text, "%d", value);
  SetLabelText(text);
}

void TValueScrollBar::UpdateLabel() {
  ShowValue(static_cast<std::int16_t>(GetPosition()));
  // SendMessage returns only after the parent has handled it, and the label already shows the new
  // value by then. A parent that answers with SetValue enters this method again.
  if (NotifyFlag && HWindow) SendMessage(GetParent(HWindow), NotifyMessage, 0, 0);
}

void TValueScrollBar::SetValue(int position) {
  TScrollBar::SetPosition(position);
  UpdateLabel();
}

void TValueScrollBar::SBLineUp(RTMessage msg) {
  TScrollBar::SBLineUp(msg);
  UpdateLabel();
}

void TValueScrollBar::SBLineDown(RTMessage msg) {
  TScrollBar::SBLineDown(msg);
  UpdateLabel();
}

void TValueScrollBar::SBPageUp(RTMessage msg) {
  TScrollBar::SBPageUp(msg);
  UpdateLabel();
}

void TValueScrollBar::SBPageDown(RTMessage msg) {
  TScrollBar::SBPageDown(msg);
  UpdateLabel();
}

void TValueScrollBar::SBThumbTrack(RTMessage msg) {
  TScrollBar::SBThumbTrack(msg);
  UpdateLabel();
}

void TValueScrollBar::SBTop(RTMessage msg) {
  TScrollBar::SBTop(msg);
  UpdateLabel();
}

void TValueScrollBar::SBBottom(RTMessage msg) {
  TScrollBar::SBBottom(msg);
  UpdateLabel();
}

RESPONSE_TABLE_BEGIN(TValueScrollBar, TScrollBar)
RESPONSE_ENTRY(NF_FIRST + SB_LINEUP, SBLineUp)
RESPONSE_ENTRY(NF_FIRST + SB_LINEDOWN, SBLineDown)
RESPONSE_ENTRY(NF_FIRST + SB_PAGEUP, SBPageUp)
RESPONSE_ENTRY(NF_FIRST + SB_PAGEDOWN, SBPageDown)
RESPONSE_ENTRY(NF_FIRST + SB_THUMBTRACK, SBThumbTrack)
RESPONSE_ENTRY(NF_FIRST + SB_TOP, SBTop)
RESPONSE_ENTRY(NF_FIRST + SB_BOTTOM, SBBottom)
RESPONSE_TABLE_END
