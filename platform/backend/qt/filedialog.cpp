// The Open and Save dialogs: QFileDialog with the program's filter list and index,
// initial directory and name. It is the desktop's own dialog where the platform theme
// offers one (GTK's, the portal's), and Qt's own otherwise, sized for its columns.
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <algorithm>

#include "platform/backend/qt/filefilters.h"
#include "platform/backend/qt/frames.h"
#include "platform/backend/qt/qtbackendimpl.h"

namespace qtbackend {

bool QtBackend::FileDialog(bool save, OPENFILENAME& ofn) {
  const auto filters = ParseFilterList(ofn.lpstrFilter);
  QStringList nameFilters;
  for (const auto& f : filters) nameFilters << QtNameFilter(f);

  AwaitPlaced(OwnerWidget(ofn.hwndOwner));
  QFileDialog dialog(OwnerWidget(ofn.hwndOwner));
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (save && !(ofn.Flags & OFN_OVERWRITEPROMPT)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (ofn.lpstrTitle) dialog.setWindowTitle(QString::fromUtf8(ofn.lpstrTitle));
  if (!nameFilters.isEmpty()) dialog.setNameFilters(nameFilters);
  const int index = static_cast<int>(ofn.nFilterIndex);
  if (index >= 1 && index <= nameFilters.size()) dialog.selectNameFilter(nameFilters[index - 1]);

  // The initial name: a pattern only filters (the filter list does that), a name is
  // proposed; a directory in it opens there unless an initial directory is given.
  const QFileInfo initial(QString::fromStdString(ofn.lpstrFile));
  QString directory = ofn.lpstrInitialDir ? QString::fromUtf8(ofn.lpstrInitialDir) : QString();
  if (directory.isEmpty() && ofn.lpstrFile.find('/') != std::string::npos) directory = initial.path();
  if (!directory.isEmpty()) dialog.setDirectory(directory);
  const QString name = initial.fileName();
  if (!name.isEmpty() && !name.contains(u'*') && !name.contains(u'?')) dialog.selectFile(name);

  // Large enough for the names, sizes and dates of the detail view, within the screen.
  const QRect work = OwnerWidget(ofn.hwndOwner) && OwnerWidget(ofn.hwndOwner)->screen()
                         ? OwnerWidget(ofn.hwndOwner)->screen()->availableGeometry()
                         : QRect(0, 0, 1024, 768);
  const QFontMetrics fm(dialog.font());
  dialog.resize(std::min(work.width() * 9 / 10, fm.averageCharWidth() * 130),
                std::min(work.height() * 9 / 10, fm.height() * 30));
  // In Qt's own dialog the size, type and date columns are as wide as what they show
  // once a folder's entries are in, so none is cut; the name column takes the rest.
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* model = dialog.findChild<QFileSystemModel*>();
  if (view && model) {
    view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [view] {
      for (int column = 1; column < view->header()->count(); ++column) view->resizeColumnToContents(column);
    });
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  const QString path = QFileInfo(chosen.first()).absoluteFilePath();
  if (!save && !(QFileInfo(path).isFile())) return false;
  ofn.lpstrFile = path.toStdString();
  ofn.lpstrFileTitle = QFileInfo(path).fileName().toStdString();
  // The dialog names the chosen filter by its description alone (the patterns are hidden).
  const QString chosenFilter = dialog.selectedNameFilter();
  for (size_t i = 0; i < filters.size(); ++i) {
    if (chosenFilter == nameFilters[static_cast<qsizetype>(i)] ||
        chosenFilter == QString::fromStdString(filters[i].first)) {
      ofn.nFilterIndex = static_cast<DWORD>(i + 1);
      break;
    }
  }
  return true;
}

}  // namespace qtbackend
