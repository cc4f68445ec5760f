// TImageWindow: construction, destruction, the window class, set-up and closing.
#include "app/imagewindow.h"

#include <unistd.h>

#include <cstdlib>

#include "app/commands.h"
#include "app/helpfile.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/view/folder.h"
#include "image/imagerecord.h"

namespace {

std::string WorkingDirectory() {
  std::string dir;
  if (char* cwd = getcwd(nullptr, 0)) {
    dir = cwd;
    std::free(cwd);
  }
  return dir;
}

}  // namespace

TImageWindow::TImageWindow(TWindowsObject* parent, const char* title) : TWindow(parent, title) {
  // The address of DibHeader serves as a BITMAPINFO with 256 colors.
  if (reinterpret_cast<BYTE*>(ColorTable) != reinterpret_cast<BYTE*>(&DibHeader) + sizeof(BITMAPINFOHEADER))
    std::abort();
  AssignMenu("PAXIM_MAIN");
  Width = Height = 0;
  ImageLoaded = 0;
  File.Path = "*.jpg";
  Attr.Style |= WS_VSCROLL | WS_HSCROLL;
  Attr.W = 480;
  Attr.H = 320;
  Scroller = new TScroller(this, 1, 1, 0, 0);
  Scroller->AutoMode = FALSE;
  Scroller->TrackMode = TRUE;
  Scroller->AutoOrg = FALSE;
  Selection.Dragging = Selection.Active = Selection.RedrawOutline = 0;
  File.SaveFilterIndex = File.OpenFilterIndex = 1;
  File.Title = "";
  File.Format = 1;
  Is8Bit = 0;
  Batch.Running = 0;
  Palette = nullptr;
  LogPalette.reset(AllocLogPalette());
  if (LogPalette) {
    LogPalette->palVersion = 0x300;
    LogPalette->palNumEntries = 256;
    Palette = CreatePalette(LogPalette.get());
  }
  UsePalIndices = 1;
  SetOperation(0);
  LoadOptions();
  HelpPath = HelpFileFor(GetModuleFileNameString(ProgramInstance));
  File.CurrentDir = WorkingDirectory();
  File.LastPath = "";
}

TImageWindow::~TImageWindow() {
  DiscardImage();
  if (Palette) DeleteObject(Palette);
  Palette = nullptr;
  LogPalette.reset();
  if (HWindow) DragAcceptFiles(HWindow, FALSE);
  if (::MainWindow == this) ::MainWindow = nullptr;
}

void TImageWindow::GetWindowClass(WNDCLASS& wc) {
  TWindow::GetWindowClass(wc);
  wc.hIcon = LoadIcon(ProgramInstance, "PAXIM_ICO");
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.style = CS_BYTEALIGNCLIENT | CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
}

void TImageWindow::SetupWindow() {
  TWindow::SetupWindow();
  DragAcceptFiles(HWindow, TRUE);
  TakeKeys(HWindow);
  ArrowCursor();
  if (LowColorDisplay && Read8Bit == 0) {
    Read8Bit = 1;
    WarningBox(HWindow,
               "The current graphics mode is not suited for 24-bit images.\n"
               "Options/8-bit Bitmap will be set as default.");
  }
  if (CommandLine && CommandLine[0] != '\0') PostMessage(HWindow, WM_OPENCOMMANDLINE, 0, 0);
}

BOOL TImageWindow::CanClose() {
  if (!Operation.Running()) return SaveChangesFirst() ? TRUE : FALSE;
  if (!ConfirmBox(HWindow, "Are you sure you want to cancel\nthe current operation and quit ?")) return FALSE;
  PostQuitMessage(0);
  // A codec's cancel step does not return: it unwinds to the codec, and the quit
  // ends the program once the command has finished. When the operation cannot be
  // abandoned from here (a slideshow's pause), the window stays until the quit
  // reaches the main loop.
  CancelOperation();
  return FALSE;
}

const char* TImageWindow::GetAppName() { return AppName; }

void TImageWindow::WMOpenCommandLine(RTMessage) {
  if (CommandLine && IsFolder(CommandLine))
    OpenFolder(*this, CommandLine);
  else
    OpenNamedFile(CommandLine);
}
