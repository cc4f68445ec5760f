#include "platform/backend/qt/controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>

#include "platform/backend/backend.h"
#include "platform/backend/qt/modelview.h"
#include "platform/backend/qt/reportingscrollbar.h"
#include "platform/backend/qt/textfit.h"
#include "platform/win/input.h"
#include "platform/win/model.h"

namespace qtbackend {

namespace {

const char* const kControlProperty = "paximControl";

const win::WindowRec* Rec(HWND h) { return win::Lookup(h); }

QRect RectOf(const win::WindowRec& rec) {
  return QRect(rec.rect.left, rec.rect.top, rec.rect.right - rec.rect.left, rec.rect.bottom - rec.rect.top);
}

// What every control shares: geometry, visibility, enabled state.
void SyncCommon(QWidget* w, const win::WindowRec& rec, unsigned changes) {
  if (changes & backend::ChangeGeometry) w->setGeometry(RectOf(rec));
  w->setEnabled(rec.enabled);
  if (changes & backend::ChangeVisibility) w->setVisible(rec.visible);
}

// A text set on a widget that shows mnemonics: an elided text has lost its marks, so
// any ampersand left in it is literal.
QString MnemonicSafe(const FittedText& f) {
  if (!f.elided) return f.text;
  QString t = f.text;
  t.replace(u'&', QStringLiteral("&&"));
  return t;
}

template <typename W>
void SetFittedText(W* w, const QString& text, int reserved) {
  const FittedText f = FitText(text, std::max(1, w->width() - reserved), w->height(), false);
  w->setFont(f.font);
  w->setText(MnemonicSafe(f));
  w->setToolTip(f.elided ? StripMnemonic(text) : QString());
}

class StaticControl : public QLabel, public ModelView {
 public:
  StaticControl(HWND h, QWidget* parent) : QLabel(parent), H_(h) {
    setTextFormat(Qt::PlainText);
    if (const win::WindowRec* r = Rec(h)) {
      // SS_CENTER 1, SS_RIGHT 2; the text starts at the top, as on the classic desktop.
      const DWORD align = r->style & 3;
      setAlignment((align == 1 ? Qt::AlignHCenter : align == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    }
  }
  void Sync(unsigned changes) override {
    const win::WindowRec* r = Rec(H_);
    if (!r) return;
    SyncCommon(this, *r, changes);
    const QString text = QString::fromStdString(r->text);
    const bool wrap = height() >= 2 * QFontMetrics(DialogFont()).height();
    const FittedText f = FitText(text, std::max(1, width()), height(), wrap);
    setWordWrap(wrap);
    setFont(f.font);
    setText(StripMnemonic(f.text));
    setToolTip(f.elided ? StripMnemonic(text) : QString());
  }

 private:
  HWND H_;
};

class GroupControl : public QGroupBox, public ModelView {
 public:
  GroupControl(HWND h, QWidget* parent) : QGroupBox(parent), H_(h) { setAttribute(Qt::WA_TransparentForMouseEvents); }
  void Sync(unsigned changes) override {
    const win::WindowRec* r = Rec(H_);
    if (!r) return;
    SyncCommon(this, *r, changes);
    const FittedText f = FitText(QString::fromStdString(r->text), std::max(1, width() - 16), height(), false);
    setFont(f.font);
    setTitle(MnemonicSafe(f));
    lower();  // a frame behind the controls it groups
  }

 private:
  HWND H_;
};

void Clicked(HWND h, ModelView* view) {
  const win::WindowRec* r = Rec(h);
  if (!r || !r->enabled) return;
  win::input::ClickButton(h);
  // An automatic check box has changed in the model; others show the same state.
  if (Rec(h)) view->Sync(backend::ChangeControl);
}

class ButtonControl : public QPushButton, public ModelView {
 public:
  ButtonControl(HWND h, QWidget* parent, bool isDefault) : QPushButton(parent), H_(h) {
    setAutoDefault(false);
    setDefault(isDefault);
    connect(this, &QAbstractButton::clicked, this, [this] { Clicked(H_, this); });
  }
  void Sync(unsigned changes) override {
    const win::WindowRec* r = Rec(H_);
    if (!r) return;
    SyncCommon(this, *r, changes);
    SetFittedText(this, QString::fromStdString(r->text), 8);
  }

 private:
  HWND H_;
};

Qt::CheckState ToCheckState(UINT check) {
  return check == 0 ? Qt::Unchecked : check == 2 ? Qt::PartiallyChecked : Qt::Checked;
}

class CheckControl : public QCheckBox, public ModelView {
 public:
  CheckControl(HWND h, QWidget* parent) : QCheckBox(parent), H_(h) {
    connect(this, &QAbstractButton::clicked, this, [this] { Clicked(H_, this); });
  }
  void Sync(unsigned changes) override {
    const win::WindowRec* r = Rec(H_);
    if (!r) return;
    SyncCommon(this, *r, changes);
    const int reserved = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) +
                         style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this) + 2;
    SetFittedText(this, QString::fromStdString(r->text), reserved);
    if (r->check == 2) setTristate(true);
    setCheckState(ToCheckState(r->check));
  }

 protected:
  // The program sets the check (BM_SETCHECK); a click only notifies.
  void nextCheckState() override {}

