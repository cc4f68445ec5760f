// Dropped files and the slideshow: what the batch's parts share.
#pragma once
#include <cstdint>
#include <string>

#include "platform/win/types.h"

class TImageWindow;

// Every file of a batch is loaded with its full colors: "8-bit Bitmap" is off while
// this lives and comes back however the batch ends.
class FullColorLoads {
 public:
  explicit FullColorLoads(TImageWindow& w);
  ~FullColorLoads();
  FullColorLoads(const FullColorLoads&) = delete;
  FullColorLoads& operator=(const FullColorLoads&) = delete;

 private:
  TImageWindow& W_;
  std::int16_t Saved_;
};

// The batch's messages name this file while it lives (DropBatch::File).
class BatchFileScope {
 public:
  BatchFileScope(TImageWindow& w, const std::string& path);
  ~BatchFileScope();
  BatchFileScope(const BatchFileScope&) = delete;
  BatchFileScope& operator=(const BatchFileScope&) = delete;

 private:
  TImageWindow& W_;
};

// The slideshow's window timer.
constexpr UINT SlideshowTimerId = 1;
// The longest hold between two pictures, in seconds.
constexpr int MaxSlideshowDelay = 60;

// Holds the picture on screen until it is time for the next one: the timer's tick, a
// left click in manual mode, or a stop request.
void HoldBetweenPictures(TImageWindow& w);
