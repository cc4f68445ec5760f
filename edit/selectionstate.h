// The selection: a rectangle of image pixels, both corners inclusive, and the state
// of the drag that makes it (edit/selection.cpp).
#pragma once
#include <cstdint>

#include "platform/win/types.h"

struct SelectionState {
  LONG StartX = 0, StartY = 0;  // the anchor; after the drag, the top-left corner
  LONG EndX = 0, EndY = 0;      // the free corner; after the drag, the bottom-right
  std::int16_t Active = 0;      // a selection is shown
  std::int16_t Dragging = 0;
  std::int16_t RedrawOutline = 0;
};
