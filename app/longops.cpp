// Long operations: running a codec for the window, its report, progress with the
// message pump, and cancelling.
#include "app/longops.h"

#include <cstring>
#include <new>

#include "app/imagewindow.h"
#include "app/messages.h"
#include "app/orientation.h"
#include "app/termination.h"

void WindowReport::Recognized() { Window_.DiscardImage(); }

void WindowReport::Message(MessageKind kind, const std::string& text) {
  if (kind == MessageKind::Error)
    ErrorBox(Window_.HWindow, "%s", text.c_str());
  else
    WarningBox(Window_.HWindow, "%s", text.c_str());
}

bool WindowReport::Ask(const std::string& text) { return ConfirmBox(Window_.HWindow, "%s", text.c_str()) != 0; }

void WindowReport::Progress(int pass, int passes, int percent) {
  LastPump_ = GetTickCount();
  Window_.ShowProgress(pass, passes, percent);
  Window_.Operation.CheckCancel();
}

void WindowReport::OutOfMemory() { Window_.ReportNoMemory(); }

// Called at every refill of a reader's input: the clock is read each time, the
// messages pumped (where the cancel item gets in) only once InputPollInterval has
// passed since the last pump of the progress or of this.
void WindowReport::TakingInput() {
  const DWORD now = GetTickCount();
  if (now - LastPump_ < InputPollInterval) return;
  LastPump_ = now;
  if (Window_.HWindow) PumpMessages(Window_.HWindow);
  Window_.Operation.CheckCancel();
}

ReadOptions ReadOptionsOf(const ProgramOptions& w) {
  ReadOptions o;
  o.Read8Bit = w.Read8Bit != 0;
  o.Quant2Pass = w.Quant2Pass != 0;
  o.NColorsQuant = w.NColorsQuant;
  o.FloydStDithering = w.FloydStDithering != 0;
  o.GrayScaleLoad = w.GrayScaleLoad != 0;
  return o;
}

WriteOptions WriteOptionsOf(const ProgramOptions& w) {
  WriteOptions o;
  o.JpegQuality = w.JpegQuality;
  o.SmoothFactor = w.SmoothFactor;
  o.SamplingFactors = w.SamplingFactors;
  o.OptimizeEntropy = w.OptimizeEntropy != 0;
  o.GrayScaleSave = w.GrayScaleSave != 0;
  o.Write14Bmps = w.Write14Bmps != 0;
  o.PngLevel = w.PngLevel;
  o.WebpQuality = w.WebpQuality;
  o.WebpLossless = w.WebpLossless != 0;
  o.WebpEffort = w.WebpEffort;
  o.TiffCompression = w.TiffCompression;
  o.AvifQuality = w.AvifQuality;
  o.JxlQuality = w.JxlQuality;
  return o;
}

namespace {

constexpr const char* NotRecognized = "File type not recognized";

// The row of a format that has the codec asked for; otherwise "File type not
// recognized" and null.
const FileFormatEntry* CodecRow(TImageWindow& w, int code, bool writer) {
  const FileFormatEntry* f = FindFileFormat(code);
  if (f && (writer ? f->writer != nullptr : f->reader != nullptr)) return f;
  ErrorBox(w.HWindow, "%s", NotRecognized);
  return nullptr;
}

// Calls a codec; an abandon it let pass is a cancel, memory it could not have a
// failure it reports.
template <class Result, class Call>
Result Guarded(CodecReport& report, Call call) {
  Result result;
  try {
    result = call();
  } catch (const OperationAbandoned&) {
    result.Status = CodecStatus::Cancelled;
  } catch (const std::bad_alloc&) {
    report.OutOfMemory();
    result.Status = CodecStatus::Failed;
  }
  return result;
}

// While a codec works the window takes no drop, so that the drag source is told
// the drop was refused (a drop is taken only between operations); a batch has
// refused drops already.
class DropsRefusedMeanwhile {
 public:
  explicit DropsRefusedMeanwhile(HWND window) : Window_(window) {
    Refused_ = Window_ && AcceptsDroppedFiles(Window_);
    if (Refused_) DragAcceptFiles(Window_, FALSE);
  }
  ~DropsRefusedMeanwhile() {
    if (Refused_ && IsWindow(Window_)) DragAcceptFiles(Window_, TRUE);
  }
  DropsRefusedMeanwhile(const DropsRefusedMeanwhile&) = delete;
  DropsRefusedMeanwhile& operator=(const DropsRefusedMeanwhile&) = delete;

