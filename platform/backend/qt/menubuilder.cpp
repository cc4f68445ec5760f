#include "platform/backend/qt/menubuilder.h"

#include <QMenu>
#include <QTimer>

#include "platform/win/input.h"

namespace qtbackend {

namespace {

const char* const kModelProperty = "paximMenu";

HMENU ModelOf(const QMenu* menu) {
  return reinterpret_cast<HMENU>(menu->property(kModelProperty).value<quintptr>());
}

bool IsCommand(const MenuItem& item) { return !(item.flags & (MF_POPUP | MF_SEPARATOR)); }

}  // namespace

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
  connect(action, &QAction::triggered, this, [this, action, id] {
    // The check mark is the program's to set; Qt must not toggle it.
    action->setChecked(!action->isChecked());
    if (const win::WindowRec* rec = win::Lookup(Window_); rec && rec->enabled)
      win::input::ChooseMenuCommand(Window_, id);
  });
  return action;
}

QMenu* WindowMenuBar::MakePopup(QWidget* parent, HMENU model, bool onBar) {
  auto* menu = new QMenu(parent);
  menu->setProperty(kModelProperty, QVariant::fromValue(reinterpret_cast<quintptr>(model)));
  connect(menu, &QMenu::aboutToShow, this, [this, menu, onBar] { AboutToShow(menu, onBar); });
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

void WindowMenuBar::Rebuild() {
  const win::WindowRec* rec = win::Lookup(Window_);
  HMENU model = rec ? rec->menu : nullptr;
  if (model == Shown_ && model && SameStructure(actions(), model->items)) {
    Refresh();
    return;
  }
  const bool popupOpen = activeAction() && activeAction()->menu() && activeAction()->menu()->isVisible();
  if (InInit_ || popupOpen) {
    // A popup is open or being prepared: its menu object must survive. The new bar
    // comes once it has closed.
    if (!RebuildPending_) {
      RebuildPending_ = true;
      QTimer::singleShot(InInit_ ? 0 : 100, this, [this] {
        RebuildPending_ = false;
        Rebuild();
      });
    }
    return;
  }
  ClearActions(this);
  Shown_ = model;
  Fill(this, model, true);
}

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
  if (!model || model != Shown_ || !SameStructure(actions(), model->items)) return;
  const QList<QAction*> acts = actions();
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
    win::EnterMenuBar(Window_);
    InInit_ = false;
    Refresh();
  }
  SyncMenu(menu, ModelOf(menu));
}

}  // namespace qtbackend
