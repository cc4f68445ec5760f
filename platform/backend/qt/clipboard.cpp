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

// The clipboard's image types other than our two, in the order offered.
QStringList OtherImageTypes(const QMimeData& data) {
  QStringList types;
  for (const QString& f : data.formats())
    if (f.startsWith(QStringLiteral("image/")) && f != kBmp && f != kPng) types << f;
  return types;
}

}  // namespace

bool QtBackend::ClipboardHasDib() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data) return false;
  return data->hasFormat(kBmp) || data->hasFormat(kPng) || data->hasImage() || !OtherImageTypes(*data).isEmpty();
}

std::vector<BYTE> QtBackend::ClipboardGetDib() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data) return {};
  if (data->hasFormat(kBmp)) {
    const QByteArray file = data->data(kBmp);
    std::vector<BYTE> dib = Normalized(DibFromBmpFile(file));
    if (!dib.empty()) return dib;
    // Kinds of BMP the block reader does not take (32 bits, bit fields): Qt's reader.
    dib = DibFromImage(QImage::fromData(file, "BMP"));
    if (!dib.empty()) return dib;
  }
  if (data->hasFormat(kPng)) {
    std::vector<BYTE> dib = DibFromImage(QImage::fromData(data->data(kPng), "PNG"));
    if (!dib.empty()) return dib;
  }
  for (const QString& type : OtherImageTypes(*data)) {
    std::vector<BYTE> dib = DibFromImage(QImage::fromData(data->data(type)));
    if (!dib.empty()) return dib;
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
