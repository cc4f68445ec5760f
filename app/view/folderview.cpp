// Next and Previous through the current file's folder, a folder opened as such, and
// the slideshow of the folder.
#include <sys/stat.h>

#include "app/commands.h"
#include "app/imagewindow.h"
#include "app/messages.h"
#include "app/view/folder.h"
#include "platform/win/paths.h"

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The file the folder steps go on from.
std::string StepBase(const TImageWindow& w) {
  if (!w.View.FailedAt.empty() && w.View.FailedFrom == w.File.Path) return w.View.FailedAt;
  return w.File.Path;
}

}  // namespace

// Opens the next (step +1) or previous (-1) picture of the folder through the file
// command's path. A file that has gone is skipped; one that cannot be read shows
// its message, and the next step goes on from it.
int TImageWindow::OpenFolderPicture(int step) {
  const std::string base = StepBase(*this);
  if (base.empty() || base.find('/') == std::string::npos) return 0;
  const std::string folder = FolderOf(base);
  for (const std::string& path : FolderSteps(folder, FolderPictures(folder), base, step)) {
    if (!Exists(path)) continue;
    if (OpenNamedFile(path.c_str())) {
      View.FailedAt.clear();
      return 1;
    }
    View.FailedAt = path;
    View.FailedFrom = File.Path;
    return 0;
  }
  return 0;
}

void TImageWindow::CMNextPicture(RTMessage) {
  if (SaveChangesFirst()) OpenFolderPicture(1);
}

void TImageWindow::CMPreviousPicture(RTMessage) {
  if (SaveChangesFirst()) OpenFolderPicture(-1);
}

// A folder named on the command line (or opened as one): its first picture, from
// which Next goes on through it.
int OpenFolder(TImageWindow& w, const std::string& folder) {
  const std::vector<std::string> steps = FolderSteps(folder, FolderPictures(folder), std::string(), 1);
  if (steps.empty()) {
    ErrorBox(w.HWindow, "There are no pictures in the folder:\n%s", ShownName(folder).c_str());
    return 0;
  }
  for (const std::string& path : steps) {
    if (!Exists(path)) continue;
    if (w.OpenNamedFile(path.c_str())) return 1;
    w.View.FailedAt = path;
    w.View.FailedFrom = w.File.Path;
    return 0;
  }
  return 0;
}

void TImageWindow::CMFolderSlideshow(RTMessage) {
  const std::string base = StepBase(*this);
  if (base.empty() || base.find('/') == std::string::npos || Batch.Running || Operation.Running()) return;
  // The folder's pictures from the current one on.
  std::vector<std::string> paths;
  if (Exists(base) && PictureName(base)) paths.push_back(base);
  const std::string folder = FolderOf(base);
  for (const std::string& path : FolderSteps(folder, FolderPictures(folder), base, 1)) paths.push_back(path);
  if (paths.empty()) return;
  RunDropBatch(CreateDropHandle(paths), 0);
}

// A dropped folder stands for its pictures, in their order.
HDROP ExpandDroppedFolders(HDROP drop) {
  const UINT count = DragQueryFile(drop, 0xFFFF, nullptr, 0);
  bool anyFolder = false;
  std::vector<std::string> paths;
  for (UINT i = 0; i < count; ++i) {
    const std::string path = DragQueryFileString(drop, i);
    if (IsFolder(path)) {
      anyFolder = true;
      const std::string folder = path.size() > 1 && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
      for (const std::string& name : FolderPictures(folder)) paths.push_back(folder + "/" + name);
    } else {
      paths.push_back(path);
    }
  }
  if (!anyFolder) return drop;
  DragFinish(drop);
  return CreateDropHandle(paths);
}
