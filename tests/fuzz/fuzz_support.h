// What every libFuzzer harness of the readers shares: the program started headless
// once, message boxes answered from a byte of the input, and the input written to a
// temporary file for the reader to open.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace headless {
class HeadlessBackend;
}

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

// Starts the program once: platform state reset, the headless backend, the
// application object and its main window. Later calls do nothing.
void StartProgram();

// Before each input: clears the message-box log and answers yes/no questions from
// the bits of answers, the first question by bit 0, the next by bit 1 and so on
// (a set bit is Yes).
void PrepareInput(std::uint8_t answers);

// A path in /dev/shm (or $TMPDIR) of this process, ending in name.
std::string ScratchPath(const std::string& name);

// Writes the bytes to ScratchPath(name) and returns the path.
std::string WriteInput(const std::uint8_t* data, std::size_t size, const std::string& name);

// The headless backend the program runs on (after StartProgram).
headless::HeadlessBackend& Backend();

// Frees the image on display, if any, so that inputs do not pile up.
void DropImage();

// Aborts with the harness' name and the reason unless the image record is sound:
// sizes, row size, colors, header fields, and every index of an 8-bit image below
// its number of colors.
void CheckRecord(const char* harness);

// Runs a reader under its operation code, as the file commands do, and marks the
// image loaded when it succeeds; returns the reader's result.
int ReadUnder(int operation, int (*reader)(const char*), const std::string& path);

}  // namespace fuzz
