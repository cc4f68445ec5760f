// The blocking services: message boxes, file dialogs and the help viewer, answered
// from inside their own Qt loops; the clipboard through Qt's.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/backend/qt/helpviewer.h"
#include "qt/qtfixture.h"

namespace {

// Runs the action on the modal widget once the blocking call has put it up.
void WhenModal(std::function<void(QWidget*)> action) {
  // A zero timer fires only once an event loop runs, so this has to be called before the blocking
  // call, whose own loop then runs the lambda. If no modal widget is up at that moment, the lambda
  // queues itself again for the next round. The action must end the dialog, or the blocking call
  // does not return. Actions may capture the caller's locals by reference because the call returns
  // within the same scope.
  QTimer::singleShot(0, [action] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
      WhenModal(action);
      return;
    }
    action(modal);
  });
}

// Close stands for shutting the box without pressing a button, so its result depends on which
// buttons the box has.
enum class Answer { Ok, Yes, No, Cancel, Close };

// One row of the table: the style passed to MessageBox, what the simulated user does, and the
// return value and icon that must follow.
struct BoxCase {
  UINT style;
  Answer answer;
  int expected;
  QMessageBox::Icon icon;
};

using ServicesTest = qttest::QtBackendTest;

TEST_F(ServicesTest, MessageBoxShowsTitleTextIconAndButtonsAndReturnsTheAnswer) {
  // Closing gives the most cautious answer the buttons allow: IDOK where OK is the only button,
  // IDNO for Yes/No, and IDCANCEL once a Cancel button exists.
  const BoxCase cases[] = {
      {MB_OK | MB_ICONEXCLAMATION, Answer::Ok, IDOK, QMessageBox::Warning},
      {MB_OK | MB_ICONEXCLAMATION, Answer::Close, IDOK, QMessageBox::Warning},
      {MB_YESNO | MB_ICONQUESTION, Answer::Yes, IDYES, QMessageBox::Question},
      {MB_YESNO | MB_ICONQUESTION, Answer::No, IDNO, QMessageBox::Question},
      {MB_YESNO | MB_ICONQUESTION, Answer::Close, IDNO, QMessageBox::Question},
      {MB_YESNOCANCEL | MB_ICONQUESTION, Answer::Yes, IDYES, QMessageBox::Question},
      {MB_YESNOCANCEL | MB_ICONQUESTION, Answer::No, IDNO, QMessageBox::Question},
      {MB_YESNOCANCEL | MB_ICONQUESTION, Answer::Cancel, IDCANCEL, QMessageBox::Question},
      {MB_YESNOCANCEL | MB_ICONQUESTION, Answer::Close, IDCANCEL, QMessageBox::Question},
  };
  HWND owner = MakeWindow();
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    // Filled in by the lambda while the box is up and checked after MessageBox has returned. They
    // start afresh for each case, so one case can't pass on what an earlier one read.
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // What the box shows is copied before the switch, because the answer ends the box.
    WhenModal([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      buttons = box->standardButtons();
      switch (c.answer) {
        case Answer::Ok:
          box->button(QMessageBox::Ok)->click();
          break;
        case Answer::Yes:
          box->button(QMessageBox::Yes)->click();
          break;
        case Answer::No:
          box->button(QMessageBox::No)->click();
          break;
        case Answer::Cancel:
          box->button(QMessageBox::Cancel)->click();
          break;
        case Answer::Close:
          // No button is clicked here. Qt answers a closed message box with its escape button,
          // which has to come out as No for Yes/No and as Cancel where there is one.
          box->close();
          break;
      }
    });
    const int result = MessageBox(owner, "First line\n\nDo you want to continue ?", "Paxim 1.5 Warning", c.style);
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(title, "Paxim 1.5 Warning");
    EXPECT_EQ(text, "First line\n\nDo you want to continue ?");
    EXPECT_EQ(icon, c.icon);
    // The low four bits of the style select the buttons and the icon lies above them: MB_YESNO |
    // MB_ICONQUESTION is 0x24, and 0x24 & 0xF leaves 4, which is MB_YESNO.
    if ((c.style & 0xF) == MB_YESNO) {
      EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);
    } else if ((c.style & 0xF) == MB_YESNOCANCEL) {
      EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    } else {
      EXPECT_EQ(buttons, QMessageBox::Ok);
    }
  }
}

