// What every reader and writer shares: the picture a reader returns, the options
// it reads and writes with, the report through which it tells its caller what
// happens (messages, a question, progress, the moment its file is recognized), and
// the results. A codec never reaches the window: the caller supplies the report
// (the window shows boxes and the caption, the converter prints lines, the fuzzers
// ignore everything), and installs the picture itself.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "image/imagerecord.h"

// A codec's long operation is abandoned: thrown by a progress report when a cancel
// is pending, and by a codec's own error paths; caught at the codec's entry. Every
// frame between (the report, the window's message pump, dispatch, handlers) lets
// it pass; no C library frame sees it.
struct OperationAbandoned {};
[[noreturn]] inline void AbandonOperation() { throw OperationAbandoned{}; }

enum class MessageKind { Error, Warning };

// Ends a reader's warning that the user may overrule (CodecReport::Ask).
constexpr const char* ContinueQuestion = "\n\nDo you want to continue ?";

class CodecReport {
 public:
  // The file is the codec's own format and will be read: from here on a failure
  // leaves the caller with no picture (the window drops the one on display).
  virtual void Recognized() = 0;
  // A message: an error ends the operation (the codec returns Failed after it), a
  // warning does not.
  virtual void Message(MessageKind kind, const std::string& text) = 0;
  // A question the user may answer Yes (true) or No: a damaged file's "continue?".
  // The text is the whole question as the window shows it.
  virtual bool Ask(const std::string& text) = 0;
  // A pass's progress, called when the whole-number percentage changes. May throw
  // OperationAbandoned (a cancel is pending), which unwinds to the codec's entry.
  virtual void Progress(int pass, int passes, int percent) = 0;
  // The memory for the operation could not be had (then the codec returns Failed).
  virtual void OutOfMemory() = 0;
  // A reader takes more of its input (a buffer refilled, a stretch passed over).
  // Called often, also where a read goes on with no row to report (stray bytes, a
  // marker scan, a stream that inflates to nothing), so it must be cheap; like
  // Progress it may throw OperationAbandoned when a cancel is pending.
  virtual void TakingInput() = 0;

 protected:
  ~CodecReport() = default;
};

// A report that shows nothing and answers every question No (fuzzers, probes).
class SilentReport : public CodecReport {
 public:
  void Recognized() override {}
  void Message(MessageKind, const std::string&) override {}
  bool Ask(const std::string&) override { return false; }
  void Progress(int, int, int) override {}
  void OutOfMemory() override {}
  void TakingInput() override {}
};

enum class CodecStatus {
  Done,       // the picture was read or the file written
  Failed,     // an error, reported through the report
  Cancelled,  // abandoned: a cancel, or a question answered No
};

// The smallest picture the caller needs, for a reader that can decode at a reduced
// scale (JPEG): Width x Height as given, or with Fit the largest size of the picture's
// proportions inside that box. 0 x 0: the whole picture.
struct ShrinkTarget {
  LONG Width = 0;
  LONG Height = 0;
  bool Fit = false;
  // The picture is turned upright by its EXIF orientation after the read: a quarter
  // turn (orientations 5 to 8) swaps the target's sides.
  bool Upright = false;

  bool operator==(const ShrinkTarget&) const = default;
};

// What the readers read with. Equal options give equal pictures (the early JPEG
// read compares them), so every option a reader looks at belongs here.
struct ReadOptions {
  bool Read8Bit = false;  // true-color pictures are reduced to 256 colors
  // JPEG's reduction and output: two-pass quantizer, its number of colors,
  // Floyd-Steinberg dithering; gray output.
  bool Quant2Pass = true;
  int NColorsQuant = 256;
  bool FloydStDithering = true;
  bool GrayScaleLoad = false;
  // JPEG: 24-bit reads may decode at the smallest of the library's scales M/8 (1/8 to
  // 1/2) whose picture is still at least twice this large.
  ShrinkTarget Shrink;

  bool operator==(const ReadOptions&) const = default;
};

// What the writers write with.
struct WriteOptions {
  int JpegQuality = 75;
  int SmoothFactor = 0;
  int SamplingFactors = 155;
  bool OptimizeEntropy = true;
  bool GrayScaleSave = false;
  bool Write14Bmps = true;  // images of few colors as 1- or 4-bit BMP files
  int PngLevel = 6;
  int WebpQuality = 80;  // 0 to 100, as JPEG's quality
  bool WebpLossless = false;
  int WebpEffort = 4;       // the encoder's effort, 0 (fastest) to 6
  int TiffCompression = 1;  // TiffCompressionNone, Lzw or Deflate (formats/tiff/tiff.h)
  int AvifQuality = 60;     // 0 to 100
  int JxlQuality = 90;      // 0 to 100; 100 lossless

