// The temporary file is a hidden name beside the target (".NAME.XXXXXX"), with the
// mode of the file it replaces, or 0666 less the umask for a new one. A symbolic
// link at the target is kept: the file it names is the one replaced.
#include "formats/safesave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/win/filehandles.h"

namespace {

// Longest part of the target's name kept in the temporary name, so that the
// hidden name stays within the file system's limit.
constexpr std::size_t MaxNamePart = 200;


std::string ResolveLink(const std::string& target) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(target.c_str(), nullptr)) {
      std::string resolved(real);
      std::free(real);
      return resolved;
    }
  }
  return target;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

SafeSave::SafeSave(std::string target) : Target_(std::move(target)) {}

SafeSave::~SafeSave() {
  if (!Temp_.empty() && !Committed_) ::unlink(Temp_.c_str());
}

int SafeSave::CreateTemporary() {
  if (!Temp_.empty() && !Committed_) ::unlink(Temp_.c_str());
  Temp_.clear();
  Committed_ = false;
  if (Target_.empty() || Target_.back() == '/') return -1;
  IgnoreFileSizeSignal();

  Final_ = ResolveLink(Target_);
  mode_t mode;
  struct stat st {};
  if (::stat(Final_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode) || ::access(Final_.c_str(), W_OK) != 0) return -1;
    mode = st.st_mode & 07777;
  } else {
    mode = NewFileMode();
  }

  const std::size_t slash = Final_.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : Final_.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? Final_ : Final_.substr(slash + 1);
  std::string pattern = dir + "." + name.substr(0, MaxNamePart) + ".XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  Temp_ = buffer.data();
  if (::fchmod(fd, mode) != 0) {
    // The mode matters (an earlier file's permissions are kept), so a failure is one.
    ::close(fd);
    ::unlink(Temp_.c_str());
    Temp_.clear();
    return -1;
  }
  return fd;
}

int SafeSave::Create() {
  const int fd = CreateTemporary();
  if (fd < 0) return -1;
  ::close(fd);
  const HFILE file = _lopen(Temp_.c_str(), OF_READWRITE);
  if (file < 0) {
    ::unlink(Temp_.c_str());
    Temp_.clear();
  }
  return file;
}

std::FILE* SafeSave::CreateStream() {
  const int fd = CreateTemporary();
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, "wb");
  if (!stream) {
    ::close(fd);
    ::unlink(Temp_.c_str());
    Temp_.clear();
  }
  return stream;
}

bool SafeSave::Commit() {
  if (Committed_) return true;
  if (Temp_.empty()) return false;
  // The data reaches the disk before the name points at it.
  bool ok = true;
  const int fd = ::open(Temp_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP)) ok = false;
  if (fd >= 0) ::close(fd);
  if (ok && ::rename(Temp_.c_str(), Final_.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(Temp_.c_str());
    Temp_.clear();
    return false;
  }
  Committed_ = true;
  return true;
}
