// The File menu's commands and the opening of a file by its path: they choose the
// format, run its reader or writer as a long operation and keep the file state.
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>

#include "app/imagewindow.h"
#include "app/longops.h"
#include "app/messages.h"
#include "app/trash.h"
#include "formats/formattable.h"
#include "formats/inputfile.h"
#include "image/imagerecord.h"
#include "platform/win/paths.h"
#include "platform/win/text.h"

namespace {

constexpr const char* NotRecognized = "File type not recognized";

// After a successful load: the palette of an 8-bit image is built and realized.
void ShowNewPalette(TImageWindow& w) {
  if (!w.Is8Bit) return;
  BuildLogPalette(w.LogPalette.get(), w.ColorTable, static_cast<LONG>(w.NumColors));
  w.RealizeImagePalette();
}

bool SameText(std::string a, std::string b) {
  for (std::string* t : {&a, &b})
    for (char& c : *t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return a == b;
}

// The format a file is read as, by what its first bytes say (hint: the code its
// extension or the dialog's entry names, 0 for none); 0 after the message that says
// why it is not read. A file no reader recognizes leaves the picture on display.
int FormatOfFile(TImageWindow& w, const std::string& path, int hint) {
  const FileFormatEntry* hinted = FindFileFormat(hint);
  const bool hintReads = hinted && hinted->reader;
  const FileHead head = ReadFileHead(path);
  switch (head.result) {
    case FileHead::NotRegular:
      // A FIFO is read only where waiting for it holds no window (the converter),
      // and by its name, as its bytes cannot be looked at twice.
      if (w.File.RegularFilesOnly) {
        FileErrorBox(w.HWindow, "Can't open '%s'.", path, "Not a regular file");
        return 0;
      }
      if (hintReads) return hint;
      break;
    case FileHead::CannotOpen:
      // The named format's reader tells why, as it always has.
      if (hintReads) return hint;
      FileErrorBox(w.HWindow, "Can't open '%s'.", path, SystemReason(head.error));
      return 0;
    case FileHead::Read:
      if (const int code = FormatToRead(head.bytes, head.size, hint)) return code;
      break;
  }
  ErrorBox(w.HWindow, "%s", NotRecognized);
  return 0;
}

// Reads the file as what it is; the format read goes to format. 1 when loaded.
int ReadChosenFile(TImageWindow& w, const std::string& path, int hint, int& format) {
  format = FormatOfFile(w, path, hint);
  return format ? RunReader(w, format, path) : 0;
}

// After any load, loaded or not: the whole client area shows what the window now
// holds (a batch shows its pictures without refitting the window).
void RepaintAll(TImageWindow& w) {
  if (w.HWindow) InvalidateRect(w.HWindow, nullptr, TRUE);
}

}  // namespace

void TImageWindow::CMFileOpen(RTMessage) {
  if (!SaveChangesFirst()) return;
  std::string file = OpenPatternOf(File.OpenFilterIndex);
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
  int format = 0;
  // The entry chosen stays the dialog's next one; the file's format is its content's.
  if (ReadChosenFile(*this, file, FormatOfOpenPosition(File.OpenFilterIndex), format)) {
    File.Format = static_cast<std::int16_t>(format);
    File.Path = path;
    ShowNewPalette(*this);
    SetCurrentDir(File.Path.c_str());
    File.LastPath = File.Path;
    View.FileFrames = 1;
    StartAnimation(File.Path, format);
    ImageLoaded = 1;
    StartHistory();
  } else {
    File.Title = oldTitle;
  }
  AssignMenu("PAXIM_MAIN");
  UpdateCaption();
  FitWindow();
  RepaintAll(*this);
  ArrowCursor();
  SetOperation(0);
}

namespace {

// What a Save As writes: the format and the file.
struct SaveTarget {
  int format = 0;
  std::string path;
  bool extended = false;  // the program appended the extension
};

// The typed name chooses: one of the selected entry's extensions keeps that entry (a
// .bmp under the OS/2 entry stays OS/2); a known extension of another format saves
// in that format; an unknown or missing one gets the selected entry's extension.
SaveTarget SaveTargetOf(const std::string& typed, int selected) {
  const std::string extension = ExtensionOf(typed);
  const FileFormatEntry* chosen = FindFileFormat(selected);
  if (chosen && !chosen->writer) chosen = nullptr;
  if (chosen && !extension.empty())
    for (const std::string& own : ExtensionsOf(*chosen))
      if (SameText(own, extension)) return {selected, typed, false};
  const int byName = FormatFromExtension(extension);
  if (const FileFormatEntry* f = FindFileFormat(byName); f && f->writer) return {byName, typed, false};
  if (!chosen) return {selected, typed, false};
  return {selected, typed + "." + WrittenExtension(selected), true};
}

// Which frames a save writes: every one, only the one shown, or none (the user said No).
enum class SavedFrames { All, Shown, None };

// An animation not edited is written whole where the format holds several frames;
// anything else made from a file of several frames (the animation saved as a still
// format, or the still an edit made of it) is saved only when the user agrees.
SavedFrames FramesToSave(TImageWindow& w, int format) {
  const FileFormatEntry* f = FindFileFormat(format);
  if (w.AnimationKept() && f && f->writeAnimation) return SavedFrames::All;
  if (!w.AnimationKept() && w.View.FileFrames <= 1) return SavedFrames::Shown;
  return ConfirmBox(w.HWindow, "%s", "Save only the frame shown?") ? SavedFrames::Shown : SavedFrames::None;
}

// Writes what FramesToSave chose; the frame shown is saved as the picture it now is.
int WriteFrames(TImageWindow& w, SavedFrames frames, int format, const std::string& path) {
  if (frames == SavedFrames::All) return w.WriteAnimation(format, path);
  w.StopAnimation();
  return RunWriter(w, format, path);
}

}  // namespace

void TImageWindow::CMFileSaveAs(RTMessage) { SaveDocumentAs(); }

bool TImageWindow::SaveDocumentAs() {
  if (!ImageLoaded) return false;
  const FileFormatEntry* entry = FindFileFormat(FormatOfSavePosition(File.SaveFilterIndex));
  std::string file = entry ? entry->savePattern : "*.*";
  std::string title = File.Title;
  if (!ChooseSaveFile(HWindow, file, "Save File as", SaveFilterList(), &File.SaveFilterIndex, title,
                      File.CurrentDir.c_str()))
    return false;
  const SaveTarget target = SaveTargetOf(file, FormatOfSavePosition(File.SaveFilterIndex));
  // The dialog asked about the name typed; a name the program made is asked here.
  if (target.extended && ::access(target.path.c_str(), F_OK) == 0 &&
      !ConfirmBox(HWindow, "%s already exists. Replace it?", ShownName(NameOf(target.path)).c_str()))
    return false;
  if (target.extended) title = NameOf(target.path);
  const SavedFrames frames = FramesToSave(*this, target.format);
  if (frames == SavedFrames::None) return false;

  WaitCursor();
  AssignMenu("SAVE_MENU");
  const std::string oldTitle = File.Title;
  File.Title = title;
  const std::string path = AbsolutePath(target.path);
  const bool written = WriteFrames(*this, frames, target.format, target.path) != 0;
  if (written) {
    File.LastPath = path;
    if (target.format == FormatGif) {
      // The GIF file is only a copy (its colors may be fewer): the image stays the
      // document of the file it came from, with its changes.
      File.Title = oldTitle;
    } else {
      File.Path = path;
      File.Format = static_cast<std::int16_t>(target.format);
      if (frames == SavedFrames::Shown) View.FileFrames = 1;
      History.MarkSaved();
    }
  } else {
    File.Title = oldTitle;
  }
  AssignMenu("PAXIM_MAIN");
  UpdateCaption();
  ArrowCursor();
  SetOperation(0);
  return written;
}

void TImageWindow::CMFileSave(RTMessage) { SaveDocument(); }

bool TImageWindow::SaveDocument() {
  if (File.LastPath.empty()) return SaveDocumentAs();
  if (!ImageLoaded) return false;
  const SavedFrames frames = FramesToSave(*this, File.Format);
  if (frames == SavedFrames::None) return false;
  WaitCursor();
  AssignMenu("SAVE_MENU");
  const bool written = WriteFrames(*this, frames, File.Format, File.Path) != 0;
  if (written) {
    // The file now holds the one frame.
    if (frames == SavedFrames::Shown) View.FileFrames = 1;
    History.MarkSaved();
  }
  AssignMenu("PAXIM_MAIN");
  UpdateCaption();
  ArrowCursor();
  SetOperation(0);
  return written;
}

bool TImageWindow::SaveChangesFirst() {
  if (!AskSaveChanges || !KeepHistory || !ImageLoaded || !History.Changed()) return true;
  switch (QuestionBoxWithCancel(HWindow, FormatText("Save changes to %s?", ShownName(File.Title).c_str()))) {
    case IDYES:
      // Only a save that wrote the file goes on; a failed or cancelled one stops.
      return SaveDocument();
    case IDNO:
      return true;
    default:
      return false;
  }
}

namespace {

// Reads the file as what it is (its extension names the format only where its bytes
// say nothing) and keeps the file state; the caption, cursor, menu and window are
// the caller's.
int LoadNamedFile(TImageWindow& w, const std::string& given) {
  const int remembered = w.Operation.Code();
  const std::string oldTitle = w.File.Title;
  w.StopAnimation();
  w.Selection.Active = 0;
  w.File.Title = GetFileTitleString(given.c_str());

  int code = 0;
  const int result = ReadChosenFile(w, given, FormatFromExtension(ExtensionOf(given)), code);

  w.SetOperation(remembered);
  if (result) {
    w.File.Format = static_cast<std::int16_t>(code);
    w.File.OpenFilterIndex = static_cast<std::int16_t>(OpenFilterPosition(code));
    // Absolute, so that the path stays right once the working directory follows it.
    w.File.Path = AbsolutePath(given);
    w.SetCurrentDir(w.File.Path.c_str());
    w.File.LastPath = w.File.Path;
    w.View.FileFrames = 1;
    // A file of several frames plays (not during a batch of dropped files).
    if (!w.Batch.Running) w.StartAnimation(w.File.Path, code);
    ShowNewPalette(w);
    w.ImageLoaded = 1;
    w.StartHistory();
  } else {
    w.File.Title = oldTitle;
  }
  RepaintAll(w);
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

namespace {

// The two failures of a delete the user is told of, by the system's error.
void ReportDeleteError(HWND owner, int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      ErrorBox(owner, "%s", "Path or filename not found when trying to delete file.");
      break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY:
      ErrorBox(owner, "%s", "Permission denied error when trying to delete file.");
      break;
    default:
      break;
  }
}

void DeleteForGood(HWND owner, const std::string& path) {
  if (::unlink(path.c_str()) != 0) ReportDeleteError(owner, errno);
}

}  // namespace

// File Delete: the file goes to the desktop's trash, from which it can be put back;
// where its filesystem has no trash, it is deleted for good only when the user agrees.
void TImageWindow::CMFileDelete(RTMessage) {
  if (File.LastPath.empty()) return;
  if (!ConfirmBox(HWindow, "Are you sure you want to delete file:\n%s ?", ShownName(File.LastPath).c_str())) return;
  const TrashOutcome moved = MoveToTrash(AbsolutePath(File.LastPath));
  switch (moved.result) {
    case TrashOutcome::Trashed:
      return;
    case TrashOutcome::Failed:
      ReportDeleteError(HWindow, moved.error);
      return;
    case TrashOutcome::NoTrash:
      if (ConfirmBox(HWindow, "%s", "The file cannot be moved to the trash. Delete it for good?"))
        DeleteForGood(HWindow, File.LastPath);
      return;
  }
}

void TImageWindow::CMFileDeletePermanently(RTMessage) {
  if (File.LastPath.empty()) return;
  if (!ConfirmBox(HWindow, "Are you sure you want to permanently delete file:\n%s ?", ShownName(File.LastPath).c_str()))
    return;
  DeleteForGood(HWindow, File.LastPath);
}
