// The main window's file state: the document's file, its name in the caption, the
// folder the file dialogs start in, the file a Save writes, and the dialogs' formats.
#pragma once
#include <cstdint>
#include <string>

#include "formats/codec.h"

struct FileState {
  std::string Path;        // the document's file (absolute); empty for an untitled picture
  std::string Title;       // its name in the caption
  std::string CurrentDir;  // the file dialogs' folder
  std::string LastPath;    // the file last opened or saved; empty: Save asks for a name
  // The dialogs' entries chosen last, as positions in their lists (FormatOfOpenPosition).
  std::int16_t OpenFilterIndex = 1;
  std::int16_t SaveFilterIndex = 1;
  std::int16_t Format = 1;  // the document's format code
  // Only regular files are opened, and never with a wait (the desktop program: a FIFO
  // would hold the window). The converter reads FIFOs and devices too.
  bool RegularFilesOnly = true;
  // The smallest picture the next reads must give (the converter, before a resize
  // that shrinks); the window's own opens read the whole picture, every pixel of
  // which its edits need.
  ShrinkTarget ShrinkOnLoad;

  // The picture is no file's (a paste, a contact sheet): Save asks for a name and
  // File Delete has nothing to delete.
  void MakeUntitled() {
    Path.clear();
    LastPath.clear();
    Title = "Untitled";
  }
};
