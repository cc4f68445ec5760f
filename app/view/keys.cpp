// The keys of the main window: the menu keys (acting only while no long operation
// runs and no dialog is open), the slideshow's keys, and the scroll keys.
#include "app/view/keys.h"

#include "app/commands.h"
#include "app/imagewindow.h"
#include "batch/dropbatch.h"

namespace {

// Which of Shift and Ctrl a binding asks for; AnyShift takes the key with or
// without Shift ("+" is Shift+"=" on many keyboards).
enum class Modifiers { None, Ctrl, Shift, CtrlShift, AnyShift, CtrlAnyShift };

struct KeyBinding {
  WPARAM key;
  Modifiers modifiers;
  UINT command;
};

constexpr KeyBinding MenuKeys[] = {
    {'O', Modifiers::Ctrl, CM_FILEOPEN},
    {'S', Modifiers::Ctrl, CM_FILESAVE},
    {'S', Modifiers::CtrlShift, CM_FILESAVEAS},
    {'Q', Modifiers::Ctrl, CM_FILEEXIT},
    {'X', Modifiers::Ctrl, CM_EDITCUT},
    {VK_DELETE, Modifiers::Shift, CM_EDITCUT},
    {'C', Modifiers::Ctrl, CM_EDITCOPY},
    {VK_INSERT, Modifiers::Ctrl, CM_EDITCOPY},
    {'V', Modifiers::Ctrl, CM_EDITPASTE},
    {VK_INSERT, Modifiers::Shift, CM_EDITPASTE},
    {'Z', Modifiers::Ctrl, CM_UNDO},
    {'Y', Modifiers::Ctrl, CM_REDO},
    {'Z', Modifiers::CtrlShift, CM_REDO},
    {VK_DELETE, Modifiers::None, CM_FILEDELETE},
    {'R', Modifiers::Ctrl, CM_ROTATECW},
    {'R', Modifiers::CtrlShift, CM_ROTATECCW},
    {VK_OEM_PLUS, Modifiers::AnyShift, CM_ZOOMIN},
    {VK_OEM_PLUS, Modifiers::CtrlAnyShift, CM_ZOOMIN},
    {VK_ADD, Modifiers::AnyShift, CM_ZOOMIN},
    {VK_ADD, Modifiers::CtrlAnyShift, CM_ZOOMIN},
    {VK_OEM_MINUS, Modifiers::None, CM_ZOOMOUT},
    {VK_OEM_MINUS, Modifiers::Ctrl, CM_ZOOMOUT},
    {VK_SUBTRACT, Modifiers::None, CM_ZOOMOUT},
    {VK_SUBTRACT, Modifiers::Ctrl, CM_ZOOMOUT},
    {'1', Modifiers::None, CM_ACTUALSIZE},
    {'0', Modifiers::Ctrl, CM_ACTUALSIZE},
    {'F', Modifiers::None, CM_FITTOWINDOW},
    {VK_F11, Modifiers::None, CM_FULLSCREEN},
    {VK_SPACE, Modifiers::None, CM_NEXTPICTURE},
    {VK_BACK, Modifiers::None, CM_PREVIOUSPICTURE},
    {'P', Modifiers::None, CM_PLAYANIMATION},
    {VK_OEM_COMMA, Modifiers::None, CM_ANIMATIONBACK},
    {VK_OEM_PERIOD, Modifiers::None, CM_ANIMATIONFORWARD},
};

bool Matches(Modifiers m, bool control, bool shift) {
  switch (m) {
    case Modifiers::None:
      return !control && !shift;
    case Modifiers::Ctrl:
      return control && !shift;
    case Modifiers::Shift:
      return !control && shift;
    case Modifiers::CtrlShift:
      return control && shift;
    case Modifiers::AnyShift:
      return !control;
    case Modifiers::CtrlAnyShift:
      return control;
  }
  return false;
}

// The scroll keys: by a wheel notch, a page, or to an end; they never change the picture.
bool ScrollKey(TImageWindow& w, WPARAM key, bool control) {
  TScroller& s = *w.Scroller;
  switch (key) {
    case VK_UP:
      s.ScrollBy(0, -NotchPixels);
      return true;
    case VK_DOWN:
      s.ScrollBy(0, NotchPixels);
      return true;
    case VK_LEFT:
      s.ScrollBy(-NotchPixels, 0);
      return true;
    case VK_RIGHT:
      s.ScrollBy(NotchPixels, 0);
      return true;
    case VK_PRIOR:
      s.VScroll(SB_PAGEUP, 0);
      return true;
    case VK_NEXT:
      s.VScroll(SB_PAGEDOWN, 0);
      return true;
    case VK_HOME:
      if (control)
        s.ScrollTo(0, 0);
      else
        s.ScrollTo(s.XPos, 0);
      return true;
    case VK_END:
      if (control)
        s.ScrollTo(s.XRange, s.YRange);
      else
        s.ScrollTo(s.XPos, s.YRange);
      return true;
    default:
      return false;
  }
}

// The keys of a running slideshow, during its hold too: on to the next picture at
// once, back to the one before, or stop as the cancel item does.
bool SlideshowKey(TImageWindow& w, WPARAM key) {
  DropBatch& b = w.Batch;
  switch (key) {
    case VK_SPACE:
    case VK_RIGHT:
    case VK_NEXT:
      b.WaitingForNext = 0;
      return true;
    case VK_BACK:
    case VK_PRIOR:
      if (b.Current > 0) {
        b.GoBack = 1;
        b.WaitingForNext = 0;
      }
      return true;
    case VK_ESCAPE:
      SendMessage(w.HWindow, WM_COMMAND, CM_CANCEL, 0);
      return true;
    default:
      return false;
  }
}

}  // namespace

UINT CommandOfKey(WPARAM key, bool control, bool shift) {
  for (const KeyBinding& k : MenuKeys)
    if (k.key == key && Matches(k.modifiers, control, shift)) return k.command;
  return 0;
}

bool TImageWindow::ViewKey(WPARAM key, bool control, bool shift) {
  if (Batch.Running) {
    if (Batch.Slideshow && !Batch.StopRequested) return SlideshowKey(*this, key);
    return false;
  }
  if (key == VK_ESCAPE && View.FullScreen && !Operation.Running()) {
    LeaveFullScreen();
    return true;
  }
  if (const UINT command = CommandOfKey(key, control, shift)) {
    // Menu keys wait for the long operation, the drag and any dialog to end.
    if (Operation.Running() || Selection.Dragging || SavedCopy || !IsWindowEnabled(HWindow)) return true;
    SendMessage(HWindow, WM_COMMAND, command, 0);
    return true;
  }
  if (!shift && ScrollKey(*this, key, control)) return true;
  return false;
}

// Alt+Enter: the picture's properties, under the menu keys' rule.
void TImageWindow::WMSysKeyDown(RTMessage msg) {
  if (msg.WParam == VK_RETURN && !Batch.Running) {
    if (!Operation.Running() && !Selection.Dragging && !SavedCopy && IsWindowEnabled(HWindow))
      SendMessage(HWindow, WM_COMMAND, CM_PICTUREPROPERTIES, 0);
    return;
  }
  DefWndProc(msg);
}

void TImageWindow::WMKeyDown(RTMessage msg) {
  const bool control = GetKeyState(static_cast<int>(VK_CONTROL)) < 0;
  const bool shift = GetKeyState(static_cast<int>(VK_SHIFT)) < 0;
  if (!ViewKey(msg.WParam, control, shift)) DefWndProc(msg);
}
