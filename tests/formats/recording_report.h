// The report the codec tests hand to a reader or writer: it writes down what the
// codec tells it, answers its questions from a queue, and lets a test abandon the
// operation from inside a progress report.
#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "formats/codec.h"

namespace codectest {

// One progress report as the codec gave it.
struct Step {
  int Pass = 0;
  int Passes = 0;
  int Percent = 0;

  bool operator==(const Step&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Step& s) {
    return out << s.Pass << "/" << s.Passes << " " << s.Percent << "%";
  }
};

class RecordingReport : public CodecReport {
 public:
  void Recognized() override { Record("recognized"); }
  void Message(MessageKind kind, const std::string& text) override {
    Record((kind == MessageKind::Error ? "error: " : "warning: ") + text);
  }
  bool Ask(const std::string& text) override {
    Record("ask: " + text);
    if (Answers.empty()) return false;
    const bool yes = Answers.front();
    Answers.pop_front();
    return yes;
  }
  void Progress(int pass, int passes, int percent) override {
    Steps.push_back({pass, passes, percent});
    Timeline.push_back("progress " + std::to_string(pass) + "/" + std::to_string(passes) + " " +
                       std::to_string(percent) + "%");
    if (OnProgress) OnProgress(Steps.back());
  }
  void OutOfMemory() override { Record("out of memory"); }
  void TakingInput() override {
    ++Polls;
    if (OnPoll) OnPoll(Polls);
  }

  // Every event but progress, one line each: "recognized", "error: TEXT",
  // "warning: TEXT", "ask: TEXT", "out of memory".
  std::vector<std::string> Events;
  // Every progress report, in order.
  std::vector<Step> Steps;
  // Events and progress ("progress P/N X%") interleaved as they came, for the
  // checks of where progress falls against the rest.
  std::vector<std::string> Timeline;
  // The answers to Ask, taken in turn; No once they run out.
  std::deque<bool> Answers;
  // Run at each progress report after it is recorded; may throw OperationAbandoned.
  std::function<void(const Step&)> OnProgress;
  // How often the reader said it takes more input, and what runs each time (with the
  // count so far); may throw OperationAbandoned.
  long Polls = 0;
  std::function<void(long)> OnPoll;

 private:
  void Record(const std::string& line) {
    Events.push_back(line);
    Timeline.push_back(line);
  }
};

// Abandons the operation at the progress report numbered `report` (1 is the first).
inline std::function<void(const Step&)> AbandonAtReport(int report) {
  return [report, seen = 0](const Step&) mutable {
    if (++seen >= report) AbandonOperation();
  };
}

// Abandons the operation at the first progress report of exactly `percent`.
inline std::function<void(const Step&)> AbandonAtPercent(int percent) {
  return [percent](const Step& s) {
    if (s.Percent == percent) AbandonOperation();
  };
}

// Abandons the operation at the input poll numbered `poll` (1 is the first).
inline std::function<void(long)> AbandonAtPoll(long poll) {
  return [poll](long seen) {
    if (seen >= poll) AbandonOperation();
  };
}

}  // namespace codectest
