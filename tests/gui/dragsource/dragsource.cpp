// A drag source for the GUI tests, standing in for a file manager: a small window
// that, when the mouse button goes down on it, drags the files named on its command
// line as a text/uri-list (XDND), in their order.
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

namespace {

class DragSource : public QWidget {
 public:
  explicit DragSource(QList<QUrl> urls) : Urls_(std::move(urls)) {
    setWindowTitle("Paxim drag source");
    setFixedSize(160, 100);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    auto* data = new QMimeData;
    data->setUrls(Urls_);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // The test carries the pointer over only once the drag has begun.
    setWindowTitle("Paxim drag source: dragging");
    const Qt::DropAction done = drag->exec(Qt::CopyAction);
    // The test reads whether the drop was taken.
    setWindowTitle(done == Qt::CopyAction ? "Paxim drag source: dropped" : "Paxim drag source: refused");
  }

 private:
  QList<QUrl> Urls_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QList<QUrl> urls;
  for (int i = 1; i < argc; ++i) urls.push_back(QUrl::fromLocalFile(QFile::decodeName(argv[i])));
  DragSource source(urls);
  source.move(700, 500);
  source.show();
  return app.exec();
}
