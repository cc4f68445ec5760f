// The headless backend: deterministic, for tests and for the command-line converter.
//
// Metrics (fixed): screen 1024 x 768; caption 20; sizing border 4 on each side; one
// menu bar line 20; vertical scroll bar 16 wide, horizontal 16 high; dialog font base
// units 8 x 16 (one dialog unit is 2 x 2 pixels); 24 bits per pixel unless
// $PAXIM_DISPLAY_BITS says otherwise. A sizable window grows at most to the screen
// size plus its frame (1032 x 776) and shrinks to no less than 100 pixels across
// (SM_CXMIN) and its frame and menu bar down.
//
// Time is virtual: it starts at 0 and, when the program waits for a message and
// nothing is scheduled, jumps to the next timer. Message boxes and file dialogs are
// answered from scripts and logged; a dialog made from a template runs its script
// once its modal loop first takes in events; the clipboard lives in memory.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"

namespace headless {

struct MessageBoxCall {
  HWND owner;
  std::string text;
  std::string title;
  UINT style;
  int answer;
};

struct FileDialogCall {
  bool save;
  std::string title;
  std::string initialDir;
  std::string initialFile;                                   // the name passed in
  std::vector<std::pair<std::string, std::string>> filters;  // description, pattern
  DWORD filterIndex;                                         // as passed in
  DWORD flags;
  bool chosen;
};

struct FileDialogAnswer {
  std::optional<std::string> path;  // empty: the user cancels
  DWORD filterIndex = 0;            // 0: keep the index passed in
};

class HeadlessBackend : public backend::Backend {
 public:
  HeadlessBackend();

  // --- Scripts ---
  // Answers for the next message boxes, first in first out. Without one, MB_OK boxes
  // answer IDOK and MB_YESNO boxes the default answer (IDNO unless set).
  void QueueMessageBoxAnswer(int answer) { BoxAnswers_.push_back(answer); }
  void SetDefaultYesNo(int answer) { DefaultYesNo_ = answer; }
  // Replaces the answering of message boxes (the converter prints them instead).
  void SetMessageBoxHandler(std::function<int(const MessageBoxCall&)> handler) { BoxHandler_ = std::move(handler); }
  void QueueFileDialogAnswer(FileDialogAnswer a) { FileAnswers_.push_back(std::move(a)); }
  // Runs once the dialog made from that template is up (at its first intake of events).
  void OnDialog(const std::string& templateName, std::function<void(HWND dialog)> script);
  // Runs at the nth intake of events from now (1 = the next one).
  void AtPump(int n, std::function<void()> action);
  // Runs at the first intake of events at which the condition holds, once.
  void When(std::function<bool()> condition, std::function<void()> action);

  // --- Logs ---
  const std::vector<MessageBoxCall>& MessageBoxes() const { return Boxes_; }
  const std::vector<FileDialogCall>& FileDialogs() const { return FileDialogs_; }
  const std::vector<std::string>& HelpRequests() const { return Help_; }
  int PumpCount() const { return Pumps_; }
  void ClearLogs();

  // --- Clock ---
  std::int64_t NowMs() override { return Now_; }
  void Advance(std::int64_t ms) { Now_ += ms; }

  // --- Backend ---
  backend::Metrics GetMetrics() const override { return Metrics_; }
  void SetMetrics(const backend::Metrics& m) { Metrics_ = m; }
  void WindowCreated(HWND hwnd) override;
  int MessageBox(HWND owner, const std::string& text, const std::string& title, UINT style) override;
  bool FileDialog(bool save, OPENFILENAME& ofn) override;
  void ShowHelp(HWND owner, const std::string& path) override;
  bool ClipboardHasDib() override { return Clipboard_.has_value(); }
  std::vector<BYTE> ClipboardGetDib() override { return Clipboard_.value_or(std::vector<BYTE>{}); }
  void ClipboardSetDib(const std::vector<BYTE>& dib) override { Clipboard_ = dib; }
  void ClipboardClear() override { Clipboard_.reset(); }
  std::vector<BYTE> DisplayColorProfile() override { return DisplayProfile_; }
  void SetDisplayColorProfile(std::vector<BYTE> profile) { DisplayProfile_ = std::move(profile); }
  void ProcessEvents(bool wait, std::int64_t deadlineMs) override;
  POINT CursorPos() override { return Cursor_; }
  void SetCursorPos(POINT p) { Cursor_ = p; }

 private:
  backend::Metrics Metrics_;
  std::int64_t Now_ = 0;
  int Pumps_ = 0;
  POINT Cursor_{};
  std::vector<BYTE> DisplayProfile_;
  std::deque<int> BoxAnswers_;
  int DefaultYesNo_ = 7;  // IDNO
  std::function<int(const MessageBoxCall&)> BoxHandler_;
  std::deque<FileDialogAnswer> FileAnswers_;
  std::vector<MessageBoxCall> Boxes_;
  std::vector<FileDialogCall> FileDialogs_;
  std::vector<std::string> Help_;
  std::map<std::string, std::function<void(HWND)>> DialogScripts_;
  std::vector<HWND> DialogsToScript_;
  struct PumpAction {
    int at;
    std::function<void()> action;
  };
  std::vector<PumpAction> PumpActions_;
  struct Trigger {
    std::function<bool()> condition;
    std::function<void()> action;
  };
  std::vector<Trigger> Triggers_;
  std::optional<std::vector<BYTE>> Clipboard_;
};

// Installs a fresh headless backend (metrics from the environment) and returns it.
HeadlessBackend& Install();

}  // namespace headless
