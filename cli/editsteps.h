// The converter's editing steps: operations on the loaded image, applied in the order
// the command line gives them, before the image is written. Each option of this
// kind parses into one step; a step calls the window's own operation, as the
// program's dialogs do.
#pragma once
#include <string>
#include <vector>

#include "app/imagewindow.h"

namespace cli {

struct EditStep {
  std::string option;   // as named on the command line, for messages
  std::vector<int> values;
  // Changes the image; false when it could not (after reporting why).
  bool (*apply)(TImageWindow& w, const std::vector<int>& values);
};

// True for the options that make an editing step (all of them take a value).
bool IsEditOption(const std::string& name);
// Parses an editing option's value into a step; false (and the usage error) when the
// value is not what the option takes.
bool ParseEditOption(const std::string& name, const std::string& value, EditStep& step, std::string& error);

// Applies the steps in order; false at the first that fails.
bool ApplyEdits(TImageWindow& w, const std::vector<EditStep>& steps);

}  // namespace cli