// Pairs of label and pattern, each string ended by a NUL. The literal's own terminator follows the
// last "\0" and so forms the empty string that ends the list. Five pairs give the filter indexes 1
// to 5; the second and third share their patterns and differ in label alone.
const char kFilters[] =
    "JPEG (*.jpg)\0*.jpg\0Windows (*.bmp,*.dib)\0*.bmp;*.dib\0OS/2 (*.bmp,*.dib)\0*.bmp;*.dib\0"
    "GIF 87a/89a (*.gif)\0*.gif\0TARGA (*.tga)\0*.tga\0";

TEST_F(ServicesTest, OpenDialogOffersTheFiltersAndReturnsPathTitleAndIndex) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char* name : {"A.BMP", "b.dib", "c.jpg", "d.JPEG"}) {
    // Empty files are enough, since the dialog only needs names that exist. Each one is closed
    // when f leaves the loop body.
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // Kept in a named variable so that the characters c_str() points to last until the dialog has
  // returned.
  const std::string initialDir = dir.path().toStdString();
  OPENFILENAME ofn;
  ofn.hwndOwner = MakeWindow();
  ofn.lpstrFilter = kFilters;
  // Filter indexes count from 1, so 2 is the "Windows" pair, which must be the one selected when
  // the dialog opens.
  ofn.nFilterIndex = 2;
  ofn.lpstrFile = "*.bmp";
  ofn.lpstrInitialDir = initialDir.c_str();
  ofn.lpstrTitle = "Open File";
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  QStringList filters;
  QString selectedFilter, directory, title;
  WhenModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    // The opening state is recorded first, because the selections further down overwrite it.
    filters = dialog->nameFilters();
    selectedFilter = dialog->selectedNameFilter();
    directory = dialog->directory().absolutePath();
    title = dialog->windowTitle();
    // Moves from the second filter to the first, so that the returned index 1 shows the user's
    // choice and not the 2 that was passed in.
    dialog->selectNameFilter(filters.value(0));
    dialog->selectFile(dir.filePath("d.JPEG"));
    // QFileDialog declares accept() protected while QDialog has it public. The cast gets past
    // that, and as accept() is virtual the file dialog's own version still runs.
    static_cast<QDialog*>(dialog)->accept();
  });
  ASSERT_TRUE(GetOpenFileName(&ofn));
  ASSERT_EQ(filters.size(), 5);
  // A second pair of brackets follows the label: it carries the patterns Qt filters by, while the
  // label keeps its own bracketed text. Only the start is compared, so the exact patterns are left
  // open.
  EXPECT_TRUE(filters[0].startsWith("JPEG (*.jpg) ("));
  EXPECT_EQ(selectedFilter, "Windows (*.bmp,*.dib)");  // shown without its patterns
  EXPECT_EQ(directory, QDir(dir.path()).absolutePath());
  EXPECT_EQ(title, "Open File");
  // On success lpstrFile changes from the pattern "*.bmp" to the full path, and lpstrFileTitle
  // gets the name without its folder.
  EXPECT_EQ(ofn.lpstrFile, dir.filePath("d.JPEG").toStdString());
  EXPECT_EQ(ofn.lpstrFileTitle, "d.JPEG");
  EXPECT_EQ(ofn.nFilterIndex, 1u);
}

