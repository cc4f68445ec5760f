// What every libFuzzer harness of the readers shares: a report that answers the
// readers' questions from the input's bits, the one check of a returned picture, and
// scratch files for the writers' round trips. No harness starts the program.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/codec.h"

namespace fuzz {

// The report a harness reads with: shows nothing, and answers yes/no questions from
// the bits of answers, the first question by bit 0, the next by bit 1 and so on (a
// set bit is Yes).
class AnsweringReport : public CodecReport {
 public:
  explicit AnsweringReport(std::uint8_t answers) : Answers_(answers) {}
  void Recognized() override { RecognizedSeen = true; }
  void Message(MessageKind kind, const std::string&) override { ErrorSeen = ErrorSeen || kind == MessageKind::Error; }
  bool Ask(const std::string&) override { return (Answers_ >> (Question_++ % 8)) & 1; }
  void Progress(int, int, int) override {}
  void OutOfMemory() override { ErrorSeen = true; }
  void TakingInput() override {}

  bool RecognizedSeen = false;
  bool ErrorSeen = false;

 private:
  std::uint8_t Answers_;
  int Question_ = 0;
};

// Aborts with the harness' name and the reason unless the picture a reader returned
// describes its own pixels: size, header fields, colors, and every index of an 8-bit
// picture below its number of colors or naming a clear (black) entry, as the readers
// leave the entries a file does not give.
void CheckPicture(const char* harness, const Picture& picture);

// A path in /dev/shm (or $TMPDIR) of this process, ending in name.
std::string ScratchPath(const std::string& name);

}  // namespace fuzz
