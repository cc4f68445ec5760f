// TResize: the "Resize" dialog. It shows the image's dimensions, takes new ones typed
// or picked from five screen sizes, by default keeping the picture's proportions, and
// hands the result to the main window (ResizeCols, ResizeRows) on "&Ok".
#pragma once
#include "platform/owl/owl.h"
#include "resources/resizeids.h"

class TResize : public TDialog {
 public:
  // The text length of the size edits and statics: five digits and the terminator.
  static constexpr int SideTextLength = 6;

  TResize(TWindowsObject* parent, const char* templateName);

  // In this order: "&Fit to desktop", "640 x &480", "800 x &600", "1024 x &768",
  // "1280 x &1024".
  TRadioButton* SizeButtons[5] = {};
  TCheckBox* AspectBox = nullptr;
  TStatic* CurrentCols = nullptr;
  TStatic* CurrentRows = nullptr;
  TEdit* NewColsEdit = nullptr;
  TEdit* NewRowsEdit = nullptr;
  // The proposed size; 32 bits, so that a picture wider or taller than 32767 keeps its size.
  LONG NewCols = 0;
  LONG NewRows = 0;

  void SetupWindow() override;
  // Takes the size (derived by the aspect rule when the box is checked) and shows it.
  virtual void SetNewSize(LONG cols, LONG rows);

  void NewColsKillFocus(RTMessage msg);
  void NewRowsKillFocus(RTMessage msg);
  void FitToDesktop(RTMessage msg);
  void Size640x480(RTMessage msg);
  void Size800x600(RTMessage msg);
  void Size1024x768(RTMessage msg);
  void Size1280x1024(RTMessage msg);
  void Ok(RTMessage msg) override;

  DECLARE_RESPONSE_TABLE();

 private:
  // The positive number typed into the edit; otherwise the message, the edit gets
  // back the image's side, and false.
  bool TypedSide(TEdit* edit, bool columns, LONG& side);
  void PickSize(int button, LONG cols, LONG rows);
  bool ControlsMissing_ = false;
};