 private:
  HWND Window_;
  bool Refused_ = false;
};

}  // namespace

int RunReader(TImageWindow& w, int code, const std::string& path) {
  const FileFormatEntry* f = CodecRow(w, code, false);
  if (!f) return 0;
  CodecReport& report = w.Report();
  w.Operation.Set(f->readOperation, true);
  ReadResult result;
  {
    DropsRefusedMeanwhile noDrops(w.HWindow);
    CodecAtWork working;
    result = Guarded<ReadResult>(report, [&] {
      ReadOptions options = ReadOptionsOf(w);
      options.Shrink = w.File.ShrinkOnLoad;
      return f->reader(ImageSource::File(path, w.File.RegularFilesOnly), options, report);
    });
  }
  EndIfTerminated();
  if (result.Status != CodecStatus::Done) return 0;
  InstallImage(w, std::move(result.Image));
  if (w.AutoOrient) TurnUpright(w);
  return 1;
}

int RunWriter(TImageWindow& w, int code, const std::string& path) {
  const FileFormatEntry* f = CodecRow(w, code, true);
  if (!f) return 0;
  CodecReport& report = w.Report();
  w.Operation.Set(f->writeOperation, f->writeCancellable);
  WriteResult result;
  {
    DropsRefusedMeanwhile noDrops(w.HWindow);
    CodecAtWork working;
    result = Guarded<WriteResult>(report, [&] { return f->writer(w, WriteOptionsOf(w), path, report); });
  }
  // A save ended by SIGTERM or SIGHUP has removed its temporary file by now.
  EndIfTerminated();
  if (result.ColorsChanged) {
    // The colors the file was written with become the record's.
    std::memcpy(w.ColorTable, result.Colors, sizeof w.ColorTable);
    w.NumColors = result.NumColors;
  }
  return result.Status == CodecStatus::Done ? 1 : 0;
}

int RunAnimationWriter(TImageWindow& w, int code, AnimationSource& frames, const std::string& path) {
  const FileFormatEntry* f = FindFileFormat(code);
  if (!f || !f->writeAnimation) {
    ErrorBox(w.HWindow, "%s", NotRecognized);
    return 0;
  }
  CodecReport& report = w.Report();
  // Every frame reports its progress, so a cancel always gets in.
  w.Operation.Set(f->writeOperation, true);
  WriteResult result;
  {
    DropsRefusedMeanwhile noDrops(w.HWindow);
    CodecAtWork working;
    result = Guarded<WriteResult>(report, [&] { return f->writeAnimation(frames, WriteOptionsOf(w), path, report); });
  }
  EndIfTerminated();
  return result.Status == CodecStatus::Done ? 1 : 0;
}

void PumpMessages(HWND window) {
  MSG msg;
  while (PeekMessage(&msg, window, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    if (msg.message == WM_PAINT)
      UpdateWindow(window);
    else
      DispatchMessage(&msg);
  }
}

void TImageWindow::SetOperation(int code) { Operation.Set(code); }

void TImageWindow::ShowProgress(int pass, int passes, int percent) {
  SetCaption(FormatText("%s - %s: %d/%d %3d%%", GetAppName(), File.Title.c_str(), pass + 1, passes, percent).c_str());
  if (HWindow) PumpMessages(HWindow);
  // SIGTERM or SIGHUP: the codec unwinds as on the cancel command.
  if (TerminationSignal()) CancelOperation();
}

void TImageWindow::CancelOperation() {
  if (Batch.Running) Batch.StopRequested = 1;
  const int code = Operation.Code();
  Operation.Cancel();
  if (code == OpSlideshowPause) Batch.StopRequested = 1;
}

void TImageWindow::CMCancel(RTMessage) {
  // A click that arrives after the operation has ended asks nothing.
  if (!Operation.Running()) return;
  if (ConfirmBox(HWindow, "Are you sure you want to cancel ?")) CancelOperation();
}
