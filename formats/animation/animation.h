// An animated picture read frame by frame: each frame is composited on the logical
// screen as its format says, and only the screen (with what a disposal needs to put
// back) is held, never the whole decoded animation.
#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/codec.h"
#include "platform/win/types.h"

class AnimationSource {
 public:
  virtual ~AnimationSource() = default;

  LONG Width() const { return Width_; }
  LONG Height() const { return Height_; }
  int FrameCount() const { return static_cast<int>(DelaysMs_.size()); }
  // How many times the animation plays; 0 is forever.
  int Plays() const { return Plays_; }
  // The delay after a frame as the file gives it, in milliseconds.
  int DelayMs(int frame) const { return DelaysMs_[static_cast<std::size_t>(frame)]; }

  // The frame on the screen: 0 for the first, -1 before any.
  int Current() const { return Current_; }
  // The screen: Width x Height pixels, top row first, red, green, blue and alpha
  // (not premultiplied; alpha 0 is transparent).
  const BYTE* Screen() const { return Screen_.data(); }

  // Composites the next frame (after the last: the first again). False when the
  // frame could not be read; the report was told why. A cancel the report's progress
  // or TakingInput throws (OperationAbandoned) passes through to the caller.
  bool Next(CodecReport& report) {
    if (Current_ + 1 >= FrameCount()) Rewind();
    if (!CompositeNext(report)) return false;
    ++Current_;
    return true;
  }
  // Brings the screen to frame (0-based), from the start when it lies behind.
  bool Seek(int frame, CodecReport& report) {
    if (frame < 0 || frame >= FrameCount()) return false;
    if (frame < Current_) Rewind();
    while (Current_ < frame) {
      if (!Next(report)) return false;
    }
    return true;
  }

 protected:
  // The screen cleared, before the first frame.
  void Rewind() {
    std::fill(Screen_.begin(), Screen_.end(), BYTE{0});
    Current_ = -1;
    Restart();
  }
  void SetScreen(LONG width, LONG height) {
    Width_ = width;
    Height_ = height;
    Screen_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  }
  BYTE* ScreenRow(LONG y) {
    return Screen_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(Width_) * 4;
  }

  // The format's part: composite frame Current() + 1 on the screen.
  virtual bool CompositeNext(CodecReport& report) = 0;
  // The format's state set back to the start of the file.
  virtual void Restart() = 0;

  std::vector<int> DelaysMs_;
  int Plays_ = 1;

 private:
  LONG Width_ = 0;
  LONG Height_ = 0;
  std::vector<BYTE> Screen_;
  int Current_ = -1;
};

// A report for reading frames while they play: questions are answered Yes (a damaged
// frame shows what could be read of it) and messages are dropped (the last error is
// kept, for a source to pass on when the frame fails), while progress, cancel and the
// want of memory still reach the caller's report.
// The caller's report may change from one call to the next.
class QuietReport : public CodecReport {
 public:
  void SetInner(CodecReport* inner) { Inner_ = inner; }
  // Reports to inner while it lives, however its scope ends (a cancel thrown through
  // it included).
  class Scope {
   public:
    Scope(QuietReport& quiet, CodecReport& inner) : Quiet_(quiet) { quiet.SetInner(&inner); }
    ~Scope() { Quiet_.SetInner(nullptr); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    QuietReport& Quiet_;
  };
  void Recognized() override {}
  void Message(MessageKind kind, const std::string& text) override {
    if (kind == MessageKind::Error) LastError_ = text;
  }
  const std::string& LastError() const { return LastError_; }
  bool Ask(const std::string&) override { return true; }
  void Progress(int pass, int passes, int percent) override {
    if (Inner_) Inner_->Progress(pass, passes, percent);
  }
  void OutOfMemory() override {
    if (Inner_) Inner_->OutOfMemory();
  }
  void TakingInput() override {
    if (Inner_) Inner_->TakingInput();
  }

 private:
  CodecReport* Inner_ = nullptr;
  std::string LastError_;
};

// Opens a file's animation; empty when the file has one frame or cannot be read as an
// animation (the report was told why in the second case).
using AnimationOpener = std::unique_ptr<AnimationSource> (*)(const ImageSource& source, CodecReport& report);
// Writes every frame of an animation, with its delays and number of plays.
using AnimationWriterFunction = WriteResult (*)(AnimationSource& frames, const WriteOptions& options,
                                                const std::string& path, CodecReport& report);

// The animation of a GIF file; empty when the file has one image or cannot be read
// as an animation (the report was told why in the second case).
std::unique_ptr<AnimationSource> OpenGifAnimation(const ImageSource& source, CodecReport& report);
