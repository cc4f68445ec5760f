// The Picture Properties box: size, colors, file size, the color profile and the
// EXIF fields a user looks for, as text.
#include "app/view/properties.h"

#include <sys/stat.h>

#include "app/imagewindow.h"
#include "formats/color/colorprofile.h"
#include "formats/metadata/exif.h"
#include "platform/win/text.h"
#include "resources/propertiesids.h"

namespace {

constexpr const char* NotRecorded = "(not recorded)";

// An empty string stands for a field the EXIF summary has no value for.
std::string OrNotRecorded(const std::string& s) { return s.empty() ? NotRecorded : s; }

// "1,234,567 bytes (1.2 MB)".
std::string FileSizeText(const std::string& path) {
  struct stat st {};
  // A picture without a path and a file that stat cannot reach get the same text.
  if (path.empty() || stat(path.c_str(), &st) != 0) return "(not saved)";
  std::string digits = std::to_string(static_cast<long long>(st.st_size));
  // Commas go in from the right, so an insertion never shifts the places still to come: "1234567"
  // takes one at 4, then one at 1. Three digits or fewer start at 0 or below and take none.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  const double bytes = static_cast<double>(st.st_size);
  if (bytes < 1024) return digits + " bytes";
  // The unit follows the unrounded size, so 1,048,575 bytes still reads 1024.0 KB.
  if (bytes < 1024.0 * 1024) return digits + FormatText(" bytes (%.1f KB)", bytes / 1024);
  return digits + FormatText(" bytes (%.1f MB)", bytes / (1024.0 * 1024));
}

// The picture's properties dialog: the values go into the template's rows.
class TPictureProperties : public TDialog {
 public:
  TPictureProperties(TWindowsObject* parent, std::vector<std::string> values)
      : TDialog(parent, "TPROPERTIES"), Values_(std::move(values)) {}
  void SetupWindow() override {
    TDialog::SetupWindow();
    // Value i goes to control IdPropertyFirst + i, so the ids must be consecutive; the shorter of
    // rows and values ends the loop.
    for (int i = 0; i < PropertyRows && i < static_cast<int>(Values_.size()); ++i)
      SetDlgItemText(HWindow, IdPropertyFirst + i, Values_[static_cast<std::size_t>(i)].c_str());
  }

 private:
  std::vector<std::string> Values_;
};

}  // namespace

// The position in the list decides the row, so an absent EXIF field still adds its placeholder;
// leaving it out would move later values up a row.
std::vector<std::string> PictureProperties(const TImageWindow& w) {
  const ExifSummary exif = SummarizeExif(w.Metadata.Exif);
  std::vector<std::string> v;
  v.push_back(w.File.Title);
  v.push_back(FormatText("%ld x %ld pixels", static_cast<long>(w.Width), static_cast<long>(w.Height)));
  v.push_back(w.Is8Bit ? FormatText("%ld (8 bits a pixel)", static_cast<long>(w.DibHeader.biClrUsed))
                       : std::string("16.7 Million (24 bits a pixel)"));
  v.push_back(FileSizeText(w.File.Path));
  v.push_back(ColorProfileText(w.Metadata));
  v.push_back(OrNotRecorded(exif.Camera));
  v.push_back(OrNotRecorded(exif.Lens));
  v.push_back(OrNotRecorded(exif.Exposure));
  v.push_back(OrNotRecorded(exif.DateTaken));
  v.push_back(OrNotRecorded(exif.Position));
  return v;
}

void TImageWindow::CMPictureProperties(RTMessage) {
  // Alt+Enter sends this command without checking that a picture is loaded.
  if (!ImageLoaded) return;
  GetApplication()->ExecDialog(new TPictureProperties(this, PictureProperties(*this)));
}
