// One run of the program on the headless backend.
#include "cli/session.h"

#include <new>

#include "app/messages.h"
#include "batch/contactsheet.h"
#include "cli/editsteps.h"
#include "cli/interrupt.h"
#include "cli/paths.h"
#include "cli/usage.h"
#include "formats/codec.h"
#include "formats/color/tosrgb.h"
#include "formats/formattable.h"
#include "platform/backend/headless/headless.h"
#include "platform/win/module.h"
#include "resources/resources.h"

namespace cli {
namespace {

constexpr const char* NotRecognized = "File type not recognized";

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A message box's text on one line: its line breaks become single spaces.
std::string OneLine(std::string text) {
  std::string out;
  bool pendingSpace = false;
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace && c != ' ') out += ' ';
    pendingSpace = false;
    out += c;
  }
  return out;
}

// A JPEG read for a resize by the triangle or Lanczos filter that comes first may be
// decoded smaller (a crop first needs the picture's own coordinates; nearest picks
// pixels of the whole picture, and a box's whole-pixel sums over a reduced picture
// differ by tens of levels from those over the whole one).
ShrinkTarget ShrinkFor(const std::vector<EditStep>& edits) {
  if (edits.empty()) return {};
  const EditStep& first = edits.front();
  if ((first.kind != EditStep::Kind::Resize && first.kind != EditStep::Kind::Fit) ||
      first.filter == ResampleFilter::Nearest || first.filter == ResampleFilter::Box)
    return {};
  return ShrinkTarget{first.width, first.height, first.kind == EditStep::Kind::Fit};
}

}  // namespace

void Session::CodecLines::TakingInput() {
  if (InterruptSignal()) Window_.CancelOperation();
  Window_.Operation.CheckCancel();
}

Session::Session(const RunSettings& settings, Reporter& reporter) : Settings_(settings), Reporter_(reporter) {
  win::ResetPlatformState();
  headless::HeadlessBackend& backend = headless::Install();
  backend.SetMessageBoxHandler([this](const headless::MessageBoxCall& call) { return OnMessageBox(call); });
  RegisterProgramResources();
  Window_.reset(MakeConvertWindow(Reporter_, File_));
  ::MainWindow = Window_.get();
  CodecReport_ = std::make_unique<CodecLines>(*Window_, *this);
  Window_->CodecReporter = CodecReport_.get();
  SetMessageReport(CodecReport_.get());
  for (const OptionOverride& o : Settings_.overrides) Window_.get()->*o.first = o.second;
}

Session::~Session() {
  SetMessageReport(nullptr);
  Window_->CodecReporter = nullptr;
  CodecReport_.reset();
  Window_.reset();
  ::MainWindow = nullptr;
}

void Session::Report(const std::string& message) {
  ++Lines_;
  Reporter_.Line(std::string(ProgramName) + ": " + ShownName(File_) + ": " + message);
}

bool Session::AnswerQuestion(std::string text) {
  if (EndsWith(text, ContinueQuestion)) text.erase(text.size() - std::string(ContinueQuestion).size());
  text = OneLine(text);
  if (Settings_.yes) {
    if (!Settings_.quiet) Report(text + " (going on)");
    return true;
  }
  Report(text + " (not converted; --yes goes on)");
  return false;
}

void Session::ReportMessage(bool error, const std::string& text) {
  if (error || !Settings_.quiet) Report(OneLine(text));
}

// Every message reaches the session by its kind (SetMessageReport); a box that still
// comes (none should) is said as an error and refused.
int Session::OnMessageBox(const headless::MessageBoxCall& call) {
  ReportMessage(true, call.text);
  return (call.style & MB_YESNO) ? IDNO : IDOK;
}

bool Session::ReportFailure() {
  if (Lines_ == 0) Report(InterruptSignal() ? "not converted (interrupted)" : "not converted");
  return false;
}

