// TValueScrollBar: a scroll bar control whose position is shown as a number in a
// static text beside it, and which may tell its parent of every change.
#pragma once
#include <cstdint>

#include "platform/owl/controls.h"

class TValueScrollBar : public TScrollBar {
 public:
  // labelId: the static text that shows the value; labelLength its text length.
  TValueScrollBar(TWindowsObject* parent, int resourceId, int labelId, int labelLength = 3);

  TStatic* Label = nullptr;
  // Nonzero: every label update also sends NotifyMessage (wParam 0, lParam 0) to
  // the parent window.
  std::int16_t NotifyFlag = 0;
  std::uint16_t NotifyMessage = 0;

  virtual void SetNotify(std::int16_t flag, std::uint16_t message);
  virtual void SetLabelText(const char* text);
  virtual void ShowValue(std::int16_t value);
  // Shows the current position, then notifies the parent when asked to.
  virtual void UpdateLabel();
  // Sets the position (clamped to the range) and shows it.
  virtual void SetValue(int position);

  // Each moves the position as the plain scroll bar does, then updates the label.
  // SB_THUMBPOSITION stays with TScrollBar, and SB_ENDSCROLL goes on to the parent
  // as the control's notification.
  void SBLineUp(RTMessage msg) override;
  void SBLineDown(RTMessage msg) override;
  void SBPageUp(RTMessage msg) override;
  void SBPageDown(RTMessage msg) override;
  void SBThumbTrack(RTMessage msg) override;
  void SBTop(RTMessage msg) override;
  void SBBottom(RTMessage msg) override;

  DECLARE_RESPONSE_TABLE();
};
