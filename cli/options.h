// The converter's command line: what to do, on which files, and which of the
// program's options to override for this run.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/imagewindow.h"
#include "image/resample.h"

namespace cli {

enum class Mode { Convert, Batch, Info, ContactSheet, Help, Version, UsageError };

// A value given to one of the window's options, applied after paxim.ini is loaded.
using OptionOverride = std::pair<std::int16_t TImageWindow::*, std::int16_t>;

// An editing operation applied to every picture after it is loaded and before it is
// saved, in command-line order: --crop X,Y,W,H, --flip-h, --flip-v, --rotate cw|ccw,
// --resize WxH, --fit WxH, --hsv H,S,V, --balance R,G,B, --contrast V,
// --gamma R,G,B (or V).
struct EditStep {
  enum class Kind {
    Crop,
    FlipHorizontal,
    FlipVertical,
    RotateClockwise,
    RotateCounterClockwise,
    Resize,
    Fit,
    Hsv,
    Balance,
    Contrast,
    Gamma
  };
  Kind kind;
  LONG x = 0, y = 0;           // crop: the top-left pixel as displayed
  LONG width = 0, height = 0;  // crop, resize, fit
  // Bar positions of the color dialogs: H, S, V; R, G, B; the contrast first.
  std::int16_t values[3] = {0, 0, 0};
  ResampleFilter filter = ResampleFilter::Nearest;  // resize, fit: --filter
};

struct CommandLineRequest {
  Mode mode = Mode::UsageError;
  std::string error;                      // the usage error, for Mode::UsageError
  std::vector<std::string> files;         // the operands, in order
  std::vector<OptionOverride> overrides;  // in command-line order: the last one wins
  std::vector<EditStep> edits;            // in command-line order
  std::string toExtension;                // --to, without its dot
  std::string outputDir;                  // -o
  std::string contactSheet;               // --contact-sheet: the sheet's file
  int jobs = 0;                           // -j; 0: the number of cores
  // --filter: every --resize and --fit step has it; the contact sheet's thumbnails
  // are their own block averages unless it is given.
  std::optional<ResampleFilter> filter;
  std::string filesFrom;      // --files-from: a list of names to add to the files; "-": standard input
  bool nullNames = false;     // -0, --null: the list's names end with NUL bytes, not line ends
  bool skipExisting = false;  // --skip-existing
  std::string reportFile;     // --report
  long long maxPixels = -1;   // --max-pixels; -1: not given
  int frame = 0;              // --frame: the frame read (1-based); 0: the still
  bool frames = false;        // --frames: every frame of an animation is written
  bool os2 = false;
  bool strip = false;   // --strip: the saved files carry no metadata
  bool toSrgb = false;  // --to-srgb: the pixels are converted to sRGB, the files say sRGB
  bool yes = false;
  bool quiet = false;
};

CommandLineRequest ParseCommandLine(int argc, char** argv);

// The ranges the program's dialogs allow.
constexpr int MinQuality = 20, MaxQuality = 95;
constexpr int MinSmooth = 0, MaxSmooth = 100;
constexpr int MinColors = 8, MaxColors = 256;
constexpr int MinPngLevel = 0, MaxPngLevel = 9;
constexpr int MinWebpQuality = 0, MaxWebpQuality = 100;
constexpr int MinWebpEffort = 0, MaxWebpEffort = 6;
// The AVIF and JPEG XL save qualities.
constexpr int MinFormatQuality = 0, MaxFormatQuality = 100;
constexpr int MinJobs = 1, MaxJobs = 1024;
// A side of a picture the editing options give.
constexpr int MinSide = 1, MaxSide = 65535;

}  // namespace cli
