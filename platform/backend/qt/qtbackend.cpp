#include "platform/backend/qt/qtbackend.h"

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/backend/qt/clientview.h"
#include "platform/backend/qt/dialogwindow.h"
#include "platform/backend/qt/frames.h"
#include "platform/backend/qt/helpviewer.h"
#include "platform/backend/qt/menurows.h"
#include "platform/backend/qt/modelview.h"
#include "platform/backend/qt/qtbackendimpl.h"
#include "platform/backend/qt/textfit.h"
#include "platform/backend/qt/topwindow.h"
#include "platform/win/model.h"

// Under LeakSanitizer: libraries that Qt brings in (fonts, the session bus) keep
// caches for the life of the process and never free them; they are not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }

namespace qtbackend {

namespace {

QtBackend* Instance = nullptr;

// Set once the process is exiting: by then some of Qt's own globals are gone, and
// widgets must not be torn down any more (the process ends anyway).
bool Exiting = false;
void MarkExiting() { Exiting = true; }

}  // namespace

namespace {

// The texts on a menu bar, in order, separators left out.
QStringList BarTexts(HMENU menu) {
  QStringList texts;
  if (!menu) return texts;
  for (const MenuItem& item : menu->items) {
    if (!(item.flags & MF_SEPARATOR)) texts << QString::fromStdString(item.text);
  }
  return texts;
}

}  // namespace

backend::Metrics MeasureMetrics() {
  backend::Metrics m;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect avail = screen->availableGeometry();
    m.screenWidth = avail.width();
    m.screenHeight = avail.height();
    m.displayBits = screen->depth() >= 24 ? 24 : screen->depth();
  }
  // The frame is the window manager's and is learned per window (NativeFrame).
  m.captionHeight = 0;
  m.borderWidth = 0;
  m.menuHeight = MenuRowHeight();
  const int extent = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  m.vscrollWidth = extent;
  m.hscrollHeight = extent;
  if (const char* bits = std::getenv("PAXIM_DISPLAY_BITS"); bits && *bits) {
    const int v = std::atoi(bits);
    if (v > 0 && v <= 32) m.displayBits = v;
  }
  // Dialog base units: the average width of the 52 letters, and the height.
  const QFontMetrics fm(DialogFont());
  QString letters;
  for (char c = 'A'; c <= 'Z'; ++c) letters += QChar(c);
  for (char c = 'a'; c <= 'z'; ++c) letters += QChar(c);
  m.dialogBaseX = std::max(1, (fm.horizontalAdvance(letters) + 26) / 52);
  m.dialogBaseY = std::max(1, fm.height());
  // The least width and height of a sizable window, in the font's measure so that
  // they grow with it; the frame comes on top (MinTrackWidth).
  m.minTrackWidth = 12 * m.dialogBaseX;
  m.minTrackHeight = m.menuHeight + fm.height();
  return m;
}

QtBackend::QtBackend() : Metrics_(MeasureMetrics()) {
  Wake_.setSingleShot(true);
  Wake_.setTimerType(Qt::PreciseTimer);
}

const QScreen* QtBackend::MainScreen() const {
  for (const auto& [h, w] : Widgets_) {
    if (auto* top = dynamic_cast<const TopWindow*>(w.data()); top && top->isVisible() && top->screen())
      return top->screen();
  }
  return QGuiApplication::primaryScreen();
}

backend::Metrics QtBackend::GetMetrics() const {
  backend::Metrics m = Metrics_;
  if (const QScreen* screen = MainScreen()) {
    m.screenWidth = screen->availableGeometry().width();
    m.screenHeight = screen->availableGeometry().height();
  }
  return m;
}

