// Listing and ordering a folder's pictures.
#include "app/view/folder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "formats/formattable.h"
#include "platform/win/paths.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// tolower needs a value in the unsigned char range, and a plain char may be negative.
int LowerChar(char c) { return std::tolower(static_cast<unsigned char>(c)); }

// -1, 0 or 1 by natural order, case folded.
int NaturalCompare(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  // Holds the first difference in leading zeros, used only when all else is equal: "a1b" comes
  // before "a01b", but "a01a" still comes before "a1b".
  int zeros = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      // Compare the runs by value: skip leading zeros, then the longer run is larger.
      std::size_t ai = i, bj = j;
      while (ai < a.size() && a[ai] == '0') ++ai;
      while (bj < b.size() && b[bj] == '0') ++bj;
      std::size_t ae = ai, be = bj;
      while (ae < a.size() && IsDigit(a[ae])) ++ae;
      while (be < b.size() && IsDigit(b[be])) ++be;
      // "img2" comes before "img10" because its run has one digit against two. No run is turned
      // into a number, so long ones cannot overflow.
      if (ae - ai != be - bj) return ae - ai < be - bj ? -1 : 1;
      for (std::size_t k = 0; k < ae - ai; ++k)
        if (a[ai + k] != b[bj + k]) return a[ai + k] < b[bj + k] ? -1 : 1;
      // Equal values: fewer leading zeros first, when nothing after tells them apart.
      if (zeros == 0 && ae - i != be - j) zeros = ae - i < be - j ? -1 : 1;
      i = ae;
      j = be;
      continue;
    }
    const int ca = LowerChar(a[i]), cb = LowerChar(b[j]);
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return zeros;
}

}  // namespace

bool NaturalLess(const std::string& a, const std::string& b) {
  const int c = NaturalCompare(a, b);
  // Names differing only in case compare as 0 and are then ordered by their bytes, so two
  // different names never count as equal. The search in FolderSteps relies on this.
  return c != 0 ? c < 0 : a < b;
}

bool PictureName(const std::string& name) {
  const std::string extension = ExtensionOf(name);
  if (extension.empty()) return false;
  // A format the program can write but not read does not make a picture name.
  const FileFormatEntry* f = FindFileFormat(FormatFromExtension(extension));
  return f && f->reader;
}

std::vector<std::string> FolderPictures(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  // A folder that cannot be opened gives the same empty list as one without pictures.
  if (!dir) return names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || !PictureName(name)) continue;
    if (e->d_type != DT_REG && e->d_type != DT_UNKNOWN && e->d_type != DT_LNK) continue;
    // The entry's type does not settle links and unknown types, so stat, which follows links,
    // decides; broken links and links to folders are left out.
    if (e->d_type != DT_REG) {
      struct stat st;
      if (::stat((folder + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    }
    names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end(), NaturalLess);
  return names;
}

// The files to try in turn from current, wrapping around. names must be in NaturalLess order, and
// only the sign of step counts. With a, b, c, d and current b, a step forward gives c, d, a and a
// step back gives a, d, c.
std::vector<std::string> FolderSteps(const std::string& folder, const std::vector<std::string>& names,
                                     const std::string& current, int step) {
  std::vector<std::string> order;
  const std::size_t n = names.size();
  if (n == 0) return order;
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  const std::string name = current.empty() ? std::string() : NameOf(current);
  // The current name's place: its index when listed, else where it would be.
  const auto at = std::lower_bound(names.begin(), names.end(), name, NaturalLess);
  const bool listed = !name.empty() && at != names.end() && *at == name;
  std::size_t first;
  if (name.empty())
    first = step > 0 ? 0 : n - 1;
  else if (step > 0)
    first = listed ? (static_cast<std::size_t>(at - names.begin()) + 1) % n
                   : static_cast<std::size_t>(at - names.begin()) % n;
  else
    first = (static_cast<std::size_t>(at - names.begin()) + n - 1) % n;
  // A listed current file is not offered again, so a folder holding only that file gives an empty
  // order; an unlisted one leaves all n names to try.
  const std::size_t count = listed ? n - 1 : n;
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t i = step > 0 ? (first + k) % n : (first + n - k) % n;
    order.push_back(prefix + names[i]);
  }
  return order;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  // stat follows links, so a link to a folder counts as a folder here.
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
