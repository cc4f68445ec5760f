// Photos turned upright by their orientation (the EXIF tag, or the format's own) when
// they are read.
#pragma once

class TImageWindow;

// The flips and quarter turns that show a picture stored with that EXIF orientation
// (1 to 8) as it should be seen: mirrored first, then turned.
struct UprightSteps {
  bool FlipHorizontal = false;
  bool FlipVertical = false;
  int QuarterTurns = 0;  // clockwise: 0 to 3
};
UprightSteps UprightStepsFor(int orientation);

// Turns the record's picture upright through the Edit commands' flips and turns
// when its orientation says it is stored otherwise; the tag then says 1. With
// too little memory for the turn the picture stays as stored, its tag too.
void TurnUpright(TImageWindow& w);
