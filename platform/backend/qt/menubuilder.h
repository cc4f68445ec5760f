// The window's menu bar, built from and kept in step with the menu model (HMENU).
#pragma once
#include <QMenuBar>
#include <functional>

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

 private:
  void Fill(QWidget* owner, HMENU menu, bool onBar);
  void SyncMenu(QMenu* menu, HMENU model);
  void AboutToShow(QMenu* menu, bool onBar);
  QMenu* MakePopup(QWidget* parent, HMENU model, bool onBar);
  QAction* MakeCommand(QWidget* owner, const MenuItem& item);

  HWND Window_;
  HMENU Shown_ = nullptr;  // the bar's menu as last built
  bool InInit_ = false;    // WM_INITMENU is running: no rebuilding now
  bool RebuildPending_ = false;
};

// Applies an item's text, grayed and checked state to an action.
void ApplyItemState(QAction* action, const MenuItem& item);
// Whether the actions of a widget (bar or popup) match the model's items in kind and count.
bool SameStructure(const QList<QAction*>& actions, const std::vector<MenuItem>& items);

}  // namespace qtbackend
