// Fitting a control's text into the control's template size: the dialog font when
// the text fits, a slightly smaller one when that makes it fit, elided otherwise.
#pragma once
#include <QFont>
#include <QString>

class QWidget;

namespace qtbackend {

// The font of dialogs; the dialog base units are measured on it.
QFont DialogFont();

// The text without mnemonic marks ("&&" becomes "&").
QString StripMnemonic(const QString& text);

struct FittedText {
  QFont font;
  QString text;  // the text to set (elided when even the smallest font is too wide)
  bool elided = false;
};

// Fits one line of text (mnemonics allowed, counted without their marks) into width
// pixels; with wrap, into a width x height box of wrapped lines.
FittedText FitText(const QString& text, int width, int height, bool wrap);

}  // namespace qtbackend
