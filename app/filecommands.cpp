// The File menu's commands and the opening of a file by its path: they choose the
// format, run its reader or writer as a long operation and keep the file state.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>

#include "app/longops.h"
#include "formats/formattable.h"
#include "app/imagewindow.h"
#include "app/messages.h"
#include "image/imagerecord.h"
#include "platform/win/paths.h"

namespace {

constexpr const char* NotRecognized = "File type not recognized";

// After a successful load: the palette of an 8-bit image is built and realized.
void ShowNewPalette(TImageWindow& w) {
  if (!w.Is8Bit) return;
  BuildLogPalette(w.LogPalette.get(), w.ColorTable, static_cast<LONG>(w.NumColors));
  w.RealizeImagePalette();
}

}  // namespace

void TImageWindow::CMFileOpen(RTMessage) {
  const FileFormatEntry* entry = FindFileFormat(OpenFilterIndex);
  std::string file = entry ? entry->openPattern : "*.*";
  std::string title = FileTitle;
  if (!ChooseOpenFile(HWindow, file, "Open File", OpenFilterList(), &OpenFilterIndex, title, CurrentDir.c_str()))
    return;

  HasSelection = 0;
  WaitCursor();
  AssignMenu("LOAD_MENU");
  const std::string oldTitle = FileTitle;
  FileTitle = title;
  const std::string path = AbsolutePath(file);
  if (RunReader(*this, OpenFilterIndex, file)) {
    FileFormat = OpenFilterIndex;
    FilePath = path;
    ShowNewPalette(*this);
    SetCurrentDir(FilePath.c_str());
    LastPath = FilePath;
    ImageLoaded = 1;
  } else {
    FileTitle = oldTitle;
  }
  AssignMenu("PAXIM_MAIN");
  UpdateCaption();
  FitWindow();
  ArrowCursor();
  SetOperation(0);
}

void TImageWindow::CMFileSaveAs(RTMessage) {
  if (!ImageLoaded) return;
  const FileFormatEntry* entry = FindFileFormat(SaveFilterIndex);
  std::string file = entry ? entry->savePattern : "*.*";
  std::string title = FileTitle;
  if (!ChooseSaveFile(HWindow, file, "Save File as", SaveFilterList(), &SaveFilterIndex, title, CurrentDir.c_str()))
    return;

  WaitCursor();
  AssignMenu("SAVE_MENU");
  const std::string oldTitle = FileTitle;
  FileTitle = title;
  const std::string path = AbsolutePath(file);
  if (RunWriter(*this, SaveFilterIndex, file)) {
    LastPath = path;
    if (SaveFilterIndex == FormatGif) {
      // The GIF file is only a copy (its colors may be fewer): the image stays the
      // document of the file it came from.
      FileTitle = oldTitle;
    } else {
      FilePath = path;
      FileFormat = SaveFilterIndex;
    }
  } else {
    FileTitle = oldTitle;
  }
  AssignMenu("PAXIM_MAIN");
  UpdateCaption();
  ArrowCursor();
  SetOperation(0);
}

void TImageWindow::CMFileSave(RTMessage msg) {
  if (LastPath.empty()) {
    CMFileSaveAs(msg);
    return;
  }
  if (!ImageLoaded) return;
  WaitCursor();
  AssignMenu("SAVE_MENU");
  RunWriter(*this, FileFormat, FilePath);
  AssignMenu("PAXIM_MAIN");
  UpdateCaption();
  ArrowCursor();
  SetOperation(0);
}

namespace {

// Reads the file by its extension and keeps the file state; the caption, cursor,
// menu and window are the caller's.
int LoadNamedFile(TImageWindow& w, const std::string& given) {
  const int remembered = w.Operation.Code();
  const std::string oldTitle = w.FileTitle;
  w.HasSelection = 0;
  w.FileTitle = GetFileTitleString(given.c_str());

  int result = 0;
  int code = 0;
  const std::string extension = ExtensionOf(given);
  if (!extension.empty()) {
    code = FormatFromExtension(extension);
    const FileFormatEntry* f = FindFileFormat(code);
    if (f && f->reader)
      result = RunReader(w, code, given);
    else
      ErrorBox(w.HWindow, "%s", NotRecognized);
  }

  w.SetOperation(remembered);
  if (result) {
    w.FileFormat = w.OpenFilterIndex = static_cast<std::int16_t>(code);
    // Absolute, so that the path stays right once the working directory follows it.
    w.FilePath = AbsolutePath(given);
    w.SetCurrentDir(w.FilePath.c_str());
    w.LastPath = w.FilePath;
    ShowNewPalette(w);
    w.ImageLoaded = 1;
  } else {
    w.FileTitle = oldTitle;
  }
  return result;
}

// The two modes of opening a file by its name. On its own (the command line) the
// open owns the menu bar, fits the window and shows the picture; for a batch of
// dropped files it leaves all three to the batch.
int OpenAlone(TImageWindow& w, const std::string& path) {
  w.WaitCursor();
  w.AssignMenu("LOAD_MENU");
  const int result = LoadNamedFile(w, path);
  if (result) w.FitWindow();
  w.UpdateCaption();
  w.AssignMenu("PAXIM_MAIN");
  w.ArrowCursor();
  UpdateWindow(w.HWindow);
  return result;
}

int OpenForBatch(TImageWindow& w, const std::string& path) {
  w.WaitCursor();
  const int result = LoadNamedFile(w, path);
  w.UpdateCaption();
  w.ArrowCursor();
  return result;
}

}  // namespace

int TImageWindow::OpenNamedFile(const char* pathText) {
  if (!pathText || !*pathText) return 0;
  return BatchRunning ? OpenForBatch(*this, pathText) : OpenAlone(*this, pathText);
}

void TImageWindow::SetCurrentDir(const char* path) {
  if (!path || !*path) return;
  CurrentDir = FolderOf(AbsolutePath(path));
  if (::chdir(CurrentDir.c_str()) != 0) {
    // The directory has gone: the dialogs still start there, the program stays put.
  }
}

void TImageWindow::CMFileDelete(RTMessage) {
  if (LastPath.empty()) return;
  if (!ConfirmBox(HWindow, "Are you sure you want to delete file:\n%s ?", ShownName(LastPath).c_str())) return;
  if (::unlink(LastPath.c_str()) == 0) return;
  switch (errno) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      ErrorBox(HWindow, "%s", "Path or filename not found when trying to delete file.");
      break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY:
      ErrorBox(HWindow, "%s", "Permission denied error when trying to delete file.");
      break;
    default:
      break;
  }
}
