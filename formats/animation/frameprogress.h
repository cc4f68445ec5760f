// Writing an animation frame by frame: progress is the share of the frames done (the
// work inside a frame, reading it and encoding it, moves the percentage on within
// that frame's share), and every frame is read from the source through this report.
#pragma once
#include <string>

#include "formats/animation/animation.h"
#include "formats/codec.h"

class FrameProgress : public CodecReport {
 public:
  FrameProgress(CodecReport& outer, int frames) : Outer_(outer), Frames_(frames > 0 ? frames : 1) {}

  // Frame index (0-based) begins: its share starts. May throw OperationAbandoned.
  void StartFrame(int frame);
  // Brings the source to frame index; false after the error "Frame N of the animation
  // could not be read". A cancel passes through as OperationAbandoned.
  bool ReadFrame(AnimationSource& frames, int index);

  // A source reads a file the caller already has: nothing is dropped for it.
  void Recognized() override {}
  void Message(MessageKind kind, const std::string& text) override { Outer_.Message(kind, text); }
  bool Ask(const std::string& text) override { return Outer_.Ask(text); }
  // The work inside the current frame, as a part of its share.
  void Progress(int pass, int passes, int percent) override;
  void OutOfMemory() override { Outer_.OutOfMemory(); }
  void TakingInput() override { Outer_.TakingInput(); }

 private:
  void Report(long long tenThousandths);

  CodecReport& Outer_;
  int Frames_;
  int Frame_ = 0;
  int Last_ = -1;
};

// Brings the source to frame (0-based), reading the frames on the way with progress by
// frames (the frames read of those to read). False when a frame could not be read; a
// cancel passes through as OperationAbandoned.
bool SeekWithProgress(AnimationSource& frames, int frame, CodecReport& report);
