// The program's entry point and application object.
#include "app/imageapp.h"
#include "app/imagewindow.h"
#include "resources/resources.h"

// Runs the application object in a block of its own and returns its status.
TImageWindow* MainWindow = nullptr;
const char* CommandLine = "";
HINSTANCE ProgramInstance = nullptr;

void TImageApp::InitMainWindow() {
  ::MainWindow = new TImageWindow(nullptr, Name.c_str());
  TApplication::MainWindow = ::MainWindow;
}

int WinMain(HINSTANCE instance, HINSTANCE prevInstance, const char* cmdLine, int cmdShow) {
  RegisterProgramResources();
  int status;
  {
    TImageApp app(AppName, instance, prevInstance, cmdLine, cmdShow);
    ProgramInstance = instance;
    // This points into a string owned by app, so it holds only while app lives and is reset after
    // the block.
    CommandLine = app.CmdLine.c_str();
    app.Run();
    // The status is copied out before app is destroyed.
    status = app.Status;
    ::MainWindow = nullptr;
  }
  CommandLine = "";
  return status;
}

// Starts at 1 to skip the program's name: "prog", "a", "b" gives "a b".
std::string JoinArguments(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}
