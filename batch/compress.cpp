// The compress batch: each dropped file is opened and written again as a JPEG file
// beside it, with the JPEG options of the moment.
#include <string>

#include "app/imagewindow.h"
#include "app/longops.h"
#include "batch/batch.h"
#include "formats/formattable.h"
#include "platform/win/paths.h"

namespace {

// The JPEG file a dropped file becomes: a JPEG file is written over (the write takes
// its place only once complete), any other gets the same base name with ".jpg".
std::string CompressedName(const std::string& path) {
  const std::string extension = ExtensionOf(path);
  if (!extension.empty() && FormatFromExtension(extension) == FormatJpeg) return path;
  return WithoutExtension(path) + ".jpg";
}

}  // namespace

void TImageWindow::CompressDropped(HDROP drop) {
  {
    FullColorLoads fullColor(*this);
    for (UINT i = 0; i < Batch.Count && !Batch.StopRequested; ++i) {
      AssignMenu("LOAD_MENU");
      const std::string name = DragQueryFileString(drop, i);
      if (!OpenNamedFile(name.c_str())) continue;
      if (Batch.StopRequested) break;
      AssignMenu("COMPRESS_MENU");
      WaitCursor();
      // The open has made File.Path and File.LastPath the file's absolute path.
      RunWriter(*this, FormatJpeg, CompressedName(File.Path));
      // A cancelled write has left the file as it was; the batch ends here.
      if (Operation.CancelRequested()) Batch.StopRequested = 1;
      ArrowCursor();
    }
  }
  UpdateCaption();
  SetOperation(0);
}
