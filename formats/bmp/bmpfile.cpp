#include "formats/bmp/bmpfile.h"

#include "app/codechost.h"
#include "platform/win/filehandles.h"

namespace bmp {

FileHandle::~FileHandle() { Close(); }

bool FileHandle::Close() {
  if (Handle_ < 0) return true;
  HFILE h = Handle_;
  Handle_ = -1;
  return _lclose(h) == 0;
}

void Fail(const char* message, const std::string& path) {
  FileErrorBox(MainHwnd(), message, path);
  AbandonOperation();
}

void FailNoMemory() {
  ReportOutOfMemory();
  AbandonOperation();
}

}  // namespace bmp
