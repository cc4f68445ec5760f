// Message boxes, the file-name dialogs, the out-of-memory message and help.
#include "app/messages.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "app/imagewindow.h"
#include "platform/win/paths.h"

namespace {

// Each box function picks where its text goes at the moment it is called, from this pointer and
// the next. An error goes to the collector if there is one, else to the report, else to a message
// box; warnings and questions skip the collector.
ErrorCollector* ActiveCollector = nullptr;
CodecReport* MessageReport = nullptr;

// Falls back to AppName while there is no main window, so a box can be titled before the window
// exists.
std::string Title(const char* kind) {
  const char* name = ::MainWindow ? ::MainWindow->GetAppName() : AppName;
  return FormatText("%s %s", name, kind);
}

// During a batch, a box about one of its files names it on its first line (unless
// the text starts with the name already), and the caption names it too.
std::string NamingBatchFile(std::string text) {
  TImageWindow* w = ::MainWindow;
  if (!w || !w->Batch.Running || w->Batch.File.empty()) return text;
  const std::string name = ShownName(NameOf(w->Batch.File));
  // The caption is set before the text is looked at, so it names the file even when the text is
  // returned unchanged.
  if (w->HWindow) w->SetCaption(FormatText("%s - %s", w->GetAppName(), name.c_str()).c_str());
  // Searching backward from position 0 can match only at the very start; a name further inside the
  // text does not count.
  if (text.rfind(name, 0) == 0) return text;
  return name + "\n" + text;
}

int ShowText(HWND owner, const char* kind, UINT style, const std::string& text) {
  // The text arrives already formatted and is not formatted again, so a percent sign in a file
  // name stays as it is.
  return MessageBox(owner, NamingBatchFile(text).c_str(), Title(kind).c_str(), style);
}

int Show(HWND owner, const char* kind, UINT style, const char* format, va_list args) {
  return ShowText(owner, kind, style, VFormat(format, args));
}

std::string LowerAscii(std::string text) {
  // The cast matters: tolower is undefined for negative values, which bytes above 127 are where
  // char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The filter list as the dialog gets it: ".jpeg" is taken wherever ".jpg" is, so
// a "*.jpg" pattern gains its "*.jpeg" twin (unless the entry names it already).
std::string WithJpegPatterns(const char* filter) {
  // For example, "*.jpg;*.png" becomes "*.jpg;*.jpeg;*.png", while "*.jpg;*.jpeg" stays as it is.
  std::string out;
  for (const auto& [description, patterns] : ParseFilterList(filter)) {
    std::vector<std::string> parts;
    for (std::size_t start = 0; start <= patterns.size();) {
      std::size_t end = patterns.find(';', start);
      if (end == std::string::npos) end = patterns.size();
      parts.push_back(patterns.substr(start, end - start));
      start = end + 1;
    }
    // A semicolon at both ends lets the search below match whole patterns only, the first and last
    // included.
    const std::string lower = ";" + LowerAscii(patterns) + ";";
    std::string widened;
    for (const std::string& part : parts) {
      if (!widened.empty()) widened += ';';
      widened += part;
      // The pattern without its last four characters: "*" for "*.jpg". A shorter pattern cannot
      // end in ".jpg", and the length test keeps the subtraction from wrapping.
      const std::string stem = part.size() >= 4 ? part.substr(0, part.size() - 4) : std::string();
      if (LowerAscii(part).ends_with(".jpg") && lower.find(";" + LowerAscii(stem) + ".jpeg;") == std::string::npos)
        widened += ';' + stem + ".jpeg";
    }
    // The NULs are appended as characters; a "\0" literal would append nothing. The string's own
    // terminator then adds the second NUL that ends the list.
    out += description + '\0' + widened + '\0';
  }
  return out;
}

int Choose(bool save, HWND owner, std::string& file, const char* title, const char* filter, std::int16_t* filterIndex,
           std::string& fileTitle, const char* initialDir) {
  OPENFILENAME ofn;
  // Held in a local because ofn keeps only a pointer into it, which must stay valid until the
  // dialog returns.
  const std::string filters = WithJpegPatterns(filter);
  // With a starting folder given, only the name is kept from the path passed in.
  if (initialDir) file = NameOf(file);
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter ? filters.c_str() : nullptr;
  // Filter entries count from 1; 0 stands for no filter.
  ofn.nFilterIndex = filterIndex ? static_cast<DWORD>(*filterIndex) : (filter ? 1 : 0);
  ofn.lpstrFile = file;
  ofn.lpstrFileTitle = fileTitle;
  ofn.lpstrInitialDir = initialDir;
  ofn.lpstrTitle = title;
  ofn.Flags = save ? (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT) : (OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
  BOOL chosen = save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn);
  // After a cancel, fileTitle and the filter index keep the caller's values.
  if (!chosen) return 0;
  file = ofn.lpstrFile;
  fileTitle = ofn.lpstrFileTitle;
  if (filterIndex) *filterIndex = static_cast<std::int16_t>(ofn.nFilterIndex);
  return 1;
}

}  // namespace

// Collectors form a stack linked through Outer_, so they must be destroyed in the reverse order of
// their creation, as local variables are.
ErrorCollector::ErrorCollector() : Outer_(ActiveCollector) { ActiveCollector = this; }

ErrorCollector::~ErrorCollector() { ActiveCollector = Outer_; }

void ErrorBox(HWND owner, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Just one branch runs, so args is consumed once; a second use would need va_copy.
  if (ActiveCollector)
    ActiveCollector->Add(VFormat(format, args));
  else if (MessageReport)
    MessageReport->Message(MessageKind::Error, VFormat(format, args));
  else
    Show(owner, "Error", MB_OK | MB_ICONEXCLAMATION, format, args);
  va_end(args);
}

void FileErrorBox(HWND owner, const char* format, const std::string& path, const std::string& reason) {
  // The finished text is passed as an argument to "%s", so percent signs in the path or reason are
  // not read as conversions.
  ErrorBox(owner, "%s", WithReason(FormatText(format, ShownName(path).c_str()), reason).c_str());
}

void WarningBox(HWND owner, const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (MessageReport)
    MessageReport->Message(MessageKind::Warning, VFormat(format, args));
  else
    Show(owner, "Warning", MB_OK | MB_ICONEXCLAMATION, format, args);
  va_end(args);
}

int ConfirmBox(HWND owner, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int answer = MessageReport ? (MessageReport->Ask(VFormat(format, args)) ? IDYES : IDNO)
                                   : Show(owner, "Confirmation", MB_YESNO | MB_ICONQUESTION, format, args);
  va_end(args);
  // Any answer but Yes, including a box that could not be shown, counts as No.
  return answer == IDYES ? 1 : 0;
}

int QuestionBoxWithCancel(HWND owner, const std::string& text) {
  // The converter's report answers Yes or No; it has no batch to stop.
  if (MessageReport) return MessageReport->Ask(text) ? IDYES : IDNO;
  return ShowText(owner, "Confirmation", MB_YESNOCANCEL | MB_ICONQUESTION, text);
}

// Only the pointer is kept: the report must outlive its use here, and null brings the message
// boxes back.
void SetMessageReport(CodecReport* report) { MessageReport = report; }

int ChooseOpenFile(HWND owner, std::string& file, const char* title, const char* filter, std::int16_t* filterIndex,
                   std::string& fileTitle, const char* initialDir) {
  return Choose(false, owner, file, title, filter, filterIndex, fileTitle, initialDir);
}

int ChooseSaveFile(HWND owner, std::string& file, const char* title, const char* filter, std::int16_t* filterIndex,
                   std::string& fileTitle, const char* initialDir) {
  return Choose(true, owner, file, title, filter, filterIndex, fileTitle, initialDir);
}

void TImageWindow::ReportNoMemory() { ErrorBox(HWindow, "%s", "Not enough memory for this operation ..."); }

void TImageWindow::CMHelpContents(RTMessage) { WinHelp(HWindow, HelpPath.c_str(), HELP_CONTENTS, 0); }

bool CheckImageSize(LONG width, LONG height) {
  if (ImageSizeAllowed(width, height)) return true;
  // Goes through ErrorBox, so a collector or report receives it too; without a main window the box
  // has no owner.
  ErrorBox(::MainWindow ? ::MainWindow->HWindow : nullptr, "%s", ImageTooLargeMessage(width, height).c_str());
  return false;
}

bool CheckImageForSave(const ImageRecord& w) {
  if (ImageRecordSound(w)) return true;
  ErrorBox(::MainWindow ? ::MainWindow->HWindow : nullptr, "%s", UnsoundImageText);
  return false;
}
