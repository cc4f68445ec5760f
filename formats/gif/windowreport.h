// A GIF load's or save's trouble, shown on the main window: an error box, or the
// question whether to go on; both abandon the operation when it ends there.
#pragma once
#include <string>

#include "app/codechost.h"
#include "formats/gif/gifreport.h"

class GifWindowReport : public GifReport {
 public:
  [[noreturn]] void Error(const std::string& message) override {
    ErrorBox(MainHwnd(), "%s", message.c_str());
    AbandonOperation();
  }
  void Warning(const std::string& message) override {
    if (!ConfirmBox(MainHwnd(), "%s%s", message.c_str(), ContinueQuestion)) AbandonOperation();
  }
};
