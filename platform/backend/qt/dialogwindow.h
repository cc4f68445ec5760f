// A dialog made from a template: a QDialog, application-modal, shown without a loop
// of its own (the modal loop is the program's, over its message queue), holding
// absolutely placed native controls. It is a dialog window of its owner: transient
// for it, with a title bar and a close box only, of the template's fixed size.
#pragma once
#include <QDialog>

#include "platform/backend/backend.h"
#include "platform/backend/qt/modelview.h"
#include "platform/win/types.h"

namespace qtbackend {

// The window flags of every dialog and message box: title bar and close box only.
Qt::WindowFlags DialogWindowFlags();

class DialogWindow : public QDialog, public ModelView {
 public:
  DialogWindow(HWND dialog, QWidget* owner);

  void Sync(unsigned changes) override;
  // The frame the model counts around the dialog (see TopWindow::Frame).
  backend::Frame Frame() const { return Frame_; }
  // Makes the widget of one control (once); returns it.
  QWidget* AddControl(HWND control);

 public slots:
  void reject() override {}  // only the program closes a dialog

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void moveEvent(QMoveEvent* e) override;

 private:
  HWND Dialog_;
  backend::Frame Frame_;
};

}  // namespace qtbackend
