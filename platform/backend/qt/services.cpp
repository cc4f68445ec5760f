// The Qt backend's blocking services: message boxes, file dialogs, the clipboard.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <cstring>

#include "platform/backend/qt/dibimage.h"
#include "platform/backend/qt/filefilters.h"
#include "platform/backend/qt/qtbackendimpl.h"

namespace qtbackend {

// Runs the modal dialogs and the clipboard exchange, turning Windows-style arguments into Qt calls
// and Qt's answers back into Windows codes, fields and DIB bytes. Both dialogs block in exec() and
// take their parent from OwnerWidget. A clipboard read tries BMP, PNG and then Qt's own image, and
// hands back a DIB; a write publishes one picture as both BMP and PNG. Nothing is kept here
// between calls: each one asks the system clipboard afresh.
int QtBackend::MessageBox(HWND owner, const std::string& text, const std::string& title, UINT style) {
  QMessageBox box(OwnerWidget(owner));
  box.setWindowTitle(QString::fromStdString(title));
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromStdString(text));
  // The style packs two choices: bits 4 to 7 pick the icon, bits 0 to 3 the buttons. 0x24 gives
  // 0x20, the question icon, and 4, Yes and No.
  switch (style & 0xF0) {
    case 0x10: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case 0x40: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  const bool yesNo = (style & 0x0F) == MB_YESNO;
  if (yesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    // Escape counts as No, so dismissing the question never agrees to it.
    box.setEscapeButton(QMessageBox::No);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
  }
  // A nested Qt loop: the handlers that run inside it only post to the queue.
  const int result = box.exec();
  if (!yesNo) return IDOK;
  return result == QMessageBox::Yes ? IDYES : IDNO;
}

// Returns false on cancel or an unusable choice, with ofn left as it came; its fields are written
// only once a path is accepted.
bool QtBackend::FileDialog(bool save, OPENFILENAME& ofn) {
  const auto filters = ParseFilterList(ofn.lpstrFilter);
  QStringList nameFilters;
  // Kept index for index with filters; the search after the dialog closes relies on it.
  for (const auto& f : filters) nameFilters << QtNameFilter(f);

  QFileDialog dialog(OwnerWidget(ofn.hwndOwner));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (save && !(ofn.Flags & OFN_OVERWRITEPROMPT)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (ofn.lpstrTitle) dialog.setWindowTitle(QString::fromUtf8(ofn.lpstrTitle));
  if (!nameFilters.isEmpty()) dialog.setNameFilters(nameFilters);
  const int index = static_cast<int>(ofn.nFilterIndex);
  // nFilterIndex counts from 1; 0 or a number past the list leaves the dialog's own first choice.
  if (index >= 1 && index <= nameFilters.size()) dialog.selectNameFilter(nameFilters[index - 1]);

  // The initial name: a pattern only filters (the filter list does that), a name is
  // proposed; a directory in it opens there unless an initial directory is given.
  const QFileInfo initial(QString::fromStdString(ofn.lpstrFile));
  QString directory = ofn.lpstrInitialDir ? QString::fromUtf8(ofn.lpstrInitialDir) : QString();
  if (directory.isEmpty() && ofn.lpstrFile.find('/') != std::string::npos) directory = initial.path();
  if (!directory.isEmpty()) dialog.setDirectory(directory);
  const QString name = initial.fileName();
  if (!name.isEmpty() && !name.contains(u'*') && !name.contains(u'?')) dialog.selectFile(name);

  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  const QString path = QFileInfo(chosen.first()).absoluteFilePath();
  if (!save && !(QFileInfo(path).isFile())) return false;
  ofn.lpstrFile = path.toStdString();
  ofn.lpstrFileTitle = QFileInfo(path).fileName().toStdString();
  // The dialog names the chosen filter by its description alone (the patterns are hidden).
  const QString chosenFilter = dialog.selectedNameFilter();
  // The first match wins, so of two filters with the same description the earlier is reported;
  // with no match nFilterIndex keeps its old value.
  for (size_t i = 0; i < filters.size(); ++i) {
    if (chosenFilter == nameFilters[static_cast<qsizetype>(i)] ||
        chosenFilter == QString::fromStdString(filters[i].first)) {
      ofn.nFilterIndex = static_cast<DWORD>(i + 1);
      break;
    }
  }
  return true;
}

namespace {

const QString kBmp = QStringLiteral("image/bmp");
const QString kPng = QStringLiteral("image/png");

// A block the program reads as it stands: the plain header, 8 or 24 bits.
bool Plain(const std::vector<BYTE>& dib) {
  // Checked before the copy below, which would otherwise read past the end of a short block.
  if (dib.size() < sizeof(BITMAPINFOHEADER)) return false;
  BITMAPINFOHEADER h;
  std::memcpy(&h, dib.data(), sizeof h);
  // A positive height means rows stored bottom up; a top-down block (negative height) is converted
  // instead.
  return h.biSize == sizeof h && (h.biBitCount == 8 || h.biBitCount == 24) && h.biHeight > 0;
}

std::vector<BYTE> Normalized(std::vector<BYTE> dib) {
  // Empty and plain blocks pass through byte for byte; others, say 32 bits or a longer header, are
  // redrawn through a QImage.
  if (dib.empty() || Plain(dib)) return dib;
  return DibFromImage(ImageFromDib(dib));
}

}  // namespace

bool QtBackend::ClipboardHasDib() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data) return false;
  // Looks only at the offered formats and decodes nothing, so ClipboardGetDib may still return an
  // empty block after a true here.
  return data->hasFormat(kBmp) || data->hasFormat(kPng) || data->hasImage();
}

std::vector<BYTE> QtBackend::ClipboardGetDib() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data) return {};
  if (data->hasFormat(kBmp)) {
    std::vector<BYTE> dib = Normalized(DibFromBmpFile(data->data(kBmp)));
    // A BMP that yields nothing is no failure yet: the PNG and then the plain image get their
    // turn.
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
  // Both forms are prepared before the clipboard is touched; if either fails it is emptied, so no
  // older picture is left to be taken for this one.
  if (image.isNull() || bmp.isEmpty()) {
    QApplication::clipboard()->clear();
    return;
  }
  auto* data = new QMimeData;
  data->setData(kBmp, bmp);
  QByteArray png;
  {
    // The inner block ends the buffer's life, closing it before png is handed on.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
  }
  data->setData(kPng, png);
  // The clipboard takes ownership of data, so it must not be deleted here.
  QApplication::clipboard()->setMimeData(data);
}

void QtBackend::ClipboardClear() { QApplication::clipboard()->clear(); }

}  // namespace qtbackend
