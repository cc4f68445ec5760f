// The compress batch: each dropped file is opened and written again as a JPEG file
// beside it, with the JPEG options of the moment.
#include <sys/stat.h>

#include <cctype>
#include <string>

#include "app/imagewindow.h"
#include "app/longops.h"
#include "app/messages.h"
#include "batch/batch.h"
#include "formats/formattable.h"
#include "platform/win/paths.h"

namespace {

bool IsJpegName(const std::string& path) {
  std::string extension = ExtensionOf(path);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == "jpg" || extension == "jpeg";
}

// The JPEG file a dropped file becomes: a .jpg or .jpeg file is written over itself
// (the write takes its place only once complete) and keeps its name; any other gets
// the same base name with ".jpg".
std::string CompressedName(const std::string& path) {
  return IsJpegName(path) ? path : WithoutExtension(path) + ".jpg";
}

// A file the write would replace; anything else there (a folder, a device) the write
// refuses with its own message.
bool FileThere(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

enum class Replace { Yes, Skip, StopBatch };

// Another file at the output's name (an earlier file of this batch may have written
// it) is replaced only when the user says so.
Replace MayReplace(TImageWindow& w, const std::string& output) {
  if (!FileThere(output)) return Replace::Yes;
  const std::string text = FormatText("%s already exists. Replace it?", ShownName(NameOf(output)).c_str());
  switch (QuestionBoxWithCancel(w.HWindow, text)) {
    case IDYES:
      return Replace::Yes;
    case IDNO:
      return Replace::Skip;
    default:
      return Replace::StopBatch;
  }
}

}  // namespace

void TImageWindow::CompressDropped(HDROP drop) {
  {
    FullColorLoads fullColor(*this);
    for (UINT i = 0; i < Batch.Count && !Batch.StopRequested; ++i) {
      AssignMenu("LOAD_MENU");
      const std::string name = DragQueryFileString(drop, i);
      {
        BatchFileScope file(*this, name);
        if (!OpenNamedFile(name.c_str())) continue;
      }
      if (Batch.StopRequested) break;
      // The open has made File.Path and File.LastPath the file's absolute path.
      const std::string output = CompressedName(File.Path);
      BatchFileScope file(*this, output);
      if (output != File.Path) {
        const Replace answer = MayReplace(*this, output);
        if (answer == Replace::StopBatch) Batch.StopRequested = 1;
        if (answer != Replace::Yes) continue;
      }
      AssignMenu("COMPRESS_MENU");
      WaitCursor();
      RunWriter(*this, FormatJpeg, output);
      // A cancelled write has left the file as it was; the batch ends here.
      if (Operation.CancelRequested()) Batch.StopRequested = 1;
      ArrowCursor();
    }
  }
  UpdateCaption();
  SetOperation(0);
}
