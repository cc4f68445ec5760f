/*
 * Measures a control's text without its mnemonic marks, first in the dialog font, then in sizes
 * half a point apart. Text that fits comes back with its marks still in place. When no size fits,
 * the smallest font is returned with the stripped text, cut only if it is a single line.
 */
#include "platform/backend/qt/textfit.h"

#include <QApplication>
#include <QFontMetrics>
#include <climits>

namespace qtbackend {

QFont DialogFont() { return QApplication::font(); }

QString StripMnemonic(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (i + 1 < text.size() && text[i + 1] == u'&') {
        out += u'&';
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

namespace {

bool Fits(const QFont& font, const QString& plain, int width, int height, bool wrap) {
  const QFontMetrics fm(font);
  if (!wrap) return fm.horizontalAdvance(plain) <= width;
  // The nearly unlimited height lets wrapped text report its full height; the width test still
  // catches a word too long to wrap.
  const QRect r = fm.boundingRect(QRect(0, 0, width, INT_MAX / 2), Qt::TextWordWrap, plain);
  return r.width() <= width && r.height() <= height;
}

}  // namespace

FittedText FitText(const QString& text, int width, int height, bool wrap) {
  const QFont base = DialogFont();
  const QString plain = StripMnemonic(text);
  FittedText result{base, text, false};
  if (plain.isEmpty() || Fits(base, plain, width, height, wrap)) return result;
  // Down to three quarters of the dialog font, never below 7 points: still readable.
  const qreal start = base.pointSizeF() > 0 ? base.pointSizeF() : 9.0;
  const qreal smallest = std::max<qreal>(7.0, start * 0.75);
  QFont font = base;
  // A 10 point font tries 9.5 down to 7.5; the 0.01 keeps rounding from skipping the last size.
  for (qreal size = start - 0.5; size >= smallest - 0.01; size -= 0.5) {
    font.setPointSizeF(size);
    if (Fits(font, plain, width, height, wrap)) {
      result.font = font;
      return result;
    }
  }
  font.setPointSizeF(smallest);
  result.font = font;
  result.elided = true;
  const QFontMetrics fm(font);
  result.text = wrap ? plain : fm.elidedText(plain, Qt::ElideRight, width);
  return result;
}

}  // namespace qtbackend
