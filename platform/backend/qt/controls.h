// The native widgets of a dialog's controls. Buttons, check boxes and radio buttons
// report clicks and never change their own state (an automatic check box is toggled
// by the model); scroll bars report and never move; edits report typing and the loss
// of the focus. Each shows its record on Sync.
#pragma once
#include <QWidget>

#include "platform/win/types.h"

namespace qtbackend {

// Makes the widget for a control record, as a child of the dialog widget.
QWidget* MakeControl(HWND control, QWidget* dialog);
// The control a widget shows; null for other widgets.
HWND ControlOf(const QWidget* widget);
// Whether the widget shows a push button control.
bool IsPushButtonControl(const QWidget* widget);

}  // namespace qtbackend
