// One updating line on a terminal.
#include "cli/progressline.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace cli {

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string ProgressText(const std::string& file, int pass, int passes, int percent) {
  char numbers[48];
  std::snprintf(numbers, sizeof numbers, " %d/%d %3d%%", pass + 1, passes, percent);
  return file + ":" + numbers;
}

// A line longer than the terminal would wrap, and the carriage return would no longer
// reach its start: keep its end (the numbers), cut at a character's first byte.
std::string ProgressLine::Fit(const std::string& text) const {
  winsize ws{};
  std::size_t width = 80;
  if (::ioctl(Fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) width = ws.ws_col;
  if (width < 2) return std::string();
  const std::size_t room = width - 1;
  // Count characters, not bytes (UTF-8 continuation bytes are 10xxxxxx).
  std::size_t chars = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++chars;
  if (chars <= room) return text;
  std::size_t drop = chars - room + 1;  // one more for the mark of the cut
  std::size_t i = 0;
  while (i < text.size() && drop > 0) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    --drop;
  }
  return "<" + text.substr(i);
}

void ProgressLine::Show(const std::string& text) {
  if (text == Shown_) return;
  Shown_ = text;
  WriteAll(Fd_, "\r" + Fit(text) + "\033[K");
}

void ProgressLine::Clear() {
  if (Shown_.empty()) return;
  Shown_.clear();
  WriteAll(Fd_, "\r\033[K");
}

void ProgressLine::Print(const std::string& line) {
  const std::string shown = Shown_;
  Clear();
  WriteAll(Fd_, line + "\n");
  if (!shown.empty()) Show(shown);
}

}  // namespace cli
