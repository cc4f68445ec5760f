#include "platform/backend/qt/topwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>

#include "platform/backend/qt/clientview.h"
#include "platform/backend/qt/frames.h"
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

// A file URL's name: its percent-escapes are the name's bytes, whether or not they
// make UTF-8 (a name that is not UTF-8 arrives as it is on the disk).
std::string LocalName(const QUrl& url) {
  const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  const QString host = url.host();
  const std::string path(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  if (host.isEmpty() || host.compare("localhost", Qt::CaseInsensitive) == 0) return path;
  return "//" + host.toStdString() + path;
}

// The local files of a drop's text/uri-list, in its order, as the file system names
// them; other URLs are left out.
std::vector<std::string> LocalFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.push_back(LocalName(url));
  }
  return paths;
}

// Keys that scroll the view, as the scroll bars would.
struct KeyScroll {
  int key;
  int bar;
  WPARAM code;
};
constexpr KeyScroll kKeyScrolls[] = {
    {Qt::Key_Up, SB_VERT, SB_LINEUP},     {Qt::Key_Down, SB_VERT, SB_LINEDOWN},
    {Qt::Key_PageUp, SB_VERT, SB_PAGEUP}, {Qt::Key_PageDown, SB_VERT, SB_PAGEDOWN},
    {Qt::Key_Home, SB_VERT, SB_TOP},      {Qt::Key_End, SB_VERT, SB_BOTTOM},
    {Qt::Key_Left, SB_HORZ, SB_LINEUP},   {Qt::Key_Right, SB_HORZ, SB_LINEDOWN},
};

// The virtual key of a Qt key (0: none the program is told of).
WPARAM VirtualKey(const QKeyEvent* e) {
  const int k = e->key();
  const bool keypad = e->modifiers() & Qt::KeypadModifier;
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<WPARAM>('A' + (k - Qt::Key_A));
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<WPARAM>('0' + (k - Qt::Key_0));
  switch (k) {
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Tab:
      return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Delete:
      return VK_DELETE;
    case Qt::Key_F11:
      return VK_F11;
    case Qt::Key_Plus:
      return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Equal:
      return VK_OEM_PLUS;
    case Qt::Key_Minus:
      return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Underscore:
      return VK_OEM_MINUS;
    case Qt::Key_Comma:
      return VK_OEM_COMMA;
    case Qt::Key_Period:
      return VK_OEM_PERIOD;
    default:
      return 0;
  }
}

// How long the events of one change by the window manager may be apart.
constexpr int kSettleMs = 40;

// Drops go to an enabled window that accepts them (a modal dialog disables it).
bool TakesDrops(HWND window) {
  const win::WindowRec* rec = win::Lookup(window);
  return rec && rec->acceptsDrops && rec->enabled;
}

}  // namespace

TopWindow::TopWindow(HWND window) : QWidget(nullptr), Window_(window) {
  setAttribute(Qt::WA_QuitOnClose, false);
  setFocusPolicy(Qt::StrongFocus);
  Frame_ = LastFrame(false);
  SettleTimer_.setSingleShot(true);
  SettleTimer_.setInterval(kSettleMs);
  connect(&SettleTimer_, &QTimer::timeout, this, [this] { Settle(); });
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
    // A window at the default position is placed by the window manager.
    if (!rec->defaultPosition) move(Placed_);
    resize(WidgetSize());
    if (const IconResource* icon = win::IconOf(rec->icon)) setWindowIcon(IconFromResource(*icon));
  }
  Sync(~0u & ~backend::ChangeVisibility);
}

QSize TopWindow::WidgetSize() const {
  const win::WindowRec* rec = win::Lookup(Window_);
  if (!rec) return size();
  const QSize outer = ModelSize(*rec);
  if (rec->fullScreen) return outer;
  return QSize(std::max(1, outer.width() - Frame_.left - Frame_.right),
               std::max(1, outer.height() - Frame_.top - Frame_.bottom));
}

