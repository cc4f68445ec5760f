// One run of the program on the headless backend: the platform, the resources and
// the main window, unshown. Files are read with OpenNamedFile and written with the
// format table's writers, exactly as the window's File commands do; message boxes
// become lines "paxim-convert: FILE: MESSAGE", and the readers' warnings are
// answered by --yes.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/longops.h"
#include "cli/convertwindow.h"
#include "cli/options.h"
#include "cli/reporter.h"

namespace headless {
struct MessageBoxCall;
}

namespace cli {

struct RunSettings {
  std::vector<OptionOverride> overrides;
  std::vector<EditStep> edits;
  std::optional<ResampleFilter> filter;  // the contact sheet's thumbnails: --filter
  bool yes = false;
  bool quiet = false;
  bool strip = false;   // the pictures' metadata is dropped after loading
  bool toSrgb = false;  // the pictures' pixels are converted to sRGB after loading
  int frame = 0;        // the frame of an animation read (1-based); 0: the still
  bool frames = false;  // every frame of an animation is written
};

// A file as the user named it (for messages) and its absolute path (the program
// changes its working directory to every file it opens).
struct NamedFile {
  std::string shown;
  std::string path;
};

struct Conversion {
  NamedFile input;
  NamedFile output;
  int format = 0;  // the output's format code
};

class Session {
 public:
  Session(const RunSettings& settings, Reporter& reporter);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Reads the input and writes the output; every failure has reported one line at
  // least. False on failure.
  bool Convert(const Conversion& c);
  // Reads the files and writes the contact sheet of those that could be read, as a
  // drop in contact-sheet mode lays it out; failures counts the files that could not
  // be read. False when no sheet was written.
  bool ContactSheet(const std::vector<NamedFile>& files, const NamedFile& output, int format, int& failures);
  // The --info line of a file ("NAME WIDTHxHEIGHT BITS COLORS"); none on failure.
  std::optional<std::string> Describe(const NamedFile& file);

 private:
  // Loads the file and applies the editing steps to it.
  bool Load(const NamedFile& file);
  bool Save(const NamedFile& file, int format);
  // Ends a failed step: says "not converted" (or "interrupted") when the codec said
  // nothing itself; always false, the failed step's result.
  bool ReportFailure();
  void Report(const std::string& message);
  int OnMessageBox(const headless::MessageBoxCall& call);
  // A reader's warning the user may overrule: --yes goes on, otherwise the file fails.
  bool AnswerQuestion(std::string text);
  void ReportMessage(bool error, const std::string& text);

  // The codecs' report: the window's (progress, cancel, the picture dropped once a
  // file is recognized), with messages as lines and questions answered by --yes.
  class CodecLines final : public WindowReport {
   public:
    CodecLines(TImageWindow& window, Session& session) : WindowReport(window), Session_(session) {}
    void Message(MessageKind kind, const std::string& text) override {
      Session_.ReportMessage(kind == MessageKind::Error, text);
    }
    bool Ask(const std::string& text) override { return Session_.AnswerQuestion(text); }
    // An interrupt cancels the read at once; there are no messages to pump.
    void TakingInput() override;

   private:
    Session& Session_;
  };

  RunSettings Settings_;
  Reporter& Reporter_;
  std::string File_;    // the file being read or written, as shown
  int Lines_ = 0;       // lines reported for it
  bool Sheet_ = false;  // reading a contact sheet's files
  std::unique_ptr<TConvertWindow> Window_;
  std::unique_ptr<CodecLines> CodecReport_;
};

}  // namespace cli
