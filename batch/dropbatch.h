// The batch of dropped files being run (a slideshow, a compress batch, a contact
// sheet; batch/dropfiles.cpp), and the slideshow's hold between pictures.
#pragma once
#include <cstdint>
#include <string>

#include "platform/win/types.h"

struct DropBatch {
  UINT Count = 0;                   // files in the drop
  std::int16_t Running = 0;         // a batch is under way
  std::int16_t StopRequested = 0;   // the user asked it to stop (or a cancel did)
  std::int16_t ManualAdvance = 0;   // the slideshow goes on by clicks
  std::int16_t WaitingForNext = 0;  // the slideshow holds a picture
  std::int16_t Slideshow = 0;       // the batch is a slideshow (dropped or of a folder)
  std::int16_t GoBack = 0;          // after the hold, the picture before this one
  UINT Current = 0;                 // the slideshow's file being shown
  // The file being opened or written: a message box meanwhile names it on its first
  // line and in the caption. Empty between files.
  std::string File;
};
