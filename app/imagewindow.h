// TImageWindow: the program's one main window. It owns the image record, the options,
// the file state, the long operation, the selection and the batch of dropped files
// for the whole run, each a part with its own header. Each subsystem defines its
// share of the window's members in its own folder.
#pragma once
#include <cstdint>
#include <string>

#include "app/filestate.h"
#include "app/longops.h"
#include "app/options.h"
#include "app/view/viewstate.h"
#include "batch/dropbatch.h"
#include "edit/history.h"
#include "edit/selectionstate.h"
#include "image/imagerecord.h"
#include "image/resample.h"
#include "platform/owl/owl.h"

class TImageWindow : public TWindow, public ImageRecord, public ProgramOptions {
 public:
  TImageWindow(TWindowsObject* parent, const char* title);
  ~TImageWindow() override;

  // --- File state (app/filecommands.cpp) ---
  FileState File;

  // --- Long operations (app/longops.cpp) ---
  LongOperation Operation;
  // The report the codecs run with: the window's own, or one a caller installs (the
  // converter's); Report() gives the one in force.
  CodecReport* CodecReporter = nullptr;
  CodecReport& Report() { return CodecReporter ? *CodecReporter : OwnReport; }
  WindowReport OwnReport{*this};

  // --- Display (app/display.cpp) ---
  HCURSOR CurrentCursor = nullptr;

  // --- View: zoom, fit, full screen, the folder's pictures (app/view/) ---
  ViewState View;

  // --- Selection (edit/selection.cpp) ---
  SelectionState Selection;

  // --- Editing (edit/) ---
  // While a color dialog runs: the colors it previews from (a copy of the first
  // ColorTableSize bytes of ColorTable, or of the ImageSize bytes of Bits); null
  // otherwise, which also tells that no color dialog is open.
  ImageBitsBlock SavedCopy;
  // The steps that changed the picture since it was opened (edit/undo.cpp).
  EditHistory History;
  // The converter keeps none: its steps run once, in order.
  bool KeepHistory = true;

  // --- Dropped files and slideshow (batch/) ---
  DropBatch Batch;

  // --- Editing: the size chosen in the Resize dialog (edit/resize.cpp) ---
  LONG ResizeCols = 0;
  LONG ResizeRows = 0;

  // The help file's path, beside the executable (app/messages.cpp).
  std::string HelpPath;

  // --- Overrides of the class library ---
  BOOL CanClose() override;
  void GetWindowClass(WNDCLASS& wc) override;
  void SetupWindow() override;
  void Paint(HDC hdc, PAINTSTRUCT& ps) override;

  // --- The window's own operations ---
  void CancelOperation();  // app/longops.cpp
  void SetOperation(int code);
  // The color operations take bar positions. While a color dialog runs they compute
  // from SavedCopy; otherwise they change the image in place (edit/).
  void AdjustColorBalance(std::int16_t r, std::int16_t g, std::int16_t b);  // edit/colorbalance.cpp
  void AdjustContrast(std::int16_t v);                                      // edit/contrast.cpp
  void AdjustHSV(std::int16_t h, std::int16_t s, std::int16_t v);           // edit/hsvadjust.cpp
  void CommitSavedCopy();                                                   // edit/colorcommand.cpp
  void AdjustGamma(std::int16_t r, std::int16_t g, std::int16_t b);         // edit/gamma.cpp
  int RealizeImagePalette();                                                // app/display.cpp
  int UpdatePalette();
  // One batch of dropped files in the mode (0 slideshow, 1 compress, 2 contact sheet).
  void RunDropBatch(HDROP drop, int mode);  // batch/dropfiles.cpp
  void CompressDropped(HDROP drop);         // batch/
  void SlideshowDropped(HDROP drop);
  void ContactSheetDropped(HDROP drop);
  void ArrowCursor();
  void WaitCursor();
  int StartTimer(UINT periodMs);  // batch/windowtimer.cpp
  void StopTimer();
  void PaintBackground();  // app/display.cpp
  void DrawSelection();    // edit/selection.cpp
  void RedrawSelection(LONG left, LONG top, LONG right, LONG bottom);
  void ClientToImage(LONG& x, LONG& y);
  void DragTick();
  void DragTo(POINT point);
  const char* GetAppName();                // app/imagewindow.cpp
  void UpdateCaption();                    // app/display.cpp
  void ShowSelectionSize(LONG w, LONG h);  // edit/selection.cpp
  // The converter's window shows progress on its terminal too.
  virtual void ShowProgress(int pass, int passes, int percent);  // app/longops.cpp
  int PasteFromClipboard();                                      // edit/clipboard.cpp
  void CopyToClipboard();
  // Fits the window to the (zoomed) picture and sets the scroll bars; the view
  // scrolls to the position given, in view pixels (app/display.cpp).
  void FitWindow(LONG scrollX = 0, LONG scrollY = 0);
  // edit/resize.cpp; 1 when done. A filter other than the nearest pixel makes an
  // 8-bit picture a 24-bit one.
  int ResizeImage(LONG cols, LONG rows, ResampleFilter filter = ResampleFilter::Nearest);
  void ReportNoMemory();                                   // app/messages.cpp
  int OpenNamedFile(const char* path);                     // app/filecommands.cpp
  void WriteSetting(std::int16_t value, const char* key);  // app/settings.cpp
  void ReadSetting(const char* key, std::int16_t& value);
  void DefaultOptions();
  void LoadOptions();
  int Rotate(std::int16_t clockwise);  // edit/rotate.cpp; 1 when done
  void AddStep(HistoryStep&& step);    // edit/undo.cpp
  bool ExchangeStep(bool undo);        // undo or redo one step; true when done
  // A new picture (opened, or shown by a batch): a new history, nothing changed.
  void StartHistory();
  // Before the picture is replaced or the program ends: "Save changes to NAME?"
  // while it has changes; false when the user chose Cancel or the save failed
  // (app/filecommands.cpp).
  bool SaveChangesFirst();
  // Save and Save As: true when the file was written.
  bool SaveDocument();
  bool SaveDocumentAs();
  void SetCurrentDir(const char* path);  // app/filecommands.cpp

