#include "platform/backend/qt/helpviewer.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <algorithm>

namespace qtbackend {

namespace {

// The text, read-only; Escape and Ctrl+W close it, as they close other programs'
// help windows.
class HelpWindow : public QPlainTextEdit {
 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const bool escape = e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier;
    const bool ctrlW = e->key() == Qt::Key_W && e->modifiers() == Qt::ControlModifier;
    if (escape || ctrlW) {
      close();
      e->accept();
      return;
    }
    QPlainTextEdit::keyPressEvent(e);
  }
};

QPointer<QPlainTextEdit> Viewer;

}  // namespace

QString HelpText(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (path.empty() || !file.open(QIODevice::ReadOnly)) {
    return QStringLiteral("Cannot open help file: ") + QString::fromStdString(path);
  }
  const QByteArray bytes = file.readAll();
  // The help file is plain text; one written on the old desktop may be in Latin-1.
  QString text = QString::fromUtf8(bytes);
  if (text.contains(QChar::ReplacementCharacter)) text = QString::fromLatin1(bytes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

void ShowHelpViewer(QWidget* owner, const std::string& path) {
  (void)owner;  // the viewer is a window of its own, not bound to its caller
  if (!Viewer) {
    Viewer = new HelpWindow();
    Viewer->setAttribute(Qt::WA_QuitOnClose, false);
    Viewer->setReadOnly(true);
    // The help text lines its columns up with spaces: a fixed-pitch font, unwrapped.
    Viewer->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Viewer->setLineWrapMode(QPlainTextEdit::NoWrap);
    const QFontMetrics fm(Viewer->font());
    const QRect work = Viewer->screen() ? Viewer->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    Viewer->resize(std::min(work.width() * 9 / 10, fm.horizontalAdvance(QLatin1Char('x')) * 84),
                   std::min(work.height() * 2 / 3, fm.lineSpacing() * 30));
  }
  Viewer->setWindowTitle(QStringLiteral("Help - ") + QFileInfo(QString::fromStdString(path)).fileName());
  Viewer->setPlainText(HelpText(path));
  Viewer->show();
  Viewer->raise();
  Viewer->activateWindow();
}

QWidget* HelpViewer() { return Viewer.data(); }

void DestroyHelpViewer() { delete Viewer.data(); }

}  // namespace qtbackend
