#include "app/orientation.h"

#include "app/imagewindow.h"
#include "edit/recordblock.h"
#include "formats/metadata/exif.h"
#include "image/imagerecord.h"

UprightSteps UprightStepsFor(int orientation) {
  switch (orientation) {
    case 2:
      return {true, false, 0};
    case 3:
      return {false, false, 2};
    case 4:
      return {false, true, 0};
    case 5:
      return {true, false, 3};  // transpose: mirrored, then turned counter-clockwise
    case 6:
      return {false, false, 1};
    case 7:
      return {true, false, 1};  // transverse: mirrored, then turned clockwise
    case 8:
      return {false, false, 3};
    default:
      return {};
  }
}

void TurnUpright(TImageWindow& w) {
  const int orientation = PictureOrientation(w.Metadata);
  if (orientation <= 1) return;
  const UprightSteps steps = UprightStepsFor(orientation);
  if (steps.QuarterTurns % 2 == 1) {
    // A quarter turn needs a new block; without one nothing changes.
    const PixelBlock turned = TurnBlock(BlockOf(w), steps.QuarterTurns == 1);
    if (!turned.Bits) return;
    InstallBlock(w, turned);
    // The turn came last; mirroring the turned picture across the other axis is the same.
    PixelBlock block = BlockOf(w);
    if (steps.FlipHorizontal) FlipBlockVertical(block);
  } else {
    PixelBlock block = BlockOf(w);
    if (steps.FlipHorizontal != (steps.QuarterTurns == 2)) FlipBlockHorizontal(block);
    if (steps.FlipVertical != (steps.QuarterTurns == 2)) FlipBlockVertical(block);
  }
  MarkUpright(w.Metadata);
}
