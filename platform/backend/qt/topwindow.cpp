#include "platform/backend/qt/topwindow.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QUrl>

#include "platform/backend/backend.h"
#include "platform/backend/qt/clientview.h"
#include "platform/backend/qt/iconimage.h"
#include "platform/backend/qt/menubuilder.h"
#include "platform/backend/qt/reportingscrollbar.h"
#include "platform/win/input.h"
#include "platform/win/model.h"
#include "platform/win/windowpos.h"

namespace qtbackend {

namespace {

QSize ModelSize(const win::WindowRec& rec) {
  return QSize(rec.rect.right - rec.rect.left, rec.rect.bottom - rec.rect.top);
}

std::vector<std::string> LocalFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  }
  return paths;
}

}  // namespace

TopWindow::TopWindow(HWND window) : QWidget(nullptr), Window_(window) {
  setAttribute(Qt::WA_QuitOnClose, false);
  Client_ = new ClientView(window, this);
  auto reporter = [window](int bar) {
    return [window, bar](WPARAM code, int pos) {
      if (const win::WindowRec* rec = win::Lookup(window); rec && rec->enabled)
        win::input::ScrollWindowBar(window, bar, code, pos);
    };
  };
  HBar_ = new ReportingScrollBar(Qt::Horizontal, this, reporter(SB_HORZ));
  VBar_ = new ReportingScrollBar(Qt::Vertical, this, reporter(SB_VERT));
  HBar_->hide();
  VBar_->hide();
  Bar_ = new WindowMenuBar(window, this);
  if (const win::WindowRec* rec = win::Lookup(window)) {
    Placed_ = QPoint(rec->rect.left, rec->rect.top);
    setGeometry(QRect(Placed_, ModelSize(*rec)));
    if (const IconResource* icon = win::IconOf(rec->icon)) setWindowIcon(IconFromResource(*icon));
  }
  Sync(~0u & ~backend::ChangeVisibility);
}

void TopWindow::Sync(unsigned changes) {
  const win::WindowRec* rec = win::Lookup(Window_);
  if (!rec) return;
  if (changes & backend::ChangeText) setWindowTitle(QString::fromStdString(rec->text));
  if (changes & backend::ChangeMenu) Bar_->Rebuild();
  if (changes & backend::ChangeState) ApplyState();
  if (changes & backend::ChangeGeometry) ApplyGeometry();
  if (changes & (backend::ChangeScrollPos | backend::ChangeGeometry)) ApplyScrollState();
  if (changes & backend::ChangeVisibility) {
    if (rec->visible && !isVisible()) {
      ApplyingState_ = true;
      if (rec->iconic) {
        showMinimized();
      } else if (rec->zoomed) {
        showMaximized();
      } else {
        show();
      }
      ApplyingState_ = false;
      raise();
      activateWindow();
    } else if (!rec->visible && isVisible()) {
      hide();
    }
  }
}

void TopWindow::ApplyState() {
  const win::WindowRec* rec = win::Lookup(Window_);
  if (!rec || !isVisible()) return;
  ApplyingState_ = true;
  if (rec->iconic && !isMinimized()) {
    showMinimized();
  } else if (!rec->iconic && rec->zoomed && !isMaximized()) {
    showMaximized();
  } else if (!rec->iconic && !rec->zoomed && (isMinimized() || isMaximized())) {
    showNormal();
  }
  ApplyingState_ = false;
}

void TopWindow::ApplyGeometry() {
  const win::WindowRec* rec = win::Lookup(Window_);
  if (!rec) return;
  const QPoint pos(rec->rect.left, rec->rect.top);
  if (pos != Placed_) {
    Placed_ = pos;
    move(pos);
  }
  const QSize wanted = ModelSize(*rec);
  if (wanted != size() && !isMinimized() && !isMaximized()) {
    Requested_.emplace_back(wanted, std::chrono::steady_clock::now());
    if (Requested_.size() > 32) Requested_.pop_front();
    resize(wanted);
  }
  LayOut();
}

