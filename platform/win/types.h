// Basic Windows-shaped types, structures and constants of the platform layer.
// Only what the program uses is here; values follow the classic Windows ones so
// that resource ids and message numbers read the same as in the program's tables.
#pragma once

#include <cstdint>
#include <string>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = std::uint32_t;
using BOOL = int;
using WPARAM = std::uint32_t;
using SHORT = std::int16_t;
using LPARAM = std::int32_t;
using LRESULT = std::int32_t;
using HFILE = int;
using COLORREF = std::uint32_t;

// Gives the platform layer its shared vocabulary: fixed-width integers, handle types, message and
// bitmap structures, and the numeric constants that go with them. Handles are pointers to distinct
// struct types, so the compiler keeps them apart, while the word helpers pack handles and pairs of
// numbers into message parameters. The bitmap and palette structures are byte-packed, and the
// asserts after them hold several to their exact sizes.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Window handles are small numbers (so that a control's handle fits the low word
// of lParam, as WM_COMMAND and WM_HSCROLL carry it), typed as opaque pointers.
struct HWND__;
using HWND = HWND__*;
// A struct of its own for each handle makes passing an HMENU where an HWND is expected a compile
// error. HICON is the exception: it is the same type as HCURSOR.
struct HMENU__;
using HMENU = HMENU__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
struct HDROP__;
using HDROP = HDROP__*;
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
using HICON = HCURSOR;

// GDI objects share one base so that SelectObject and DeleteObject take any.
struct GdiObject;
using HGDIOBJ = GdiObject*;
// Declared but not defined here, so the conversion from HPEN to HGDIOBJ compiles only where the
// full definitions, with their base, are visible.
struct PenObject;
using HPEN = PenObject*;
struct BrushObject;
using HBRUSH = BrushObject*;
struct PaletteObject;
using HPALETTE = PaletteObject*;
struct DeviceContext;
using HDC = DeviceContext*;

using HGLOBAL = std::uintptr_t;  // a global memory handle, 0 when none

// The result is unsigned. A signed coordinate needs a cast to SHORT afterwards: the low word of
// 0x0005FFFB is 65531, which as SHORT is -5.
inline WORD LOWORD(LONG v) { return static_cast<WORD>(static_cast<DWORD>(v) & 0xFFFF); }
inline WORD HIWORD(LONG v) { return static_cast<WORD>((static_cast<DWORD>(v) >> 16) & 0xFFFF); }
// Shifts as DWORD, because a WORD would be promoted to int and a high word from 0x8000 up would
// reach the sign bit. MAKELONG(0x1234, 0x8000) has the bits 0x80001234, a negative LONG.
inline LONG MAKELONG(WORD lo, WORD hi) {
  return static_cast<LONG>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}
// Keeps the low 16 bits, so a handle survives the trip through WordToHandle only up to 0xFFFF.
inline WORD HandleToWord(HWND h) { return static_cast<WORD>(reinterpret_cast<std::uintptr_t>(h)); }
inline HWND WordToHandle(WORD w) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(w)); }

// Red is the lowest byte: RGB(255, 128, 0) is 0x000080FF. RGBQUAD stores blue first, so the two
// cannot be copied onto each other byte by byte.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

// The width is right - left with no 1 added: left 10 and right 15 cover five pixels, 10 to 14.
struct RECT {
  LONG left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};
struct POINT {
  LONG x = 0, y = 0;
};

// Keep the field order: TakeExpiredTimer fills this structure by position.
struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  // Timer messages store the low 32 bits of a millisecond clock here, which wrap after about 49.7
  // days, so compare times by unsigned difference.
  DWORD time = 0;
};

struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = FALSE;
  RECT rcPaint;
};

#pragma pack(push, 1)
struct RGBQUAD {
  BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};
