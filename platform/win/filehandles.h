// File handles in the manner of the 16-bit run-time: the handle is the POSIX descriptor.
#pragma once
#include "platform/win/types.h"

HFILE _lopen(const char* path, int mode);
HFILE _lcreat(const char* path, int attributes);
UINT _lread(HFILE file, void* buffer, UINT count);  // bytes read, or (UINT)HFILE_ERROR
long _hread(HFILE file, void* buffer, long count);  // bytes read, or HFILE_ERROR
UINT _lwrite(HFILE file, const void* buffer, UINT count);
long _hwrite(HFILE file, const void* buffer, long count);
LONG _llseek(HFILE file, LONG offset, int origin);  // new position, or -1
HFILE _lclose(HFILE file);                          // 0, or HFILE_ERROR

// A write past the file-size limit gives a short count (the writer reports it)
// instead of ending the program; _lcreat and _lwrite see to it themselves, other
// writers call it before writing.
void IgnoreFileSizeSignal();
