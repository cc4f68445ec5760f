// Private profile (INI) files: sections and keys match without regard to case.
#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/types.h"

// The leading decimal number of the value, 0 when it has none, the default when the
// key (or the file) is missing.
int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file);
// Copies the value (or the default) into the buffer, cut to size - 1 characters;
// returns the number of characters copied.
int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, int size,
                            const char* file);
// Creates the file and section as needed; a null key removes the section, a null
// value removes the key; section, key and value all null only flush the cache.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file);
// Replaces the whole file by these sections and entries, in this order, in one
// atomic write: the file that deleting it and writing each entry in turn with
// WritePrivateProfileString would leave. An existing file that is not a regular file
// is left alone (FALSE). On a failure to write, *reason (when given) says why.
struct ProfileEntry {
  std::string key;
  std::string value;
};
struct ProfileSection {
  std::string name;
  std::vector<ProfileEntry> entries;
};
BOOL WritePrivateProfileFile(const std::vector<ProfileSection>& sections, const char* file,
                             std::string* reason = nullptr);

// A profile file is read only when it is a regular file of at most this size;
// anything else (a device, a FIFO, a huge file) reads as unusable and is never
// written over.
constexpr std::size_t MaxProfileBytes = 1 << 20;
enum class ProfileState { Read, Missing, Unusable };

// A profile file read once, for the values of many keys from one reading.
class ProfileSnapshot {
 public:
  explicit ProfileSnapshot(const char* file);
  ProfileState State() const { return State_; }
  // As GetPrivateProfileInt and GetPrivateProfileString, from what was read.
  int GetInt(const char* section, const char* key, int defaultValue) const;
  std::string GetString(const char* section, const char* key, const char* defaultValue) const;
  // The value as written, or nothing when the key is missing.
  std::optional<std::string> Value(const char* section, const char* key) const;

 private:
  struct Data;
  ProfileState State_ = ProfileState::Missing;
  std::shared_ptr<const Data> Data_;
};

// $PAXIM_WINDIR when set, else $XDG_CONFIG_HOME/paxim (default ~/.config/paxim).
// Returns its length, 0 on failure; the length needed when the buffer is too small.
UINT GetWindowsDirectory(char* buffer, UINT size);
std::string GetWindowsDirectoryString();
