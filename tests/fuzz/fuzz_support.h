// What every libFuzzer harness of the readers shares: a report that answers the
// readers' questions from the input's bits, the one check of a returned picture, and
// scratch files for the writers' round trips. No harness starts the program.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/codec.h"
#include "image/imagerecord.h"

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

// Aborts with the harness' name and the reason, as libFuzzer reports a crash.
[[noreturn]] void Fail(const char* harness, const char* why);

// Reads one input from memory with the reader, with the color cube when the last byte
// is odd and the questions answered from the byte before, and checks what it
// returns: a failed read gives no pixels and reports an error unless it was
// abandoned; a picture comes with its file recognized and passes CheckPicture.
ReadResult ReadInput(const char* harness, ReaderFunction reader, const char* name, const std::uint8_t* data,
                     std::size_t size);

// Saves the record with the writer at path and reads the file back: the save must
// succeed and the file read back as a sound picture, which is returned.
Picture SaveAndReadBack(const char* harness, const ImageRecord& record, WriterFunction writer,
                        const WriteOptions& options, ReaderFunction reader, const std::string& path);

// The round trip of a lossless format: the picture is installed in a record, saved
// losslessly at path and read back, and must come back at its size.
void CheckLosslessRoundTrip(const char* harness, Picture&& picture, WriterFunction writer, ReaderFunction reader,
                            const std::string& path);

// A path in /dev/shm (or $TMPDIR) of this process, ending in name.
std::string ScratchPath(const std::string& name);

}  // namespace fuzz
