// An animation in the window. A file with several frames opens as its still (what its
// reader gives) and plays from there: once the first frame's time is up the image
// record holds the frame shown, a 24-bit picture of the logical screen, its
// transparent parts over the background behind the picture (the window's light gray,
// or full screen's black). Each tick of timer 2
// composites the next frame into the record's rows in place, so zoom, fit and full
// screen work as for any picture. An edit, a copy or a save stops the animation: the
// frame shown is then the picture. A frame that cannot be read stops it too, on the
// last frame read, and the reader's reason is told once.
#include <cstring>
#include <string>

#include "app/commands.h"
#include "app/imagewindow.h"
#include "app/longops.h"
#include "formats/animation/frameprogress.h"
#include "formats/formattable.h"
#include "image/imagerecord.h"

namespace {

// What is behind the picture, under its transparent pixels: the window's light gray
// brush, or the black around it in full screen.
constexpr unsigned WindowBackground = 192;
constexpr unsigned FullScreenBackground = 0;

// A frame's reading: its messages dropped, the first error's text kept.
class FrameReport : public SilentReport {
 public:
  void Message(MessageKind kind, const std::string& text) override {
    if (kind == MessageKind::Error && Error.empty()) Error = text;
  }
  void OutOfMemory() override { NoMemory = true; }
  std::string Error;
  bool NoMemory = false;
};

// The screen's RGBA rows over the background into a bottom-up 24-bit block.
void ComposeFrame(const AnimationSource& a, BYTE* bits, unsigned background) {
  const LONG width = a.Width(), height = a.Height();
  const std::size_t rowBytes = DibRowBytes(width, 24);
  for (LONG y = 0; y < height; ++y) {
    const BYTE* in = a.Screen() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
    BYTE* out = bits + static_cast<std::size_t>(height - 1 - y) * rowBytes;
    for (LONG x = 0; x < width; ++x, in += 4, out += 3) {
      const unsigned alpha = in[3], behind = background * (255 - alpha) + 127;
      out[0] = static_cast<BYTE>((in[2] * alpha + behind) / 255);
      out[1] = static_cast<BYTE>((in[1] * alpha + behind) / 255);
      out[2] = static_cast<BYTE>((in[0] * alpha + behind) / 255);
    }
    std::memset(out, 0, rowBytes - static_cast<std::size_t>(width) * 3);
  }
}

}  // namespace

void TImageWindow::StartAnimation(const std::string& path, int format) {
  StopAnimation();
  const FileFormatEntry* row = FindFileFormat(format);
  if (!row || !row->openAnimation) return;
  SilentReport quiet;
  // The file is read again from its start: a pipe, whose bytes the still took, is not.
  std::unique_ptr<AnimationSource> animation = row->openAnimation(ImageSource::File(path, true), quiet);
  if (!animation || !animation->Next(quiet)) return;
  View.FrameShown = false;
  View.FileFrames = animation->FrameCount();
  View.Playback.emplace(animation->FrameCount(), animation->Plays());
  View.Animation = std::move(animation);
  SetTimer(HWindow, AnimationTimerId, static_cast<UINT>(ShownDelayMs(View.Animation->DelayMs(0))), nullptr);
}

void TImageWindow::StopAnimation() {
  if (!View.Animation) return;
  KillTimer(HWindow, AnimationTimerId);
  View.Animation.reset();
  View.Playback.reset();
  UpdateCaption();
}

bool TImageWindow::AnimationPlaying() const { return View.Animation && View.Playback && View.Playback->Playing(); }

void TImageWindow::PauseAnimation() {
  if (!AnimationPlaying()) return;
  View.Playback->TogglePause();
  KillTimer(HWindow, AnimationTimerId);
}

