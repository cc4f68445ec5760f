// A batch: every conversion in a process of its own (fork), a number of them at a
// time. Each worker starts the program afresh, so the result of a file never depends
// on the files converted before it or beside it; their lines come back through pipes
// and are printed whole, one at a time.
#pragma once
#include <vector>

#include "cli/jsonreport.h"
#include "cli/session.h"

namespace cli {

// The number of processors this process may run on.
int ProcessorCount();

// Returns the number of conversions that failed; undone (when given) receives how many
// of them an interrupt left undone (each named in a line, and counted in a summary).
// Every file's end gets a line in the report, when one is open.
int RunBatch(const std::vector<Conversion>& jobs, int parallel, const RunSettings& settings, bool drawProgress,
             std::size_t* undone = nullptr, JsonReport* report = nullptr);

}  // namespace cli
