// Which frame of an animation is shown and for how long: the delays as shown (a
// delay under 20 ms is 100 ms, as browsers have it), the plays the file asks for (0:
// forever), pause, and a step either way while paused. The frames themselves come
// from an AnimationSource; this only counts.
#pragma once

// The time a frame stays on screen for the delay its file gives.
constexpr int ShownDelayMs(int delayMs) { return delayMs < 20 ? 100 : delayMs; }

class AnimationPlayback {
 public:
  AnimationPlayback(int frames, int plays) : Frames_(frames > 0 ? frames : 1), Plays_(plays) {}

  int Frame() const { return Frame_; }
  bool Playing() const { return !Paused_ && !Ended_; }
  bool Ended() const { return Ended_; }

  // The shown frame's time is up: the next frame, or the end of the last play (the
  // last frame stays). False when playing has ended.
  bool Advance() {
    if (!Playing()) return false;
    if (Frame_ + 1 < Frames_) {
      ++Frame_;
      return true;
    }
    ++PlaysDone_;
    if (Plays_ != 0 && PlaysDone_ >= Plays_) {
      Ended_ = true;
      return false;
    }
    Frame_ = 0;
    return true;
  }
  // Pause and resume; resuming after the end plays again from the first frame.
  void TogglePause() {
    if (Ended_) {
      Ended_ = false;
      Paused_ = false;
      PlaysDone_ = 0;
      Frame_ = 0;
      return;
    }
    Paused_ = !Paused_;
  }
  // While paused (or ended): one frame forward or back, wrapping around.
  void Step(int by) {
    if (Playing()) return;
    Frame_ = ((Frame_ + by) % Frames_ + Frames_) % Frames_;
  }

 private:
  int Frames_;
  int Plays_;
  int Frame_ = 0;
  int PlaysDone_ = 0;
  bool Paused_ = false;
  bool Ended_ = false;
};
