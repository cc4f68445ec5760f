// Control ids of the dialog template "TJpegOptions", shared by the template and the
// dialog's code.
#pragma once

enum JpegOptionsControl : int {
  IdOnePass = 125,
  IdTwoPass = 126,
  IdDithering = 127,
  IdEntropy = 128,
  IdDefaultSetup = 129,
  IdQualityLabel = 130,
  IdQuality = 131,
  IdSmoothLabel = 132,
  IdSmooth = 133,
  IdQuantizationGroup = 139,
  IdLoadGray = 151,
  IdSaveGray = 152,
  IdNColors = 153,
  IdNColorsLabel = 154,
  IdSampling2h2v = 155,
  IdSampling2h1v = 156,
  IdSampling1h1v = 157,
};
