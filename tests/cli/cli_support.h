// Running paxim-convert as a separate program, and the fixture of its tests: the
// program itself, in the test's process, makes the input files and the reference
// results that the converter must reproduce.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/fixture.h"

namespace clitest {

struct RunResult {
  int status = -1;  // the exit status; -1 when the program did not exit normally
  std::string out;
  std::string err;
};

struct RunOptions {
  std::string workingDir;  // empty: the test's; may be longer than a path may be
  // Variables to set (a value) or to remove (none) for the converter.
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
  // Standard error on a terminal (a pseudo-terminal); standard output is then dropped.
  bool terminal = false;
  // Bytes of address space the converter may take (RLIMIT_AS); 0 for no bound. A
  // sanitizer build cannot run under that limit: there each allocation is bounded
  // by the sanitizer instead, and one above the bound fails as memory that cannot
  // be had.
  long long memoryBytes = 0;
  // A file the converter reads as its standard input; empty: the test's.
  std::string standardInput;
};

// Runs the converter with these arguments and collects what it writes. A run that
// takes more than a minute is killed and reported as a failure.
RunResult RunConvert(const std::vector<std::string>& args, const RunOptions& options = {});

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

// The extension the format table gives a format's saved files ("*.bmp;*.dib" gives
// "bmp"), and the options the converter needs to write that format with it.
std::string ExtensionOfFormat(int code);
std::vector<std::string> OptionsForFormat(int code);

class ConvertTest : public ProgramTest {
 protected:
  // Runs the converter in the test's folder, with the options' other fields.
  RunResult Run(const std::vector<std::string>& args, RunOptions options = {}) {
    options.workingDir = TempDir();
    return RunConvert(args, options);
  }
  // A 24-bit picture of width x height: smooth gradients with a few sharp edges.
  void PlacePicture(LONG width, LONG height);
  // An 8-bit picture of that size with `colors` colors.
  void PlacePalettePicture(LONG width, LONG height, int colors);
  // Writes the image on display with the format's writer, as Save as does; true when
  // it was written.
  bool SaveAs(const std::string& path, int code);
  // Loads a file as the window's opening by name does.
  bool Load(const std::string& path);
  // Loads input and saves it as output with this format, in this process: what the
  // converter's result must equal.
  bool Reference(const std::string& input, const std::string& output, int code);
  // Makes the picture file path in the format (the 24-bit picture, written as that
  // format's writer writes it).
  bool MakePicture(const std::string& path, int code, LONG width = 40, LONG height = 24);
};

}  // namespace clitest
