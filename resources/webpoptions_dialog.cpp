// The dialog templates "TWebpOptions" and "TTiffOptions" (dialog units).
#include <utility>

#include "platform/win/resources.h"
#include "resources/resources.h"
#include "resources/tiffoptionsids.h"
#include "resources/webpoptionsids.h"

// Builds two templates of the same width in memory and registers each under its own name,
// "TWebpOptions" and "TTiffOptions". The functions share no state and can run in either order.
void RegisterWebpOptionsDialog() {
  using K = ControlKind;
  DialogTemplate t;
  t.caption = "WebP Options";
  t.x = 6;
  t.y = 71;
  t.cx = 186;
  t.cy = 86;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  // Each value text's id comes right before its scroll bar's: 170 and 171 for the quality, 172 and
  // 173 for the effort.
  t.controls = {
      {K::GroupBox, -1, "Compression", 7, 3, 172, 56},
      {K::Static, -1, "Quality:", 13, 17, 30, 8},
      {K::Static, IdWebpQualityLabel, "100", 45, 17, 16, 8},
      {K::HScrollBar, IdWebpQuality, "", 64, 17, 108, 9},
      {K::Static, -1, "Effort:", 13, 30, 30, 8},
      {K::Static, IdWebpEffortLabel, "6", 45, 30, 16, 8},
      {K::HScrollBar, IdWebpEffort, "", 64, 30, 108, 9},
      {K::CheckBox, IdWebpLossless, "&Lossless", 13, 42, 62, 12},
      {K::DefPushButton, IDOK, "&Ok", 7, 65, 50, 14},
      {K::PushButton, IdWebpDefaultSetup, "&Default Setup", 63, 65, 60, 14},
      {K::PushButton, IDCANCEL, "&Cancel", 129, 65, 50, 14},
  };
  RegisterDialogResource("TWebpOptions", std::move(t));
}

// Offers the compressions as three radio buttons in the order of their codes, so a button's id
// less IdTiffNone is its code: 182 - 180 = 2 for Deflate.
void RegisterTiffOptionsDialog() {
  using K = ControlKind;
  DialogTemplate t;
  t.caption = "TIFF Options";
  t.x = 6;
  t.y = 71;
  t.cx = 186;
  t.cy = 66;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  // Deflate is picked by E, since D belongs to Default Setup.
  t.controls = {
      {K::GroupBox, -1, "Compression", 7, 3, 172, 36},
      {K::RadioButton, IdTiffNone, "&None", 13, 18, 40, 12},
      {K::RadioButton, IdTiffLzw, "&LZW", 66, 18, 40, 12},
      {K::RadioButton, IdTiffDeflate, "D&eflate", 119, 18, 50, 12},
      {K::DefPushButton, IDOK, "&Ok", 7, 45, 50, 14},
      {K::PushButton, IdTiffDefaultSetup, "&Default Setup", 63, 45, 60, 14},
      {K::PushButton, IDCANCEL, "&Cancel", 129, 45, 50, 14},
  };
  RegisterDialogResource("TTiffOptions", std::move(t));
}
