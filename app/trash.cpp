// The freedesktop.org trash: finding the trash of a file's filesystem, reserving a
// name by its .trashinfo, and the move.
#include "app/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/win/paths.h"

namespace {

// lstat does not follow links, so a link to a folder is refused here even though it could be
// entered like one.
bool IsRealFolder(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes the folder and the ones above it that are missing (mode 0700).
bool MakeFolders(const std::string& path) {
  // A folder already there ends the recursion with success; an empty path fails.
  if (path.empty() || IsRealFolder(path)) return !path.empty();
  const std::string parent = FolderOf(path);
  // Only a strictly shorter parent is followed, so the recursion must end.
  if (parent != path && parent.size() < path.size() && !MakeFolders(parent)) return false;
  // EEXIST is accepted because another process may have made the folder since the check above, but
  // a file or link of that name still fails.
  return ::mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && IsRealFolder(path));
}

// A trash folder of the user's own: a real folder (no link), owned by the user, with
// its files and info folders.
bool UsableTrash(const std::string& dir) {
  if (!MakeFolders(dir)) return false;
  struct stat st;
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  return MakeFolders(dir + "/files") && MakeFolders(dir + "/info") && ::access((dir + "/files").c_str(), W_OK) == 0 &&
         ::access((dir + "/info").c_str(), W_OK) == 0;
}

// The device of the path, or of the nearest folder above it that exists.
bool DeviceOf(std::string path, dev_t& device) {
  struct stat st;
  // The trash may not have been made yet, so the nearest existing folder above tells which
  // filesystem it would be on.
  while (!path.empty()) {
    if (::stat(path.c_str(), &st) == 0) {
      device = st.st_dev;
      return true;
    }
    const std::string parent = FolderOf(path);
    if (parent == path || parent.size() >= path.size()) break;
    path = parent;
  }
  return false;
}

// Local time to the second, without a zone offset.
std::string DeletionDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // A write interrupted before it took any byte is tried again; a short write goes on from done.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

TrashOutcome FailedWith(int error) {
  TrashOutcome o;
  o.result = TrashOutcome::Failed;
  o.error = error;
  return o;
}

}  // namespace

std::string TrashInfoPathText(const std::string& path) {
  static const char* const Hex = "0123456789ABCDEF";
  std::string out;
  // The bytes are taken unsigned so that c >> 4 stays within 0 to 15 for bytes from 0x80 up. A
  // space (0x20) becomes "%20", and a two-byte UTF-8 letter becomes two such groups.
  for (unsigned char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                       c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += Hex[c >> 4];
      out += Hex[c & 15];
    }
  }
  return out;
}

std::string NumberedTrashName(const std::string& name, int n) {
  if (n <= 1) return name;
  // The number goes before the extension, so that the file keeps its type.
  const std::size_t dot = name.rfind('.');
  // A leading dot does not begin an extension: for n = 2, ".profile" gives ".profile.2", while
  // "a.tar.gz" is split at its last dot and gives "a.tar.2.gz".
  if (dot == std::string::npos || dot == 0) return name + "." + std::to_string(n);
  return name.substr(0, dot) + "." + std::to_string(n) + name.substr(dot);
}

std::string HomeTrashDir() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored as if unset, and HOME is used instead; a relative HOME
  // gives an empty result.
  if (data && data[0] == '/') return std::string(data) + "/Trash";
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') return std::string();
  return std::string(home) + "/.local/share/Trash";
}

std::string TopdirOf(const std::string& path) {
  struct stat st;
  // Anything but a real folder starts from the folder holding it, so a link is judged by where it
  // lies and not by its target.
  std::string dir = IsRealFolder(path) ? path : FolderOf(path);
  if (::stat(dir.c_str(), &st) != 0) return std::string();
  const dev_t device = st.st_dev;
  for (;;) {
    const std::string parent = FolderOf(dir);
    if (parent == dir || parent.empty() || parent.size() >= dir.size()) return dir;
    // A parent on another device means that dir is the mount point; a parent that cannot be
    // examined ends the climb too.
    if (::stat(parent.c_str(), &st) != 0 || st.st_dev != device) return dir;
    dir = parent;
  }
}

