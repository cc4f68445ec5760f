// TImageWindow: the program's one main window. It owns the image record, the options,
// the file state, the long-operation state, the selection and the batch state for the
// whole run. Each subsystem defines its share of the members in its own folder; this
// header includes none of their headers but the two that declare the state it holds
// (the record and the options), which include only the platform's types.
#pragma once
#include <cstdint>
#include <string>

#include "app/longops.h"
#include "app/options.h"
#include "image/imagerecord.h"
#include "platform/owl/owl.h"

class TImageWindow : public TWindow, public ImageRecord, public ProgramOptions {
 public:
  TImageWindow(TWindowsObject* parent, const char* title);
  ~TImageWindow() override;

  // --- File state (app/filecommands.cpp) ---
  std::string FilePath;
  std::string FileTitle;
  std::string CurrentDir;
  std::string LastPath;
  std::int16_t OpenFilterIndex = 1;
  std::int16_t SaveFilterIndex = 1;
  std::int16_t FileFormat = 1;

  // --- Long operations (app/longops.cpp) ---
  LongOperation Operation;
  // The report the codecs run with: the window's own, or one a caller installs (the
  // converter's); Report() gives the one in force.
  CodecReport* CodecReporter = nullptr;
  CodecReport& Report() { return CodecReporter ? *CodecReporter : OwnReport; }
  WindowReport OwnReport{*this};

  // --- Display (image/display.cpp) ---
  HCURSOR CurrentCursor = nullptr;

  // --- Selection (edit/selection.cpp): image pixels, both corners inclusive ---
  LONG SelStartX = 0, SelStartY = 0;  // the anchor; after the drag, the top-left corner
  LONG SelEndX = 0, SelEndY = 0;      // the free corner; after the drag, the bottom-right
  std::int16_t HasSelection = 0;
  std::int16_t Dragging = 0;
  std::int16_t RedrawOutline = 0;

  // --- Editing (edit/) ---
  // While a color dialog runs: the colors it previews from (a copy of the first
  // ColorTableSize bytes of ColorTable, or of the ImageSize bytes of Bits); null
  // otherwise, which also tells that no color dialog is open.
  BYTE* SavedCopy = nullptr;

  // --- Dropped files and slideshow ---
  std::int16_t BatchRunning = 0;
  std::int16_t StopRequested = 0;
  std::int16_t ManualAdvance = 0;
  std::int16_t WaitingForNext = 0;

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

  // --- The window's own virtual operations, in their slot order ---
  virtual void CancelOperation();                              // 1   app/longops.cpp
  virtual void SetOperation(int code);                         // 2
  // The color operations take bar positions. While a color dialog runs they compute
  // from SavedCopy; otherwise they change the image in place (edit/).
  virtual void AdjustColorBalance(std::int16_t r, std::int16_t g, std::int16_t b);  // 3  edit/colorbalance.cpp
  virtual void AdjustContrast(std::int16_t v);                                      // 4  edit/contrast.cpp
  virtual void AdjustHSV(std::int16_t h, std::int16_t s, std::int16_t v);           // 5  edit/hsvadjust.cpp
  virtual void CommitSavedCopy();                                                   // 6  edit/colorcommand.cpp
  virtual void AdjustGamma(std::int16_t r, std::int16_t g, std::int16_t b);         // 7  edit/gamma.cpp
  virtual int RealizeImagePalette();                           // 8   image/display.cpp
  virtual int UpdatePalette();                                 // 9
  virtual void CompressDropped(HDROP drop);                    // 10  batch/
  virtual void SlideshowDropped(HDROP drop);                   // 11
  virtual void ContactSheetDropped(HDROP drop);                // 12
  virtual void ArrowCursor();                                  // 13
  virtual void WaitCursor();                                   // 14
  virtual int StartTimer(UINT periodMs);                       // 15  batch/windowtimer.cpp
  virtual void StopTimer();                                    // 16
  virtual void PaintBackground();                              // 17  image/display.cpp
  virtual void DrawSelection();                                // 18  edit/selection.cpp
  virtual void RedrawSelection(LONG left, LONG top, LONG right, LONG bottom);  // 19
  virtual void ClientToImage(LONG& x, LONG& y);                // 20
  virtual void DragTick();                                     // 21
  virtual void DragTo(POINT point);                            // 22
  virtual const char* GetAppName();                            // 23  app/imagewindow.cpp
  virtual void UpdateCaption();                                // 24  image/display.cpp
  virtual void ShowSelectionSize(LONG w, LONG h);              // 25  edit/selection.cpp
  virtual void ShowProgress(int pass, int passes, int percent);  // 26  app/longops.cpp
  virtual int PasteFromClipboard();                            // 27  edit/clipboard.cpp
  virtual void CopyToClipboard();                              // 28
  virtual void FitWindow();                                    // 29  image/display.cpp
  virtual int ResizeImage(LONG cols, LONG rows);               // 30  edit/resize.cpp; 1 when done
  virtual void ReportNoMemory();                               // 31  app/messages.cpp
  virtual int OpenNamedFile(const char* path);                 // 32  app/filecommands.cpp
  virtual void WriteSetting(std::int16_t value, const char* key);    // 33  app/settings.cpp
  virtual void ReadSetting(const char* key, std::int16_t& value);    // 34
  virtual void DefaultOptions();                               // 35
  virtual void LoadOptions();                                  // 36
  virtual int Rotate(std::int16_t clockwise);                  // 37  edit/rotate.cpp; 1 when done
  virtual void SetCurrentDir(const char* path);                // 38  app/filecommands.cpp

