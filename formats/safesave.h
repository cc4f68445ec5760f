// Saving never destroys data: a writer writes a temporary file beside the target and
// renames it over the target only after a complete, closed write. Anything else
// (failure, cancel, an exception passing through) removes the temporary file and
// leaves an earlier file at the target untouched.
#pragma once
#include <cstdio>
#include <string>

class SafeSave {
 public:
  explicit SafeSave(std::string target);
  ~SafeSave();
  SafeSave(const SafeSave&) = delete;
  SafeSave& operator=(const SafeSave&) = delete;

  // Creates the temporary file and returns its descriptor, -1 when it cannot be
  // created (or the target exists and may not be written). The caller closes it.
  // The descriptor is a file handle of platform/win/filehandles.h (close it with
  // _lclose).
  int Create();
  // The same as a buffered stream opened "wb"; null on failure. The caller closes it.
  std::FILE* CreateStream();
  // After the caller has closed the file: renames it over the target. False when
  // that fails (the temporary file is removed).
  bool Commit();
  const std::string& Target() const { return Target_; }
  const std::string& TempPath() const { return Temp_; }

 private:
  int CreateTemporary();

  std::string Target_;
  std::string Final_;  // the target, or the file a symbolic link at the target names
  std::string Temp_;
  bool Committed_ = false;
};
