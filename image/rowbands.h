// Work over the rows of a large pixel block, split into bands done on several
// cores at once. Every row is done exactly once; the work for one band must not
// touch another band's rows.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/win/types.h"

// Calls work(first, end) for bands of rows covering 0 to rows - 1. A block of less
// than a few megabytes (rows x rowBytes) is done in one band on this thread, since
// starting threads would cost more than it saves.
void ForRowBands(LONG rows, std::size_t rowBytes, const std::function<void(LONG first, LONG end)>& work);