  // --- Command handlers ---
  void CMFileOpen(RTMessage msg);       // app/filecommands.cpp
  void CMFileSave(RTMessage msg);
  void CMFileSaveAs(RTMessage msg);
  void CMFileDelete(RTMessage msg);
  void CMRead8Bit(RTMessage msg);       // app/optioncommands.cpp
  void CMWrite14Bmps(RTMessage msg);
  void CMAutoResize(RTMessage msg);
  void CMDropSlideshow(RTMessage msg);
  void CMDropCompress(RTMessage msg);
  void CMDropContactSheet(RTMessage msg);
  void CMContactSheetOptions(RTMessage msg);
  void CMAbout(RTMessage msg);
  void CMJpegOptions(RTMessage msg);    // formats/jpeg/jpegoptions.cpp
  void CMEditCut(RTMessage msg);        // edit/clipboard.cpp
  void CMEditCopy(RTMessage msg);
  void CMEditPaste(RTMessage msg);
  void CMEditDelete(RTMessage msg);
  void CMHSVAdjust(RTMessage msg);      // edit/hsvadjust.cpp
  void CMColorBalance(RTMessage msg);   // edit/colorbalance.cpp
  void CMContrast(RTMessage msg);       // edit/contrast.cpp
  void CMGamma(RTMessage msg);          // edit/gamma.cpp
  void CMSlideshowOptions(RTMessage msg);  // batch/slideshowoptions.cpp
  void CMLoadOptions(RTMessage msg);    // app/settings.cpp
  void CMSaveOptions(RTMessage msg);
  void CMDefaultOptions(RTMessage msg);
  void CMHelpContents(RTMessage msg);   // app/messages.cpp
  void CMCancel(RTMessage msg);         // app/longops.cpp
  void CMCrop(RTMessage msg);           // edit/crop.cpp
  void CMResize(RTMessage msg);         // edit/resize.cpp
  void CMFlipVertical(RTMessage msg);   // edit/flip.cpp
  void CMFlipHorizontal(RTMessage msg);
  void CMRotateCW(RTMessage msg);       // edit/rotate.cpp
  void CMRotateCCW(RTMessage msg);

  // --- Message handlers ---
  void WMInitMenu(RTMessage msg);       // app/menustate.cpp
  void WMSize(RTMessage msg);           // image/display.cpp
  void WMSetCursor(RTMessage msg);
  void WMQueryNewPalette(RTMessage msg);
  void WMPaletteChanged(RTMessage msg);
  void WMOpenCommandLine(RTMessage msg);  // app/imagewindow.cpp
  void WMLButtonDown(RTMessage msg);    // edit/selection.cpp
  void WMMouseMove(RTMessage msg);
  void WMLButtonUp(RTMessage msg);
  void WMRButtonDown(RTMessage msg);
  void WMRButtonUp(RTMessage msg);
  void WMTimer(RTMessage msg);          // batch/windowtimer.cpp
  void WMDropFiles(RTMessage msg);      // batch/dropfiles.cpp

  // Writes every option to the settings file (also "Save all Options").
  void SaveOptions();
  // Crop's work: the image becomes the selection; 1 when done (edit/crop.cpp).
  int CropToSelection();

  DECLARE_RESPONSE_TABLE();
};

// The one main window, reached by readers, writers, dialogs and helpers.
extern TImageWindow* MainWindow;
// The command line: the program's arguments joined by single spaces, taken whole.
extern const char* CommandLine;
// The module instance handle.
extern HINSTANCE ProgramInstance;

// The program's name text: the application's name, the first caption and the start
// of every message-box title.
constexpr const char* AppName = "Paxim 1.5";

// The custom message that opens the command-line file once the window is visible.
constexpr UINT WM_OPENCOMMANDLINE = WM_USER + 19;
