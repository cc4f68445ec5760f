// The system clipboard: a CF_DIB goes out as image/bmp and image/png; image/bmp,
// image/png and any other picture Qt can read come back as an 8 or 24-bit CF_DIB.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <cstring>

#include "platform/backend/qt/dibimage.h"
#include "platform/backend/qt/qtbackendimpl.h"

namespace qtbackend {

namespace {

const QString kBmp = QStringLiteral("image/bmp");
const QString kPng = QStringLiteral("image/png");

// A block the program reads as it stands: the plain header, 8 or 24 bits.
bool Plain(const std::vector<BYTE>& dib) {
  if (dib.size() < sizeof(BITMAPINFOHEADER)) return false;
  BITMAPINFOHEADER h;
  std::memcpy(&h, dib.data(), sizeof h);
  return h.biSize == sizeof h && (h.biBitCount == 8 || h.biBitCount == 24) && h.biHeight > 0;
}

std::vector<BYTE> Normalized(std::vector<BYTE> dib) {
  if (dib.empty() || Plain(dib)) return dib;
  return DibFromImage(ImageFromDib(dib));
}

}  // namespace

bool QtBackend::ClipboardHasDib() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data) return false;
  return data->hasFormat(kBmp) || data->hasFormat(kPng) || data->hasImage();
}

std::vector<BYTE> QtBackend::ClipboardGetDib() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data) return {};
  if (data->hasFormat(kBmp)) {
    std::vector<BYTE> dib = Normalized(DibFromBmpFile(data->data(kBmp)));
    if (!dib.empty()) return dib;
  }
  if (data->hasFormat(kPng)) {
    const QImage image = QImage::fromData(data->data(kPng), "PNG");
    if (!image.isNull()) return DibFromImage(image);
  }
  if (data->hasImage()) return DibFromImage(qvariant_cast<QImage>(data->imageData()));
  return {};
}

void QtBackend::ClipboardSetDib(const std::vector<BYTE>& dib) {
  const QImage image = ImageFromDib(dib);
  const QByteArray bmp = BmpFileFromDib(dib);
  if (image.isNull() || bmp.isEmpty()) {
    QApplication::clipboard()->clear();
    return;
  }
  auto* data = new QMimeData;
  data->setData(kBmp, bmp);
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
  }
  data->setData(kPng, png);
  QApplication::clipboard()->setMimeData(data);
}

void QtBackend::ClipboardClear() { QApplication::clipboard()->clear(); }

}  // namespace qtbackend
