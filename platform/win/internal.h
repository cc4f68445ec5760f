// Shared inside platform/win only: the pieces one family of calls needs from another.
#pragma once
#include <cstdint>

#include "platform/backend/backend.h"
#include "platform/win/model.h"

namespace win {

backend::Metrics Metrics();
backend::Backend* BackendOrNull();

// The window record of a handle; null for bad handles and the desktop.
WindowRec* Lookup(HWND hwnd);
WindowRec& CreateRecord(WindowKind kind);
void DeleteRecord(HWND hwnd);
HWND DesktopHandle();

// Framebuffer of a window follows its client size; the new area takes the class
// background, the old pixels stay where they were.
// The frame around a top-level window or dialog (none around a control), and the
// height of a window's menu bar at its present width.
backend::Frame FrameOf(const WindowRec& w);
int MenuHeightOf(const WindowRec& w);

void ResizeFramebuffer(WindowRec& w, int oldWidth, int oldHeight);
// Recomputes the client size; when it changed, resizes the framebuffer, invalidates
// the window and returns true.
bool RefreshClientSize(WindowRec& w);
void SendSize(WindowRec& w);
void Notify(HWND hwnd, unsigned changes);

void InvalidateWhole(WindowRec& w, bool erase);
std::uint32_t ToPixel(COLORREF c);  // 0x00BBGGRR -> 0x00RRGGBB

// Timers: the next due time of a timer (for the window, or any when null), -1 if none,
// and the expired timer's WM_TIMER, if one is due.
std::int64_t NextTimerDue(HWND filter);
bool TakeExpiredTimer(HWND filter, MSG* msg);
void KillTimersOf(HWND hwnd);

// Palettes on a display of at most 8 bits per pixel.
bool LowColorDisplay();
std::uint32_t SystemPaletteColor(int index);
int NearestSystemIndex(std::uint32_t rgb);

// Every family clears its records on reset.
void ResetMessages();
void ResetTimers();
void ResetMenus();
void ResetGdi();
void ResetPalettes();
void ResetCursors();
void ResetClipboard();
void ResetDrops();
void ResetGlobalMemory();
void ResetWindows();
void ResetClasses();
void ResetCapture();

}  // namespace win
