// Message boxes: QMessageBox with the title, text, icon and buttons of the style.
#include <QMessageBox>

#include "platform/backend/qt/qtbackendimpl.h"

namespace qtbackend {

int QtBackend::MessageBox(HWND owner, const std::string& text, const std::string& title, UINT style) {
  QMessageBox box(OwnerWidget(owner));
  box.setWindowTitle(QString::fromStdString(title));
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromStdString(text));
  switch (style & 0xF0) {
    case 0x10: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case 0x40: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  const bool yesNo = (style & 0x0F) == MB_YESNO;
  if (yesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
  }
  // A nested Qt loop: the handlers that run inside it only post to the queue.
  const int result = box.exec();
  if (!yesNo) return IDOK;
  return result == QMessageBox::Yes ? IDYES : IDNO;
}

}  // namespace qtbackend
