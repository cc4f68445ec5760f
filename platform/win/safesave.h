// Saving never destroys data: a writer writes a temporary file beside the target and
// renames it over the target only after a complete, flushed write. Anything else
// (failure, cancel, an exception passing through) removes the temporary file and
// leaves an earlier file at the target untouched. The image writers and the profile
// files share it.
//
// The target: a symbolic link is followed (also a dangling one: the file it names is
// created) and stays a link. An existing target that is not a regular file (a device,
// a FIFO, a socket, a folder), directly or through a link, is refused and left alone.
// The new file gets the mode of the file it replaces, and its owner and group where
// the process may set them; a new file gets 0666 less the umask.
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
  // created (or the target may not be replaced). The descriptor is a file handle of
  // platform/win/filehandles.h: the caller closes it with _lclose.
  int Create();
  // The same as a buffered stream opened "wb"; null on failure. The caller closes it.
  std::FILE* CreateStream();
  // After the caller has closed the file: flushes it to the disk and renames it over
  // the target. False when that fails (the temporary file is removed).
  bool Commit();
  // Why the last step failed, in the system's words ("Permission denied"); empty when
  // nothing failed or no reason is known.
  std::string Reason() const;
  const std::string& Target() const { return Target_; }
  const std::string& TempPath() const { return Temp_; }

 private:
  friend bool SaveWholeFile(const std::string&, const std::string&, std::string*);
  int CreateTemporary();
  void Discard();

  std::string Target_;
  std::string Final_;  // the target, or the file a symbolic link at the target names
  std::string Temp_;
  bool Committed_ = false;
  int Error_ = 0;  // errno of the last failure, or NotRegular
};

// Writes the bytes to the file atomically, with the rules above. False on failure;
// reason (when given) receives SafeSave::Reason().
bool SaveWholeFile(const std::string& target, const std::string& content, std::string* reason = nullptr);

// Told of every temporary file made and of its end (renamed or removed), so that a
// process that watches a worker can remove what a killed worker left. One observer.
using TemporaryFileObserver = void (*)(const std::string& path, bool created);
void SetTemporaryFileObserver(TemporaryFileObserver observer);
