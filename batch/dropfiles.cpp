// Files dropped on the main window: each drop is one batch, treated as the drop mode
// says (slideshow, compress, contact sheet).
#include <string>

#include "app/imagewindow.h"
#include "app/messages.h"
#include "batch/batch.h"

FullColorLoads::FullColorLoads(TImageWindow& w) : W_(w), Saved_(w.Read8Bit) { W_.Read8Bit = 0; }

FullColorLoads::~FullColorLoads() { W_.Read8Bit = Saved_; }

BatchFileScope::BatchFileScope(TImageWindow& w, const std::string& path) : W_(w) { W_.Batch.File = path; }

BatchFileScope::~BatchFileScope() { W_.Batch.File.clear(); }

namespace {

// A drop is taken only when nothing else owns the image record: not during a load,
// save or batch (the drop came through its message pump) and not while a modal
// dialog is up (the window is disabled then; a color dialog holds a saved copy of
// the image).
bool DropsRefused(const TImageWindow& w) {
  return w.Batch.Running || w.Operation.Running() || !IsWindowEnabled(w.HWindow);
}

// The end of a batch, however it ends: the drop released, drops accepted again, the
// main menu back.
struct BatchScope {
  TImageWindow& w;
  HDROP drop;
  BatchScope(TImageWindow& window, HDROP d) : w(window), drop(d) {
    w.Batch.Running = 1;
    DragAcceptFiles(w.HWindow, FALSE);
    w.Batch.StopRequested = 0;
  }
  ~BatchScope() {
    DragFinish(drop);
    DragAcceptFiles(w.HWindow, TRUE);
    w.Batch.Running = 0;
    w.AssignMenu("PAXIM_MAIN");
    w.SetOperation(0);
  }
};

}  // namespace

void TImageWindow::WMDropFiles(RTMessage msg) {
  HDROP drop = WParamToDrop(msg.WParam);
  if (DropsRefused(*this)) {
    DragFinish(drop);
    return;
  }
  RunDropBatch(ExpandDroppedFolders(drop), DropMode);
}

void TImageWindow::RunDropBatch(HDROP drop, int mode) {
  // A slideshow or a compress batch replaces the picture; a contact sheet is a step
  // that can be undone.
  if (mode != 2 && !SaveChangesFirst()) {
    DragFinish(drop);
    return;
  }
  BatchScope batch(*this, drop);
  Batch.Count = DragQueryFile(drop, 0xFFFF, nullptr, 0);
  switch (mode) {
    case 0:
      SlideshowDropped(drop);
      break;
    case 1:
      CompressDropped(drop);
      break;
    case 2:
      ContactSheetDropped(drop);
      break;
    default:
      break;
  }
}
