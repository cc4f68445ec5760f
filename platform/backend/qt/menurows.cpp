#include "platform/backend/qt/menurows.h"

#include <QMenuBar>
#include <algorithm>
#include <memory>

namespace qtbackend {

namespace {

// A bar wide enough for every item on one row; never shown.
struct Measure {
  std::unique_ptr<QWidget> host;
  QMenuBar* bar = nullptr;
};

Measure& Storage() {
  static Measure m;
  return m;
}

Measure& TheMeasure() {
  Measure& m = Storage();
  if (!m.host) {
    m.host = std::make_unique<QWidget>();
    m.host->setAttribute(Qt::WA_DontShowOnScreen);
    m.bar = new QMenuBar(m.host.get());
    m.bar->setNativeMenuBar(false);
  }
  return m;
}

// Left and right edge of every item laid out on one row, and the bar's margin
// before the first item.
struct Layout {
  std::vector<QRect> items;
  int margin = 0;
};

Layout LayOutOnOneRow(const QStringList& texts) {
  Measure& m = TheMeasure();
  m.bar->clear();
  for (const QString& t : texts) m.bar->addAction(t);
  m.bar->setGeometry(0, 0, 100000, m.bar->sizeHint().height());
  Layout out;
  for (QAction* a : m.bar->actions()) out.items.push_back(m.bar->actionGeometry(a));
  out.margin = out.items.empty() ? 0 : out.items.front().left();
  return out;
}

}  // namespace

std::vector<int> MenuRows(const QStringList& texts, int width) {
  const Layout l = LayOutOnOneRow(texts);
  std::vector<int> rows;
  size_t first = 0;
  while (first < l.items.size()) {
    size_t last = first;
    // An item joins the row while the row, with the bar's margins, still fits.
    while (last + 1 < l.items.size() &&
           l.margin + (l.items[last + 1].right() + 1 - l.items[first].left()) + l.margin <= width)
      ++last;
    rows.push_back(static_cast<int>(last - first + 1));
    first = last + 1;
  }
  if (rows.empty()) rows.push_back(0);
  return rows;
}

int MenuRowHeight() {
  Measure& m = TheMeasure();
  m.bar->clear();
  m.bar->addAction(QStringLiteral("&File"));
  return m.bar->sizeHint().height();
}

void DestroyMenuMeasure() {
  Measure& m = Storage();
  m.bar = nullptr;
  m.host.reset();
}

}  // namespace qtbackend