RECT QtBackend::WorkArea() const {
  const QScreen* screen = MainScreen();
  if (!screen) return Backend::WorkArea();
  const QRect r = screen->availableGeometry();
  return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

std::optional<backend::Frame> QtBackend::NativeFrame(HWND window) const {
  const win::WindowRec* rec = win::Lookup(window);
  if (!rec || rec->kind == win::WindowKind::Control) return backend::Frame{};
  QWidget* w = WidgetOf(window);
  if (auto* top = dynamic_cast<TopWindow*>(w)) return top->Frame();
  if (auto* dialog = dynamic_cast<DialogWindow*>(w)) return dialog->Frame();
  return LastFrame(rec->kind == win::WindowKind::Dialog);
}

int QtBackend::MinTrackWidth(HWND window) const {
  // SM_CXMIN counts the frame; the menu bar wraps its items onto rows of that width.
  const backend::Frame f = NativeFrame(window).value_or(backend::Frame{});
  return f.left + f.right + Metrics_.minTrackWidth;
}

QtBackend::~QtBackend() {
  if (Instance == this) Instance = nullptr;
  if (Exiting) return;
  for (auto& [h, w] : Widgets_) {
    if (w && !w->parentWidget()) delete w.data();
  }
  Widgets_.clear();
  DestroyHelpViewer();
  DestroyMenuMeasure();
}

QWidget* QtBackend::WidgetOf(HWND hwnd) const {
  auto it = Widgets_.find(hwnd);
  return it == Widgets_.end() ? nullptr : it->second.data();
}

QWidget* QtBackend::OwnerWidget(HWND owner) const {
  for (HWND h = owner; h; h = win::Lookup(h) ? win::Lookup(h)->parent : nullptr) {
    QWidget* w = WidgetOf(h);
    if (w) return w->window();
    if (!win::Lookup(h)) break;
  }
  return QApplication::activeWindow();
}

int QtBackend::MenuBarHeight(HWND window, int windowWidth) const {
  const win::WindowRec* rec = win::Lookup(window);
  if (!rec || !rec->menu) return 0;
  // The bar as the window shows it inside its frame, wrapped onto rows where needed.
  const backend::Frame f = NativeFrame(window).value_or(backend::Frame{});
  const int width = std::max(1, windowWidth - f.left - f.right);
  return static_cast<int>(MenuRows(BarTexts(rec->menu), width).size()) * MenuRowHeight();
}

void QtBackend::WindowCreated(HWND hwnd) {
  const win::WindowRec* rec = win::Lookup(hwnd);
  if (!rec || WidgetOf(hwnd)) return;
  switch (rec->kind) {
    case win::WindowKind::TopLevel: {
      auto* w = new TopWindow(hwnd);
      w->SetClientCursor(Cursor_);
      w->SetAcceptDrops(rec->acceptsDrops);
      Widgets_[hwnd] = w;
      w->Sync(backend::ChangeVisibility);
      break;
    }
    case win::WindowKind::Dialog: {
      auto* w = new DialogWindow(hwnd, OwnerWidget(rec->parent));
      Widgets_[hwnd] = w;
      for (HWND c : win::ChildrenOf(hwnd)) Widgets_[c] = w->AddControl(c);
      w->Sync(backend::ChangeVisibility);
      break;
    }
    case win::WindowKind::Control: {
      auto* dialog = dynamic_cast<DialogWindow*>(WidgetOf(rec->parent));
      if (dialog) Widgets_[hwnd] = dialog->AddControl(hwnd);
      break;
    }
  }
}

void QtBackend::Forget(HWND hwnd) {
  Widgets_.erase(hwnd);
  for (auto it = Widgets_.begin(); it != Widgets_.end();) {
    it = it->second ? std::next(it) : Widgets_.erase(it);
  }
}

void QtBackend::WindowDestroyed(HWND hwnd) {
  QWidget* w = WidgetOf(hwnd);
  if (w) {
    w->hide();
    delete w;
  }
  Forget(hwnd);
}

void QtBackend::WindowChanged(HWND hwnd, unsigned changes) {
  QWidget* w = WidgetOf(hwnd);
  if (!w) {
    // A control whose dialog came first; or a window shown before it was made.
    WindowCreated(hwnd);
    w = WidgetOf(hwnd);
  }
  if (auto* view = dynamic_cast<ModelView*>(w)) view->Sync(changes);
}

void QtBackend::ClientPainted(HWND hwnd, const RECT& rect) {
  if (auto* w = dynamic_cast<TopWindow*>(WidgetOf(hwnd))) w->ClientPainted(rect);
}

void QtBackend::CursorChanged(int cursorId) {
  Cursor_ = QCursor(cursorId == IDC_WAIT ? Qt::WaitCursor : Qt::ArrowCursor);
  for (auto& [h, w] : Widgets_) {
    if (auto* top = dynamic_cast<TopWindow*>(w.data())) top->SetClientCursor(Cursor_);
  }
}

void QtBackend::DropAcceptanceChanged(HWND hwnd, bool accept) {
  if (auto* w = dynamic_cast<TopWindow*>(WidgetOf(hwnd))) w->SetAcceptDrops(accept);
}

void QtBackend::ShowHelp(HWND owner, const std::string& path) { ShowHelpViewer(OwnerWidget(owner), path); }

void QtBackend::ProcessEvents(bool wait, std::int64_t deadlineMs) {
  if (!wait) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  if (deadlineMs >= 0) {
    const std::int64_t left = deadlineMs - NowMs();
    if (left <= 0) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      return;
    }
    Wake_.start(static_cast<int>(std::min<std::int64_t>(left, 24 * 3600 * 1000)));
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  Wake_.stop();
}

std::int64_t QtBackend::NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Start_).count();
}

