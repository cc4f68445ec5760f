/*
 * Closes a platform file handle once, whether explicitly or at scope end.
 */
#include "formats/bmp/bmpfile.h"

#include "platform/win/filehandles.h"

namespace bmp {

FileHandle::~FileHandle() { Close(); }

bool FileHandle::Close() {
  if (Handle_ < 0) return true;
  HFILE h = Handle_;
  Handle_ = -1;
  return _lclose(h) == 0;
}

}  // namespace bmp
