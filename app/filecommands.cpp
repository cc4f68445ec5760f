// The File menu's commands and the opening of a file by its path: they choose the
// format, run its reader or writer as a long operation and keep the file state.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>

#include "app/imagewindow.h"
#include "app/longops.h"
#include "app/messages.h"
#include "formats/formattable.h"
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
  const FileFormatEntry* entry = FindFileFormat(File.OpenFilterIndex);
  std::string file = entry ? entry->openPattern : "*.*";
  std::string title = File.Title;
  if (!ChooseOpenFile(HWindow, file, "Open File", OpenFilterList(), &File.OpenFilterIndex, title,
                      File.CurrentDir.c_str()))
    return;

  Selection.Active = 0;
  WaitCursor();
  AssignMenu("LOAD_MENU");
  const std::string oldTitle = File.Title;
  File.Title = title;
  const std::string path = AbsolutePath(file);
  if (RunReader(*this, File.OpenFilterIndex, file)) {
    File.Format = File.OpenFilterIndex;
    File.Path = path;
    ShowNewPalette(*this);
    SetCurrentDir(File.Path.c_str());
    File.LastPath = File.Path;
    ImageLoaded = 1;
  } else {
    File.Title = oldTitle;
  }
  AssignMenu("PAXIM_MAIN");
  UpdateCaption();
  FitWindow();
  ArrowCursor();
  SetOperation(0);
}

void TImageWindow::CMFileSaveAs(RTMessage) {
  if (!ImageLoaded) return;
  const FileFormatEntry* entry = FindFileFormat(File.SaveFilterIndex);
  std::string file = entry ? entry->savePattern : "*.*";
  std::string title = File.Title;
  if (!ChooseSaveFile(HWindow, file, "Save File as", SaveFilterList(), &File.SaveFilterIndex, title,
                      File.CurrentDir.c_str()))
    return;

  WaitCursor();
  AssignMenu("SAVE_MENU");
  const std::string oldTitle = File.Title;
  File.Title = title;
  const std::string path = AbsolutePath(file);
  if (RunWriter(*this, File.SaveFilterIndex, file)) {
    File.LastPath = path;
    if (File.SaveFilterIndex == FormatGif) {
      // The GIF file is only a copy (its colors may be fewer): the image stays the
      // document of the file it came from.
      File.Title = oldTitle;
    } else {
      File.Path = path;
      File.Format = File.SaveFilterIndex;
    }
  } else {
    File.Title = oldTitle;
  }
  AssignMenu("PAXIM_MAIN");
  UpdateCaption();
  ArrowCursor();
  SetOperation(0);
}

void TImageWindow::CMFileSave(RTMessage msg) {
  if (File.LastPath.empty()) {
    CMFileSaveAs(msg);
    return;
  }
  if (!ImageLoaded) return;
  WaitCursor();
  AssignMenu("SAVE_MENU");
  RunWriter(*this, File.Format, File.Path);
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
  const std::string oldTitle = w.File.Title;
  w.Selection.Active = 0;
  w.File.Title = GetFileTitleString(given.c_str());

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
    w.File.Format = w.File.OpenFilterIndex = static_cast<std::int16_t>(code);
    // Absolute, so that the path stays right once the working directory follows it.
    w.File.Path = AbsolutePath(given);
    w.SetCurrentDir(w.File.Path.c_str());
    w.File.LastPath = w.File.Path;
    ShowNewPalette(w);
    w.ImageLoaded = 1;
  } else {
    w.File.Title = oldTitle;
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
  return Batch.Running ? OpenForBatch(*this, pathText) : OpenAlone(*this, pathText);
}

void TImageWindow::SetCurrentDir(const char* path) {
  if (!path || !*path) return;
  File.CurrentDir = FolderOf(AbsolutePath(path));
  // A folder left relative (the working folder's path is too long to use whole) is
  // where the program already is: moving would leave the file's path wrong.
  if (File.CurrentDir[0] != '/') return;
  if (::chdir(File.CurrentDir.c_str()) != 0) {
    // The directory has gone: the dialogs still start there, the program stays put.
  }
}

void TImageWindow::CMFileDelete(RTMessage) {
  if (File.LastPath.empty()) return;
  if (!ConfirmBox(HWindow, "Are you sure you want to delete file:\n%s ?", ShownName(File.LastPath).c_str())) return;
  if (::unlink(File.LastPath.c_str()) == 0) return;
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
