// Logical palettes, and the system palette of a display with at most 8 bits per
// pixel: 20 static colors and 236 entries that a foreground palette takes over.
#include <algorithm>
#include <array>

#include "platform/win/devicecontext.h"
#include "platform/win/internal.h"
#include "platform/win/messages.h"
#include "platform/win/palettes.h"

namespace win {

bool IsGdiObject(GdiObject* o);
void RegisterGdiObject(GdiObject* o);

namespace {

constexpr std::array<std::uint32_t, 20> StaticColors = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0,
    0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Slots 0 to 9 and 246 to 255 are static; RealizePalette hands out the 236 between them, 10 to
// 245.
bool IsStaticSlot(int i) { return i < 10 || i >= 246; }

std::array<std::uint32_t, 256> InitialSystem() {
  std::array<std::uint32_t, 256> s{};
  for (int i = 0; i < 10; ++i) s[static_cast<std::size_t>(i)] = StaticColors[static_cast<std::size_t>(i)];
  for (int i = 0; i < 10; ++i) s[static_cast<std::size_t>(246 + i)] = StaticColors[static_cast<std::size_t>(10 + i)];
  return s;
}

// Returned by reference: RealizePalette and ResetPalettes write through it to the one shared
// table.
std::array<std::uint32_t, 256>& System() {
  static std::array<std::uint32_t, 256> s = InitialSystem();
  return s;
}

// Packs the color as 0xRRGGBB, the layout of StaticColors, and leaves the entry's flags out so
// that colors can be compared with ==.
std::uint32_t EntryColor(const PALETTEENTRY& e) {
  return (std::uint32_t(e.peRed) << 16) | (std::uint32_t(e.peGreen) << 8) | e.peBlue;
}

// The squared distance is enough for comparing; its maximum, 3 * 255 * 255 = 195075, fits an int.
int Distance(std::uint32_t a, std::uint32_t b) {
  int dr = int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF);
  int dg = int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF);
  int db = int(a & 0xFF) - int(b & 0xFF);
  return dr * dr + dg * dg + db * db;
}

// On a tie the lowest index wins. The loop ends early once the distance is 0, an exact match.
int Nearest(const std::array<std::uint32_t, 256>& sys, std::uint32_t c) {
  int best = 0, bestD = Distance(sys[0], c);
  for (int i = 1; i < 256 && bestD; ++i) {
    int d = Distance(sys[static_cast<std::size_t>(i)], c);
    if (d < bestD) {
      best = i;
      bestD = d;
    }
  }
  return best;
}

PaletteObject* MakeDefaultPalette() {
  auto* p = new PaletteObject;
  p->isStock = true;
  for (std::uint32_t c : StaticColors) p->entries.push_back(PALETTEENTRY{BYTE(c >> 16), BYTE(c >> 8), BYTE(c), 0});
  return p;
}

}  // namespace

// Created on first use and shared by all callers; isStock makes SetPaletteEntries refuse to change
// it.
HPALETTE DefaultPalette() {
  static PaletteObject* p = MakeDefaultPalette();
  return p;
}

bool LowColorDisplay() { return Metrics().displayBits <= 8; }

std::uint32_t SystemPaletteColor(int index) { return System()[static_cast<std::size_t>(index & 0xFF)]; }

int NearestSystemIndex(std::uint32_t rgb) { return Nearest(System(), rgb); }

void ResetPalettes() { System() = InitialSystem(); }

}  // namespace win

using namespace win;

HPALETTE CreatePalette(const LOGPALETTE* logPalette) {
  if (!logPalette || logPalette->palNumEntries == 0 || logPalette->palNumEntries > 256) return nullptr;
  auto* p = new PaletteObject;
  p->entries.assign(logPalette->palPalEntry, logPalette->palPalEntry + logPalette->palNumEntries);
  RegisterGdiObject(p);
  return p;
}

