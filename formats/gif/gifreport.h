// How the GIF codec's parts tell the caller's report of trouble. Called only when
// something is wrong, never once per pixel on a sound file.
#pragma once
#include <cerrno>
#include <cstring>
#include <string>

#include "formats/codec.h"

// The operation ended on an error that was reported: the codec's entry returns
// Failed. (A question answered No or a cancel throws OperationAbandoned instead.)
struct GifFailure {};

// Reports the error and ends the operation.
[[noreturn]] inline void GifError(CodecReport& report, const std::string& message) {
  report.Message(MessageKind::Error, message);
  throw GifFailure{};
}

// Asks whether to go on; returns on Yes, abandons the operation on No.
inline void GifAsk(CodecReport& report, const std::string& message) {
  if (!report.Ask(message + ContinueQuestion)) AbandonOperation();
}

// The messages shared by the parts of the codec.
inline constexpr const char* GifPrematureEof = "Premature EOF in GIF file";
inline constexpr const char* GifPrematureEnd = "Premature end of GIF image";
inline constexpr const char* GifCorruptData = "Corrupt data in GIF file";
inline constexpr const char* GifWriteError = "Output file write error";

// The write error with the system's reason for it (errno just after the failed
// call), on a line of its own as the program's other messages give it.
inline std::string GifWriteFailure(int error = errno) {
  return error ? std::string(GifWriteError) + "\n" + std::strerror(error) + "." : std::string(GifWriteError);
}
