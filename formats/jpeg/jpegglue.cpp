// The hooks libjpeg calls back: errors, warnings and progress. Each one talks to
// the user through a guarded call that catches anything the program throws, and
// only then, with no C++ object left alive in its frame, leaves through longjmp.
#include "formats/jpeg/jpegglue.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>

#include "app/codechost.h"
#include "formats/inputfile.h"

namespace {

JpegGlue& GlueOf(j_common_ptr cinfo) { return *static_cast<JpegGlue*>(cinfo->client_data); }

// Runs f; false when it threw. The cancel step's OperationAbandoned is the usual
// cause; running out of memory is reported before the operation is abandoned.
template <class F>
bool Guarded(F&& f) {
  try {
    f();
    return true;
  } catch (const OperationAbandoned&) {
  } catch (const std::bad_alloc&) {
    try {
      ReportOutOfMemory();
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
  return Guarded([&] {
    ErrorBox(MainHwnd(), "%s", write ? WithReason(text, SystemReason(error)).c_str() : text);
  });
}

bool AskToContinue(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  FormatJpegMessage(cinfo, text);
  int yes = 0;
  if (!Guarded([&] { yes = ConfirmBox(MainHwnd(), "%s%s", text, ContinueQuestion); })) return false;
  return yes != 0;
}

bool ShowProgress(int pass, int passes, int percent) {
  return Guarded([&] { ReportProgress(pass, passes, percent); });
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
    Guarded([&] { ErrorBox(MainHwnd(), TooManyScansText, MaxJpegScans); });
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
  if (!ShowProgress(pass, passes, percent)) EscapeJpeg(cinfo);
}

}  // namespace

void InstallJpegErrors(jpeg_common_struct* cinfo, JpegGlue& glue) {
  cinfo->err = jpeg_std_error(&glue.Errors);
  glue.Errors.error_exit = ErrorHook;
  glue.Errors.emit_message = MessageHook;
  glue.Errors.output_message = OutputHook;
  glue.Errors.trace_level = 0;
  glue.Warnings = 0;
  glue.LastPass = glue.LastPasses = glue.LastPercent = -1;
  glue.LastReport = std::chrono::steady_clock::time_point{};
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

void ReportNoMemoryQuietly() {
  try {
    ReportOutOfMemory();
  } catch (...) {
  }
}