void TopWindow::Sync(unsigned changes) {
  const win::WindowRec* rec = win::Lookup(Window_);
  if (!rec) return;
  if (changes & backend::ChangeText) setWindowTitle(QString::fromStdString(rec->text));
  if (changes & backend::ChangeMenu) {
    Bar_->Rebuild();
    ApplyMinimumSize();
  }
  if (changes & backend::ChangeState) ApplyState();
  if (changes & (backend::ChangeGeometry | backend::ChangeMenu)) ApplyGeometry();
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
  if (rec->fullScreen) {
    if (!isFullScreen()) showFullScreen();
    ApplyingState_ = false;
    return;
  }
  if (isFullScreen()) {
    showNormal();
    if (rec->zoomed) showMaximized();
  }
  if (rec->iconic && !isMinimized()) {
    showMinimized();
  } else if (!rec->iconic && rec->zoomed && !isMaximized()) {
    showMaximized();
  } else if (!rec->iconic && !rec->zoomed && (isMinimized() || isMaximized())) {
    showNormal();
  }
  ApplyingState_ = false;
}

void TopWindow::ApplyMinimumSize() {
  // The user cannot make the window narrower than the program could.
  const int least = backend::Current().MinTrackWidth(Window_) - Frame_.left - Frame_.right;
  setMinimumWidth(std::max(1, least));
}

void TopWindow::ApplyGeometry() {
  const win::WindowRec* rec = win::Lookup(Window_);
  if (!rec) return;
  const QPoint pos(rec->rect.left, rec->rect.top);
  if (pos != Placed_ && !rec->defaultPosition) {
    Placed_ = pos;
    move(pos);
  }
  const QSize wanted = WidgetSize();
  if (wanted != size() && !isMinimized() && !isMaximized() && !isFullScreen()) {
    Requested_.emplace_back(wanted, std::chrono::steady_clock::now());
    if (Requested_.size() > 32) Requested_.pop_front();
    resize(wanted);
    KeepOnScreen(wanted);
  }
  LayOut();
}

void TopWindow::KeepOnScreen(const QSize& widgetSize) {
  // A window the program makes larger is moved back onto the work area where it
  // would now run past its right or bottom edge, as far as it can be.
  if (!isVisible()) return;
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect work = s->availableGeometry();
  const QRect outer(frameGeometry().topLeft(), QSize(widgetSize.width() + Frame_.left + Frame_.right,
                                                     widgetSize.height() + Frame_.top + Frame_.bottom));
  QPoint to = outer.topLeft();
  if (outer.right() > work.right()) to.setX(std::max(work.left(), work.right() + 1 - outer.width()));
  if (outer.bottom() > work.bottom()) to.setY(std::max(work.top(), work.bottom() + 1 - outer.height()));
  if (to != outer.topLeft()) move(to);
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
  const QSize inner = WidgetSize();
  const int cw = rec->clientWidth;
  const int ch = rec->clientHeight;
  const int barH = rec->hbarShown ? m.hscrollHeight : 0;
  const int barW = rec->vbarShown ? m.vscrollWidth : 0;
  const int menuH = rec->menu && !rec->iconic && !rec->fullScreen ? std::max(0, inner.height() - ch - barH) : 0;
  Bar_->setVisible(menuH > 0);
  if (menuH > 0) Bar_->LayOutRows(inner.width());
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

bool TopWindow::TakeFrame() {
  std::optional<backend::Frame> f = MeasuredFrame(this);
  if (f && isMaximized() && screen()) {
    // A maximized window fills the work area; what the widget leaves of it is the
    // frame (the title bar above), whatever margins Qt has not caught up with yet.
    const QRect work = screen()->availableGeometry();
    const int across = std::max(0, work.width() - width()), down = std::max(0, work.height() - height());
    f = backend::Frame{across / 2, down, across - across / 2, 0};
  }
  if (!f || *f == Frame_) return false;
  Frame_ = *f;
  if (!isMaximized() && !isMinimized()) LastFrame(false) = *f;
  return true;
}

void TopWindow::FollowFrame() {
  // The program sized the client area; the frame, once known, goes around it where
  // the framed window fits the work area (the model's window grows, the client stays).
  // A window too large for that keeps its size, and its client area gives way.
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  const QSize outer(width() + Frame_.left + Frame_.right, height() + Frame_.top + Frame_.bottom);
  if (s && outer.width() <= s->availableGeometry().width() && outer.height() <= s->availableGeometry().height()) {
    win::input::NativeResize(Window_, outer.width(), outer.height(), SIZE_RESTORED);
    KeepOnScreen(size());
  } else {
    win::input::FrameChanged(Window_);
  }
}

WPARAM TopWindow::SizeType() const {
  if (isMinimized()) return SIZE_MINIMIZED;
  if (isMaximized()) return SIZE_MAXIMIZED;
  return SIZE_RESTORED;
}

void TopWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (!ApplyingState_ && !IsEcho(e->size())) SettleTimer_.start();
  LayOut();
}

