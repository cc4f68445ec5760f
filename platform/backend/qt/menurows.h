// How a menu bar's items wrap onto rows when the window is narrower than they are,
// as Windows wraps a menu bar; measured on a hidden bar of the same style and font.
#pragma once
#include <QStringList>
#include <vector>

namespace qtbackend {

// The number of items on each row at that bar width (every row holds one item at
// least); one row for no items.
std::vector<int> MenuRows(const QStringList& texts, int width);
// The height of one row of the bar.
int MenuRowHeight();
// Frees the hidden bar (at shutdown).
void DestroyMenuMeasure();

}  // namespace qtbackend
