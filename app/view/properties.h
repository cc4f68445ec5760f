// What the Picture Properties box says about the picture on display.
#pragma once
#include <string>
#include <vector>

class TImageWindow;

// One value for each of PropertyLabels' rows (resources/propertiesids.h).
std::vector<std::string> PictureProperties(const TImageWindow& w);
