// What the writers share around their format's own work: the failure a save ends
// with once it has told the report why, the stream's closing, the statuses a save
// ends in, and a whole save into a stream through the atomic save.
#pragma once
#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "formats/codec.h"
#include "formats/safesave.h"
#include "platform/win/text.h"

// The save ends after an error it has reported.
struct SaveFailed {};

// Reports text (with the reason on a line of its own) and ends the save.
[[noreturn]] inline void SaveError(CodecReport& report, const std::string& text, const std::string& reason = {}) {
  report.Message(MessageKind::Error, WithReason(text, reason));
  throw SaveFailed{};
}

struct CloseStream {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Runs save(): Done, Failed after a reported error or for want of memory (told to
// the report), or Cancelled.
template <class Save>
CodecStatus RunSave(CodecReport& report, Save&& save) {
  try {
    save();
    return CodecStatus::Done;
  } catch (const SaveFailed&) {
    return CodecStatus::Failed;
  } catch (const OperationAbandoned&) {
    return CodecStatus::Cancelled;
  } catch (const std::bad_alloc&) {
    report.OutOfMemory();
    return CodecStatus::Failed;
  }
}

// Creates path through the atomic save, has write(file) fill it, then flushes,
// closes and commits it; a file that cannot be created is told with cantCreate, a
// failed write with writeError and the system's reason. Until the commit an earlier
// file of that name is untouched.
template <class Write>
CodecStatus SaveThroughStream(const std::string& path, const char* cantCreate, const char* writeError,
                              CodecReport& report, Write&& write) {
  SafeSave target(path);
  std::unique_ptr<std::FILE, CloseStream> file(target.CreateStream());
  if (!file) {
    ReportFileError(report, cantCreate, path, target.Reason());
    return CodecStatus::Failed;
  }
  return RunSave(report, [&] {
    write(file.get());
    if (std::fflush(file.get()) != 0 || std::ferror(file.get())) SaveError(report, writeError, SystemReason(errno));
    if (std::fclose(file.release()) != 0) SaveError(report, writeError, SystemReason(errno));
    if (!target.Commit()) SaveError(report, writeError, target.Reason());
  });
}
