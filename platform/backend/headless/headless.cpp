// The headless backend: fixed metrics, a virtual clock, scripted answers.
#include "platform/backend/headless/headless.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win/model.h"
#include "platform/win/paths.h"

namespace headless {
namespace {

// Ends the process with a message, so that a run whose script leaves a wait unanswered fails at
// once instead of hanging.
[[noreturn]] void Stuck() {
  std::fprintf(stderr,
               "headless: the program waits for input that no script provides "
               "(a dialog without OnDialog, a modal loop without an answer?)\n");
  std::abort();
}

}  // namespace

HeadlessBackend::HeadlessBackend() {
  if (const char* bits = std::getenv("PAXIM_DISPLAY_BITS"); bits && *bits) {
    int b = std::atoi(bits);
    if (b > 0 && b <= 32) Metrics_.displayBits = b;
  }
}

// The script stays registered and runs for each new dialog of that template; a second call for the
// same name replaces it.
void HeadlessBackend::OnDialog(const std::string& templateName, std::function<void(HWND)> script) {
  DialogScripts_[templateName] = std::move(script);
}

// Counts from the current pump: after 5 pumps, n = 3 runs the action in the 8th, and n of 0 or
// less in the next one.
void HeadlessBackend::AtPump(int n, std::function<void()> action) {
  PumpActions_.push_back(PumpAction{Pumps_ + std::max(n, 1), std::move(action)});
}

// The condition is tested at every pump until it holds; the action then runs once and the trigger
// is gone.
void HeadlessBackend::When(std::function<bool()> condition, std::function<void()> action) {
  Triggers_.push_back(Trigger{std::move(condition), std::move(action)});
}

void HeadlessBackend::ClearLogs() {
  Boxes_.clear();
  FileDialogs_.clear();
  Help_.clear();
}

void HeadlessBackend::WindowCreated(HWND hwnd) {
  const win::WindowRec* w = win::Lookup(hwnd);
  // Only queued here; the script runs at the next ProcessEvents.
  if (w && w->kind == win::WindowKind::Dialog) DialogsToScript_.push_back(hwnd);
}

int HeadlessBackend::MessageBox(HWND owner, const std::string& text, const std::string& title, UINT style) {
  MessageBoxCall call{owner, text, title, style, 0};
  // A handler comes before the queued answers, and those before the default. The handler sees the
  // call with answer still 0.
  if (BoxHandler_) {
    call.answer = BoxHandler_(call);
  } else if (!BoxAnswers_.empty()) {
    call.answer = BoxAnswers_.front();
    BoxAnswers_.pop_front();
  } else {
    call.answer = (style & MB_YESNO) || (style & 0x0F) == MB_YESNOCANCEL ? DefaultYesNo_ : IDOK;
  }
  Boxes_.push_back(call);
  return call.answer;
}

bool HeadlessBackend::FileDialog(bool save, OPENFILENAME& ofn) {
  FileDialogCall call{save,
                      ofn.lpstrTitle ? ofn.lpstrTitle : "",
                      ofn.lpstrInitialDir ? ofn.lpstrInitialDir : "",
                      ofn.lpstrFile,
                      ParseFilterList(ofn.lpstrFilter),
                      ofn.nFilterIndex,
                      ofn.Flags,
                      false};
  // With no answer queued the path stays unset, which counts as cancelled and leaves ofn
  // untouched.
  FileDialogAnswer answer;
  if (!FileAnswers_.empty()) {
    answer = FileAnswers_.front();
    FileAnswers_.pop_front();
  }
  if (answer.path) {
    call.chosen = true;
    std::string path = *answer.path;
    // A relative answer is taken from the initial directory: "a.bmp" with "/tmp" gives
    // "/tmp/a.bmp".
    if (!path.empty() && path[0] != '/' && !call.initialDir.empty()) path = call.initialDir + "/" + path;
    ofn.lpstrFile = path;
    ofn.lpstrFileTitle = NameOf(path);
    if (answer.filterIndex) ofn.nFilterIndex = answer.filterIndex;
  }
  FileDialogs_.push_back(call);
  return call.chosen;
}

void HeadlessBackend::ShowHelp(HWND, const std::string& path) { Help_.push_back(path); }

void HeadlessBackend::ProcessEvents(bool wait, std::int64_t deadlineMs) {
  ++Pumps_;
  bool acted = false;
  // Dialogs that have come up since the last intake run their scripts now.
  if (!DialogsToScript_.empty()) {
    std::vector<HWND> dialogs;
    // Swapped out first, because a script may bring up further dialogs; those wait for the next
    // pump.
    dialogs.swap(DialogsToScript_);
    for (HWND d : dialogs) {
      const win::WindowRec* w = win::Lookup(d);
      // An earlier script may have closed this dialog already.
      if (!w) continue;
      auto it = DialogScripts_.find(w->templateName);
      if (it != DialogScripts_.end()) {
        // A copy, since the script may replace its own entry through OnDialog while it runs.
        auto script = it->second;
        script(d);
        acted = true;
      }
    }
  }
  for (std::size_t i = 0; i < PumpActions_.size();) {
    if (PumpActions_[i].at <= Pumps_) {
      // Taken out of the list before it runs, since the action may add others or pump again. The
      // index stays put because the next entry moves into its place.
      auto action = std::move(PumpActions_[i].action);
      PumpActions_.erase(PumpActions_.begin() + static_cast<std::ptrdiff_t>(i));
      action();
      acted = true;
    } else {
      ++i;
    }
  }
  for (std::size_t i = 0; i < Triggers_.size();) {
    if (Triggers_[i].condition()) {
      auto action = std::move(Triggers_[i].action);
      Triggers_.erase(Triggers_.begin() + static_cast<std::ptrdiff_t>(i));
      action();
      acted = true;
    } else {
      ++i;
    }
  }
  // After an action the caller gets to look at its effects before the clock moves.
  if (!wait || acted) return;
  // Waiting: time jumps to the next timer; with none and nothing scheduled the
  // program could never go on.
  if (deadlineMs >= 0) {
    // The clock only moves forward; a deadline already past leaves it as it is.
    if (deadlineMs > Now_) Now_ = deadlineMs;
    return;
  }
  // Each call counts as a pump, so repeated waiting reaches the scheduled action. Triggers alone
  // do not count as something to wait for.
  if (!PumpActions_.empty()) return;
  Stuck();
}

HeadlessBackend& Install() {
  auto b = std::make_unique<HeadlessBackend>();
  HeadlessBackend& ref = *b;
  backend::Install(std::move(b));
  return ref;
}

}  // namespace headless
