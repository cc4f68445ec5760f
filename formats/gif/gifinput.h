// The bytes of a GIF file: single bytes, fixed-size fields and data sub-blocks, with
// the end of the file reported as "Premature EOF in GIF file". Every PollBytes bytes
// taken, the report hears that more input is taken (where a cancel gets in), and,
// while the bytes are the only measure of the read, their progress.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "formats/gif/gifreport.h"
#include "platform/win/types.h"

class GifInput {
 public:
  static constexpr std::uint64_t PollBytes = 64 * 1024;

  // length: the file's length in bytes (0 when unknown), for progress by bytes.
  GifInput(std::FILE* file, CodecReport& report, std::uint64_t length) : File_(file), Report_(report), Bytes_(length) {}

  // One byte; the end of the file is an error.
  BYTE Byte() {
    const int c = std::getc(File_);
    if (c == EOF) Ended();
    Took(1);
    return static_cast<BYTE>(c);
  }
  // As many bytes as asked for; false when the file ends first.
  bool Read(BYTE* destination, std::size_t count);
  // One sub-block: the count byte, then that many bytes to destination (room for 255).
  // Returns the count; 0 ends a sequence of sub-blocks.
  int SubBlock(BYTE* destination);
  // Reads sub-blocks up to and including the one of count 0.
  void SkipSubBlocks();

  CodecReport& Report() { return Report_; }
  // Whether progress goes by the bytes taken (before an image's rows) or not.
  void ProgressByBytes(bool on) { ByBytes_ = on; }

 private:
  [[noreturn]] void Ended();
  void Took(std::size_t count) {
    Taken_ += count;
    if (Taken_ >= NextPoll_) Poll();
  }
  void Poll();

  std::FILE* File_;
  CodecReport& Report_;
  ByteProgress Bytes_;
  bool ByBytes_ = false;
  std::uint64_t Taken_ = 0;
  std::uint64_t NextPoll_ = PollBytes;
};
