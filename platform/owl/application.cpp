// TApplication: makes the main window and runs the message loop.
#include "platform/owl/application.h"

#include <memory>

#include "platform/owl/dialog.h"

namespace {
TApplication*& Current() {
  static TApplication* app = nullptr;
  return app;
}
}  // namespace

TApplication* GetApplicationObject() { return Current(); }

TApplication::TApplication(const char* name, HINSTANCE instance, HINSTANCE prevInstance, const char* cmdLine,
                           int cmdShow)
    : Name(name ? name : ""),
      hInstance(instance),
      hPrevInstance(prevInstance),
      CmdLine(cmdLine ? cmdLine : ""),
      nCmdShow(cmdShow) {
  Current() = this;
}

TApplication::~TApplication() {
  // The window goes first, while GetApplicationObject can still return this application to code
  // run by its destruction.
  delete MainWindow;
  MainWindow = nullptr;
  // An application constructed later has replaced this one in Current and must stay registered.
  if (Current() == this) Current() = nullptr;
}

void TApplication::InitInstance() {
  InitMainWindow();
  // MakeWindow deletes an object whose Create fails, so its null result must replace the old
  // pointer; Run then sets Status to -1.
  MainWindow = MakeWindow(MainWindow);
  if (MainWindow) ShowWindow(MainWindow->HWindow, nCmdShow);
}

void TApplication::Run() {
  if (!hPrevInstance) InitApplication();
  InitInstance();
  if (MainWindow)
    Status = MessageLoop();
  else
    Status = -1;
}

int TApplication::MessageLoop() {
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // WM_QUIT ends the loop, and its wParam carries the exit code given to PostQuitMessage.
  return static_cast<int>(msg.wParam);
}

BOOL TApplication::CanClose() { return MainWindow ? MainWindow->CanClose() : TRUE; }

TWindowsObject* TApplication::MakeWindow(TWindowsObject* object) {
  if (!object) return nullptr;
  if (!object->Create()) {
    delete object;
    return nullptr;
  }
  return object;
}

int TApplication::ExecDialog(TWindowsObject* dialog) {
  // Owned from here, so that a dialog whose Execute unwinds is freed too.
  std::unique_ptr<TWindowsObject> owned(dialog);
  auto* d = dynamic_cast<TDialog*>(dialog);
  // A null pointer or an object that is not a TDialog gives -1; owned still deletes the object on
  // this path.
  if (!d) return -1;
  return d->Execute();
}
