// The desktop program: the Qt backend, then the program's own entry.
#include <optional>

#include "app/imageapp.h"
#include "app/longops.h"
#include "app/settings.h"
#include "app/termination.h"
#include "formats/formattable.h"
#include "formats/inputfile.h"
#include "formats/jpeg/jpegearly.h"
#include "platform/backend/qt/qtbackend.h"
#include "platform/win/paths.h"

int main(int argc, char** argv) {
  InstallTerminationHandlers();
  qtbackend::SetUpEnvironment();
  // A JPEG file named on the command line is decoded while the toolkit starts; the
  // file command takes the picture when it gets there. (The toolkit may take its own
  // options out of the arguments: the file command then names another path and
  // reads the file itself.)
  // Only a regular file whose bytes are JPEG's starts it: looking never waits on a FIFO.
  std::optional<EarlyJpegRead> early;
  const std::string named = JoinArguments(argc, argv);
  if (const FileHead head = ReadFileHead(named);
      head.result == FileHead::Read && FormatFromContent(head.bytes, head.size) == FormatJpeg)
    early.emplace(named, ReadOptionsOf(SettingsFileOptions()));
  if (!qtbackend::Install(argc, argv)) return 1;
  std::string commandLine = JoinArguments(argc, argv);
  return WinMain(nullptr, nullptr, commandLine.c_str(), SW_SHOWNORMAL);
}
