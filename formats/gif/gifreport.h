// How the GIF codec's inner parts report trouble to the reader or writer that drives
// them. Called only when something is wrong, never once per pixel on a sound file.
#pragma once
#include <cerrno>
#include <cstring>
#include <string>

class GifReport {
 public:
  virtual ~GifReport() = default;
  // Shows the error and abandons the operation: never returns.
  [[noreturn]] virtual void Error(const std::string& message) = 0;
  // Asks whether to go on; returns on Yes, abandons the operation on No.
  virtual void Warning(const std::string& message) = 0;
};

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
