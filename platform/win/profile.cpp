// Private profile (INI) files. The file is read anew on every call (or once for a
// ProfileSnapshot), so there is no cache to go stale; a write rebuilds the whole file
// and saves it atomically, so a failed write never leaves half a file.
#include "platform/win/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/safesave.h"
#include "platform/win/text.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// One line of the file as it was read (without its line end), and what it means.
struct Line {
  enum Kind { Other, Section, Entry };
  std::string text;
  Kind kind = Other;
  std::string name;   // section name or key, trimmed
  std::string value;  // entries only, trimmed
};

struct Profile {
  std::vector<Line> lines;
  bool crlf = false;  // the file's lines end in CR LF; new lines follow suit
};

Line Classify(std::string text, bool first) {
  Line line;
  line.text = std::move(text);
  std::string_view s = line.text;
  if (first && s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);  // UTF-8 mark
  s = Trim(s);
  if (s.empty() || s.front() == ';') return line;
  if (s.front() == '[') {
    std::size_t close = s.find(']');
    if (close != std::string_view::npos) {
      line.kind = Line::Section;
      line.name = std::string(Trim(s.substr(1, close - 1)));
    }
    return line;
  }
  std::size_t eq = s.find('=');
  if (eq == std::string_view::npos) return line;
  line.kind = Line::Entry;
  line.name = std::string(Trim(s.substr(0, eq)));
  line.value = std::string(Trim(s.substr(eq + 1)));
  return line;
}

Profile Parse(const std::string& content) {
  Profile p;
  std::size_t pos = 0;
  bool first = true;
  while (pos < content.size()) {
    std::size_t end = content.find('\n', pos);
    std::size_t next = end == std::string::npos ? content.size() : end + 1;
    if (end == std::string::npos) end = content.size();
    std::string text = content.substr(pos, end - pos);
    if (!text.empty() && text.back() == '\r') {
      text.pop_back();
      if (first) p.crlf = true;
    }
    p.lines.push_back(Classify(std::move(text), first));
    first = false;
    pos = next;
  }
  return p;
}

// A file is read only when it is a regular file of at most MaxProfileBytes: a link
// to a device, a FIFO or a huge file gives nothing (and is left alone), instead of
// blocking or filling the memory.
ProfileState ReadWhole(const char* path, std::string& out) {
  out.clear();
  // Not blocking: a FIFO would otherwise wait in open for a writer.
  int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ProfileState::Missing : ProfileState::Unusable;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > static_cast<off_t>(MaxProfileBytes)) {
    ::close(fd);
    return ProfileState::Unusable;
  }
  char chunk[8192];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return ProfileState::Unusable;
    }
    if (n == 0) break;
    out.append(chunk, static_cast<std::size_t>(n));
    if (out.size() > MaxProfileBytes) {  // grew while being read
      ::close(fd);
      out.clear();
      return ProfileState::Unusable;
    }
  }
  ::close(fd);
  return ProfileState::Read;
}

// The file's profile, or nothing when it cannot be read (a missing file reads empty
// when missingIsEmpty).
std::optional<Profile> Load(const char* path, bool missingIsEmpty) {
  std::string content;
  switch (ReadWhole(path, content)) {
    case ProfileState::Read:
      return Parse(content);
    case ProfileState::Missing:
      if (missingIsEmpty) return Profile{};
      return std::nullopt;
    case ProfileState::Unusable:
      break;
  }
  return std::nullopt;
}

// Index of the first line of the section, or -1.
long FindSection(const Profile& p, std::string_view section, std::size_t from = 0) {
  for (std::size_t i = from; i < p.lines.size(); ++i)
    if (p.lines[i].kind == Line::Section && SameName(p.lines[i].name, section)) return static_cast<long>(i);
  return -1;
}

// One past the last line belonging to the section that starts at header.
std::size_t SectionEnd(const Profile& p, std::size_t header) {
  std::size_t i = header + 1;
  while (i < p.lines.size() && p.lines[i].kind != Line::Section) ++i;
  return i;
}

const Line* FindEntry(const Profile& p, std::string_view section, std::string_view key) {
  long header = FindSection(p, section);
  if (header < 0) return nullptr;
  std::size_t end = SectionEnd(p, static_cast<std::size_t>(header));
  for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i)
    if (p.lines[i].kind == Line::Entry && SameName(p.lines[i].name, key)) return &p.lines[i];
  return nullptr;
}

