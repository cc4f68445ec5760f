// paxim-convert: the program's readers and writers from the command line.
#include <unistd.h>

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

RunSettings SettingsOf(const CommandLineRequest& r) {
  RunSettings s;
  s.overrides = r.overrides;
  s.edits = r.edits;
  s.yes = r.yes;
  s.quiet = r.quiet;
  s.strip = r.strip;
  s.toSrgb = r.toSrgb;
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
  StderrReporter reporter(progress);
  bool ok;
  {
    Session session(SettingsOf(r), reporter);
    ok = session.Convert(c);
  }
  reporter.Finish();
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

  std::vector<Conversion> candidates;
  for (const std::string& file : r.files)
    candidates.push_back(Conversion{Named(file), Named(ReplaceExtension(file, r.toExtension, r.outputDir)), format});
  // Every collision is found before anything is written; those files are left alone.
  const std::vector<std::string> refused = BatchCollisions(candidates);
  int failed = 0;
  std::vector<Conversion> jobs;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (refused[i].empty()) {
      jobs.push_back(std::move(candidates[i]));
      continue;
    }
    std::fprintf(stderr, "%s: %s: not converted: %s\n", ProgramName, ShownName(candidates[i].input.shown).c_str(),
                 refused[i].c_str());
    ++failed;
  }
  const int parallel = r.jobs > 0 ? r.jobs : ProcessorCount();
  std::size_t undone = 0;
  failed += RunBatch(jobs, parallel, SettingsOf(r), progress, &undone);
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
  const CommandLineRequest r = ParseCommandLine(argc, argv);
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
