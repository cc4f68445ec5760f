/*
 * Turns progress inside single frames into one percentage for the whole run, passed to the outer
 * report only when it changes.
 */
#include "formats/animation/frameprogress.h"

#include "platform/win/text.h"

void FrameProgress::Report(long long tenThousandths) {
  const int percent = static_cast<int>(tenThousandths / 100);
  if (percent == Last_) return;
  Last_ = percent;
  Outer_.Progress(0, 1, percent);
}

void FrameProgress::StartFrame(int frame) {
  Frame_ = frame;
  Report(static_cast<long long>(frame) * 10000 / Frames_);
}

void FrameProgress::Progress(int pass, int passes, int percent) {
  if (passes < 1) passes = 1;
  // The frame's own share in ten-thousandths of it.
  const long long within = (static_cast<long long>(pass) * 100 + percent) * 100 / passes;
  // With 4 frames, halfway through frame 1 in a single pass: (10000 + 5000) / 4 = 3750, reported
  // as 37 percent.
  Report((static_cast<long long>(Frame_) * 10000 + within) / Frames_);
}

bool SeekWithProgress(AnimationSource& frames, int frame, CodecReport& report) {
  if (frame < 0 || frame >= frames.FrameCount()) return false;
  // A frame behind the one on the screen is reached from the start.
  const int from = frame < frames.Current() ? -1 : frames.Current();
  // Going from frame 5 back to frame 2, from is -1 and three frames are counted; the first Seek,
  // to frame 0, rewinds the source.
  FrameProgress progress(report, frame - from);
  for (int k = from + 1; k <= frame; ++k) {
    progress.StartFrame(k - from - 1);
    if (!frames.Seek(k, progress)) return false;
  }
  return true;
}

bool FrameProgress::ReadFrame(AnimationSource& frames, int index) {
  if (frames.Seek(index, *this)) return true;
  Outer_.Message(MessageKind::Error, FormatText("Frame %d of the animation could not be read", index + 1));
  return false;
}