std::string TopdirTrashDir(const std::string& topdir, uid_t uid) {
  // The root becomes an empty base, so the names below start with one slash and not two.
  const std::string base = topdir == "/" ? std::string() : topdir;
  const std::string shared = base + "/.Trash";
  struct stat st;
  // The administrator's shared trash: a sticky folder, never a link.
  if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
    const std::string mine = shared + "/" + std::to_string(uid);
    if (UsableTrash(mine)) return mine;
  }
  const std::string own = base + "/.Trash-" + std::to_string(uid);
  if (UsableTrash(own)) return own;
  return std::string();
}

TrashOutcome MoveToTrashDir(const std::string& path, const std::string& trashDir, const std::string& pathInInfo) {
  if (!UsableTrash(trashDir)) {
    TrashOutcome o;
    o.result = TrashOutcome::NoTrash;
    return o;
  }
  const std::string name = NameOf(path);
  const std::string info =
      "[Trash Info]\nPath=" + TrashInfoPathText(pathInInfo) + "\nDeletionDate=" + DeletionDate() + "\n";
  // Each round tries one name: n = 1 is the file's own, and a clash in either the info or the
  // files folder moves on to the next number.
  for (int n = 1; n < 100000; ++n) {
    const std::string trashName = NumberedTrashName(name, n);
    const std::string infoPath = trashDir + "/info/" + trashName + ".trashinfo";
    const std::string filePath = trashDir + "/files/" + trashName;
    // The .trashinfo made first and exclusively reserves the name.
    const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      // Only a taken name is worth another number; other errors would most likely meet the next
      // name too.
      if (errno == EEXIST) continue;
      return FailedWith(errno);
    }
    struct stat st;
    if (::lstat(filePath.c_str(), &st) == 0) {
      // A file of that name without its info: the name is not free.
      ::close(fd);
      ::unlink(infoPath.c_str());
      continue;
    }
    const bool written = WriteAll(fd, info);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
      // errno is saved before unlink can change it, and EIO stands in where no error was set.
      const int error = errno ? errno : EIO;
      ::unlink(infoPath.c_str());
      return FailedWith(error);
    }
    // The move comes last, when the info is completely written, so a failure up to here leaves the
    // file in its place. rename would replace a file already at filePath, which is why the lstat
    // check above comes first.
    if (::rename(path.c_str(), filePath.c_str()) != 0) {
      const int error = errno;
      ::unlink(infoPath.c_str());
      // rename cannot cross filesystems, so this is reported as having no usable trash rather than
      // as an error, and the reserved name is given up.
      if (error == EXDEV) {
        TrashOutcome o;
        o.result = TrashOutcome::NoTrash;
        return o;
      }
      return FailedWith(error);
    }
    TrashOutcome o;
    o.result = TrashOutcome::Trashed;
    o.trashedAs = filePath;
    o.infoPath = infoPath;
    return o;
  }
  return FailedWith(EEXIST);
}

TrashOutcome MoveToTrash(const std::string& path) {
  struct stat st;
  // With lstat a link is trashed as itself, even when its target is gone, and its own device
  // decides which trash it goes to.
  if (::lstat(path.c_str(), &st) != 0) return FailedWith(errno);
  const std::string home = HomeTrashDir();
  dev_t homeDevice{};
  if (!home.empty() && DeviceOf(home, homeDevice) && homeDevice == st.st_dev) return MoveToTrashDir(path, home, path);
  const std::string topdir = TopdirOf(path);
  const std::string trash = topdir.empty() ? std::string() : TopdirTrashDir(topdir, ::geteuid());
  if (trash.empty()) {
    TrashOutcome o;
    o.result = TrashOutcome::NoTrash;
    return o;
  }
  // Inside a filesystem's own trash the path is told from its top folder.
  std::string relative = path.substr(topdir == "/" ? 1 : topdir.size() + 1);
  return MoveToTrashDir(path, trash, relative);
}