struct RGBTRIPLE {
  BYTE rgbtBlue, rgbtGreen, rgbtRed;
};
// Packing puts bfSize at offset 2. With natural alignment it would move to offset 4 and the
// structure would grow from 14 to 16 bytes, no longer matching the header in a BMP file.
struct BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  // Signed because a negative height marks a bitmap whose rows run from the top down; the row
  // count is then the magnitude.
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
// The older header, told from BITMAPINFOHEADER by its size field, 12 against 40. Its dimensions
// are unsigned 16-bit, and its colour table has three-byte RGBTRIPLE entries rather than RGBQUADs.
struct BITMAPCOREHEADER {
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
};
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // Stands for a table of variable length, of which sizeof counts one entry. A bitmap with 256
  // colours needs 40 + 256 * 4 = 1064 bytes.
  RGBQUAD bmiColors[1];
};
// Red comes first, the reverse of RGBQUAD, so colours move between the two field by field.
struct PALETTEENTRY {
  BYTE peRed, peGreen, peBlue, peFlags;
};
struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  // The first of palNumEntries entries: a palette of 256 takes 4 + 256 * 4 = 1028 bytes.
  PALETTEENTRY palPalEntry[1];
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(BITMAPCOREHEADER) == 12);
static_assert(sizeof(RGBQUAD) == 4);

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
// The pixel layout is given by colour masks instead of being implied by the bit count.
constexpr DWORD BI_BITFIELDS = 3;
constexpr DWORD BI_JPEG = 4;
constexpr DWORD BI_PNG = 5;
constexpr DWORD BI_ALPHABITFIELDS = 6;

// Window messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSEHWHEEL = 0x020E;

// Key state flags of the mouse messages, and one wheel notch.
constexpr WPARAM MK_LBUTTON = 0x0001;
// Single bits that combine: the left button with Control held is 0x0009. Test them with &, not ==.
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr int WHEEL_DELTA = 120;

// Virtual keys (letters and digits are their upper-case ASCII codes).
constexpr WPARAM VK_BACK = 0x08;
constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_SHIFT = 0x10;
constexpr WPARAM VK_CONTROL = 0x11;
// The Alt key.
constexpr WPARAM VK_MENU = 0x12;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_SPACE = 0x20;
constexpr WPARAM VK_PRIOR = 0x21;
constexpr WPARAM VK_NEXT = 0x22;
constexpr WPARAM VK_END = 0x23;
constexpr WPARAM VK_HOME = 0x24;
constexpr WPARAM VK_LEFT = 0x25;
constexpr WPARAM VK_UP = 0x26;
constexpr WPARAM VK_RIGHT = 0x27;
constexpr WPARAM VK_DOWN = 0x28;
constexpr WPARAM VK_INSERT = 0x2D;
constexpr WPARAM VK_DELETE = 0x2E;
constexpr WPARAM VK_ADD = 0x6B;
constexpr WPARAM VK_SUBTRACT = 0x6D;
constexpr WPARAM VK_F11 = 0x7A;
// The plus key of the main block; the one on the numeric keypad is VK_ADD, so a plus shortcut has
// to check both. The same goes for VK_OEM_MINUS and VK_SUBTRACT.
constexpr WPARAM VK_OEM_PLUS = 0xBB;
constexpr WPARAM VK_OEM_COMMA = 0xBC;
constexpr WPARAM VK_OEM_MINUS = 0xBD;
constexpr WPARAM VK_OEM_PERIOD = 0xBE;
constexpr UINT WM_DROPFILES = 0x0233;
constexpr UINT WM_QUERYNEWPALETTE = 0x030F;
constexpr UINT WM_PALETTECHANGED = 0x0311;
// From here up numbers belong to the window class that receives them. The button and edit messages
// below are offsets from it, so they mean something only when sent to a control of the right kind.
constexpr UINT WM_USER = 0x0400;

