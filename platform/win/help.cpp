// The help viewer, shown by the backend.
#include "platform/win/help.h"
#include "platform/win/internal.h"

BOOL WinHelp(HWND owner, const char* helpFile, UINT command, DWORD) {
  backend::Backend* b = win::BackendOrNull();
  if (!b || !helpFile) return FALSE;
  if (command == HELP_QUIT) return TRUE;
  b->ShowHelp(owner, helpFile);
  return TRUE;
}
