/*
 * Mirrors a window's Windows-style menu model in Qt menus and keeps the two in step. The bar's
 * items are built from the model and spread over as many rows as the width demands, while each
 * popup is synchronized again just before it opens. Opening a popup of the bar first lets the
 * program update its menu state, then refreshes the bar, then the popup. A structural change
 * rebuilds the items, but the bar's own rebuild waits while a popup is open or being prepared,
 * because it deletes the menu objects.
 */
#include "platform/backend/qt/menubuilder.h"

#include <QMenu>
#include <QTimer>
#include <algorithm>

#include "platform/backend/qt/menurows.h"
#include "platform/backend/qt/mnemonicmenu.h"

#include "platform/win/input.h"

namespace qtbackend {

namespace {

// Each popup carries the handle of its model under this property, as an integer; ModelOf turns it
// back.
const char* const kModelProperty = "paximMenu";

HMENU ModelOf(const QMenu* menu) { return reinterpret_cast<HMENU>(menu->property(kModelProperty).value<quintptr>()); }

bool IsCommand(const MenuItem& item) { return !(item.flags & (MF_POPUP | MF_SEPARATOR)); }

}  // namespace

// Leaves the action's identity alone: text, enabling and, for commands, the check mark are updated
// in place. An action is checkable just while it is checked, so unchecked items are plain ones to
// Qt.
void ApplyItemState(QAction* action, const MenuItem& item) {
  const QString text = QString::fromStdString(item.text);
  if (action->text() != text) action->setText(text);
  action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
  if (IsCommand(item)) {
    const bool checked = item.flags & MF_CHECKED;
    action->setCheckable(checked);
    action->setChecked(checked);
  }
}

// Compares count, kinds, popup handles and command ids in order. Texts and states are left out on
// purpose: they can be updated on the existing actions, whereas a difference here calls for new
// ones.
bool SameStructure(const QList<QAction*>& actions, const std::vector<MenuItem>& items) {
  if (actions.size() != static_cast<qsizetype>(items.size())) return false;
  for (size_t i = 0; i < items.size(); ++i) {
    const QAction* a = actions[static_cast<qsizetype>(i)];
    const MenuItem& item = items[i];
    if (((item.flags & MF_SEPARATOR) != 0) != a->isSeparator()) return false;
    if (item.flags & MF_POPUP) {
      if (!a->menu() || ModelOf(a->menu()) != item.popup) return false;
    } else if (a->menu() || (!a->isSeparator() && a->data().toUInt() != item.id)) {
      return false;
    }
  }
  return true;
}

WindowMenuBar::WindowMenuBar(HWND window, QWidget* parent) : QMenuBar(parent), Window_(window) {
  setNativeMenuBar(false);
  Rebuild();
}

QAction* WindowMenuBar::MakeCommand(QWidget* owner, const MenuItem& item) {
  auto* action = new QAction(owner);
  action->setData(item.id);
  ApplyItemState(action, item);
  const UINT id = item.id;
  // Bound to the action itself: a bar that lets go of the action (when the items move
  // to another row) cuts the connections made to the bar.
  const HWND window = Window_;
  connect(action, &QAction::triggered, action, [window, action, id] {
    // The check mark is the program's to set; Qt must not toggle it.
    action->setChecked(!action->isChecked());
    // Looked up again at each trigger, since the window may have been destroyed or disabled since
    // the action was made.
    if (const win::WindowRec* rec = win::Lookup(window); rec && rec->enabled) win::input::ChooseMenuCommand(window, id);
  });
  return action;
}

QMenu* WindowMenuBar::MakePopup(QWidget* parent, HMENU model, bool onBar) {
  auto* menu = new MnemonicMenu(parent);
  menu->setProperty(kModelProperty, QVariant::fromValue(reinterpret_cast<quintptr>(model)));
  connect(menu, &QMenu::aboutToShow, this, [this, menu, onBar] { AboutToShow(menu, onBar); });
  // Filled at once, nested popups included. These get onBar false, so opening a submenu does not
  // make the program initialize its menu again.
  Fill(menu, model, false);
  return menu;
}

void WindowMenuBar::Fill(QWidget* owner, HMENU menu, bool onBar) {
  if (!menu) return;
  for (const MenuItem& item : menu->items) {
    if (item.flags & MF_SEPARATOR) {
      auto* sep = new QAction(owner);
      sep->setSeparator(true);
      owner->addAction(sep);
    } else if (item.flags & MF_POPUP) {
      QMenu* popup = MakePopup(owner, item.popup, onBar);
      QAction* a = popup->menuAction();
      a->setText(QString::fromStdString(item.text));
      a->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
      owner->addAction(a);
    } else {
      owner->addAction(MakeCommand(owner, item));
    }
  }
}

namespace {

// Removes a widget's actions, deleting what the builder made for them.
void ClearActions(QWidget* owner) {
  // A copy of the list, as the loop removes actions from the widget while walking it.
  const QList<QAction*> actions = owner->actions();
  for (QAction* a : actions) {
    owner->removeAction(a);
    if (QMenu* m = a->menu()) {
      delete m;  // its menuAction goes with it
    } else {
      delete a;
    }
  }
}

}  // namespace

bool WindowMenuBar::PopupOpen() const {
  auto open = [](const QMenuBar* bar) {
    return bar->activeAction() && bar->activeAction()->menu() && bar->activeAction()->menu()->isVisible();
  };
  if (open(this)) return true;
  return std::any_of(Rows_.begin(), Rows_.end(), open);
}

// Detaches the actions from every row before deleting them through Items_, which also covers
// separators that no row shows. Clearing RowCounts_ makes the next layout hand out the new actions
// even if the row counts come out the same.
void WindowMenuBar::ClearItems() {
  for (QMenuBar* row : Rows_) {
    for (QAction* a : row->actions()) row->removeAction(a);
  }
  for (QAction* a : actions()) removeAction(a);
  for (QAction* a : Items_) {
    if (QMenu* m = a->menu()) {
      delete m;  // its menuAction goes with it
    } else {
      delete a;
    }
  }
  Items_.clear();
  RowCounts_.clear();
}

void WindowMenuBar::Rebuild() {
  const win::WindowRec* rec = win::Lookup(Window_);
  HMENU model = rec ? rec->menu : nullptr;
  // Same model and same structure: the existing actions can stay, and refreshing them is enough.
  if (model == Shown_ && model && SameStructure(Items_, model->items)) {
    Refresh();
    return;
  }
  const bool popupOpen = PopupOpen();
  if (InInit_ || popupOpen) {
    // A popup is open or being prepared: its menu object must survive. The new bar
    // comes once it has closed.
    if (!RebuildPending_) {
      RebuildPending_ = true;
      // During initialization a zero delay suffices, as the timer fires once control is back in
      // the event loop. With a popup open this polls every 100 ms, and RebuildPending_ keeps it to
      // one timer at a time.
      QTimer::singleShot(InInit_ ? 0 : 100, this, [this] {
        RebuildPending_ = false;
        Rebuild();
      });
    }
    return;
  }
  ClearItems();
  Shown_ = model;
  Fill(this, model, true);
  // Remembers the full model order, separators included, before the layout spreads the actions
  // over several bars. Refresh and SameStructure depend on this order matching the model's.
  Items_ = actions();
  if (RowsWidth_ >= 0) LayOutRows(RowsWidth_);
}

// Returns the height taken by all rows. The actions are moved only when the row counts change; the
// geometry is set on each call. Counts of 5 and 3 put the first five items on this bar and the
// next three on Rows_[0].
int WindowMenuBar::LayOutRows(int width) {
  RowsWidth_ = width;
  QStringList texts;
  QList<QAction*> shown;
  for (QAction* a : Items_) {
    if (a->isSeparator()) continue;
    texts << a->text();
    shown << a;
  }
  const std::vector<int> counts = MenuRows(texts, width);
  if (counts != RowCounts_) {
    RowCounts_ = counts;
    for (QMenuBar* row : Rows_) {
      for (QAction* a : row->actions()) row->removeAction(a);
    }
    for (QAction* a : actions()) removeAction(a);
    // Row bars are added but not removed when fewer are needed; surplus ones are hidden below and
    // used again later.
    while (Rows_.size() + 1 < counts.size()) {
      auto* row = new QMenuBar(parentWidget());
      row->setNativeMenuBar(false);
      Rows_.push_back(row);
    }
    qsizetype next = 0;
    for (size_t r = 0; r < counts.size(); ++r) {
      QMenuBar* bar = r == 0 ? static_cast<QMenuBar*>(this) : Rows_[r - 1];
      for (int i = 0; i < counts[r] && next < shown.size(); ++i) bar->addAction(shown[next++]);
    }
  }
  const int rowHeight = MenuRowHeight();
  const int rows = static_cast<int>(counts.size());
  setGeometry(0, 0, width, rowHeight);
  for (size_t r = 0; r < Rows_.size(); ++r) {
    const bool used = r + 1 < counts.size();
    Rows_[r]->setGeometry(0, static_cast<int>(r + 1) * rowHeight, width, rowHeight);
    Rows_[r]->setVisible(used && !isHidden());
  }
  return rows * rowHeight;
}

std::vector<QMenuBar*> WindowMenuBar::FurtherRows() const {
  std::vector<QMenuBar*> out;
  for (size_t r = 0; r + 1 < RowCounts_.size() && r < Rows_.size(); ++r) out.push_back(Rows_[r]);
  return out;
}

// Brings a popup and, recursively, its submenus up to date with the model. When the structure
// differs, its submenus are deleted and made anew, but the popup itself survives, which matters
// because it is about to be shown.
void WindowMenuBar::SyncMenu(QMenu* menu, HMENU model) {
  if (!model) return;
  if (!SameStructure(menu->actions(), model->items)) {
    // Rebuilding the items of a menu keeps the menu object itself.
    ClearActions(menu);
    Fill(menu, model, false);
    return;
  }
  const QList<QAction*> actions = menu->actions();
  for (size_t i = 0; i < model->items.size(); ++i) {
    const MenuItem& item = model->items[i];
    QAction* a = actions[static_cast<qsizetype>(i)];
    if (item.flags & MF_SEPARATOR) continue;
    if (item.flags & MF_POPUP) {
      a->setText(QString::fromStdString(item.text));
      a->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
      SyncMenu(a->menu(), item.popup);
    } else {
      ApplyItemState(a, item);
    }
  }
}

void WindowMenuBar::Refresh() {
  const win::WindowRec* rec = win::Lookup(Window_);
  HMENU model = rec ? rec->menu : nullptr;
  // Items and model are walked by the same index below, so a changed structure is left to Rebuild.
  if (!model || model != Shown_ || !SameStructure(Items_, model->items)) return;
  const QList<QAction*>& acts = Items_;
  for (size_t i = 0; i < model->items.size(); ++i) {
    const MenuItem& item = model->items[i];
    QAction* a = acts[static_cast<qsizetype>(i)];
    if (item.flags & MF_SEPARATOR) continue;
    if (item.flags & MF_POPUP) {
      a->setText(QString::fromStdString(item.text));
      a->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
      // Popups are brought up to date when they open; only the bar is refreshed here.
    } else {
      ApplyItemState(a, item);
    }
  }
}

void WindowMenuBar::AboutToShow(QMenu* menu, bool onBar) {
  if (onBar) {
    // Entering the bar: the program sets the menu state (WM_INITMENU; it does not pump).
    InInit_ = true;
    // The program may change the menu in this call. InInit_ makes a Rebuild arriving meanwhile
    // wait, so the menu being opened is not deleted under its own signal.
    win::EnterMenuBar(Window_);
    InInit_ = false;
    Refresh();
  }
  // Comes after the program's update, so the popup shows the states just set.
  SyncMenu(menu, ModelOf(menu));
}

}  // namespace qtbackend