// Once a folder is read, the size, type and date columns are at least as wide as
// what they show, so none is cut, whatever widths Qt kept from an earlier dialog.
TEST_F(ServicesTest, OpenDialogColumnsFitWhatTheyShow) {
  // The dialog opens in the empty folder and is sent to the filled one while it is up, so that the
  // reading of the second folder happens after the columns were squeezed.
  QTemporaryDir start, dir;
  ASSERT_TRUE(start.isValid() && dir.isValid());
  for (const char* name : {"photo.bmp", "picture.jpg"}) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Real content makes the size column show a longer text than an empty file would.
    ASSERT_EQ(f.write(QByteArray(360000, 'x')), 360000);
  }
  const std::string initialDir = start.path().toStdString();
  OPENFILENAME ofn;
  ofn.hwndOwner = MakeWindow();
  ofn.lpstrFilter = "All (*.*)\0*.*\0";
  ofn.lpstrFile = "*.*";
  ofn.lpstrInitialDir = initialDir.c_str();
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  // Measured inside the dialog's loop and compared after it, when the view may be gone.
  std::vector<std::pair<int, int>> widths;  // shown, needed
  WhenModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    // Column 0 is the name; 1 to 3 are size, type and date. At 8 pixels they are too narrow for
    // their texts, so a good width later can only come from the dialog fitting them.
    for (int column = 1; column < 4; ++column) view->setColumnWidth(column, 8);
    dialog->setDirectory(dir.path());
    QElapsedTimer waited;
    waited.start();
    // The file system model reads a folder in the background and adds its rows through events, so
    // the loop keeps processing them until both files are listed or five seconds have passed.
    while (view->model()->rowCount(view->rootIndex()) < 2 && waited.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The rows being there doesn't mean that the work they set off is done. A few more rounds let
    // queued resizing and late file details arrive before measuring.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int column = 1; column < 4; ++column) {
      // The widest text of the column in the view's font, which is the least width that shows each
      // row uncut.
      int needed = 0;
      for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
        const QString text = view->model()->index(row, column, view->rootIndex()).data().toString();
        needed = std::max(needed, view->fontMetrics().horizontalAdvance(text));
      }
      widths.push_back({view->columnWidth(column), needed});
    }
    // Nothing needs to be chosen for this test; rejecting ends the dialog and makes
    // GetOpenFileName return false.
    dialog->reject();
  });
  EXPECT_FALSE(GetOpenFileName(&ofn));
  // Shows that the lambda got as far as measuring. With an empty list the loop after it would
  // check nothing and pass.
  ASSERT_EQ(widths.size(), 3u);
  // Entry 0 belongs to column 1, hence the i + 1 in the message.
  for (std::size_t i = 0; i < widths.size(); ++i) EXPECT_GE(widths[i].first, widths[i].second) << "column " << i + 1;
}

TEST_F(ServicesTest, CancelledDialogReturnsFalseAndLeavesTheIndex) {
  OPENFILENAME ofn;
  ofn.lpstrFilter = kFilters;
  ofn.nFilterIndex = 4;
  ofn.lpstrFile = "*.gif";
  ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
  // Starts as false so that the later check fails if the lambda did not reach the dialog.
  bool confirms = false;
  WhenModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    // OFN_OVERWRITEPROMPT asks for the question, while Qt's option switches it off, hence the
    // negation.
    confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
    dialog->reject();
  });
  EXPECT_FALSE(GetSaveFileName(&ofn));
  EXPECT_TRUE(confirms);
  EXPECT_EQ(ofn.nFilterIndex, 4u);
}

// Builds a packed DIB: header, colour table, then the rows without a gap. The callback gets the
// rows in memory order, so y = 0 is the bottom line of the picture. For 24 bits the colour list is
// empty, and both the table and biClrUsed are then zero.
std::vector<BYTE> MakeDib(int width, int height, int bits, const std::vector<RGBQUAD>& colors,
                          const std::function<void(BYTE* row, int y)>& fillBottomUpRow) {
  // Rows are padded to whole 32-bit words. Three pixels of 24 bits are 72 bits: (72 + 31) / 32 = 3
  // words, or 12 bytes. Five pixels of 8 bits are 40 bits: 71 / 32 = 2 words, or 8 bytes.
  const int rowBytes = ((width * bits + 31) / 32) * 4;
  std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + colors.size() * 4 + static_cast<size_t>(rowBytes) * height);
  // Fields not set below stay zero, which for biCompression means uncompressed.
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bits);
  h.biClrUsed = static_cast<DWORD>(colors.size());
  std::memcpy(dib.data(), &h, sizeof h);
  if (!colors.empty()) std::memcpy(dib.data() + sizeof h, colors.data(), colors.size() * 4);
  BYTE* bitsAt = dib.data() + sizeof h + colors.size() * 4;
  // The callback writes only pixel bytes. The padding keeps the zeros the vector started with,
  // which matters because whole DIBs are compared byte for byte.
  for (int y = 0; y < height; ++y) fillBottomUpRow(bitsAt + static_cast<size_t>(y) * rowBytes, y);
  return dib;
}

