// The messages every codec gives the same way.
#include "formats/codec.h"

#include "platform/win/text.h"

// On false the error has already been reported, so the caller only has to return its failed
// result.
bool CheckImageSize(LONG width, LONG height, CodecReport& report) {
  if (ImageSizeAllowed(width, height)) return true;
  report.Message(MessageKind::Error, ImageTooLargeMessage(width, height));
  return false;
}

bool CheckImageForSave(const ImageRecord& image, CodecReport& report) {
  if (ImageRecordSound(image)) return true;
  report.Message(MessageKind::Error, UnsoundImageText);
  return false;
}

// The reason is joined on after formatting, so a percent sign in it is not taken as a format
// directive.
void ReportFileError(CodecReport& report, const char* format, const std::string& path, const std::string& reason) {
  report.Message(MessageKind::Error, WithReason(FormatText(format, ShownName(path).c_str()), reason));
}
