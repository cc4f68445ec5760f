// The desktop's trash (the freedesktop.org trash): a file moved there can be put
// back by the file manager. A file on the home filesystem goes to
// $XDG_DATA_HOME/Trash; one on another filesystem to $topdir/.Trash/$uid when
// $topdir/.Trash is a sticky folder and not a link, else to $topdir/.Trash-$uid.
#pragma once
#include <sys/types.h>

#include <string>

struct TrashOutcome {
  enum Result { Trashed, NoTrash, Failed } result = Failed;
  int error = 0;          // errno of a failure
  std::string trashedAs;  // the file in the trash's files folder
  std::string infoPath;   // its .trashinfo
};

// Moves the file (an absolute path) to its trash: NoTrash when its filesystem has
// none that can be used (nothing was changed), Failed with errno when the file
// could not be moved.
TrashOutcome MoveToTrash(const std::string& path);

// The parts, for the tests. The home trash: $XDG_DATA_HOME/Trash, or
// $HOME/.local/share/Trash.
std::string HomeTrashDir();
// The trash of a filesystem whose top folder is topdir, for the user; created where
// missing. Empty when neither form can be had.
std::string TopdirTrashDir(const std::string& topdir, uid_t uid);
// The top folder of the filesystem the path is on (its mount point).
std::string TopdirOf(const std::string& path);
// Moves the file into the trash folder given (its files and info folders are made
// where missing). pathInInfo is what the .trashinfo names (percent-encoded there).
TrashOutcome MoveToTrashDir(const std::string& path, const std::string& trashDir, const std::string& pathInInfo);
// The Path= value: bytes other than letters, digits, '/', '-', '_', '.' and '~' as %XX.
std::string TrashInfoPathText(const std::string& path);
// The name of the nth file of that name in the trash: "photo.jpg", "photo.2.jpg", ...
std::string NumberedTrashName(const std::string& name, int n);
