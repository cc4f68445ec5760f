// The options of the main window with their defaults, the one place the defaults
// are stated (De&fault Options assigns a fresh ProgramOptions). Each is stored in
// paxim.ini under its own name (app/settings.cpp). Read8Bit's default depends on
// the display and is set by DefaultOptions.
#pragma once
#include <cstdint>

struct ProgramOptions {
  std::int16_t Read8Bit = 0;
  std::int16_t Write14Bmps = 1;
  std::int16_t AutoResize = 1;
  std::int16_t DropMode = 0;
  std::int16_t ProportVal = 1;
  std::int16_t ProportSat = 1;
  std::int16_t LockRGBGamma = 1;
  std::int16_t Quant2Pass = 1;
  std::int16_t NColorsQuant = 256;
  std::int16_t FloydStDithering = 1;
  std::int16_t GrayScaleLoad = 0;
  std::int16_t JpegQuality = 75;
  std::int16_t SmoothFactor = 0;
  std::int16_t SamplingFactors = 155;
  std::int16_t OptimizeEntropy = 1;
  std::int16_t GrayScaleSave = 0;
  std::int16_t CycleSlideshow = 0;
  std::int16_t AutoSlideshow = 1;
  std::int16_t DelaySlideshow = 5;
  std::int16_t PngLevel = 6;         // PNG compression level, 0 to 9
  std::int16_t WebpQuality = 80;     // WebP quality, 0 to 100
  std::int16_t WebpLossless = 0;     // WebP files written lossless
  std::int16_t WebpEffort = 4;       // WebP encoder effort, 0 to 6
  std::int16_t TiffCompression = 1;  // TIFF: 0 none, 1 LZW, 2 Deflate
  // Columns of a contact sheet, 1 to 16.
  std::int16_t ContactColumns = 4;
  // Fit mode: a picture larger than the window's room is shown whole.
  std::int16_t FitLarge = 0;
  // Photos are turned upright by their EXIF orientation tag when read.
  std::int16_t AutoOrient = 1;
  // Pictures are shown through their color profile, to the display's.
  std::int16_t ColorManage = 1;
  // Ask "Save changes to NAME?" before changes are lost.
  std::int16_t AskSaveChanges = 1;
  // The edit history's bound in megabytes, 16 to 65535 (stored as its 16 bits);
  // 0: a quarter of the machine's memory, at most 2 GB.
  std::int16_t UndoMemoryMB = 0;
  // AVIF and JPEG XL save quality, 0 to 100 (JPEG XL: 100 is lossless).
  std::int16_t AvifQuality = 60;
  std::int16_t JxlQuality = 90;
};