 private:
  HWND H_;
};

class RadioControl : public QRadioButton, public ModelView {
 public:
  RadioControl(HWND h, QWidget* parent) : QRadioButton(parent), H_(h) {
    setAutoExclusive(false);
    connect(this, &QAbstractButton::clicked, this, [this] { Clicked(H_, this); });
  }
  void Sync(unsigned changes) override {
    const win::WindowRec* r = Rec(H_);
    if (!r) return;
    SyncCommon(this, *r, changes);
    const int reserved = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, this) +
                         style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, this) + 2;
    SetFittedText(this, QString::fromStdString(r->text), reserved);
    setChecked(r->check != 0);
  }

 protected:
  void nextCheckState() override {}

 private:
  HWND H_;
};

class EditControl : public QLineEdit, public ModelView {
 public:
  EditControl(HWND h, QWidget* parent) : QLineEdit(parent), H_(h) {
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
      const win::WindowRec* r = Rec(H_);
      if (!r) return;
      win::input::TypeText(H_, text.toStdString());
      // The model may have cut the text to its limit.
      if (const win::WindowRec* after = Rec(H_)) {
        const QString shown = QString::fromStdString(after->text);
        if (shown != this->text()) setText(shown);
      }
    });
  }
  void Sync(unsigned changes) override {
    const win::WindowRec* r = Rec(H_);
    if (!r) return;
    SyncCommon(this, *r, changes);
    // The limit stops typing only: a longer text the program set is shown whole (Qt
    // would cut it to the limit), and may be shortened but not lengthened.
    const QString text = QString::fromStdString(r->text);
    // An edit entered by Tab has its text selected, so that typing replaces it. The
    // program may rewrite the text just after (the edit left posts its EN_KILLFOCUS,
    // which comes after the focus has moved here): the new text is selected as the
    // old one was, as when the rewrite comes before the focus. (Setting the length
    // or the text drops the selection.)
    const bool wholeSelected = hasFocus() && hasSelectedText() && selectedText() == this->text();
    const int limit = std::max(r->textLimit > 0 ? r->textLimit : 32767, static_cast<int>(text.size()));
    if (limit != maxLength()) setMaxLength(limit);
    if (text != this->text()) setText(text);
    if (wholeSelected && !hasSelectedText()) selectAll();
  }

 protected:
  void focusOutEvent(QFocusEvent* e) override {
    QLineEdit::focusOutEvent(e);
    if (e->reason() != Qt::PopupFocusReason && Rec(H_)) win::input::LeaveEdit(H_);
  }

 private:
  HWND H_;
};

class ScrollControl : public ReportingScrollBar, public ModelView {
 public:
  ScrollControl(HWND h, QWidget* parent, Qt::Orientation o)
      : ReportingScrollBar(o, parent,
                           [h](WPARAM code, int pos) {
                             const win::WindowRec* r = Rec(h);
                             if (r && r->enabled) win::input::ScrollControl(h, code, pos);
                           }),
        H_(h) {}
  void Sync(unsigned changes) override {
    const win::WindowRec* r = Rec(H_);
    if (!r) return;
    SyncCommon(this, *r, changes);
    ShowState(r->hbar.minPos, r->hbar.maxPos, r->hbar.pos, 10);
  }

 protected:
  // A notch of the wheel is a click on an arrow (Qt would jump the thumb, reported
  // as a bare SB_THUMBPOSITION that the value bars do not show); fine-grained wheels
  // add up to whole notches.
  void wheelEvent(QWheelEvent* e) override {
    const QPoint delta = e->angleDelta();
    WheelRest_ += delta.y() != 0 ? delta.y() : delta.x();
    const int steps = WheelRest_ / QWheelEvent::DefaultDeltasPerStep;
    WheelRest_ -= steps * QWheelEvent::DefaultDeltasPerStep;
    const win::WindowRec* r = Rec(H_);
    if (steps != 0 && r && r->enabled) win::input::WheelOverControl(H_, steps);
    e->accept();
  }

 private:
  HWND H_;
  int WheelRest_ = 0;
};

}  // namespace

QWidget* MakeControl(HWND control, QWidget* dialog) {
  const win::WindowRec* r = Rec(control);
  if (!r) return nullptr;
  QWidget* w = nullptr;
  switch (r->controlKind) {
    case ControlKind::Static:
      w = new StaticControl(control, dialog);
      break;
    case ControlKind::GroupBox:
      w = new GroupControl(control, dialog);
      break;
    case ControlKind::PushButton:
      w = new ButtonControl(control, dialog, false);
      break;
    case ControlKind::DefPushButton:
      w = new ButtonControl(control, dialog, true);
      break;
    case ControlKind::CheckBox:
    case ControlKind::AutoCheckBox:
      w = new CheckControl(control, dialog);
      break;
    case ControlKind::RadioButton:
      w = new RadioControl(control, dialog);
      break;
    case ControlKind::Edit:
      w = new EditControl(control, dialog);
      break;
    case ControlKind::HScrollBar:
      w = new ScrollControl(control, dialog, Qt::Horizontal);
      break;
    case ControlKind::VScrollBar:
      w = new ScrollControl(control, dialog, Qt::Vertical);
      break;
  }
  w->setProperty(kControlProperty, QVariant::fromValue(reinterpret_cast<quintptr>(control)));
  if (r->controlKind == ControlKind::HScrollBar || r->controlKind == ControlKind::VScrollBar)
    w->setFocusPolicy(Qt::TabFocus);
  dynamic_cast<ModelView*>(w)->Sync(~0u);
  return w;
}

HWND ControlOf(const QWidget* widget) {
  if (!widget) return nullptr;
  return reinterpret_cast<HWND>(widget->property(kControlProperty).value<quintptr>());
}

bool IsPushButtonControl(const QWidget* widget) { return dynamic_cast<const ButtonControl*>(widget) != nullptr; }

}  // namespace qtbackend
