// An animation in the window. A file with several frames opens as its still (what its
// reader gives) and plays from there: once the first frame's time is up the image
// record holds the frame shown, a 24-bit picture of the logical screen, its
// transparent parts over the window's light gray background. Each tick of timer 2
// composites the next frame into the record's rows in place, so zoom, fit and full
// screen work as for any picture. An edit, a copy or a save stops the animation: the
// frame shown is then the picture.
#include <cstring>

#include "app/commands.h"
#include "app/imagewindow.h"
#include "app/longops.h"
#include "formats/animation/frameprogress.h"
#include "formats/formattable.h"
#include "image/imagerecord.h"

namespace {

// The window's background (its light gray brush), under transparent pixels.
constexpr int Background = 192;

// The screen's RGBA rows over the background into a bottom-up 24-bit block.
void ComposeFrame(const AnimationSource& a, BYTE* bits) {
  const LONG width = a.Width(), height = a.Height();
  const std::size_t rowBytes = DibRowBytes(width, 24);
  for (LONG y = 0; y < height; ++y) {
    const BYTE* in = a.Screen() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
    BYTE* out = bits + static_cast<std::size_t>(height - 1 - y) * rowBytes;
    for (LONG x = 0; x < width; ++x, in += 4, out += 3) {
      const int alpha = in[3];
      out[0] = static_cast<BYTE>((in[2] * alpha + Background * (255 - alpha) + 127) / 255);
      out[1] = static_cast<BYTE>((in[1] * alpha + Background * (255 - alpha) + 127) / 255);
      out[2] = static_cast<BYTE>((in[0] * alpha + Background * (255 - alpha) + 127) / 255);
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
  std::unique_ptr<AnimationSource> animation = row->openAnimation(ImageSource::File(path), quiet);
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

// The playback's frame onto the screen and into the record; false (the animation
// stopped) when it could not be read.
bool ShowPlaybackFrame(TImageWindow& w) {
  SilentReport quiet;
  if (!w.View.Animation->Seek(w.View.Playback->Frame(), quiet) || (!w.View.FrameShown && !InstallScreen(w))) {
    w.StopAnimation();
    return false;
  }
  ComposeFrame(*w.View.Animation, w.Bits);
  InvalidateRect(w.HWindow, nullptr, FALSE);
  w.UpdateCaption();
  return true;
}

void ScheduleNextFrame(TImageWindow& w) {
  const int delay = w.View.Animation->DelayMs(w.View.Playback->Frame());
  SetTimer(w.HWindow, AnimationTimerId, static_cast<UINT>(ShownDelayMs(delay)), nullptr);
}

}  // namespace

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
