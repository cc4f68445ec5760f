#include "platform/backend/qt/reportingscrollbar.h"

#include <QMouseEvent>

namespace qtbackend {

ReportingScrollBar::ReportingScrollBar(Qt::Orientation orientation, QWidget* parent, Report report)
    : QScrollBar(orientation, parent), Report_(std::move(report)) {
  // Without tracking, dragging moves only the thumb picture (sliderMoved); the
  // value stays what the program set until it sets another.
  setTracking(false);
  setFocusPolicy(Qt::NoFocus);
  connect(this, &QAbstractSlider::actionTriggered, this, [this](int a) { OnAction(a); });
  connect(this, &QAbstractSlider::sliderMoved, this, [this](int p) { OnSliderMoved(p); });
  connect(this, &QAbstractSlider::sliderReleased, this, [this] { OnSliderReleased(); });
}

void ReportingScrollBar::ShowState(int minPos, int maxPos, int pos, int pageStep) {
  Applying_ = true;
  setRange(minPos, maxPos);
  setPageStep(pageStep > 0 ? pageStep : 1);
  setValue(pos);
  if (!isSliderDown()) setSliderPosition(value());
  Applying_ = false;
}

void ReportingScrollBar::PutBack() {
  Applying_ = true;
  setSliderPosition(value());
  Applying_ = false;
}

void ReportingScrollBar::OnAction(int action) {
  if (Applying_) return;
  WPARAM code;
  int pos = 0;
  switch (action) {
    case SliderSingleStepAdd:
      code = SB_LINEDOWN;
      break;
    case SliderSingleStepSub:
      code = SB_LINEUP;
      break;
    case SliderPageStepAdd:
      code = SB_PAGEDOWN;
      break;
    case SliderPageStepSub:
      code = SB_PAGEUP;
      break;
    case SliderToMinimum:
      code = SB_TOP;
      break;
    case SliderToMaximum:
      code = SB_BOTTOM;
      break;
    case SliderMove:
      // Dragging reports through sliderMoved; a move without the thumb held (the
      // wheel) is a jump to the new position.
      if (isSliderDown()) {
        PutBack();
        return;
      }
      code = SB_THUMBPOSITION;
      pos = sliderPosition();
      break;
    default:
      return;
  }
  PutBack();
  Report_(code, pos);
  if (MouseDown_) {
    Reported_ = true;
  } else {
    Report_(SB_ENDSCROLL, 0);
  }
}

void ReportingScrollBar::OnSliderMoved(int pos) {
  if (Applying_) return;
  Reported_ = true;
  Report_(SB_THUMBTRACK, pos);
}

void ReportingScrollBar::OnSliderReleased() {
  if (Applying_) return;
  const int pos = sliderPosition();
  Report_(SB_THUMBPOSITION, pos);
  Reported_ = true;
  // The thumb goes back to the program's position until the program moves it.
  PutBack();
}

void ReportingScrollBar::mousePressEvent(QMouseEvent* e) {
  MouseDown_ = true;
  Reported_ = false;
  QScrollBar::mousePressEvent(e);
}

void ReportingScrollBar::mouseReleaseEvent(QMouseEvent* e) {
  QScrollBar::mouseReleaseEvent(e);
  const bool ended = MouseDown_ && Reported_;
  MouseDown_ = false;
  Reported_ = false;
  if (ended) Report_(SB_ENDSCROLL, 0);
}

}  // namespace qtbackend
