// A dialog made from a template: a QDialog, application-modal, shown without a loop
// of its own (the modal loop is the program's, over its message queue), holding
// absolutely placed native controls.
#pragma once
#include <QDialog>

#include "platform/backend/qt/modelview.h"
#include "platform/win/types.h"

namespace qtbackend {

class DialogWindow : public QDialog, public ModelView {
 public:
  DialogWindow(HWND dialog, QWidget* owner);

  void Sync(unsigned changes) override;
  // Makes the widget of one control (once); returns it.
  QWidget* AddControl(HWND control);

 public slots:
  void reject() override {}  // only the program closes a dialog

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  HWND Dialog_;
};

}  // namespace qtbackend
