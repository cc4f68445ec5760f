// One updating line on a terminal: the progress of the codec at work. Message lines
// printed meanwhile appear above it.
#pragma once
#include <string>

namespace cli {

// Writes all of the bytes to the descriptor (through interruptions); false on error.
bool WriteAll(int fd, const std::string& bytes);

class ProgressLine {
 public:
  explicit ProgressLine(int fd) : Fd_(fd) {}
  ~ProgressLine() { Clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Draws the text, cut to the terminal's width, when it differs from the one shown.
  void Show(const std::string& text);
  // Erases the line.
  void Clear();
  // Prints a message line (and its line end) and draws the progress again below it.
  void Print(const std::string& line);

 private:
  std::string Fit(const std::string& text) const;

  int Fd_;
  std::string Shown_;
};

// "FILE: PASS/PASSES PERCENT%", as the window's progress caption shows it.
std::string ProgressText(const std::string& file, int pass, int passes, int percent);

}  // namespace cli