void TopWindow::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  if (!win::Lookup(Window_) || !isVisible()) return;
  // The model follows where the window manager put the window.
  const QPoint at = frameGeometry().topLeft();
  Placed_ = at;
  win::input::NativeMove(Window_, at.x(), at.y());
  SettleTimer_.start();
}

void TopWindow::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange && !ApplyingState_) SettleTimer_.start();
}

void TopWindow::Settle() {
  // A window manager sends the new size, the new state and the new frame one after
  // the other, in no fixed order: they are taken together once they have all come.
  const win::WindowRec* rec = win::Lookup(Window_);
  if (!rec || !isVisible()) return;
  if (rec->fullScreen) {
    // No frame: the screen the window system gave is the whole window.
    if (size() != ModelSize(*rec)) win::input::NativeResize(Window_, width(), height(), SIZE_RESTORED);
    LayOut();
    return;
  }
  const QSize modelInner = WidgetSize();
  const bool framed = TakeFrame();
  const WPARAM type = SizeType();
  const bool stateDiffers = (type == SIZE_MINIMIZED) != rec->iconic || (type == SIZE_MAXIMIZED) != rec->zoomed;
  if (type == SIZE_MINIMIZED) {
    if (stateDiffers) win::input::NativeResize(Window_, 0, 0, type);
    return;
  }
  if (framed && !stateDiffers && type == SIZE_RESTORED && size() == modelInner) {
    FollowFrame();
    return;
  }
  const QSize outer(width() + Frame_.left + Frame_.right, height() + Frame_.top + Frame_.bottom);
  if (stateDiffers || outer != ModelSize(*rec) || size() != WidgetSize()) {
    // The user or the window manager resized the window: the model follows.
    win::input::NativeResize(Window_, outer.width(), outer.height(), type);
  }
  LayOut();
}

bool TopWindow::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) {
    if (win::Lookup(Window_)) win::input::Activated(Window_);
  }
  const bool handled = QWidget::event(e);
  // Where the window system frames a window as it shows, the frame is known now.
  if (e->type() == QEvent::Show && win::Lookup(Window_)) {
    if (!isMaximized() && !isMinimized() && TakeFrame()) FollowFrame();
    SettleTimer_.start();
  }
  return handled;
}

void TopWindow::closeEvent(QCloseEvent* e) {
  // The program decides: it destroys the window or keeps it.
  e->ignore();
  if (const win::WindowRec* rec = win::Lookup(Window_); rec && rec->enabled) win::input::CloseRequest(Window_);
}