UINT SetPaletteEntries(HPALETTE palette, UINT first, UINT count, const PALETTEENTRY* entries) {
  if (!palette || !entries || palette->isStock) return 0;
  if (first >= palette->entries.size()) return 0;
  // The check above keeps this subtraction from wrapping. With 16 entries, first 10 and count 20,
  // n is 6.
  UINT n = std::min<UINT>(count, static_cast<UINT>(palette->entries.size()) - first);
  std::copy_n(entries, n, palette->entries.begin() + first);
  // The systemIndex mapping was made from the old colors, so the palette must be realized again.
  palette->realized = false;
  return n;
}

UINT GetPaletteEntries(HPALETTE palette, UINT first, UINT count, PALETTEENTRY* entries) {
  if (!palette || first >= palette->entries.size()) return 0;
  UINT n = std::min<UINT>(count, static_cast<UINT>(palette->entries.size()) - first);
  // Without an output array the call still returns the number of entries it would copy.
  if (entries) std::copy_n(palette->entries.begin() + first, n, entries);
  return n;
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground) {
  if (!hdc || !palette) return nullptr;
  // Only the device context changes here; the system palette waits for RealizePalette. The old
  // palette is returned so that the caller can select it back.
  HPALETTE old = hdc->palette;
  hdc->palette = palette;
  hdc->paletteBackground = forceBackground != FALSE;
  return old;
}

UINT RealizePalette(HDC hdc) {
  if (!hdc || !hdc->palette) return 0;
  PaletteObject* pal = hdc->palette;
  if (!LowColorDisplay()) return 0;  // a true-color display has no system palette to change
  auto& sys = System();
  pal->systemIndex.assign(pal->entries.size(), 0);
  // A background palette only maps to the nearest existing colors, so no system entry changes and
  // nothing is broadcast.
  if (hdc->paletteBackground) {
    for (std::size_t i = 0; i < pal->entries.size(); ++i)
      pal->systemIndex[i] = Nearest(sys, EntryColor(pal->entries[i]));
    pal->realized = true;
    return 0;
  }
  // Foreground: the palette takes over the free entries in its own order; colors
  // that a static entry shows exactly keep that entry.
  std::array<std::uint32_t, 256> next = sys;
  // The next free entry to hand out; entries from 10 up to slot - 1 were claimed in this call.
  int slot = 10;
  for (std::size_t i = 0; i < pal->entries.size(); ++i) {
    std::uint32_t c = EntryColor(pal->entries[i]);
    int found = -1;
    // Free entries from slot upward still hold an earlier palette's colors and may be overwritten
    // later in this loop, so a match there does not count. Repeated colors share an entry: black,
    // 0x123456, 0x123456 map to 0, 10, 10.
    for (int s = 0; s < 256 && found < 0; ++s)
      if ((IsStaticSlot(s) || s < slot) && next[static_cast<std::size_t>(s)] == c) found = s;
    if (found < 0 && slot <= 245) {
      next[static_cast<std::size_t>(slot)] = c;
      found = slot++;
    }
    // Once the free entries are used up, the search runs over next, the table about to be shown,
    // and not over the old one.
    pal->systemIndex[i] = found >= 0 ? found : Nearest(next, c);
  }
  UINT changed = 0;
  for (std::size_t s = 0; s < 256; ++s)
    if (next[s] != sys[s]) ++changed;
  // Stored before the broadcast, so window procedures that answer it already see the new colors.
  // If they realize the same palette again, changed is 0 and no further broadcast follows.
  sys = next;
  pal->realized = true;
  if (changed) {
    WPARAM who = HandleToWord(hdc->hwnd);
    for (HWND h : AllWindows()) {
      // A handler may destroy windows during the broadcast, so each handle is looked up just
      // before use.
      WindowRec* w = Lookup(h);
      if (w && w->kind == WindowKind::TopLevel) SendMessage(h, WM_PALETTECHANGED, who, 0);
    }
  }
  return changed;
}
