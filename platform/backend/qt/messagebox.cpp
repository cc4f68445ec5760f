// Message boxes: QMessageBox with the title, text, icon and buttons of the style.
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include "platform/backend/qt/dialogwindow.h"
#include "platform/backend/qt/frames.h"
#include "platform/backend/qt/qtbackendimpl.h"

namespace qtbackend {

namespace {

// Widens the box so that the window manager's title bar shows its whole title: the
// title in a bold face and room for the bar's buttons.
void MakeRoomForTitle(QMessageBox& box) {
  QFont bold = box.font();
  bold.setBold(true);
  const int bar = std::max(LastFrame(true).top, QFontMetrics(bold).height() + 4);
  const int wanted = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + 4 * bar;
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
}

}  // namespace

int QtBackend::MessageBox(HWND owner, const std::string& text, const std::string& title, UINT style) {
  // Placed over its owner: over where the window manager has put it.
  AwaitPlaced(OwnerWidget(owner));
  QMessageBox box(OwnerWidget(owner));
  box.setWindowFlags(DialogWindowFlags());
  box.setWindowModality(Qt::ApplicationModal);
  box.setWindowTitle(QString::fromStdString(title));
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromStdString(text));
  switch (style & 0xF0) {
    case 0x10:
      box.setIcon(QMessageBox::Critical);
      break;
    case MB_ICONQUESTION:
      box.setIcon(QMessageBox::Question);
      break;
    case MB_ICONEXCLAMATION:
      box.setIcon(QMessageBox::Warning);
      break;
    case 0x40:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      box.setIcon(QMessageBox::NoIcon);
      break;
  }
  const bool yesNo = (style & 0x0F) == MB_YESNO;
  const bool yesNoCancel = (style & 0x0F) == MB_YESNOCANCEL;
  if (yesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
  } else if (yesNoCancel) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
  }
  MakeRoomForTitle(box);
  // A nested Qt loop: the handlers that run inside it only post to the queue.
  const int result = box.exec();
  if (yesNoCancel) return result == QMessageBox::Yes ? IDYES : result == QMessageBox::No ? IDNO : IDCANCEL;
  if (!yesNo) return IDOK;
  return result == QMessageBox::Yes ? IDYES : IDNO;
}

}  // namespace qtbackend