void TopWindow::keyPressEvent(QKeyEvent* e) {
  const win::WindowRec* rec = win::Lookup(Window_);
  if (rec && rec->enabled && rec->takesKeys && !(e->modifiers() & (Qt::AltModifier | Qt::MetaModifier))) {
    if (const WPARAM vk = VirtualKey(e)) {
      win::input::KeyDown(Window_, vk, e->modifiers() & Qt::ShiftModifier, e->modifiers() & Qt::ControlModifier);
      e->accept();
      return;
    }
  }
  // Alt+Enter is the one Alt key the program binds; the others stay the menu's.
  if (rec && rec->enabled && rec->takesKeys && e->modifiers() == Qt::AltModifier &&
      (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
    win::input::SysKeyDown(Window_, VK_RETURN);
    e->accept();
    return;
  }
  const auto* k = std::find_if(std::begin(kKeyScrolls), std::end(kKeyScrolls),
                               [e](const KeyScroll& s) { return s.key == e->key(); });
  if (!rec || !rec->enabled || k == std::end(kKeyScrolls) || (e->modifiers() & (Qt::AltModifier | Qt::MetaModifier))) {
    QWidget::keyPressEvent(e);
    return;
  }
  win::input::ScrollWindowBar(Window_, k->bar, k->code);
  if (!e->isAutoRepeat()) win::input::ScrollWindowBar(Window_, k->bar, SB_ENDSCROLL);
  e->accept();
}

void TopWindow::wheelEvent(QWheelEvent* e) {
  // The wheel moves the view by a few lines of text a notch, through the thumb
  // position the scroll bars report; with Shift, or a sideways wheel, horizontally.
  const win::WindowRec* rec = win::Lookup(Window_);
  if (!rec || !rec->enabled) return;
  const QPoint delta = e->angleDelta();
  if (rec->takesKeys) {
    const QPoint at = e->globalPosition().toPoint();
    const bool shift = e->modifiers() & Qt::ShiftModifier, control = e->modifiers() & Qt::ControlModifier;
    if (delta.y() != 0) win::input::MouseWheel(Window_, delta.y(), false, shift, control, at.x(), at.y());
    if (delta.x() != 0) win::input::MouseWheel(Window_, -delta.x(), true, shift, control, at.x(), at.y());
    e->accept();
    return;
  }
  const bool across = delta.x() != 0 || (e->modifiers() & Qt::ShiftModifier);
  const int amount = delta.x() != 0 ? delta.x() : delta.y();
  const int bar = across ? SB_HORZ : SB_VERT;
  int& rest = WheelRemainder_[across ? 0 : 1];
  rest += amount;
  const int notches = rest / 120;
  rest -= notches * 120;
  e->accept();
  if (notches == 0) return;
  const win::ScrollState& state = across ? rec->hbar : rec->vbar;
  if (state.Empty()) return;
  const int step = QApplication::wheelScrollLines() * fontMetrics().height();
  const int to = std::clamp(state.pos - notches * step, state.minPos, state.maxPos);
  if (to == state.pos) return;
  win::input::ScrollWindowBar(Window_, bar, SB_THUMBPOSITION, to);
  win::input::ScrollWindowBar(Window_, bar, SB_ENDSCROLL);
}

void TopWindow::dragEnterEvent(QDragEnterEvent* e) {
  if (TakesDrops(Window_) && !LocalFiles(e->mimeData()).empty()) e->acceptProposedAction();
}

// The window may stop taking drops while a drag is over it (a long load began): the
// drag source is told at once.
void TopWindow::dragMoveEvent(QDragMoveEvent* e) {
  if (TakesDrops(Window_) && !LocalFiles(e->mimeData()).empty()) {
    e->acceptProposedAction();
  } else {
    e->setDropAction(Qt::IgnoreAction);
    e->ignore();
  }
}

void TopWindow::dropEvent(QDropEvent* e) {
  std::vector<std::string> paths = LocalFiles(e->mimeData());
  if (paths.empty() || !TakesDrops(Window_)) {
    // Refused: the drag source sees that nothing was dropped.
    e->setDropAction(Qt::IgnoreAction);
    e->ignore();
    return;
  }
  e->acceptProposedAction();
  win::input::DropFiles(Window_, paths);
}

}  // namespace qtbackend
