// TImageWindow: the program's one main window. It owns the image record, the options,
// the file state, the long-operation state, the selection and the batch state for the
// whole run. Each subsystem defines its share of the members in its own folder; this
// header includes none of their headers.
#pragma once
#include <cstdint>
#include <string>

#include "platform/owl/owl.h"

class TImageWindow : public TWindow {
 public:
  TImageWindow(TWindowsObject* parent, const char* title);
  ~TImageWindow() override;

  // --- Image record (image/) ---
  std::int16_t ImageLoaded = 0;
  LONG Width = 0;
  LONG Height = 0;
  // DibHeader is directly followed by ColorTable, so that its address serves as a
  // BITMAPINFO with room for 256 colors (checked by the constructor).
  BITMAPINFOHEADER DibHeader{};
  RGBQUAD ColorTable[256]{};
  BYTE* Bits = nullptr;
  DWORD ImageSize = 0;
  LONG RowBytes = 0;
  DWORD NumColors = 0;
  DWORD ColorTableSize = 0;
  std::int16_t Is8Bit = 0;
  LOGPALETTE* LogPalette = nullptr;
  HPALETTE Palette = nullptr;
  std::int16_t UsePalIndices = 0;

  // --- Options, stored in paxim.ini under their own names (app/settings.cpp) ---
  std::int16_t Read8Bit = 0;
  std::int16_t Write14Bmps = 1;
  std::int16_t AutoResize = 1;
  std::int16_t DropMode = 0;
  std::int16_t ProportVal = 1;
  std::int16_t ProportSat = 1;
  std::int16_t LockRGBGamma = 1;
  std::int16_t Quant2Pass = 1;
  std::int16_t NColorsQuant = 256;
  std::int16_t FloydStDithering = 1;
  std::int16_t GrayScaleLoad = 0;
  std::int16_t JpegQuality = 75;
  std::int16_t SmoothFactor = 0;
  std::int16_t SamplingFactors = 155;
  std::int16_t OptimizeEntropy = 1;
  std::int16_t GrayScaleSave = 0;
  std::int16_t CycleSlideshow = 0;
  std::int16_t AutoSlideshow = 1;
  std::int16_t DelaySlideshow = 5;

  // --- File state (app/filecommands.cpp) ---
  std::string FilePath;
  std::string FileTitle;
  std::string CurrentDir;
  std::string LastPath;
  std::int16_t OpenFilterIndex = 1;
  std::int16_t SaveFilterIndex = 1;
  std::int16_t FileFormat = 1;

  // --- Long operations (app/longops.cpp) ---
  std::int16_t Operation = 0;
  std::int16_t CancelRequested = 0;

  // --- Display (image/display.cpp) ---
  HCURSOR CurrentCursor = nullptr;

  // --- Selection ---
  std::int16_t HasSelection = 0;
  std::int16_t Dragging = 0;
  std::int16_t RedrawOutline = 0;

  // --- Dropped files and slideshow ---
  std::int16_t BatchRunning = 0;
  std::int16_t StopRequested = 0;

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
  virtual int RealizeImagePalette();                           // 8   image/display.cpp
  virtual int UpdatePalette();                                 // 9
  virtual void ArrowCursor();                                  // 13
  virtual void WaitCursor();                                   // 14
  virtual void PaintBackground();                              // 17
  virtual const char* GetAppName();                            // 23  app/imagewindow.cpp
  virtual void UpdateCaption();                                // 24  image/display.cpp
  virtual void ShowProgress(int pass, int passes, int percent);  // 26  app/longops.cpp
  virtual void FitWindow();                                    // 29  image/display.cpp
  virtual void ReportNoMemory();                               // 31  app/messages.cpp
  virtual int OpenNamedFile(const char* path);                 // 32  app/filecommands.cpp
  virtual void WriteSetting(std::int16_t value, const char* key);    // 33  app/settings.cpp
  virtual void ReadSetting(const char* key, std::int16_t& value);    // 34
  virtual void DefaultOptions();                               // 35
  virtual void LoadOptions();                                  // 36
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
  void CMLoadOptions(RTMessage msg);    // app/settings.cpp
  void CMSaveOptions(RTMessage msg);
  void CMDefaultOptions(RTMessage msg);
  void CMHelpContents(RTMessage msg);   // app/messages.cpp
  void CMCancel(RTMessage msg);         // app/longops.cpp

  // --- Message handlers ---
  void WMInitMenu(RTMessage msg);       // app/menustate.cpp
  void WMSize(RTMessage msg);           // image/display.cpp
  void WMSetCursor(RTMessage msg);
  void WMQueryNewPalette(RTMessage msg);
  void WMPaletteChanged(RTMessage msg);
  void WMOpenCommandLine(RTMessage msg);  // app/imagewindow.cpp

  // Writes every option to the settings file (also "Save all Options").
  void SaveOptions();
  // Frees the pixel block and clears ImageLoaded (no image afterwards).
  void DiscardImage();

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
