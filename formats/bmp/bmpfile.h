// What the BMP reader and writer share: little-endian fields and a file handle that
// closes itself.
#pragma once
#include <cstdint>

#include "platform/win/types.h"

namespace bmp {

constexpr DWORD FileHeaderSize = 14;
constexpr DWORD WindowsHeaderSize = 40;
constexpr DWORD Os2HeaderSize = 12;
constexpr WORD Signature = 0x4D42;  // "BM"

inline WORD GetWord(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
inline DWORD GetDword(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}
inline void PutWord(BYTE* p, WORD v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}
inline void PutDword(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

// A file handle of the platform layer, closed when it goes out of scope.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(HFILE h) : Handle_(h) {}
  ~FileHandle();
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  // Takes over h, closing the handle held before.
  void Reset(HFILE h) {
    Close();
    Handle_ = h;
  }
  HFILE Get() const { return Handle_; }
  bool IsOpen() const { return Handle_ >= 0; }
  // Closes now; false when closing reported an error (the handle counts as closed).
  bool Close();

 private:
  HFILE Handle_ = -1;
};

}  // namespace bmp
