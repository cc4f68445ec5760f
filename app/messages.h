// Message boxes and file-name dialogs. Titles are formed from the program's name.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/codec.h"
#include "image/imagerecord.h"
#include "platform/win/text.h"
#include "platform/win/types.h"

// printf-style texts (%s, %d, %ld, %c, %02x, %3d%%), formatted without a fixed buffer.
void ErrorBox(HWND owner, const char* format, ...) __attribute__((format(printf, 2, 3)));
void WarningBox(HWND owner, const char* format, ...) __attribute__((format(printf, 2, 3)));
// 1 when the user chose Yes, else 0.
int ConfirmBox(HWND owner, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Yes, No and Cancel: returns IDYES, IDNO or IDCANCEL.
int QuestionBoxWithCancel(HWND owner, const std::string& text);

// While one is set, the boxes below are not shown: errors and warnings go to the
// report by their kind, questions are answered by it (the converter prints them and
// answers by --yes). An ErrorCollector still keeps the error boxes first.
void SetMessageReport(CodecReport* report);

// While one exists, error boxes are not shown: their texts are kept by the newest
// collector, so that a batch can report its failures once at the end. Warnings and
// questions are still shown.
class ErrorCollector {
 public:
  ErrorCollector();
  ~ErrorCollector();
  ErrorCollector(const ErrorCollector&) = delete;
  ErrorCollector& operator=(const ErrorCollector&) = delete;

  const std::vector<std::string>& Texts() const { return Texts_; }
  void Clear() { Texts_.clear(); }
  void Add(std::string text) { Texts_.push_back(std::move(text)); }

 private:
  ErrorCollector* Outer_;
  std::vector<std::string> Texts_;
};

// The common dialogs. file: in, the initial name or pattern; out, the chosen full
// path. fileTitle: out, the chosen name. filterIndex may be null. 1 when a file was
// chosen, 0 when cancelled.
int ChooseOpenFile(HWND owner, std::string& file, const char* title, const char* filter, std::int16_t* filterIndex,
                   std::string& fileTitle, const char* initialDir);
int ChooseSaveFile(HWND owner, std::string& file, const char* title, const char* filter, std::int16_t* filterIndex,
                   std::string& fileTitle, const char* initialDir);

// An error about a file: format holds one %s, the file's name (as ShownName gives
// it); the system's reason for the failure, when there is one, follows on a line of
// its own ("Permission denied.").
void FileErrorBox(HWND owner, const char* format, const std::string& path, const std::string& reason = {});

// The image size limit's and the save check's error boxes, for the operations that
// make or save a picture outside a codec.
bool CheckImageSize(LONG width, LONG height);
bool CheckImageForSave(const ImageRecord& w);
