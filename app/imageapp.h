// TImageApp: the application object; it makes the one main window.
#pragma once
#include "platform/owl/application.h"

class TImageApp : public TApplication {
 public:
  using TApplication::TApplication;
  void InitMainWindow() override;
};

// The program's entry: constructs the application, runs it, returns its status.
int WinMain(HINSTANCE instance, HINSTANCE prevInstance, const char* cmdLine, int cmdShow);

// The program's arguments joined by single spaces into one text.
std::string JoinArguments(int argc, char** argv);