  bool operator==(const WriteOptions&) const = default;
};

// Where a reader reads: a file by its path, or bytes in memory (the fuzzers, tests).
struct ImageSource {
  std::string Path;                    // the file; for memory, the name messages show
  const std::uint8_t* Data = nullptr;  // non-null: the bytes in memory
  std::size_t Size = 0;
  // A file that is not a regular one (a FIFO, a device) is refused without blocking.
  bool RegularOnly = false;

  static ImageSource File(std::string path, bool regularOnly = false) {
    return ImageSource{std::move(path), nullptr, 0, regularOnly};
  }
  static ImageSource Memory(const void* data, std::size_t size, std::string name = "memory") {
    // No bytes at all (an empty vector's data() may be null) is still memory.
    static const std::uint8_t none = 0;
    return ImageSource{std::move(name), data ? static_cast<const std::uint8_t*>(data) : &none, size};
  }
  bool InMemory() const { return Data != nullptr; }
};

struct ReadResult {
  CodecStatus Status = CodecStatus::Failed;
  // The picture read; empty unless Status is Done. An 8-bit picture's table is
  // whole: entries its file gave no color for are the reader's choice (black).
  Picture Image;
};

struct WriteResult {
  CodecStatus Status = CodecStatus::Failed;
  // A writer that reduced the picture's colors to write it (GIF from 24 bits) gives
  // the colors it wrote; the window puts them into the record.
  bool ColorsChanged = false;
  RGBQUAD Colors[256]{};
  DWORD NumColors = 0;
};

using ReaderFunction = ReadResult (*)(const ImageSource& source, const ReadOptions& options, CodecReport& report);
using WriterFunction = WriteResult (*)(const ImageRecord& image, const WriteOptions& options, const std::string& path,
                                       CodecReport& report);

// Reports a pass's progress by rows, only when the whole-number percentage changes.
class ProgressState {
 public:
  explicit ProgressState(CodecReport& report) : Report_(report) {}
  void SetPass(int pass, int passes) {
    Pass_ = pass;
    Passes_ = passes;
    Last_ = -1;
  }
  void Row(std::int64_t row, std::int64_t rows) {
    const int percent = static_cast<int>(row * 100 / rows);
    if (percent != Last_) {
      Last_ = percent;
      Report_.Progress(Pass_, Passes_, percent);
    }
  }

 private:
  CodecReport& Report_;
  int Pass_ = 0;
  int Passes_ = 1;
  int Last_ = -1;
};

// Reports a pass's progress by the bytes of the input taken, for a stretch of a read
// that has no rows to count (stray bytes between a GIF file's blocks, a JPEG marker
// scan), only when the whole-number percentage of the input's length changes. An
// input of unknown length (0: a pipe) reports nothing.
class ByteProgress {
 public:
  ByteProgress() = default;
  explicit ByteProgress(std::uint64_t length) : Length_(length) {}
  void SetPass(int pass, int passes) {
    if (pass == Pass_ && passes == Passes_) return;
    Pass_ = pass;
    Passes_ = passes;
    Last_ = -1;
  }
  void Taken(CodecReport& report, std::uint64_t bytes) {
    const int percent = PercentOf(bytes, Length_);
    if (percent < 0 || percent == Last_) return;
    Last_ = percent;
    report.Progress(Pass_, Passes_, percent);
  }
  // The whole-number percentage of length that bytes are; -1 for an unknown length.
  static int PercentOf(std::uint64_t bytes, std::uint64_t length) {
    if (length == 0) return -1;
    if (bytes >= length) return 100;
    return static_cast<int>(length > UINT64_MAX / 100 ? bytes / (length / 100) : bytes * 100 / length);
  }

 private:
  std::uint64_t Length_ = 0;
  int Pass_ = 0;
  int Passes_ = 1;
  int Last_ = -1;
};

// The messages every codec gives the same way.
// "Image too large: W x H pixels (limit N)." when the picture is over the size
// limit (reported as an error); true within it.
bool CheckImageSize(LONG width, LONG height, CodecReport& report);
// The check every writer runs first: true for a sound record, else the error
// UnsoundImageText.
bool CheckImageForSave(const ImageRecord& image, CodecReport& report);
// An error about a file: format holds one %s, the file's name as messages show it;
// the system's reason, when there is one, follows on a line of its own.
void ReportFileError(CodecReport& report, const char* format, const std::string& path, const std::string& reason = {});
