// What the library readers share around their format's own work: the failure a read
// ends with once it has told the report why, the file's closing, and the statuses a
// read ends in.
#pragma once
#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "formats/codec.h"
#include "formats/inputfile.h"
#include "platform/win/text.h"

// The read ends after an error it has reported.
struct LoadFailed {};

[[noreturn]] inline void LoadError(CodecReport& report, const std::string& text) {
  report.Message(MessageKind::Error, text);
  throw LoadFailed{};
}

[[noreturn]] inline void LoadNoMemory(CodecReport& report) {
  report.OutOfMemory();
  throw LoadFailed{};
}

struct CloseFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Runs load(), which gives the picture: Done with it, Failed after a reported error
// or for want of memory (told to the report), or Cancelled.
template <class Load>
ReadResult RunRead(CodecReport& report, Load&& load) {
  ReadResult result;
  try {
    result.Image = load();
    result.Status = CodecStatus::Done;
  } catch (const LoadFailed&) {
    result.Status = CodecStatus::Failed;
  } catch (const OperationAbandoned&) {
    result.Status = CodecStatus::Cancelled;
  } catch (const std::bad_alloc&) {
    report.OutOfMemory();
    result.Status = CodecStatus::Failed;
  }
  return result;
}

// Opens the source (a file that cannot be opened is told with cantOpen and the
// system's reason) and runs load(file) on it as RunRead does.
template <class Load>
ReadResult ReadFromSource(const ImageSource& source, const char* cantOpen, CodecReport& report, Load&& load) {
  std::unique_ptr<std::FILE, CloseFile> file(OpenSource(source));
  if (!file) {
    ReportFileError(report, cantOpen, source.Path, SystemReason(errno));
    return ReadResult{};
  }
  return RunRead(report, [&] { return load(file.get()); });
}
