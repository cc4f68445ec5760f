// The frames a window manager puts around windows, as Qt learns them once a window is
// mapped; the last one seen serves as the guess for the next window of its kind.
#pragma once
#include <optional>

#include "platform/backend/backend.h"

class QWidget;

namespace qtbackend {

// The frame around a shown top-level widget; nothing while it is hidden.
std::optional<backend::Frame> MeasuredFrame(const QWidget* window);
// The frame last seen around a main window (dialog false) or a dialog (true); none
// (zero) until one was seen, as on a server without a window manager.
backend::Frame& LastFrame(bool dialog);
// Waits a moment at most until a window shown just now has been mapped, and placed by
// the window manager, so that a dialog placed over it lands where it really is.
void AwaitPlaced(QWidget* window);

}  // namespace qtbackend
