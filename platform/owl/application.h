// TApplication: the application object that makes the main window and runs the loop.
#pragma once
#include <string>

#include "platform/owl/object.h"

class TApplication {
 public:
  TApplication(const char* name, HINSTANCE instance, HINSTANCE prevInstance, const char* cmdLine, int cmdShow);
  virtual ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  virtual void InitApplication() {}
  virtual void InitInstance();
  virtual void InitMainWindow() = 0;
  // InitInstance (which makes and shows the main window), then the message loop.
  virtual void Run();
  virtual int MessageLoop();
  virtual BOOL CanClose();
  // Creates the window of an object; null (and the object deleted) on failure.
  TWindowsObject* MakeWindow(TWindowsObject* object);
  // Runs a dialog modally, deletes the object and returns its result.
  int ExecDialog(TWindowsObject* dialog);

  std::string Name;
  HINSTANCE hInstance = nullptr;
  HINSTANCE hPrevInstance = nullptr;
  std::string CmdLine;
  int nCmdShow = SW_SHOWNORMAL;
  TWindowsObject* MainWindow = nullptr;
  int Status = 0;
};

TApplication* GetApplicationObject();
