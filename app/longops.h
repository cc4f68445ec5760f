// The long operation under way in the main window (a codec's read or write, a
// slideshow's pause), and the one way a codec runs as one.
#pragma once
#include <string>

#include "formats/codec.h"
#include "formats/formattable.h"
#include "platform/win/types.h"

class TImageWindow;
struct ProgramOptions;

// What runs: its code (OpNone when nothing does), whether a cancel can stop it, and
// a cancel the user asked for. A cancel clears the code at once (the menu and later
// clicks see nothing running); the operation itself unwinds at its next progress
// report, from inside the codec to the codec's entry.
class LongOperation {
 public:
  int Code() const { return Code_; }
  bool Running() const { return Code_ != OpNone; }
  // A new operation (or none): a cancel asked for earlier is forgotten.
  void Set(int code, bool cancellable = false) {
    Code_ = code;
    Cancellable_ = cancellable;
    CancelRequested_ = false;
    CancelPending_ = false;
  }
  void Cancel() {
    CancelRequested_ = true;
    CancelPending_ = Cancellable_ && Code_ != OpNone;
    Code_ = OpNone;
  }
  // Whether a cancel was asked for since the last Set.
  bool CancelRequested() const { return CancelRequested_; }
  // Called by the progress reports: unwinds to the operation's entry when a cancel is
  // pending.
  void CheckCancel() {
    if (!CancelPending_) return;
    CancelPending_ = false;
    AbandonOperation();
  }

 private:
  int Code_ = OpNone;
  bool Cancellable_ = false;
  bool CancelRequested_ = false;
  bool CancelPending_ = false;
};

// The codec report of the main window: errors and warnings in message boxes (error
// boxes kept by an ErrorCollector while one exists), questions in a Yes/No box,
// progress in the caption with the message pump (where a cancel gets in), the pump
// now and then while a reader takes input, and the picture on display dropped once
// a reader recognizes its file.
class WindowReport : public CodecReport {
 public:
  explicit WindowReport(TImageWindow& window) : Window_(window) {}
  void Recognized() override;
  void Message(MessageKind kind, const std::string& text) override;
  bool Ask(const std::string& text) override;
  void Progress(int pass, int passes, int percent) override;
  void OutOfMemory() override;
  void TakingInput() override;

  // How often, at most, TakingInput pumps the window's messages (milliseconds of
  // GetTickCount, the platform's steady clock: the headless one is virtual).
  static constexpr DWORD InputPollInterval = 30;

 protected:
  TImageWindow& Window_;

 private:
  DWORD LastPump_ = 0;  // when the progress or TakingInput last pumped
};

// The reading and writing options of the program's options.
ReadOptions ReadOptionsOf(const ProgramOptions& w);
WriteOptions WriteOptionsOf(const ProgramOptions& w);

// Runs a format's reader or writer as the window's long operation, reporting to the
// window's codec report. A read picture is installed into the record (ImageLoaded
// and the file state are the caller's); a writer's reduced colors go into the
// record. 1 when done; 0 after a failure (reported) or a cancel, and for a code
// that has no reader or writer ("File type not recognized").
int RunReader(TImageWindow& w, int code, const std::string& path);
int RunWriter(TImageWindow& w, int code, const std::string& path);
// Runs a format's animation writer over the frames the same way; 1 when done.
int RunAnimationWriter(TImageWindow& w, int code, AnimationSource& frames, const std::string& path);

// Dispatches every message waiting for that window (WM_PAINT through UpdateWindow).
void PumpMessages(HWND window);
