// The help viewer: a plain window showing the help file's text, read-only.
#pragma once
#include <QString>
#include <string>

class QWidget;

namespace qtbackend {

// The text shown for a help file: its contents, or a line saying it cannot be opened.
QString HelpText(const std::string& path);
// Shows (or brings forward) the viewer with the file's text; one viewer for the run.
void ShowHelpViewer(QWidget* owner, const std::string& path);
// The viewer window, null when none was shown (for tests).
QWidget* HelpViewer();
// Closes the viewer (at shutdown).
void DestroyHelpViewer();

}  // namespace qtbackend
