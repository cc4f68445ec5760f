/*
 * Turns the displayed image and a saved file into plain values that tests can compare.
 * TopDownIndexes and ColorsHex read the image record directly. PillowRead passes a script to the
 * interpreter found by PillowPython, through the shell, and parses the single line it prints.
 */
#include "gif_support.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "gif_streams.h"

namespace giftest {

std::vector<BYTE> TopDownIndexes(const TImageWindow& w) {
  std::vector<BYTE> out;
  for (LONG y = 0; y < w.Height; ++y) {
    // Rows are stored bottom first and RowBytes apart, so the top row is the last one. Copying
    // only Width bytes drops any padding.
    const BYTE* row = w.Bits + static_cast<std::size_t>(w.Height - 1 - y) * static_cast<std::size_t>(w.RowBytes);
    out.insert(out.end(), row, row + w.Width);
  }
  return out;
}

std::string ColorsHex(const TImageWindow& w, int n) {
  std::string s;
  char buf[8];
  for (int i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%02x%02x%02x", w.ColorTable[i].rgbRed, w.ColorTable[i].rgbGreen,
                  w.ColorTable[i].rgbBlue);
    s += buf;
  }
  return s;
}

namespace {

// A command that can't be started gives an empty string, just like one that prints nothing; the
// exit status is dropped.
std::string Run(const std::string& command) {
  std::string out;
  if (std::FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// Prints the first image as the reference script does: width, height, the index
// hash, the palette size and the palette ("-" without one), or "refused".
constexpr const char* PillowScript =
    "import sys\n"
    "from PIL import Image\n"
    "def fnv(d):\n"
    "    h = 0xCBF29CE484222325\n"
    "    for b in d:\n"
    "        h = ((h ^ b) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF\n"
    "    return h\n"
    "try:\n"
    "    im = Image.open(sys.argv[1]); box = im.tile[0][1]; im.load()\n"
    "except Exception:\n"
    "    print('refused'); sys.exit(0)\n"
    "f = im.crop(box)\n"
    "p = im.getpalette() if im.mode == 'P' else None\n"
    "print(f.width, f.height, '%016x' % fnv(f.tobytes()), len(p) // 3 if p else 0, bytes(p).hex() if p else '-')\n";

}  // namespace

const std::string& PillowPython() {
  // The search runs once per process, and an empty result is kept as well.
  static const std::string python = [] {
    for (const char* candidate : {"/usr/bin/python3", "python3"}) {
      const std::string probe = std::string(candidate) + " -c 'import PIL' >/dev/null 2>&1";
      if (std::system(probe.c_str()) == 0) return std::string(candidate);
    }
    return std::string();
  }();
  return python;
}

std::optional<PillowView> PillowRead(const std::string& path) {
  if (PillowPython().empty()) return std::nullopt;
  std::string script = PillowScript;
  std::string quoted;
  for (char c : script) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  const std::string out = Run(PillowPython() + " -c '" + quoted + "' '" + path + "' 2>/dev/null");
  std::istringstream in(out);
  PillowView v;
  std::string hash;
  // The word "refused" fails to parse as the width, which gives the empty result. Empty output
  // does the same.
  if (!(in >> v.Width >> v.Height >> hash >> v.Colors >> v.PaletteHex)) return std::nullopt;
  v.IndexHash = std::strtoull(hash.c_str(), nullptr, 16);
  // The dash keeps the fifth field present for an image without a palette, as an empty one would
  // fail the extraction above.
  if (v.PaletteHex == "-") v.PaletteHex.clear();
  return v;
}

}  // namespace giftest
