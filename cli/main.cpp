// paxim-convert: the program's readers and writers from the command line.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/messages.h"
#include "app/settings.h"
#include "cli/batch.h"
#include "cli/collisions.h"
#include "cli/interrupt.h"
#include "cli/jsonreport.h"
#include "cli/options.h"
#include "cli/paths.h"
#include "cli/reporter.h"
#include "cli/session.h"
#include "cli/usage.h"
#include "formats/formattable.h"
#include "image/imagerecord.h"

namespace {

using namespace cli;

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

// The format code an output written with this extension gets, 0 (and the error)
// when there is no writer for it.
int OutputFormat(const std::string& shown, const std::string& extension, bool os2, std::string& error) {
  int code = FormatFromExtension(extension);
  const FileFormatEntry* f = FindFileFormat(code);
  if (!f || !f->writer) {
    error = shown + ": File type not recognized";
    return 0;
  }
  if (os2) {
    if (code != FormatWindowsBmp) {
      error = "--os2 needs a BMP output (.bmp or .dib)";
      return 0;
    }
    code = FormatOs2Bmp;
    f = FindFileFormat(code);
    if (!f || !f->writer) {
      error = shown + ": File type not recognized";
      return 0;
    }
  }
  return code;
}

// What was written to standard output reached it: a full disk or a closed pipe is an
// error, as in the standard tools.
bool OutputWritten() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  const int error = errno;
  std::fprintf(stderr, "%s: write error on standard output: %s\n", ProgramName,
               error ? std::strerror(error) : "unknown error");
  return false;
}

// Values of paxim.ini outside their ranges give the defaults, and a settings file of
// another version is not read (the converter never rewrites it); said once for the
// whole run, not once per file.
void ReportSettingsCorrections(const CommandLineRequest& r) {
  if (r.quiet) return;
  if (SettingsFileForeign())
    std::fprintf(stderr, "%s: paxim.ini: settings of another version are ignored; the defaults are used\n",
                 ProgramName);
  for (const SettingCorrection& c : CheckSettingsFile())
    std::fprintf(stderr, "%s: paxim.ini: %s=%d is out of range; %d is used\n", ProgramName, c.key.c_str(), c.read,
                 c.used);
}

NamedFile Named(const std::string& shown) { return NamedFile{shown, AbsolutePath(shown)}; }

// The names of --files-from, one a line (or each ended by a NUL with -0), added after
// the operands; empty names are passed over. False, said, when the list cannot be read.
bool ReadFileList(CommandLineRequest& r) {
  const bool standardInput = r.filesFrom == "-";
  std::FILE* f = standardInput ? stdin : std::fopen(r.filesFrom.c_str(), "rb");
  if (!f) {
    std::fprintf(stderr, "%s: %s: cannot read the list of files: %s\n", ProgramName, ShownName(r.filesFrom).c_str(),
                 std::strerror(errno));
    return false;
  }
  const int end = r.nullNames ? '\0' : '\n';
  std::string name;
  for (int c; (c = getc_unlocked(f)) != EOF;) {
    if (c != end) {
      name += static_cast<char>(c);
    } else if (!name.empty()) {
      r.files.push_back(std::move(name));
      name.clear();
    }
  }
  if (!name.empty()) r.files.push_back(std::move(name));
  const bool failed = std::ferror(f) != 0;
  const int error = errno;
  if (!standardInput) std::fclose(f);
  if (failed)
    std::fprintf(stderr, "%s: %s: cannot read the list of files: %s\n", ProgramName, ShownName(r.filesFrom).c_str(),
                 std::strerror(error));
  return !failed;
}

// --skip-existing: the output exists and was written after the input last changed
// (a save renames its finished file into place, so an output that exists is whole).
bool OutputIsNewer(const Conversion& c) {
  struct stat in {
  }, out{};
  if (::stat(c.input.path.c_str(), &in) != 0 || ::stat(c.output.path.c_str(), &out) != 0) return false;
  if (!S_ISREG(out.st_mode)) return false;
  return out.st_mtim.tv_sec > in.st_mtim.tv_sec ||
         (out.st_mtim.tv_sec == in.st_mtim.tv_sec && out.st_mtim.tv_nsec > in.st_mtim.tv_nsec);
}

