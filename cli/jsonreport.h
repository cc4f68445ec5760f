// --report FILE: one JSON line per input, {"name", "output", "status", "message",
// "milliseconds"}, for scripts and schedulers. The file is opened to append and each
// line goes out in one write, so converters sharing a report never mix their lines.
#pragma once
#include <string>

namespace cli {

// The statuses a line gives.
constexpr const char* ReportConverted = "converted";
constexpr const char* ReportFailed = "failed";
constexpr const char* ReportSkipped = "skipped";
constexpr const char* ReportInterrupted = "interrupted";

// Text as a JSON string, quotes included: control characters as \u00XX, and bytes
// that are not UTF-8 as the four characters \xNN (written \\xNN), so that every line
// is valid JSON whatever the names hold.
std::string JsonString(const std::string& text);

class JsonReport {
 public:
  JsonReport() = default;
  ~JsonReport();
  JsonReport(const JsonReport&) = delete;
  JsonReport& operator=(const JsonReport&) = delete;

  // Opens (or creates) the file to append; false with the system's reason.
  bool Open(const std::string& path, std::string& reason);
  bool IsOpen() const { return Fd_ >= 0; }
  // One line; nothing when no report was asked for. False when it could not be written.
  bool Add(const std::string& name, const std::string& output, const char* status, const std::string& message,
           long long milliseconds);

 private:
  int Fd_ = -1;
};

}  // namespace cli
