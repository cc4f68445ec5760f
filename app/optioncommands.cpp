// The option toggles, the drop modes and the About box.
#include "app/imagewindow.h"
#include "app/messages.h"
#include "app/settings.h"
#include "resources/aboutids.h"

namespace {

// The About box: its one button closes it.
class TAbout : public TDialog {
 public:
  TAbout(TWindowsObject* parent) : TDialog(parent, "TABOUT") {}
  void ClickToContinue(RTMessage) { CloseWindow(IDOK); }
  DECLARE_RESPONSE_TABLE();
};

RESPONSE_TABLE_BEGIN(TAbout, TDialog)
RESPONSE_ENTRY(ID_FIRST + IdClickToContinue, ClickToContinue)
RESPONSE_TABLE_END

}  // namespace

void TImageWindow::CMRead8Bit(RTMessage) {
  Read8Bit = !Read8Bit;
  if (LowColorDisplay && Read8Bit == 0)
    WarningBox(HWindow,
               "The current graphics mode is not suited for 24-bit images.\n"
               "Use this option only to perform image format conversions.");
}

void TImageWindow::CMWrite14Bmps(RTMessage) { Write14Bmps = !Write14Bmps; }

void TImageWindow::CMAutoResize(RTMessage) {
  AutoResize = !AutoResize;
  FitWindow();
}

// Takes effect from the next picture read; the one on display stays as it is.
void TImageWindow::CMAutoOrient(RTMessage) { AutoOrient = !AutoOrient; }
void TImageWindow::CMAskSaveChanges(RTMessage) { AskSaveChanges = !AskSaveChanges; }

// The picture on display is shown again, through its profile or as its values.
void TImageWindow::CMColorManage(RTMessage) {
  ColorManage = !ColorManage;
  View.Colors.Reset();
  if (ImageLoaded) InvalidateRect(HWindow, nullptr, FALSE);
}

void TImageWindow::CMDropSlideshow(RTMessage) { DropMode = 0; }

void TImageWindow::CMDropCompress(RTMessage) { DropMode = 1; }

void TImageWindow::CMDropContactSheet(RTMessage) { DropMode = 2; }

void TImageWindow::CMAbout(RTMessage) { GetApplication()->ExecDialog(new TAbout(this)); }