bool Session::Load(const NamedFile& file) {
  File_ = file.shown;
  Lines_ = 0;
  if (!Sheet_) {
    Window_->File.ShrinkOnLoad = ShrinkFor(Settings_.edits);
    Window_->File.ShrinkOnLoad.Upright = Window_->AutoOrient != 0;
  }
  if (!Window_->OpenNamedFile(file.path.c_str())) return ReportFailure();
  if (Settings_.frame > 0) {
    const int frames = Window_->AnimationFrames();
    if (Settings_.frame > frames) {
      Report(FormatText("There is no frame %d in %s (it has %d)", Settings_.frame, file.shown.c_str(), frames));
      return ReportFailure();
    }
    if (Settings_.frame > 1 && !Window_->ShowAnimationFrame(Settings_.frame - 1)) return ReportFailure();
  }
  // The converter works on the picture read: no animation plays on. With --frames the
  // frames stay for the save.
  if (Settings_.frames && !Sheet_)
    Window_->PauseAnimation();
  else
    Window_->StopAnimation();
  if (Settings_.toSrgb && !ConvertToSrgb(*Window_))
    ReportMessage(false, "its color profile cannot be used; its colors were taken as sRGB");
  if (Settings_.strip) Window_->Metadata = PictureMetadata{};
  if (!ApplyEditSteps(*Window_, Settings_.edits, [this](const std::string& m) { Report(m); })) return ReportFailure();
  return true;
}

bool Session::Save(const NamedFile& file, int format) {
  File_ = file.shown;
  Lines_ = 0;
  const FileFormatEntry* f = FindFileFormat(format);
  if (!f || !f->writer) {
    Report(NotRecognized);
    return false;
  }
  int ok = 0;
  if (Settings_.frames && Window_->AnimationKept()) {
    if (!f->writeAnimation) {
      Report(FormatText("%s cannot hold several frames", f->name));
      return false;
    }
    ok = Window_->WriteAnimation(format, file.path);
  } else {
    ok = RunWriter(*Window_, format, file.path);
  }
  Window_->SetOperation(0);
  return ok ? true : ReportFailure();
}

bool Session::Convert(const Conversion& c) {
  if (!Load(c.input)) return false;
  if (InterruptSignal()) return false;
  return Save(c.output, c.format);
}

bool Session::ContactSheet(const std::vector<NamedFile>& files, const NamedFile& output, int format, int& failures) {
  TImageWindow& w = *Window_;
  // The sheet is made from the pictures' full colors, as the window makes it.
  w.Read8Bit = 0;
  // Its thumbnails, when a filter makes them, may come from smaller reads.
  Sheet_ = true;
  if (Settings_.filter &&
      (*Settings_.filter == ResampleFilter::Triangle || *Settings_.filter == ResampleFilter::Lanczos))
    w.File.ShrinkOnLoad = ShrinkTarget{SheetCellWidth, SheetCellHeight, true, w.AutoOrient != 0};
  std::vector<Thumbnail> thumbnails;
  failures = 0;
  for (const NamedFile& f : files) {
    if (InterruptSignal()) return false;
    if (!Load(f)) {
      ++failures;
      continue;
    }
    Thumbnail t = Settings_.filter ? MakeThumbnail(w, *Settings_.filter) : MakeThumbnail(w);
    if (t.Pixels.empty()) {
      w.ReportNoMemory();
      ++failures;
      continue;
    }
    thumbnails.push_back(std::move(t));
  }
  File_ = output.shown;
  Lines_ = 0;
  if (thumbnails.empty()) {
    Report("not written: none of the files could be read");
    return false;
  }
  if (!InstallContactSheet(w, thumbnails, w.ContactColumns)) {
    w.ReportNoMemory();
    return false;
  }
  return Save(output, format);
}

std::optional<std::string> Session::Describe(const NamedFile& file) {
  if (!Load(file)) return std::nullopt;
  TImageWindow& w = *Window_;
  return ShownName(file.shown) + " " + std::to_string(w.Width) + "x" + std::to_string(w.Height) + " " +
         (w.Is8Bit ? "8" : "24") + " " + std::to_string(w.Is8Bit ? w.NumColors : 0);
}

}  // namespace cli