// Opens --report when it is given; false, said, when it cannot be opened.
bool OpenReport(const CommandLineRequest& r, JsonReport& report) {
  if (r.reportFile.empty()) return true;
  std::string reason;
  if (report.Open(r.reportFile, reason)) return true;
  std::fprintf(stderr, "%s: %s: cannot open the report: %s\n", ProgramName, ShownName(r.reportFile).c_str(),
               reason.c_str());
  return false;
}

// Standard error's lines, also kept for the report (without the program's and the
// file's names).
class KeptLines final : public StderrReporter {
 public:
  KeptLines(bool drawProgress, const Conversion& c) : StderrReporter(drawProgress), C_(c) {}
  void Line(const std::string& line) override {
    StderrReporter::Line(line);
    std::string message = line;
    for (const std::string& name : {C_.input.shown, C_.output.shown}) {
      const std::string prefix = std::string(ProgramName) + ": " + ShownName(name) + ": ";
      if (line.compare(0, prefix.size(), prefix) == 0) {
        message = line.substr(prefix.size());
        break;
      }
    }
    if (!Kept.empty()) Kept += "; ";
    Kept += message;
  }
  std::string Kept;

 private:
  const Conversion& C_;
};

long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

RunSettings SettingsOf(const CommandLineRequest& r) {
  RunSettings s;
  s.overrides = r.overrides;
  s.edits = r.edits;
  s.filter = r.filter;
  s.yes = r.yes;
  s.quiet = r.quiet;
  s.strip = r.strip;
  s.toSrgb = r.toSrgb;
  s.frame = r.frame;
  s.frames = r.frames;
  return s;
}

int ConvertOne(const CommandLineRequest& r, bool progress) {
  std::string error;
  const int format = OutputFormat(r.files[1], ExtensionOf(r.files[1]), r.os2, error);
  if (!format) {
    PrintUsageError(stderr, error);
    return ExitUsage;
  }
  const Conversion c{Named(r.files[0]), Named(r.files[1]), format};
  JsonReport report;
  if (!OpenReport(r, report)) return ExitFailed;
  if (r.skipExisting && OutputIsNewer(c)) {
    report.Add(c.input.shown, c.output.shown, ReportSkipped, "", 0);
    return ExitOk;
  }
  const auto start = std::chrono::steady_clock::now();
  KeptLines reporter(progress, c);
  bool ok;
  {
    Session session(SettingsOf(r), reporter);
    ok = session.Convert(c);
  }
  reporter.Finish();
  report.Add(c.input.shown, c.output.shown,
             ok                  ? ReportConverted
             : InterruptSignal() ? ReportInterrupted
                                 : ReportFailed,
             reporter.Kept, MillisecondsSince(start));
  // A file whose save completed is converted, whatever arrived since.
  if (!ok) ExitIfInterrupted();
  return ok ? ExitOk : ExitFailed;
}

