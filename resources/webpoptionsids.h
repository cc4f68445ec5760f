// Control ids of the dialog template "TWebpOptions", shared by the template and the
// dialog's code.
#pragma once

enum WebpOptionsControl : int {
  IdWebpQualityLabel = 170,
  IdWebpQuality = 171,
  IdWebpEffortLabel = 172,
  IdWebpEffort = 173,
  IdWebpLossless = 174,
  IdWebpDefaultSetup = 175,
};
