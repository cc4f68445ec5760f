// The desktop program: the Qt backend, then the program's own entry.
#include "app/imageapp.h"
#include "platform/backend/qt/qtbackend.h"

int main(int argc, char** argv) {
  if (!qtbackend::Install(argc, argv)) return 1;
  std::string commandLine = JoinArguments(argc, argv);
  return WinMain(nullptr, nullptr, commandLine.c_str(), SW_SHOWNORMAL);
}
