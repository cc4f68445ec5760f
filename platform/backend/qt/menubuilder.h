// The window's menu bar, built from and kept in step with the menu model (HMENU).
// When the window is narrower than its items the bar wraps onto more rows, as on
// Windows: this bar is the first row and holds the items that fit; further rows are
// bars of their own, below it, sharing the same actions.
#pragma once
#include <QMenuBar>
#include <functional>
#include <vector>

#include "platform/win/model.h"

class QMenu;

namespace qtbackend {

class WindowMenuBar : public QMenuBar {
 public:
  WindowMenuBar(HWND window, QWidget* parent);

  // The bar was replaced or changed: rebuild it from the model (deferred while a
  // popup is being prepared, when it may not be torn down).
  void Rebuild();
  // Texts, grayed and checked states from the model, without changing the structure.
  void Refresh();
  // Spreads the items over as many rows as that width needs and places the rows
  // from the top of the window; returns the height they take.
  int LayOutRows(int width);
  // The bar's items in the model's order, whichever row shows them.
  const QList<QAction*>& Items() const { return Items_; }
  // The rows below this one that show items now.
  std::vector<QMenuBar*> FurtherRows() const;

 private:
  void Fill(QWidget* owner, HMENU menu, bool onBar);
  void SyncMenu(QMenu* menu, HMENU model);
  void AboutToShow(QMenu* menu, bool onBar);
  QMenu* MakePopup(QWidget* parent, HMENU model, bool onBar);
  QAction* MakeCommand(QWidget* owner, const MenuItem& item);

  void ClearItems();
  bool PopupOpen() const;

  HWND Window_;
  QList<QAction*> Items_;
  std::vector<QMenuBar*> Rows_;  // rows after the first, made as needed
  std::vector<int> RowCounts_;   // items per row as last laid out
  int RowsWidth_ = -1;
  HMENU Shown_ = nullptr;  // the bar's menu as last built
  bool InInit_ = false;    // WM_INITMENU is running: no rebuilding now
  bool RebuildPending_ = false;
};

// Applies an item's text, grayed and checked state to an action.
void ApplyItemState(QAction* action, const MenuItem& item);
// Whether the actions of a widget (bar or popup) match the model's items in kind and count.
bool SameStructure(const QList<QAction*>& actions, const std::vector<MenuItem>& items);

}  // namespace qtbackend
