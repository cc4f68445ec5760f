// The Qt backend: the real desktop. Only this folder includes Qt headers; this
// header does not, so that the program's entry point can include it.
#pragma once
#include "platform/win/types.h"

class QWidget;

namespace qtbackend {

// Sets the environment the toolkit reads when it starts (the desktop's scale becomes
// the fonts' dots per inch). Call it before the program starts a thread of its own,
// as the environment may not change while another thread reads it; Install calls it
// too, once in all.
void SetUpEnvironment();

// Creates the application object (once) and installs the Qt backend. Call before the
// program creates any window. False (with a message on standard error) when the
// display is one Qt cannot paint on.
bool Install(int& argc, char** argv);

// The widget that shows a window record (top-level window, dialog or control);
// null when there is none.
QWidget* WidgetOf(HWND hwnd);

}  // namespace qtbackend