TEST_F(ServicesTest, ClipboardKeepsA24And8BitDibExactly) {
  // Blue changes with x, green with y and red is constant, so a mirrored row, a flipped picture or
  // swapped channels would each alter the bytes.
  const std::vector<BYTE> dib24 = MakeDib(3, 2, 24, {}, [](BYTE* row, int y) {
    for (int x = 0; x < 3; ++x) {
      row[x * 3] = static_cast<BYTE>(10 * x);
      row[x * 3 + 1] = static_cast<BYTE>(100 + y);
      row[x * 3 + 2] = 250;
    }
  });
  // RGBQUAD lists blue first, so the colours are red, green and blue. The table has 3 entries
  // instead of 256, and that short table has to survive as well; the indexes, taken modulo 3, stay
  // inside it.
  const std::vector<BYTE> dib8 =
      MakeDib(5, 3, 8, {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}}, [](BYTE* row, int y) {
        for (int x = 0; x < 5; ++x) row[x] = static_cast<BYTE>((x + y) % 3);
      });
  for (const auto* dib : {&dib24, &dib8}) {
    backend::Current().ClipboardSetDib(*dib);
    ASSERT_TRUE(backend::Current().ClipboardHasDib());
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // Both formats are offered, so that programs that know nothing of DIBs can still paste the
    // picture.
    EXPECT_TRUE(data->hasFormat("image/bmp"));
    EXPECT_TRUE(data->hasFormat("image/png"));
    // Compares header, colour table, pixels and padding, so a DIB rebuilt with other header values
    // would fail even if it looked the same.
    EXPECT_EQ(backend::Current().ClipboardGetDib(), *dib);
  }
  backend::Current().ClipboardClear();
  EXPECT_FALSE(backend::Current().ClipboardHasDib());
}

TEST_F(ServicesTest, PngFromAnotherProgramBecomesA24BitDib) {
  QImage image(3, 2, QImage::Format_ARGB32);
  // Red is 0, 80 or 160 by column, green 0 or 90 by row, and blue always 7, so a pixel's values
  // tell where it came from.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) image.setPixel(x, y, qRgb(x * 80, y * 90, 7));
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
  }
  // The clipboard takes ownership of the data in setMimeData, so it isn't deleted here.
  auto* data = new QMimeData;
  data->setData("image/png", png);
  QApplication::clipboard()->setMimeData(data);
  ASSERT_TRUE(backend::Current().ClipboardHasDib());
  const std::vector<BYTE> dib = backend::Current().ClipboardGetDib();
  ASSERT_GE(dib.size(), sizeof(BITMAPINFOHEADER) + 2 * 12u);
  BITMAPINFOHEADER h;
  std::memcpy(&h, dib.data(), sizeof h);
  EXPECT_EQ(h.biWidth, 3);
  EXPECT_EQ(h.biHeight, 2);
  EXPECT_EQ(h.biBitCount, 24);
  EXPECT_EQ(h.biClrUsed, 0u);
  // Rows are bottom-up, 12 bytes each (9 padded to 4); pixels are B, G, R.
  const BYTE* bottom = dib.data() + sizeof h;
  // The first row in memory is the lower line, y = 1. Its pixel x = 2 starts at byte 6 and was set
  // to red 160, green 90, blue 7.
  EXPECT_EQ(bottom[3 * 2 + 0], 7);
  EXPECT_EQ(bottom[3 * 2 + 1], 90);
  EXPECT_EQ(bottom[3 * 2 + 2], 160);
  const BYTE* top = bottom + 12;
  // The second row in memory is y = 0; its pixel x = 1 has red 80 and green 0.
  EXPECT_EQ(top[3 * 1 + 2], 80);
  EXPECT_EQ(top[3 * 1 + 1], 0);
}