std::optional<std::string> Lookup(const char* section, const char* key, const char* file) {
  if (!section || !key || !file) return std::nullopt;
  std::optional<Profile> p = Load(file, false);
  if (!p) return std::nullopt;
  const Line* entry = FindEntry(*p, section, key);
  if (!entry) return std::nullopt;
  return entry->value;
}

// The leading decimal number of a value (with an optional sign), 0 when it has none,
// held to the range of int.
int LeadingNumber(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  long long n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    if (n <= static_cast<long long>(INT_MAX) + 1) n = n * 10 + (c - '0');
  }
  if (negative) n = -n;
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

// A name or value that would change the file's structure when written is refused.
bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

bool ValidSection(std::string_view s) {
  return !HasLineBreak(s) && s.find(']') == std::string_view::npos && !Trim(s).empty();
}

bool ValidKey(std::string_view k) {
  std::string_view t = Trim(k);
  return !HasLineBreak(k) && k.find('=') == std::string_view::npos && !t.empty() && t.front() != '[' &&
         t.front() != ';';
}

Line MakeLine(std::string text) { return Classify(std::move(text), false); }

std::string Serialize(const Profile& p) {
  std::string out;
  const char* eol = p.crlf ? "\r\n" : "\n";
  for (const Line& l : p.lines) {
    out += l.text;
    out += eol;
  }
  return out;
}

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool MakeDirectories(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  std::string parent = DirectoryOf(dir);
  if (parent != dir && parent != "." && parent != "/" && !MakeDirectories(parent)) return false;
  return ::mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST;
}

// Writes the content atomically (platform/win/safesave.h), creating the folder first.
bool ReplaceFile(const std::string& path, const std::string& content, std::string* reason = nullptr) {
  if (!MakeDirectories(DirectoryOf(path))) {
    if (reason) *reason = SystemReason(errno);
    return false;
  }
  return SaveWholeFile(path, content, reason);
}

void CopyCut(const std::string& text, char* buffer, int size, int& copied) {
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  copied = static_cast<int>(n);
}

// Removes every occurrence of the section; true when one was found.
bool DeleteSection(Profile& p, std::string_view section) {
  bool found = false;
  for (long header = FindSection(p, section); header >= 0;
       header = FindSection(p, section, static_cast<std::size_t>(header))) {
    std::size_t end = SectionEnd(p, static_cast<std::size_t>(header));
    p.lines.erase(p.lines.begin() + header, p.lines.begin() + static_cast<long>(end));
    found = true;
  }
  return found;
}

// Removes the key from the section's first occurrence; true when it was there.
bool DeleteKey(Profile& p, std::string_view section, std::string_view key) {
  long header = FindSection(p, section);
  if (header < 0) return false;
  bool found = false;
  std::size_t end = SectionEnd(p, static_cast<std::size_t>(header));
  for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end;) {
    if (p.lines[i].kind == Line::Entry && SameName(p.lines[i].name, key)) {
      p.lines.erase(p.lines.begin() + static_cast<long>(i));
      --end;
      found = true;
    } else {
      ++i;
    }
  }
  return found;
}

void SetValue(Profile& p, std::string_view section, std::string_view key, std::string_view value) {
  long header = FindSection(p, section);
  if (header < 0) {
    if (!p.lines.empty() && !Trim(p.lines.back().text).empty()) p.lines.push_back(MakeLine(""));
    p.lines.push_back(MakeLine("[" + std::string(section) + "]"));
    p.lines.push_back(MakeLine(std::string(key) + "=" + std::string(value)));
    return;
  }
  std::size_t end = SectionEnd(p, static_cast<std::size_t>(header));
  for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i) {
    Line& l = p.lines[i];
    if (l.kind == Line::Entry && SameName(l.name, key)) {
      l = MakeLine(l.name + "=" + std::string(value));  // the file's spelling of the key stays
      return;
    }
  }
  // After the section's last line that is not blank.
  std::size_t at = end;
  while (at > static_cast<std::size_t>(header) + 1 && Trim(p.lines[at - 1].text).empty()) --at;
  p.lines.insert(p.lines.begin() + static_cast<long>(at), MakeLine(std::string(key) + "=" + std::string(value)));
}

}  // namespace

