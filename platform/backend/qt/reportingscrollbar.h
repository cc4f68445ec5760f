// A scroll bar that never moves by itself: every user action is reported as a
// Windows scroll code, and the bar keeps showing the position the program set.
#pragma once
#include <QScrollBar>
#include <functional>

#include "platform/win/scrollbars.h"
#include "platform/win/types.h"

namespace qtbackend {

class ReportingScrollBar : public QScrollBar {
 public:
  // report(code, thumbPosition): one call per scroll code, in the order Windows sends them.
  using Report = std::function<void(WPARAM code, int pos)>;
  ReportingScrollBar(Qt::Orientation orientation, QWidget* parent, Report report);

  // Shows the program's range and position without reporting anything.
  void ShowState(int minPos, int maxPos, int pos, int pageStep);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void OnAction(int action);
  void OnSliderMoved(int pos);
  void OnSliderReleased();
  void PutBack();

  Report Report_;
  bool Applying_ = false;   // the program's state is being shown: nothing to report
  bool MouseDown_ = false;  // an action sequence that ends with SB_ENDSCROLL on release
  bool Reported_ = false;   // something was reported since the button went down
};

}  // namespace qtbackend