// What other programs offer: text alone is no picture; a 32-bit BMP with alpha and a
// JPEG come through Qt's readers, the BMP's transparency over white.
TEST_F(ServicesTest, OtherProgramsPicturesAndText) {
  auto* text = new QMimeData;
  text->setText("just words");
  QApplication::clipboard()->setMimeData(text);
  EXPECT_FALSE(backend::Current().ClipboardHasDib());
  EXPECT_TRUE(backend::Current().ClipboardGetDib().empty());

  // A 2 x 1 BMP of 32 bits with an alpha mask (a 108-byte header), as image editors
  // write it: pixels (R 200, G 100, B 0) at alpha 0 and 128.
  QByteArray bmp(14 + 108 + 8, '\0');
  // Writes a value at a byte offset from the start of the file. It copies with memcpy because
  // offsets such as 2 and 10 are not aligned for a 32-bit store.
  auto put32 = [&](int at, quint32 v) { std::memcpy(bmp.data() + at, &v, 4); };
  auto put16 = [&](int at, quint16 v) { std::memcpy(bmp.data() + at, &v, 2); };
  // The letters "BM" as a little-endian 16-bit number.
  put16(0, 0x4D42);
  put32(2, static_cast<quint32>(bmp.size()));
  // Where the pixels start: after the 14-byte file header and the 108-byte information header, at
  // byte 122.
  put32(10, 14 + 108);
  put32(14, 108);
  put32(18, 2);
  put32(22, 1);
  put16(26, 1);
  put16(28, 32);
  put32(30, 3);  // bit fields
  put32(34, 8);
  // The red, green, blue and alpha masks, in that order. They follow the first 40 bytes of the
  // information header: 14 + 40 = 54.
  put32(54, 0x00FF0000);
  put32(58, 0x0000FF00);
  put32(62, 0x000000FF);
  put32(66, 0xFF000000);
  // With these masks a pixel lies in memory as blue, green, red, alpha.
  const unsigned char pixels[] = {0, 100, 200, 0, 0, 100, 200, 128};
  std::memcpy(bmp.data() + 14 + 108, pixels, sizeof pixels);
  auto* data = new QMimeData;
  data->setData("image/bmp", bmp);
  QApplication::clipboard()->setMimeData(data);
  ASSERT_TRUE(backend::Current().ClipboardHasDib());
  std::vector<BYTE> dib = backend::Current().ClipboardGetDib();
  // Two pixels of 3 bytes are 6, padded to a row of 8, after the 40-byte header.
  ASSERT_GE(dib.size(), 40u + 8);
  BITMAPINFOHEADER h;
  std::memcpy(&h, dib.data(), sizeof h);
  EXPECT_EQ(h.biBitCount, 24);
  // At alpha 0 only the white is left. At alpha 128 each channel is c * 128 / 255 plus 127 of
  // white: 0 gives 127, 100 gives 50 + 127 = 177, and 200 gives 100 + 127 = 227.
  const BYTE expected[] = {255, 255, 255, 127, 177, 227};  // blue, green, red
  EXPECT_EQ(std::vector<int>(dib.begin() + 40, dib.begin() + 46), std::vector<int>(expected, expected + 6));

  // JPEG is lossy, so only the size of the result is checked further down, not its colours.
  QImage gray(4, 4, QImage::Format_RGB32);
  gray.fill(qRgb(128, 128, 128));
  QByteArray jpeg;
  {
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(gray.save(&buffer, "JPEG"));
  }
  data = new QMimeData;
  data->setData("image/jpeg", jpeg);
  QApplication::clipboard()->setMimeData(data);
  ASSERT_TRUE(backend::Current().ClipboardHasDib());
  dib = backend::Current().ClipboardGetDib();
  ASSERT_GE(dib.size(), 40u);
  std::memcpy(&h, dib.data(), sizeof h);
  EXPECT_EQ(h.biWidth, 4);
  EXPECT_EQ(h.biHeight, 4);
}

TEST_F(ServicesTest, HelpViewerShowsTheFileOrSaysItCannotOpenIt) {
  // A file that can't be opened gives a message as the text to show, with the path in it, instead
  // of an empty text.
  EXPECT_EQ(qtbackend::HelpText("/nonexistent/dir/PAXIM.HLP"),
            QString("Cannot open help file: /nonexistent/dir/PAXIM.HLP"));
  QTemporaryDir dir;
  const QString path = dir.filePath("PAXIM.HLP");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Contents\r\nOpening a file\r\n");
  // Closing writes out the buffered text, so it is on disk before the viewer reads it.
  f.close();
  WinHelp(MakeWindow(), path.toStdString().c_str(), HELP_CONTENTS, 0);
  auto* viewer = dynamic_cast<QPlainTextEdit*>(qtbackend::HelpViewer());
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_TRUE(viewer->isReadOnly());
  // The file's CR LF line ends arrive as single line feeds.
  EXPECT_EQ(viewer->toPlainText(), "Contents\nOpening a file\n");
}

TEST_F(ServicesTest, MetricsComeFromTheDialogFontAndTheStyle) {
  const backend::Metrics m = backend::Current().GetMetrics();
  const QFontMetrics fm(QApplication::font());
  // The base unit is the average width of the 52 letters as a whole number, so it may differ from
  // the exact average by up to half a pixel.
  EXPECT_NEAR(m.dialogBaseX, fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0, 0.5);
  EXPECT_EQ(m.dialogBaseY, fm.height());
  EXPECT_EQ(m.captionHeight, 0);
  EXPECT_EQ(m.borderWidth, 0);
  EXPECT_GT(m.menuHeight, 10);
  EXPECT_EQ(m.vscrollWidth, QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  EXPECT_EQ(m.displayBits, 24);
}

}  // namespace