int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file) {
  std::optional<std::string> value = Lookup(section, key, file);
  return value ? LeadingNumber(*value) : defaultValue;
}

int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, int size,
                            const char* file) {
  if (!buffer || size <= 0) return 0;
  int copied = 0;
  if (!section || !key) {
    buffer[0] = '\0';
    return 0;
  }
  std::optional<std::string> value = Lookup(section, key, file);
  CopyCut(value ? *value : std::string(defaultValue ? defaultValue : ""), buffer, size, copied);
  return copied;
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file) {
  if (!section && !key && !value) return TRUE;  // nothing is cached: the flush is done
  if (!section || !file || !*file || !ValidSection(section)) return FALSE;
  if (key && !ValidKey(key)) return FALSE;
  if (key && value && HasLineBreak(value)) return FALSE;

  std::optional<Profile> p = Load(file, true);
  if (!p) return FALSE;  // exists but cannot be read: leave it alone
  std::string sectionName(Trim(section));
  if (!key) {
    if (!DeleteSection(*p, sectionName)) return TRUE;
  } else if (!value) {
    if (!DeleteKey(*p, sectionName, Trim(key))) return TRUE;
  } else {
    SetValue(*p, sectionName, Trim(key), Trim(value));
  }
  return ReplaceFile(file, Serialize(*p)) ? TRUE : FALSE;
}

BOOL WritePrivateProfileFile(const std::vector<ProfileSection>& sections, const char* file, std::string* reason) {
  if (!file || !*file) return FALSE;
  Profile p;
  for (const ProfileSection& section : sections) {
    if (!ValidSection(section.name)) return FALSE;
    const std::string name(Trim(section.name));
    for (const ProfileEntry& e : section.entries) {
      if (!ValidKey(e.key) || HasLineBreak(e.value)) return FALSE;
      SetValue(p, name, Trim(e.key), Trim(e.value));
    }
  }
  return ReplaceFile(file, Serialize(p), reason) ? TRUE : FALSE;
}

struct ProfileSnapshot::Data {
  Profile profile;
};

ProfileSnapshot::ProfileSnapshot(const char* file) {
  std::string content;
  State_ = file ? ReadWhole(file, content) : ProfileState::Missing;
  if (State_ == ProfileState::Read) Data_ = std::make_shared<Data>(Data{Parse(content)});
}

std::optional<std::string> ProfileSnapshot::Value(const char* section, const char* key) const {
  if (!Data_ || !section || !key) return std::nullopt;
  const Line* entry = FindEntry(Data_->profile, section, key);
  if (!entry) return std::nullopt;
  return entry->value;
}

int ProfileSnapshot::GetInt(const char* section, const char* key, int defaultValue) const {
  std::optional<std::string> value = Value(section, key);
  return value ? LeadingNumber(*value) : defaultValue;
}

std::string ProfileSnapshot::GetString(const char* section, const char* key, const char* defaultValue) const {
  std::optional<std::string> value = Value(section, key);
  return value ? *value : std::string(defaultValue ? defaultValue : "");
}

UINT GetWindowsDirectory(char* buffer, UINT size) {
  std::string dir = GetWindowsDirectoryString();
  if (dir.empty()) {
    if (buffer && size > 0) buffer[0] = '\0';
    return 0;
  }
  if (!buffer || size <= dir.size()) {
    if (buffer && size > 0) buffer[0] = '\0';
    return static_cast<UINT>(dir.size() + 1);
  }
  std::memcpy(buffer, dir.c_str(), dir.size() + 1);
  return static_cast<UINT>(dir.size());
}

std::string GetWindowsDirectoryString() {
  auto env = [](const char* name) -> std::string {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
  };
  auto join = [](std::string base, const char* tail) {
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base != "/") base += '/';
    return base + tail;
  };
  std::string windir = env("PAXIM_WINDIR");
  if (!windir.empty()) return windir;
  std::string xdg = env("XDG_CONFIG_HOME");
  if (!xdg.empty() && xdg.front() == '/') return join(xdg, "paxim");  // relative values are void
  std::string home = env("HOME");
  if (!home.empty()) return join(home, ".config/paxim");
  return std::string();
}
