// The converter's editing options, applied to the picture on display through the
// same operations the Edit menu's commands run.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "cli/options.h"

namespace cli {

// Applies the steps in order; false at the first that fails. A failure the window's
// operation reports itself goes through its message box; others through report.
bool ApplyEditSteps(TImageWindow& w, const std::vector<EditStep>& steps,
                    const std::function<void(const std::string&)>& report);

}  // namespace cli