  // --- The view (app/view/) ---
  bool FitMode() const { return FitLarge != 0; }
  LONG ViewWidth() const;  // the zoomed picture's size in view pixels
  LONG ViewHeight() const;
  // The zoom becomes the factor, the image point under the anchor (client
  // coordinates) staying where it is; fit mode ends.
  void SetZoom(double factor, POINT anchor);
  void ResetViewForNewPicture();
  void RefitToClient();  // fit mode after the user sized the window
  void PaintZoomed(HDC hdc, LONG left, LONG top, LONG cx, LONG cy);
  // The transform the picture is shown through (Color Management), or null.
  const ColorTransform* ShownTransform();
  // The selection's outline in client coordinates: the zoomed pixels it covers, sorted.
  RECT SelectionOutline() const;
  void EnterFullScreen();  // app/view/fullscreen.cpp
  void LeaveFullScreen();
  void HidePointer();
  void ShowPointerAgain();
  void ViewMouseMove(POINT point);                  // app/view/viewmouse.cpp: the pan, the pointer in full screen
  int OpenFolderPicture(int step);                  // app/view/folderview.cpp: 1 when one was shown
  bool ViewKey(WPARAM key, bool ctrl, bool shift);  // app/view/keys.cpp

  // --- Command handlers ---
  void CMFileOpen(RTMessage msg);  // app/filecommands.cpp
  void CMFileSave(RTMessage msg);
  void CMFileSaveAs(RTMessage msg);
  void CMFileDelete(RTMessage msg);
  void CMFileDeletePermanently(RTMessage msg);
  void CMAskSaveChanges(RTMessage msg);  // app/optioncommands.cpp
  void CMRead8Bit(RTMessage msg);        // app/optioncommands.cpp
  void CMWrite14Bmps(RTMessage msg);
  void CMAutoResize(RTMessage msg);
  void CMAutoOrient(RTMessage msg);
  void CMColorManage(RTMessage msg);
  void CMPictureProperties(RTMessage msg);
  // An animation in the window (app/view/animationview.cpp): started after a file is
  // opened, its frames on timer 2; stopping keeps the frame shown as the picture.
  void StartAnimation(const std::string& path, int format);
  void StopAnimation();
  void PauseAnimation();
  void AnimationTick();
  // The frame shown composed again over what is now behind the picture.
  void AnimationBackgroundChanged();
  bool AnimationPlaying() const;
  // The frames of the file shown (1 for a still), and one of them (0-based) made the
  // picture, the animation stopped; false when it could not be read.
  int AnimationFrames() const;
  bool ShowAnimationFrame(int frame);
  // Whether the animation is still there to be saved whole (no edit made a still of it).
  bool AnimationKept() const { return View.Animation != nullptr; }
  // Writes every frame in that format (a long operation with progress by frames); the
  // animation goes on from the frame shown. 1 when written.
  int WriteAnimation(int format, const std::string& path);
  void CMPlayAnimation(RTMessage msg);
  void CMAnimationBack(RTMessage msg);
  void CMAnimationForward(RTMessage msg);
  void CMDropSlideshow(RTMessage msg);
  void CMDropCompress(RTMessage msg);
  void CMDropContactSheet(RTMessage msg);
  void CMContactSheetOptions(RTMessage msg);
  void CMAbout(RTMessage msg);
  void CMJpegOptions(RTMessage msg);  // app/jpegoptions.cpp
  void CMWebpOptions(RTMessage msg);  // app/webpoptions.cpp
  void CMTiffOptions(RTMessage msg);  // app/webpoptions.cpp
  void CMEditCut(RTMessage msg);      // edit/clipboard.cpp
  void CMEditCopy(RTMessage msg);
  void CMEditPaste(RTMessage msg);
  void CMEditDelete(RTMessage msg);
  void CMUndo(RTMessage msg);  // edit/undo.cpp
  void CMRedo(RTMessage msg);
  void CMHSVAdjust(RTMessage msg);         // edit/hsvadjust.cpp
  void CMColorBalance(RTMessage msg);      // edit/colorbalance.cpp
  void CMContrast(RTMessage msg);          // edit/contrast.cpp
  void CMGamma(RTMessage msg);             // edit/gamma.cpp
  void CMSlideshowOptions(RTMessage msg);  // batch/slideshowoptions.cpp
  void CMLoadOptions(RTMessage msg);       // app/settings.cpp
  void CMSaveOptions(RTMessage msg);
  void CMDefaultOptions(RTMessage msg);
  void CMHelpContents(RTMessage msg);  // app/messages.cpp
  void CMCancel(RTMessage msg);        // app/longops.cpp
  void CMCrop(RTMessage msg);          // edit/crop.cpp
  void CMResize(RTMessage msg);        // edit/resize.cpp
  void CMFlipVertical(RTMessage msg);  // edit/flip.cpp
  void CMFlipHorizontal(RTMessage msg);
  void CMRotateCW(RTMessage msg);  // edit/rotate.cpp
  void CMRotateCCW(RTMessage msg);
  void CMZoomIn(RTMessage msg);  // app/view/viewcommands.cpp
  void CMZoomOut(RTMessage msg);
  void CMActualSize(RTMessage msg);
  void CMFitToWindow(RTMessage msg);
  void CMFullScreen(RTMessage msg);   // app/view/fullscreen.cpp
  void CMNextPicture(RTMessage msg);  // app/view/folderview.cpp
  void CMPreviousPicture(RTMessage msg);
  void CMFolderSlideshow(RTMessage msg);

