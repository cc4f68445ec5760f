// The menu state, set each time the menu bar is entered.
#include "app/commands.h"
#include "app/imagewindow.h"
#include "edit/undo.h"

namespace {

// The commands that need an image.
constexpr UINT ImageCommands[] = {
    CM_FILESAVEAS, CM_EDITCUT, CM_EDITCOPY,       CM_EDITDELETE,   CM_RESIZE,   CM_COLORBALANCE, CM_CONTRAST,
    CM_HSVADJUST,  CM_GAMMA,   CM_FLIPHORIZONTAL, CM_FLIPVERTICAL, CM_ROTATECW, CM_ROTATECCW,    CM_PICTUREPROPERTIES,
};

UINT EnabledIf(bool on) { return MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED); }
UINT CheckedIf(bool on) { return MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED); }

}  // namespace

void TImageWindow::WMInitMenu(RTMessage msg) {
  HMENU bar = GetMenu(HWindow);
  // Save writes a picture to its file, or asks for a name when it has none (a pasted
  // picture, a contact sheet).
  EnableMenuItem(bar, CM_FILEDELETE, EnabledIf(!File.LastPath.empty()));
  EnableMenuItem(bar, CM_FILEDELETEPERMANENTLY, EnabledIf(!File.LastPath.empty()));
  // Undo and Redo name their step.
  ModifyMenu(bar, CM_UNDO, MF_BYCOMMAND | MF_STRING, CM_UNDO, UndoMenuText(History).c_str());
  ModifyMenu(bar, CM_REDO, MF_BYCOMMAND | MF_STRING, CM_REDO, RedoMenuText(History).c_str());
  EnableMenuItem(bar, CM_UNDO, EnabledIf(History.NextUndo() != nullptr));
  EnableMenuItem(bar, CM_REDO, EnabledIf(History.NextRedo() != nullptr));
  EnableMenuItem(bar, CM_FILESAVE, EnabledIf(ImageLoaded != 0));

  static const char* const DropTexts[] = {"Drop to: Slideshow", "Drop to: Compress", "Drop to: Contact Sheet"};
  HMENU options = GetSubMenu(bar, OptionsMenuPosition);
  if (options && DropMode >= 0 && DropMode <= 2) {
    HMENU dropTo = GetSubMenu(options, DropToPopupPosition);
    ModifyMenu(options, DropToPopupPosition, MF_BYPOSITION | MF_POPUP | MF_STRING,
               reinterpret_cast<std::uintptr_t>(dropTo), DropTexts[DropMode]);
  }

  EnableMenuItem(
      bar, CM_EDITPASTE,
      IsClipboardFormatAvailable(CF_DIB) ? MF_BYCOMMAND | MF_ENABLED : MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);

  CheckMenuItem(bar, CM_AUTORESIZE, CheckedIf(AutoResize));
  CheckMenuItem(bar, CM_AUTOORIENT, CheckedIf(AutoOrient));
  CheckMenuItem(bar, CM_COLORMANAGE, CheckedIf(ColorManage));
  CheckMenuItem(bar, CM_READ8BIT, CheckedIf(Read8Bit));
  CheckMenuItem(bar, CM_WRITE14BMPS, CheckedIf(Write14Bmps));
  CheckMenuItem(bar, CM_ASKSAVECHANGES, CheckedIf(AskSaveChanges));
  // Fit mode has two items, one check.
  CheckMenuItem(bar, CM_FITTOWINDOW, CheckedIf(FitMode()));
  CheckMenuItem(bar, CM_SHRINKLARGE, CheckedIf(FitMode()));
  CheckMenuItem(bar, CM_FULLSCREEN, CheckedIf(View.FullScreen));
  CheckMenuItem(bar, CM_PLAYANIMATION, CheckedIf(AnimationPlaying()));
  EnableMenuItem(bar, CM_PLAYANIMATION, EnabledIf(View.Animation != nullptr));

  bool image = ImageLoaded != 0;
  EnableMenuItem(bar, CM_CROP, EnabledIf(image && Selection.Active));
  for (UINT id : ImageCommands) EnableMenuItem(bar, id, EnabledIf(image));

  DefWndProc(msg);
}