void TopWindow::ApplyScrollState() {
  const win::WindowRec* rec = win::Lookup(Window_);
  if (!rec) return;
  HBar_->ShowState(rec->hbar.minPos, rec->hbar.maxPos, rec->hbar.pos, rec->clientWidth);
  VBar_->ShowState(rec->vbar.minPos, rec->vbar.maxPos, rec->vbar.pos, rec->clientHeight);
}

void TopWindow::LayOut() {
  const win::WindowRec* rec = win::Lookup(Window_);
  if (!rec) return;
  const backend::Metrics m = backend::Current().GetMetrics();
  const int w = width();
  const int cw = rec->clientWidth;
  const int ch = rec->clientHeight;
  const int barH = rec->hbarShown ? m.hscrollHeight : 0;
  const int barW = rec->vbarShown ? m.vscrollWidth : 0;
  const int menuH = rec->menu ? std::max(0, ModelSize(*rec).height() - ch - barH) : 0;
  Bar_->setGeometry(0, 0, w, menuH);
  Bar_->setVisible(menuH > 0);
  Client_->setGeometry(0, menuH, cw, ch);
  HBar_->setGeometry(0, menuH + ch, cw, barH);
  HBar_->setVisible(rec->hbarShown);
  VBar_->setGeometry(cw, menuH, barW, ch);
  VBar_->setVisible(rec->vbarShown);
}

QPoint TopWindow::ModelOffset() const {
  POINT origin{0, 0};
  if (!win::Lookup(Window_) || !ClientToScreen(Window_, &origin)) return QPoint();
  return Client_->mapToGlobal(QPoint(0, 0)) - QPoint(origin.x, origin.y);
}

void TopWindow::ClientPainted(const RECT& r) {
  Client_->update(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
}

void TopWindow::SetClientCursor(const QCursor& cursor) { Client_->setCursor(cursor); }

void TopWindow::SetAcceptDrops(bool accept) { setAcceptDrops(accept); }

bool TopWindow::IsEcho(const QSize& size) {
  const auto now = std::chrono::steady_clock::now();
  while (!Requested_.empty() && now - Requested_.front().second > std::chrono::seconds(2)) Requested_.pop_front();
  for (const auto& request : Requested_) {
    if (request.first == size) return true;
  }
  return false;
}

WPARAM TopWindow::SizeType() const {
  if (isMinimized()) return SIZE_MINIMIZED;
  if (isMaximized()) return SIZE_MAXIMIZED;
  return SIZE_RESTORED;
}

void TopWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const QSize s = e->size();
  const win::WindowRec* rec = win::Lookup(Window_);
  if (rec && s != ModelSize(*rec) && !ApplyingState_ && !IsEcho(s)) {
    // The user or the window manager resized the window: the model follows.
    win::input::NativeResize(Window_, s.width(), s.height(), SizeType());
  }
  LayOut();
}

void TopWindow::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::WindowStateChange || ApplyingState_) return;
  const win::WindowRec* rec = win::Lookup(Window_);
  if (!rec) return;
  const WPARAM type = SizeType();
  const bool differs = (type == SIZE_MINIMIZED && !rec->iconic) || (type == SIZE_MAXIMIZED && !rec->zoomed) ||
                       (type == SIZE_RESTORED && (rec->iconic || rec->zoomed));
  if (differs) win::input::NativeResize(Window_, width(), height(), type);
}

bool TopWindow::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) {
    if (win::Lookup(Window_)) win::input::Activated(Window_);
  }
  return QWidget::event(e);
}

void TopWindow::closeEvent(QCloseEvent* e) {
  // The program decides: it destroys the window or keeps it.
  e->ignore();
  if (const win::WindowRec* rec = win::Lookup(Window_); rec && rec->enabled) win::input::CloseRequest(Window_);
}

void TopWindow::dragEnterEvent(QDragEnterEvent* e) {
  if (!LocalFiles(e->mimeData()).empty()) e->acceptProposedAction();
}

void TopWindow::dropEvent(QDropEvent* e) {
  std::vector<std::string> paths = LocalFiles(e->mimeData());
  const win::WindowRec* rec = win::Lookup(Window_);
  if (paths.empty() || !rec || !rec->acceptsDrops) return;
  e->acceptProposedAction();
  win::input::DropFiles(Window_, paths);
}

}  // namespace qtbackend