POINT QtBackend::CursorPos() {
  // In the model's screen coordinates, so that ScreenToClient gives the client
  // position: through the window under the cursor, else the active or first one.
  const QPoint real = QCursor::pos();
  TopWindow* through = nullptr;
  for (auto& [h, w] : Widgets_) {
    auto* top = dynamic_cast<TopWindow*>(w.data());
    if (!top || !top->isVisible()) continue;
    if (!through || top->isActiveWindow() || top->frameGeometry().contains(real)) through = top;
    if (top->frameGeometry().contains(real)) break;
  }
  const QPoint p = through ? real - through->ModelOffset() : real;
  return POINT{p.x(), p.y()};
}

namespace {

// The first factor of QT_SCREEN_SCALE_FACTORS ("2", "2;1", "DP-1=2;HDMI-1=1"), or 1.
double FirstScreenFactor(const QByteArray& factors) {
  QByteArray first = factors.split(';').value(0);
  if (first.contains('=')) first = first.mid(first.indexOf('=') + 1);
  bool ok = false;
  const double f = first.toDouble(&ok);
  return ok && f > 0 ? f : 1.0;
}

// Follows the desktop's scale for menus, dialogs and text while keeping one pixel of
// the platform layer one device pixel: Qt's own scaling stays off and the scale the
// environment asks for becomes the fonts' dots per inch, by which the style sizes its
// bars, frames and icons too. (A desktop that sets Xft.dpi is followed by Qt itself.)
void FollowDesktopScale() {
  static bool done = false;
  if (done) return;
  done = true;
  double scale = 1.0;
  if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
    bool ok = false;
    const double f = qgetenv("QT_SCALE_FACTOR").toDouble(&ok);
    if (ok && f > 0) scale *= f;
  }
  if (qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS"))
    scale *= FirstScreenFactor(qgetenv("QT_SCREEN_SCALE_FACTORS"));
  qunsetenv("QT_SCALE_FACTOR");
  qunsetenv("QT_SCREEN_SCALE_FACTORS");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  if (scale != 1.0 && !qEnvironmentVariableIsSet("QT_FONT_DPI"))
    qputenv("QT_FONT_DPI", QByteArray::number(std::lround(96.0 * scale)));
}

}  // namespace

void SetUpEnvironment() { FollowDesktopScale(); }

bool Install(int& argc, char** argv) {
  if (!QApplication::instance()) {
    FollowDesktopScale();
    // Only the client area is a native window of its own (tools find it by name); the
    // menu bar and the scroll bars beside it stay in the frame's window, so showing a
    // bar creates no window on the display and waits for no reply from it.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    new QApplication(argc, argv);  // lives for the whole run
    // Task bars find the icon and the name through the desktop entry paxim.desktop.
    QApplication::setApplicationName(QStringLiteral("paxim"));
    QApplication::setDesktopFileName(QStringLiteral("paxim"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setQuitOnLastWindowClosed(false);
  }
  // Qt paints nothing on a display of 256 colors or fewer (a palette display):
  // refuse plainly rather than show black windows.
  if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->depth() <= 8) {
    std::fprintf(stderr,
                 "paxim: this display has %d bits per pixel (a color palette), on which Qt cannot paint.\n"
                 "Run the program on a display of 16 or more bits per pixel; to try its 256-color mode there,\n"
                 "set PAXIM_DISPLAY_BITS=8.\n",
                 screen->depth());
    return false;
  }
  auto b = std::make_unique<QtBackend>();
  Instance = b.get();
  backend::Install(std::move(b));
  // Registered after the backend's holder exists, so it runs before that is destroyed.
  static const bool registered = std::atexit(MarkExiting) == 0;
  (void)registered;
  return true;
}

QWidget* WidgetOf(HWND hwnd) { return Instance ? Instance->WidgetOf(hwnd) : nullptr; }

}  // namespace qtbackend