// WM_SIZE types.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// Scroll codes and bars.
constexpr WPARAM SB_LINEUP = 0;
// The codes serve both directions: in WM_HSCROLL, down means right, and top means the left end.
constexpr WPARAM SB_LINEDOWN = 1;
constexpr WPARAM SB_PAGEUP = 2;
constexpr WPARAM SB_PAGEDOWN = 3;
constexpr WPARAM SB_THUMBPOSITION = 4;
// Sent while the thumb is being dragged; SB_THUMBPOSITION reports where it was let go.
constexpr WPARAM SB_THUMBTRACK = 5;
constexpr WPARAM SB_TOP = 6;
constexpr WPARAM SB_BOTTOM = 7;
constexpr WPARAM SB_ENDSCROLL = 8;
// The bar argument of the scroll functions, numbered apart from the codes above: SB_HORZ and
// SB_LINEUP are both 0.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;

// Hit-test codes.
constexpr int HTCLIENT = 1;

// Notification codes.
constexpr WORD BN_CLICKED = 0;
// A WORD, so that a code fits the half of lParam that a control's handle leaves free.
constexpr WORD EN_KILLFOCUS = 0x0200;

// Button and edit messages.
constexpr UINT BM_GETCHECK = WM_USER + 0;
constexpr UINT BM_SETCHECK = WM_USER + 1;
constexpr UINT EM_GETMODIFY = WM_USER + 8;
constexpr UINT EM_SETMODIFY = WM_USER + 9;
constexpr UINT EM_LIMITTEXT = WM_USER + 21;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits, one of them WS_BORDER. Compare (style & WS_CAPTION) with WS_CAPTION, since a window
// with just a border also gives a nonzero result.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
// The same bit as WS_GROUP, as WS_MAXIMIZEBOX is the same as WS_TABSTOP. Which one is meant
// depends on whether the style belongs to a control or to a framed window.
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// Adds up to 0x00CF0000. WS_OVERLAPPED is zero and contributes no bit, so it cannot be tested for.
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD DS_MODALFRAME = 0x80;
// The lowest int, -2147483648. Check for it before doing arithmetic on a position or size.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_BYTEALIGNCLIENT = 0x1000;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
// Equal to SW_SHOWMAXIMIZED, so one switch cannot have a case for each.
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// SetWindowPos flags.
constexpr UINT SWP_NOSIZE = 0x0001;
// These flags switch parts off, so 0 asks for size, position, order and activation together.
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;

// System metrics.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CXMIN = 28;
constexpr int SM_CYMIN = 29;

// PeekMessage.
constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;

// Menu flags.
constexpr UINT MF_BYCOMMAND = 0x0000;
// The zero flags name defaults and cannot be tested with &: an item is enabled when neither
// MF_GRAYED nor MF_DISABLED is set.
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

// Cursors (identifiers for LoadCursor with a null instance).
constexpr int IDC_ARROW = 32512;
constexpr int IDC_WAIT = 32514;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
// Brushes (0 to 5) and pens (6 and 7) share one numbering, so the number alone tells the kind of
// object.
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;

// GDI.
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int PS_SOLID = 0;
// Drawing the same line twice in this mode restores the pixels beneath it.
constexpr int R2_XORPEN = 7;
constexpr int R2_COPYPEN = 13;
constexpr UINT DIB_RGB_COLORS = 0;
// The colour table then holds 16-bit palette indices in place of RGBQUADs.
constexpr UINT DIB_PAL_COLORS = 1;

// Message boxes.
constexpr UINT MB_OK = 0x0000;
// The buttons are a number in the low four bits and the icon one in the next four, so mask before
// comparing: MB_YESNO | MB_ICONQUESTION is 0x24. MB_ICONEXCLAMATION contains the bit of
// MB_ICONQUESTION.
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Help.
constexpr UINT HELP_CONTENTS = 0x0003;
constexpr UINT HELP_QUIT = 0x0002;

// Clipboard.
constexpr UINT CF_DIB = 8;

// Global memory.
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;

// File handles.
constexpr HFILE HFILE_ERROR = -1;
constexpr int OF_READ = 0x0000;
constexpr int OF_WRITE = 0x0001;
// The access modes are numbers, not flags: OF_READ | OF_WRITE is 1, which is OF_WRITE alone.
constexpr int OF_READWRITE = 0x0002;

// Common file dialogs.
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
