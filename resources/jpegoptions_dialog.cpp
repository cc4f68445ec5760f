// The dialog template "TJpegOptions" (dialog units).
#include <utility>

#include "platform/win/resources.h"
#include "resources/jpegoptionsids.h"
#include "resources/resources.h"

// Builds the template in memory and registers it under the name "TJpegOptions". Decompression
// settings fill the left group box and compression settings the right one, with the three buttons
// below both.
void RegisterJpegOptionsDialog() {
  using K = ControlKind;
  DialogTemplate t;
  t.caption = "Jpeg Options";
  t.x = 6;
  t.y = 71;
  t.cx = 289;
  t.cy = 141;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  // Two sets of radio buttons share this list, the passes (125 and 126) and the sampling factors
  // (155 to 157). No entry marks where a set starts, so the ids are what tells them apart. The
  // letters after & are all distinct here, which is why some sit inside a word: "1-P&ass" takes A
  // because "2-&Pass" has P. A new control needs a letter not yet taken.
  t.controls = {
      {K::GroupBox, -1, "Decompression", 7, 3, 138, 106},
      {K::GroupBox, IdQuantizationGroup, "8 bit Quantization", 16, 18, 81, 27},
      {K::RadioButton, IdOnePass, "1-P&ass", 20, 30, 33, 12},
      {K::RadioButton, IdTwoPass, "2-&Pass", 58, 30, 33, 12},
      {K::Static, -1, "NColors:", 15, 59, 27, 8},
      {K::Static, IdNColorsLabel, "256", 45, 59, 16, 8},
      {K::HScrollBar, IdNColors, "", 63, 59, 73, 9},
      {K::CheckBox, IdDithering, "&Floyd-Steinberg Dithering", 14, 70, 92, 12},
      {K::CheckBox, IdLoadGray, "&Load GrayScale", 14, 82, 62, 12},
      {K::GroupBox, -1, "Compression", 148, 3, 132, 106},
      {K::Static, -1, "Quality:", 153, 18, 26, 8},
      {K::Static, IdQualityLabel, "95", 182, 18, 10, 8},
      {K::HScrollBar, IdQuality, "", 202, 18, 70, 9},
      {K::Static, -1, "Smooth:", 153, 30, 27, 8},
      {K::Static, IdSmoothLabel, "100", 181, 30, 16, 8},
      {K::HScrollBar, IdSmooth, "", 202, 30, 70, 9},
      {K::GroupBox, -1, "Sampling factors", 154, 45, 120, 36},
      {K::RadioButton, IdSampling2h2v, "&2h2v", 159, 55, 28, 12},
      {K::RadioButton, IdSampling2h1v, "2h&1v", 196, 55, 28, 12},
      {K::RadioButton, IdSampling1h1v, "1&h1v (no subsampling)", 159, 67, 100, 12},
      {K::CheckBox, IdEntropy, "&Entropy Optimization", 154, 82, 80, 12},
      {K::CheckBox, IdSaveGray, "&Save GrayScale", 154, 94, 62, 12},
      {K::DefPushButton, IDOK, "&Ok", 8, 119, 56, 14},
      {K::PushButton, IdDefaultSetup, "&Default Setup", 112, 119, 65, 14},
      {K::PushButton, IDCANCEL, "&Cancel", 222, 119, 58, 14},
  };
  RegisterDialogResource("TJpegOptions", std::move(t));
}
