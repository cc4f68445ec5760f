// What the JPEG reader and writer share around libjpeg: the error manager, the
// progress monitor and the abandon point they leave through.
//
// No C++ exception may cross the library's frames. The hooks the library calls
// catch whatever the program throws (the report's progress throws OperationAbandoned
// when a cancel is pending), leave the catch block and longjmp to the setjmp at the
// glue's entry. The function that calls setjmp, and every frame between it and
// the hook, holds only trivially destructible objects.
#pragma once
#include <chrono>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <new>

#include "formats/codec.h"
// The platform's TRUE and FALSE come first; the library's macros of the same names
// are dropped again after its headers.
#include "platform/win/types.h"

#include <jerror.h>
#include <jpeglib.h>
#undef TRUE
#undef FALSE

struct JpegGlue {
  jpeg_error_mgr Errors;
  jpeg_progress_mgr Progress;
  std::jmp_buf Escape;
  // Where the hooks report; set when the error manager is installed.
  CodecReport* Report;
  // The operation was abandoned (a cancel, or a warning answered No), not failed.
  bool Abandoned;
  // Warnings of this operation so far: only the first one is shown.
  int Warnings;
  // The last progress report, so that only changes are reported (and, while nothing
  // changes, one report now and then, which lets a cancel in).
  int LastPass, LastPasses, LastPercent;
  std::chrono::steady_clock::time_point LastReport;
  // A read's progress by the bytes of its input, while no pass moves (the file's
  // length: 0 when unknown).
  ByteProgress Bytes;
};

// A progress report with an unchanged percentage still goes out after this long, so
// that the cancel command and an interrupt are seen while a pass stands still (a file
// of many scans, a slow row).
constexpr auto JpegQuietInterval = std::chrono::milliseconds(50);

// Files of more scans than this are refused: every scan of a progressive file is
// one more pass over the whole picture, so a small file of thousands of scans would
// run for minutes.
constexpr int MaxJpegScans = 1000;
constexpr const char* TooManyScansText = "Too many scans in JPEG file (more than %d)";

// Installs the error manager on a compression or decompression object before it is
// created (cinfo->err and client_data), with tracing off; the hooks report to report.
void InstallJpegErrors(jpeg_common_struct* cinfo, JpegGlue& glue, CodecReport& report);
// Installs the progress monitor (after the object has been created).
void InstallJpegProgress(jpeg_common_struct* cinfo, JpegGlue& glue);
// A read's input refill (the source's hook): the report hears that more input is
// taken, and, when no progress has gone out for JpegQuietInterval (a marker scan),
// the progress by bytes; a cancel leaves through the abandon point.
void TakeJpegInput(jpeg_decompress_struct* cinfo, std::uint64_t taken);
// The library's message for the error manager's current message code.
void FormatJpegMessage(jpeg_common_struct* cinfo, char (&text)[JMSG_LENGTH_MAX]);
// Reports the library's message for that code as an error (as the error hook does).
void ShowJpegMessage(jpeg_common_struct* cinfo, int messageCode);
// Leaves through the abandon point of the operation that cinfo belongs to.
[[noreturn]] void EscapeJpeg(jpeg_common_struct* cinfo);

// Runs a whole decompression or compression (between its library calls the
// program's own code runs too; run gives 1 when it succeeded): Done, Cancelled when
// the glue abandoned it or a cancel unwound to here, Failed otherwise. A lack of
// memory is reported as such.
template <class Session, class Run>
CodecStatus RunJpegSession(Session& session, CodecReport& report, Run run) {
  try {
    if (run(session)) return CodecStatus::Done;
    return session.Glue.Abandoned ? CodecStatus::Cancelled : CodecStatus::Failed;
  } catch (const OperationAbandoned&) {
    return CodecStatus::Cancelled;
  } catch (const std::bad_alloc&) {
    try {
      report.OutOfMemory();
    } catch (...) {
    }
  } catch (...) {
  }
  return CodecStatus::Failed;
}
