// A batch's outputs checked against its inputs before anything is written: no output
// may replace a file the batch reads (under whatever spelling of its path), and no
// two inputs may write one file.
#pragma once
#include <string>
#include <vector>

#include "cli/session.h"

namespace cli {

// For each conversion, in order: empty when it may run, else why it may not (the
// text after "not converted: "). An input converted in place (the output is the input
// file itself) may run unless another input of the batch would write that file too;
// a file named twice runs once.
std::vector<std::string> BatchCollisions(const std::vector<Conversion>& jobs);

}  // namespace cli