int ConvertBatch(const CommandLineRequest& r, bool progress) {
  std::string error;
  const int format = OutputFormat("." + r.toExtension, r.toExtension, r.os2, error);
  if (!format) {
    PrintUsageError(stderr, error);
    return ExitUsage;
  }
  if (!r.outputDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(r.outputDir, ec);
    if (!std::filesystem::is_directory(r.outputDir)) {
      std::fprintf(stderr, "%s: %s: cannot create the directory%s%s\n", ProgramName, ShownName(r.outputDir).c_str(),
                   ec ? ": " : "", ec ? ec.message().c_str() : "");
      return ExitFailed;
    }
  }

  JsonReport report;
  if (!OpenReport(r, report)) return ExitFailed;
  std::vector<Conversion> candidates;
  for (const std::string& file : r.files)
    candidates.push_back(Conversion{Named(file), Named(ReplaceExtension(file, r.toExtension, r.outputDir)), format});
  // Every collision is found before anything is written; those files are left alone.
  const std::vector<std::string> refused = BatchCollisions(candidates);
  int failed = 0;
  std::vector<Conversion> jobs;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const Conversion& c = candidates[i];
    if (refused[i].empty()) {
      if (r.skipExisting && OutputIsNewer(c))
        report.Add(c.input.shown, c.output.shown, ReportSkipped, "", 0);
      else
        jobs.push_back(std::move(candidates[i]));
      continue;
    }
    std::fprintf(stderr, "%s: %s: not converted: %s\n", ProgramName, ShownName(c.input.shown).c_str(),
                 refused[i].c_str());
    report.Add(c.input.shown, c.output.shown, ReportFailed, "not converted: " + refused[i], 0);
    ++failed;
  }
  const int parallel = r.jobs > 0 ? r.jobs : ProcessorCount();
  std::size_t undone = 0;
  failed += RunBatch(jobs, parallel, SettingsOf(r), progress, &undone, report.IsOpen() ? &report : nullptr);
  // Ended by the signal only when it left files undone.
  if (undone) ExitIfInterrupted();
  return failed ? ExitFailed : ExitOk;
}

int WriteContactSheet(const CommandLineRequest& r, bool progress) {
  std::string error;
  const int format = OutputFormat(r.contactSheet, ExtensionOf(r.contactSheet), r.os2, error);
  if (!format) {
    PrintUsageError(stderr, error);
    return ExitUsage;
  }
  std::vector<NamedFile> files;
  for (const std::string& f : r.files) files.push_back(Named(f));
  StderrReporter reporter(progress);
  int failures = 0;
  bool written;
  {
    Session session(SettingsOf(r), reporter);
    written = session.ContactSheet(files, Named(r.contactSheet), format, failures);
  }
  reporter.Finish();
  ExitIfInterrupted();
  return written && failures == 0 ? ExitOk : ExitFailed;
}

int Describe(const CommandLineRequest& r, bool progress) {
  std::vector<NamedFile> files;
  for (const std::string& f : r.files) files.push_back(Named(f));
  StderrReporter reporter(progress);
  int failed = 0;
  {
    Session session(SettingsOf(r), reporter);
    for (const NamedFile& f : files) {
      if (InterruptSignal()) break;
      std::optional<std::string> line = session.Describe(f);
      reporter.Finish();
      if (line) {
        std::printf("%s\n", line->c_str());
        if (!OutputWritten()) return ExitFailed;
      } else {
        ++failed;
      }
    }
  }
  ExitIfInterrupted();
  return failed ? ExitFailed : ExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  CommandLineRequest r = ParseCommandLine(argc, argv);
  switch (r.mode) {
    case Mode::Help:
      PrintHelp(stdout);
      return OutputWritten() ? ExitOk : ExitFailed;
    case Mode::Version:
      PrintVersion(stdout);
      return OutputWritten() ? ExitOk : ExitFailed;
    case Mode::UsageError:
      PrintUsageError(stderr, r.error);
      return ExitUsage;
    default:
      break;
  }
  if (!r.filesFrom.empty()) {
    if (!ReadFileList(r)) return ExitFailed;
    // An empty list leaves nothing to do.
    if (r.files.empty()) return ExitOk;
  }
  if (r.maxPixels >= 0) SetMaxImagePixels(static_cast<unsigned long long>(r.maxPixels));
  ReportSettingsCorrections(r);
  InstallInterruptHandlers();
  const bool progress = !r.quiet && ::isatty(STDERR_FILENO);
  switch (r.mode) {
    case Mode::Info:
      return Describe(r, progress);
    case Mode::Batch:
      return ConvertBatch(r, progress);
    case Mode::ContactSheet:
      return WriteContactSheet(r, progress);
    default:
      return ConvertOne(r, progress);
  }
}