  // --- Message handlers ---
  void WMInitMenu(RTMessage msg);  // app/menustate.cpp
  void WMSize(RTMessage msg);      // app/display.cpp
  void WMSetCursor(RTMessage msg);
  void WMQueryNewPalette(RTMessage msg);
  void WMPaletteChanged(RTMessage msg);
  void WMOpenCommandLine(RTMessage msg);  // app/imagewindow.cpp
  void WMLButtonDown(RTMessage msg);      // edit/selection.cpp
  void WMMouseMove(RTMessage msg);
  void WMLButtonUp(RTMessage msg);
  void WMRButtonDown(RTMessage msg);
  void WMRButtonUp(RTMessage msg);
  void WMTimer(RTMessage msg);       // batch/windowtimer.cpp
  void WMDropFiles(RTMessage msg);   // batch/dropfiles.cpp
  void WMKeyDown(RTMessage msg);     // app/view/keys.cpp
  void WMSysKeyDown(RTMessage msg);  // app/view/keys.cpp: Alt+Enter
  void WMMouseWheel(RTMessage msg);  // app/view/viewmouse.cpp
  void WMMouseHWheel(RTMessage msg);
  void WMMButtonDown(RTMessage msg);
  void WMMButtonUp(RTMessage msg);
  void WMLButtonDblClk(RTMessage msg);

  // Writes every option to the settings file (also "Save all Options"); false, with
  // the reason when asked for, when the file could not be written.
  bool SaveOptions(std::string* reason = nullptr);
  // Crop's work: the image becomes the selection; 1 when done (edit/crop.cpp).
  int CropToSelection();

  DECLARE_RESPONSE_TABLE();
};

// A dropped folder stands for its pictures: the drop, or a new one listing them
// in place of each folder (app/view/folderview.cpp).
HDROP ExpandDroppedFolders(HDROP drop);
// A folder opened as such: its first picture; 1 when one was shown.
int OpenFolder(TImageWindow& w, const std::string& folder);

// The one main window, reached by readers, writers, dialogs and helpers.
extern TImageWindow* MainWindow;
// The command line: the program's arguments joined by single spaces, taken whole.
extern const char* CommandLine;
// The module instance handle.
extern HINSTANCE ProgramInstance;

// The program's name text: the application's name, the first caption and the start
// of every message-box title.
constexpr const char* AppName = "Paxim 1.5";

// Window timer 3 hides the pointer in full screen after it rests this long.
constexpr UINT PointerTimerId = 3;
// Window timer 2: the frames of an animation.
constexpr UINT AnimationTimerId = 2;
constexpr UINT PointerHideMs = 3000;

// The custom message that opens the command-line file once the window is visible.
constexpr UINT WM_OPENCOMMANDLINE = WM_USER + 19;
