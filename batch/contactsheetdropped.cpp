// The contact-sheet batch: the dropped files that can be read become one new,
// untitled 24-bit image of their thumbnails. Files that fail are listed once at the
// end.
#include <new>
#include <string>
#include <vector>

#include "app/imagewindow.h"
#include "app/messages.h"
#include "batch/batch.h"
#include "batch/contactsheet.h"
#include "edit/undo.h"
#include "formats/formattable.h"
#include "platform/win/paths.h"

namespace {

constexpr std::size_t MaxListedFailures = 20;

// A message on one line: its line breaks become spaces.
std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) out += (c == '\n' || c == '\r') ? ' ' : c;
  return out;
}

// The first message the file's open gave. Without one, either the name has no
// extension (the open says nothing then) or a warning was answered No.
std::string WhyNotRead(const std::string& name, const ErrorCollector& errors) {
  if (!errors.Texts().empty()) return OneLine(errors.Texts().front());
  // A dot in the name after its first character starts an extension, empty or not.
  const bool hasExtension = WithoutExtension(name) != name;
  return hasExtension ? "Not loaded" : "File type not recognized";
}

void ReportFailures(TImageWindow& w, const std::vector<std::string>& failures) {
  if (failures.empty()) return;
  std::string list;
  for (std::size_t i = 0; i < failures.size() && i < MaxListedFailures; ++i) list += "\n" + failures[i];
  if (failures.size() > MaxListedFailures)
    list += FormatText("\n... and %zu more", failures.size() - MaxListedFailures);
  ErrorBox(w.HWindow, "These files could not be put on the contact sheet:\n%s", list.c_str());
}

// The sheet is no file's picture: Save asks for a name, and File Delete has nothing
// to delete.
void ShowUntitled(TImageWindow& w) {
  w.File.MakeUntitled();
  w.File.Format = FormatJpeg;
  w.FitWindow();
  w.UpdateCaption();
  UpdateWindow(w.HWindow);
}

}  // namespace

namespace {

// The picture before the drop and its history, kept aside while the files pass
// through the record: the sheet becomes a step after it, and a batch that makes no
// sheet gives it back.
struct PictureBeforeSheet {
  TImageWindow& w;
  HistoryStep step;
  EditHistory history;
  bool kept = false;
  explicit PictureBeforeSheet(TImageWindow& window)
      : w(window), step(StepBefore(window, StepKind::ContactSheet)), history(std::move(window.History)) {
    w.ImageLoaded = 0;
  }
  void KeepSheet() {
    w.History = std::move(history);
    w.AddStep(std::move(step));
    kept = true;
  }
  ~PictureBeforeSheet() {
    if (kept) return;
    w.DiscardImage();
    w.Bits = step.Bits.release();
    RestoreEditState(w, step.State);
    w.History = std::move(history);
    w.FitWindow();
    w.UpdateCaption();
    InvalidateRect(w.HWindow, nullptr, TRUE);
  }
};

}  // namespace

void TImageWindow::ContactSheetDropped(HDROP drop) {
  PictureBeforeSheet before(*this);
  std::vector<Thumbnail> thumbnails;
  std::vector<std::string> failures;
  bool outOfMemory = false;
  {
    FullColorLoads fullColor(*this);
    ErrorCollector errors;
    try {
      for (UINT i = 0; i < Batch.Count && !Batch.StopRequested; ++i) {
        AssignMenu("LOAD_MENU");
        const std::string name = DragQueryFileString(drop, i);
        errors.Clear();
        BatchFileScope file(*this, name);
        if (OpenNamedFile(name.c_str())) {
          thumbnails.push_back(MakeThumbnail(*this));
        } else if (!Batch.StopRequested) {
          failures.push_back(GetFileTitleString(name.c_str()) + ": " + WhyNotRead(name, errors));
        }
      }
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }
  }
  if (outOfMemory) {
    ReportNoMemory();
    return;
  }
  // A stop or a cancel makes no sheet.
  if (Batch.StopRequested) return;
  if (!thumbnails.empty()) {
    if (InstallContactSheet(*this, thumbnails, ContactColumns)) {
      ShowUntitled(*this);
      before.KeepSheet();
    } else
      ReportNoMemory();
  }
  // The loading is over: the list shows under the main menu.
  AssignMenu("PAXIM_MAIN");
  ReportFailures(*this, failures);
}
