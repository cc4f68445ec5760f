// The hooks libjpeg calls back: errors, warnings and progress. Each one reports
// through a guarded call that catches anything the report throws, and only then,
// with no C++ object left alive in its frame, leaves through longjmp.
#include "formats/jpeg/jpegglue.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>

#include "platform/win/text.h"

namespace {

JpegGlue& GlueOf(j_common_ptr cinfo) { return *static_cast<JpegGlue*>(cinfo->client_data); }

// Runs f; false when it threw. A pending cancel's OperationAbandoned out of the
// progress report is the usual cause, and marks the operation abandoned; running
// out of memory is reported before the operation ends.
template <class F>
bool Guarded(JpegGlue& glue, F&& f) {
  try {
    f();
    return true;
  } catch (const OperationAbandoned&) {
    glue.Abandoned = true;
  } catch (const std::bad_alloc&) {
    try {
      glue.Report->OutOfMemory();
    } catch (...) {
    }
  } catch (...) {
  }
  return false;
}

// A failed write says why, in the system's words, after the library's text.
bool ShowError(j_common_ptr cinfo) {
  const int error = errno;
  char text[JMSG_LENGTH_MAX];
  FormatJpegMessage(cinfo, text);
  const bool write = cinfo->err->msg_code == JERR_FILE_WRITE;
  JpegGlue& glue = GlueOf(cinfo);
  return Guarded(glue, [&] {
    glue.Report->Message(MessageKind::Error, write ? WithReason(text, SystemReason(error)) : std::string(text));
  });
}

// A No marks the operation abandoned.
bool AskToContinue(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  FormatJpegMessage(cinfo, text);
  JpegGlue& glue = GlueOf(cinfo);
  bool yes = false;
  if (!Guarded(glue, [&] { yes = glue.Report->Ask(std::string(text) + ContinueQuestion); })) return false;
  if (!yes) glue.Abandoned = true;
  return yes;
}

bool ShowProgress(JpegGlue& glue, int pass, int passes, int percent) {
  return Guarded(glue, [&] { glue.Report->Progress(pass, passes, percent); });
}

[[noreturn]] void ErrorHook(j_common_ptr cinfo) {
  ShowError(cinfo);
  EscapeJpeg(cinfo);
}

// Level -1 is a warning; levels 0 and up are trace messages, which stay off. The
// first warning of an operation asks whether to go on; later ones are counted only.
void MessageHook(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  JpegGlue& glue = GlueOf(cinfo);
  cinfo->err->num_warnings++;
  if (glue.Warnings++ > 0) return;
  if (!AskToContinue(cinfo)) EscapeJpeg(cinfo);
}

// Nothing goes to the standard error stream.
void OutputHook(j_common_ptr) {}

void ProgressHook(j_common_ptr cinfo) {
  JpegGlue& glue = GlueOf(cinfo);
  if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > MaxJpegScans) {
    Guarded(glue, [&] { glue.Report->Message(MessageKind::Error, FormatText(TooManyScansText, MaxJpegScans)); });
    EscapeJpeg(cinfo);
  }
  const jpeg_progress_mgr& p = glue.Progress;
  const int percent =
      p.pass_limit > 0 ? static_cast<int>(static_cast<long long>(p.pass_counter) * 100 / p.pass_limit) : 0;
  const int pass = p.completed_passes;
  const int passes = p.total_passes;
  const auto now = std::chrono::steady_clock::now();
  if (pass == glue.LastPass && passes == glue.LastPasses && percent == glue.LastPercent &&
      now - glue.LastReport < JpegQuietInterval)
    return;
  glue.LastPass = pass;
  glue.LastPasses = passes;
  glue.LastPercent = percent;
  glue.LastReport = now;
  if (!ShowProgress(glue, pass, passes, percent)) EscapeJpeg(cinfo);
}

}  // namespace

void TakeJpegInput(j_decompress_ptr cinfo, std::uint64_t taken) {
  JpegGlue& glue = GlueOf(reinterpret_cast<j_common_ptr>(cinfo));
  const auto now = std::chrono::steady_clock::now();
  const bool reportBytes =
      glue.LastReport != std::chrono::steady_clock::time_point{} && now - glue.LastReport >= JpegQuietInterval;
  // The quiet time counts from the first refill on.
  if (reportBytes || glue.LastReport == std::chrono::steady_clock::time_point{}) glue.LastReport = now;
  const bool ok = Guarded(glue, [&] {
    glue.Report->TakingInput();
    if (reportBytes) {
      glue.Bytes.SetPass(glue.LastPass < 0 ? 0 : glue.LastPass, glue.LastPasses < 1 ? 1 : glue.LastPasses);
      glue.Bytes.Taken(*glue.Report, taken);
    }
  });
  if (!ok) EscapeJpeg(reinterpret_cast<j_common_ptr>(cinfo));
}

void InstallJpegErrors(jpeg_common_struct* cinfo, JpegGlue& glue, CodecReport& report) {
  cinfo->err = jpeg_std_error(&glue.Errors);
  glue.Errors.error_exit = ErrorHook;
  glue.Errors.emit_message = MessageHook;
  glue.Errors.output_message = OutputHook;
  glue.Errors.trace_level = 0;
  glue.Report = &report;
  glue.Abandoned = false;
  glue.Warnings = 0;
  glue.LastPass = glue.LastPasses = glue.LastPercent = -1;
  glue.LastReport = std::chrono::steady_clock::time_point{};
  glue.Bytes = ByteProgress();
  cinfo->client_data = &glue;
}

void InstallJpegProgress(jpeg_common_struct* cinfo, JpegGlue& glue) {
  std::memset(&glue.Progress, 0, sizeof glue.Progress);
  glue.Progress.progress_monitor = ProgressHook;
  cinfo->progress = &glue.Progress;
}

void FormatJpegMessage(jpeg_common_struct* cinfo, char (&text)[JMSG_LENGTH_MAX]) {
  text[0] = '\0';
  cinfo->err->format_message(cinfo, text);
  text[JMSG_LENGTH_MAX - 1] = '\0';
}

void ShowJpegMessage(jpeg_common_struct* cinfo, int messageCode) {
  cinfo->err->msg_code = messageCode;
  ShowError(cinfo);
}

void EscapeJpeg(jpeg_common_struct* cinfo) { std::longjmp(GlueOf(cinfo).Escape, 1); }
