// TDialog: modeless creation, the modal loop and the OK/Cancel responses.
#include "platform/owl/dialog.h"

#include "platform/owl/application.h"

TDialog::TDialog(TWindowsObject* parent, const char* templateName)
    : TWindowsObject(parent), TemplateName(templateName ? templateName : "") {
  DefaultProc = DefDlgProc;
}

TDialog::~TDialog() = default;

BOOL TDialog::Create() {
  HINSTANCE inst = GetApplication() ? GetApplication()->hInstance : nullptr;
  HWND parent = Parent ? Parent->HWindow : nullptr;
  HWND h = CreateDialogParam(inst, TemplateName.c_str(), parent, ObjectWindowProc, this);
  if (!h) return FALSE;
  HWindow = h;
  return TRUE;
}

int TDialog::Execute() {
  IsModal = TRUE;
  Ended_ = false;
  Result_ = 0;
  HWND owner = Parent ? Parent->HWindow : nullptr;
  bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  // The owner takes no input while the dialog is up; it gets it back however the
  // loop ends.
  struct Owner {
    HWND h;
    bool restore;
    ~Owner() {
      if (restore && IsWindow(h)) EnableWindow(h, TRUE);
    }
  } guard{owner, ownerWasEnabled};
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  if (!Create()) return -1;
  MSG msg;
  while (!Ended_ && HWindow && IsWindow(HWindow)) {
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      // The program is ending: the dialog goes, and the quit goes on to the main loop.
      PostQuitMessage(static_cast<int>(msg.wParam));
      Result_ = 0;
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  Destroy();
  return Result_;
}

void TDialog::CloseWindow(int result) {
  if (IsModal) {
    Ended_ = true;
    Result_ = result;
  } else {
    Destroy();
  }
}

void TDialog::Destroy() {
  // Control objects let go of their windows, which go with the dialog.
  for (TWindowsObject* c : Children()) c->Detach();
  TWindowsObject::Destroy();
}

void TDialog::Ok(RTMessage) {
  if (CanClose()) CloseWindow(IDOK);
}

void TDialog::Cancel(RTMessage) { CloseWindow(0); }

void TDialog::DefWndProc(RTMessage msg) { msg.Result = DefDlgProc(msg.Receiver, msg.Message, msg.WParam, msg.LParam); }

void TDialog::DefCommandProc(RTMessage msg) {
  if ((msg.WParam == IDOK || msg.WParam == IDCANCEL) && DispatchByKey(ID_FIRST + static_cast<UINT>(msg.WParam), msg))
    return;
  TWindowsObject::DefCommandProc(msg);
}

void TDialog::SetupWindow() { TWindowsObject::SetupWindow(); }

void TDialog::WMInitDialog(RTMessage) { SetupWindow(); }

void TDialog::WMClose(RTMessage) { CloseWindow(0); }

RESPONSE_TABLE_BEGIN(TDialog, TWindowsObject)
RESPONSE_ENTRY(WM_FIRST + WM_INITDIALOG, WMInitDialog)
RESPONSE_ENTRY(WM_FIRST + WM_CLOSE, WMClose)
RESPONSE_ENTRY(ID_FIRST + IDOK, Ok)
RESPONSE_ENTRY(ID_FIRST + IDCANCEL, Cancel)
RESPONSE_TABLE_END