namespace {

// The record becomes the logical screen's 24-bit picture; false (the still stays)
// without the memory for it.
bool InstallScreen(TImageWindow& w) {
  const AnimationSource& a = *w.View.Animation;
  LONG rowBytes = 0;
  DWORD imageSize = 0;
  if (!ImageSizeFor(a.Width(), a.Height(), 24, rowBytes, imageSize)) return false;
  Picture frame;
  frame.Bits.reset(AllocImageBits(imageSize));
  if (!frame.Bits) return false;
  InitDibHeader(frame.Header, a.Width(), a.Height(), 24, 0);
  frame.Metadata = std::move(w.Metadata);
  InstallImage(w, std::move(frame));
  w.View.FrameShown = true;
  w.FitWindow();
  return true;
}

unsigned Background(const TImageWindow& w) { return w.View.FullScreen ? FullScreenBackground : WindowBackground; }

// The playback's frame onto the screen and into the record; false (the animation
// stopped) when it could not be read: the record keeps the last frame shown, and the
// report in force hears why.
bool ShowPlaybackFrame(TImageWindow& w) {
  FrameReport frame;
  if (!w.View.Animation->Seek(w.View.Playback->Frame(), frame)) {
    w.StopAnimation();
    if (frame.NoMemory)
      w.ReportNoMemory();
    else
      w.Report().Message(MessageKind::Error, frame.Error.empty() ? "The next frame cannot be read" : frame.Error);
    return false;
  }
  if (!w.View.FrameShown && !InstallScreen(w)) {
    w.StopAnimation();
    return false;
  }
  ComposeFrame(*w.View.Animation, w.Bits, Background(w));
  InvalidateRect(w.HWindow, nullptr, FALSE);
  w.UpdateCaption();
  return true;
}

void ScheduleNextFrame(TImageWindow& w) {
  const int delay = w.View.Animation->DelayMs(w.View.Playback->Frame());
  SetTimer(w.HWindow, AnimationTimerId, static_cast<UINT>(ShownDelayMs(delay)), nullptr);
}

}  // namespace

void TImageWindow::AnimationBackgroundChanged() {
  if (!View.Animation || !View.FrameShown) return;
  ComposeFrame(*View.Animation, Bits, Background(*this));
  InvalidateRect(HWindow, nullptr, FALSE);
}

int TImageWindow::AnimationFrames() const { return View.Animation ? View.Animation->FrameCount() : 1; }

bool TImageWindow::ShowAnimationFrame(int frame) {
  if (!View.Animation || frame < 0 || frame >= View.Animation->FrameCount()) return false;
  // Reading up to a late frame can take long: a long operation with progress by frames,
  // which a cancel stops.
  const FileFormatEntry* row = FindFileFormat(File.Format);
  const int remembered = Operation.Code();
  Operation.Set(row ? row->readOperation : OpNone, true);
  bool read = false;
  View.SourceBusy = true;
  try {
    read = SeekWithProgress(*View.Animation, frame, Report());
  } catch (const OperationAbandoned&) {
  }
  View.SourceBusy = false;
  SetOperation(remembered);
  if (!read) {
    StopAnimation();
    return false;
  }
  while (View.Playback->Frame() != frame) {
    if (View.Playback->Playing()) View.Playback->TogglePause();
    View.Playback->Step(+1);
  }
  const bool shown = ShowPlaybackFrame(*this);
  StopAnimation();
  return shown;
}

int TImageWindow::WriteAnimation(int format, const std::string& path) {
  if (!View.Animation) return 0;
  View.SourceBusy = true;
  const int written = RunAnimationWriter(*this, format, *View.Animation, path);
  View.SourceBusy = false;
  // The writer leaves its source at some frame: back to the one shown (the record
  // still holds it).
  SilentReport quiet;
  if (View.Animation && View.Playback && !View.Animation->Seek(View.Playback->Frame(), quiet)) StopAnimation();
  return written;
}

void TImageWindow::AnimationTick() {
  if (!View.Animation || !View.Playback) {
    KillTimer(HWindow, AnimationTimerId);
    return;
  }
  // A long operation or a drag holds the frame; the tick comes again.
  if (Operation.Running() || Selection.Dragging || View.SourceBusy) return;
  if (!View.Playback->Advance()) {
    KillTimer(HWindow, AnimationTimerId);
    UpdateCaption();
    return;
  }
  if (ShowPlaybackFrame(*this)) ScheduleNextFrame(*this);
}

void TImageWindow::CMPlayAnimation(RTMessage) {
  if (!View.Animation || View.SourceBusy) return;
  View.Playback->TogglePause();
  if (View.Playback->Playing()) {
    if (!ShowPlaybackFrame(*this)) return;
    ScheduleNextFrame(*this);
  } else {
    KillTimer(HWindow, AnimationTimerId);
  }
  UpdateCaption();
}

void TImageWindow::CMAnimationBack(RTMessage) {
  if (!View.Animation || View.SourceBusy || View.Playback->Playing()) return;
  View.Playback->Step(-1);
  ShowPlaybackFrame(*this);
}

void TImageWindow::CMAnimationForward(RTMessage) {
  if (!View.Animation || View.SourceBusy || View.Playback->Playing()) return;
  View.Playback->Step(+1);
  ShowPlaybackFrame(*this);
}
