/*
 * Shows one dialog record of the window model as a Qt dialog and passes the user's actions back to
 * the model. The constructor builds the frame, title, size and control widgets; later changes
 * arrive through Sync, which reads the record afresh. Keys, moves and close requests go the other
 * way, through win::input, and the window does not close itself. Handlers look the record up
 * first, since it may already be gone.
 */
#include "platform/backend/qt/dialogwindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <algorithm>

#include "platform/backend/backend.h"
#include "platform/backend/qt/controls.h"
#include "platform/backend/qt/frames.h"
#include "platform/backend/qt/qtbackend.h"
#include "platform/backend/qt/textfit.h"
#include "platform/backend/qt/topwindow.h"
#include "platform/win/input.h"
#include "platform/win/model.h"

namespace qtbackend {

Qt::WindowFlags DialogWindowFlags() {
  // CustomizeWindowHint turns off Qt's default title bar buttons, so just the hints listed here
  // apply.
  return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

DialogWindow::DialogWindow(HWND dialog, QWidget* owner)
    : QDialog(owner, DialogWindowFlags()), Dialog_(dialog), Frame_(LastFrame(true)) {
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowModality(Qt::ApplicationModal);
  setSizeGripEnabled(false);
  setFont(DialogFont());
  // Visibility is left out so that the window cannot appear before its controls exist.
  Sync(~0u & ~backend::ChangeVisibility);
  for (HWND control : win::ChildrenOf(dialog)) AddControl(control);
}

QWidget* DialogWindow::AddControl(HWND control) {
  // The existing children are searched first, so asking twice for a control gives the same widget.
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (ControlOf(w) == control) return w;
  }
  return MakeControl(control, this);
}

void DialogWindow::Sync(unsigned changes) {
  const win::WindowRec* rec = win::Lookup(Dialog_);
  if (!rec) return;
  if (changes & backend::ChangeText) setWindowTitle(QString::fromStdString(rec->text));
  if (changes & backend::ChangeGeometry) {
    const QRect r(rec->rect.left, rec->rect.top, rec->rect.right - rec->rect.left, rec->rect.bottom - rec->rect.top);
    setFixedSize(rec->clientWidth, rec->clientHeight);
    // The template places the dialog relative to its owner's client area: relative to
    // where the owner really is.
    QPoint offset;
    // Climbs the owner chain to the nearest top window; with none, the offset stays zero.
    for (HWND h = rec->parent; h; h = win::Lookup(h) ? win::Lookup(h)->parent : nullptr) {
      if (auto* top = dynamic_cast<TopWindow*>(WidgetOf(h))) {
        offset = top->ModelOffset();
        break;
      }
      if (!win::Lookup(h)) break;
    }
    QPoint at = r.topLeft() + offset;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect avail = screen->availableGeometry();
      // On a screen spanning 0 to 1919, a dialog 300 wide gets x at most 1620. One 2000 wide would
      // give -80, so max keeps the upper bound from falling below the lower, which std::clamp
      // requires.
      at.setX(std::clamp(at.x(), avail.left(), std::max(avail.left(), avail.right() + 1 - r.width())));
      at.setY(std::clamp(at.y(), avail.top(), std::max(avail.top(), avail.bottom() + 1 - r.height())));
    }
    move(at);
  }
  if (changes & backend::ChangeVisibility) {
    if (rec->visible && !isVisible()) {
      show();
      raise();
      activateWindow();
    } else if (!rec->visible && isVisible()) {
      hide();
    }
  }
}

void DialogWindow::keyPressEvent(QKeyEvent* e) {
  const win::WindowRec* rec = win::Lookup(Dialog_);
  if (!rec) return;
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // A push button with the focus is the one Enter presses; otherwise the default.
      QWidget* focus = focusWidget();
      if (focus && IsPushButtonControl(focus) && focus->isEnabled()) {
        win::input::ClickButton(ControlOf(focus));
      } else {
        win::input::PressEnter(Dialog_);
      }
      e->accept();
      return;
    }
    case Qt::Key_Escape:
      win::input::PressEscape(Dialog_);
      e->accept();
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}

void DialogWindow::moveEvent(QMoveEvent* e) {
  QDialog::moveEvent(e);
  // Moves made before the dialog is shown, such as Sync's own placement, are not reported.
  if (!win::Lookup(Dialog_) || !isVisible()) return;
  const QPoint at = frameGeometry().topLeft();
  win::input::NativeMove(Dialog_, at.x(), at.y());
  const std::optional<backend::Frame> f = MeasuredFrame(this);
  if (f && *f != Frame_) {
    // Both copies are updated before the model is told, so Frame() already gives the new value;
    // LastFrame seeds the next dialog.
    Frame_ = *f;
    LastFrame(true) = *f;
    win::input::FrameChanged(Dialog_);
  }
}

void DialogWindow::closeEvent(QCloseEvent* e) {
  e->ignore();
  if (win::Lookup(Dialog_)) win::input::CloseRequest(Dialog_);
}

}  // namespace qtbackend
