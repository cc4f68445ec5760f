// How the picture is shown: its zoom, fit mode, full screen, the folder's pictures,
// the middle-button pan. The picture in the image record never changes for any of
// it (app/view/).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/view/animationplayback.h"
#include "formats/animation/animation.h"

#include "app/view/displaycolors.h"
#include "app/view/zoomedview.h"
#include "platform/win/types.h"

struct ViewState {
  double Factor = 1.0;  // the zoom; in fit mode the one the last fit chose
  // Where the picture's top-left corner is drawn in the client area when the
  // view is smaller than it (full screen centers the picture).
  LONG OriginX = 0, OriginY = 0;

  // Full screen: the window's place and menu before it.
  bool FullScreen = false;
  RECT RestoreRect{};
  bool RestoreZoomed = false;
  HMENU RestoreMenu = nullptr;
  bool PointerHidden = false;

  // A middle-button drag: the point it was last at.
  bool Panning = false;
  POINT PanFrom{};

  // The folder's picture that Next or Previous last tried and could not read, and
  // the file shown then: the next step goes on from it while that file is shown.
  std::string FailedAt;
  std::string FailedFrom;

  // An animation being shown: its frames, and which one is shown for how long. The
  // image record holds the frame shown.
  std::unique_ptr<AnimationSource> Animation;
  std::optional<AnimationPlayback> Playback;
  // Whether the record holds the screen yet (before the first tick: the still).
  bool FrameShown = false;
  // The frames of the file the picture was read from (1: a still). It outlasts the
  // animation an edit stops, so that a save knows when frames would be lost.
  int FileFrames = 1;
  // A save or a seek is reading the frames: no tick may move the source meanwhile
  // (a cancel ends the operation's code before the read has unwound).
  bool SourceBusy = false;

  ZoomScratch Scratch;
  // The transform to the display's colors (Color Management).
  DisplayColors Colors;
};
