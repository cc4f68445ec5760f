// Cursors and icons.
#pragma once
#include "platform/win/types.h"

HCURSOR LoadCursor(HINSTANCE instance, int id);  // IDC_ARROW, IDC_WAIT with a null instance
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int CursorId(HCURSOR cursor);  // the IDC_ value of a system cursor
HICON LoadIcon(HINSTANCE instance, const char* name);
