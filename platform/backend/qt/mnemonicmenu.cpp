#include "platform/backend/qt/mnemonicmenu.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace qtbackend {

namespace {

// The letter an item's text underlines ("C&ut": U), upper case; null when none.
QChar MnemonicOf(const QAction* a) {
  const QString text = a->text();
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toUpper();
    ++i;  // "&&" is a plain ampersand
  }
  return QChar();
}

}  // namespace

void MnemonicMenu::keyPressEvent(QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  const bool plain = mods == Qt::NoModifier || mods == Qt::AltModifier || mods == Qt::ShiftModifier;
  if (!plain || e->text().size() != 1) {
    QMenu::keyPressEvent(e);
    return;
  }
  const QChar key = e->text().at(0).toUpper();
  QList<QAction*> sharing;
  for (QAction* a : actions())
    if (a->isVisible() && !a->isSeparator() && MnemonicOf(a) == key) sharing.append(a);
  if (sharing.size() < 2) {
    QMenu::keyPressEvent(e);  // one item chooses itself, none does nothing
    return;
  }
  // Several items share the letter: the highlight moves to the next one that can be
  // chosen, after the highlighted item, from the top again after the last.
  QList<QAction*> usable;
  for (QAction* a : sharing)
    if (a->isEnabled()) usable.append(a);
  e->accept();
  if (usable.isEmpty()) return;
  const qsizetype at = usable.indexOf(activeAction());
  setActiveAction(usable[(at + 1) % usable.size()]);
}

}  // namespace qtbackend
