// A popup menu whose mnemonics behave as the program's users know them: a letter
// that one item alone underlines chooses it; a letter that several items share
// moves the highlight to the next of them at each press, and Enter chooses.
#pragma once
#include <QMenu>

namespace qtbackend {

class MnemonicMenu : public QMenu {
 public:
  explicit MnemonicMenu(QWidget* parent) : QMenu(parent) {}

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};

}  // namespace qtbackend
