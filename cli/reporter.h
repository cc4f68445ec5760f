// Where a conversion's message lines and progress go: to standard error directly, or
// (in a batch's worker process) through a pipe to the process that started it, which
// prints them so that lines of parallel workers never mix.
#pragma once
#include <memory>
#include <string>

#include "cli/progressline.h"

namespace cli {

class Reporter {
 public:
  virtual ~Reporter() = default;
  // A finished message line, without its line end.
  virtual void Line(const std::string& line) = 0;
  virtual void Progress(const std::string& file, int pass, int passes, int percent) = 0;
};

// Standard error; a progress line only when it is wanted (a terminal, not quiet).
class StderrReporter : public Reporter {
 public:
  explicit StderrReporter(bool drawProgress);
  void Line(const std::string& line) override;
  void Progress(const std::string& file, int pass, int passes, int percent) override;
  // Erases the progress line (at the end of the run).
  void Finish();

 private:
  std::unique_ptr<ProgressLine> Progress_;
};

// Records on a pipe: a kind byte, a 32-bit length, the payload.
// Temporary and TemporaryGone name a temporary file the worker's save made and its
// end, so that the parent removes what a killed worker leaves.
enum class RecordKind : char { Line = 'L', Progress = 'P', Temporary = 'T', TemporaryGone = 'G' };

class PipeReporter : public Reporter {
 public:
  PipeReporter(int fd, bool sendProgress) : Fd_(fd), SendProgress_(sendProgress) {}
  void Line(const std::string& line) override;
  void Progress(const std::string& file, int pass, int passes, int percent) override;
  void Temporary(const std::string& path, bool created);

 private:
  void Send(RecordKind kind, const std::string& payload);
  int Fd_;
  bool SendProgress_;
};

struct Record {
  RecordKind kind;
  std::string line;                       // Line: the line; Progress: the file; Temporary: the path
  int pass = 0, passes = 0, percent = 0;  // Progress
};

// Takes in the bytes of a pipe as they come and hands out its complete records.
class RecordReader {
 public:
  void Add(const char* data, std::size_t size) { Buffer_.append(data, size); }
  // False when no complete record is waiting.
  bool Next(Record& record);

 private:
  std::string Buffer_;
};

}  // namespace cli
