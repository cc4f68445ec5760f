// Parsing of the converter's command line. Options and operands may be mixed; "--"
// ends the options. Values follow their option as the next argument or after "="
// (long options) or directly (-o and -j).
#include "cli/options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <vector>

#include "edit/colorranges.h"

#include "batch/contactsheet.h"

namespace cli {
namespace {

// SamplingFactors holds the id of the JPEG Options dialog's radio button.
constexpr std::int16_t Sampling2x2 = 155;
constexpr std::int16_t Sampling2x1 = 156;
constexpr std::int16_t Sampling1x1 = 157;

// One option that stores a fixed value: giving the name on the command line sets the member to
// that value, with no argument of its own.
struct Flag {
  const char* name;
  std::int16_t TImageWindow::*member;
  std::int16_t value;
};

// The options come in pairs that write different values to the same member, so "--dither
// --no-dither" records 1 and then 0, and the later entry decides.
constexpr Flag Flags[] = {
    {"--8bit", &TImageWindow::Read8Bit, 1},
    {"--24bit", &TImageWindow::Read8Bit, 0},
    {"--one-pass", &TImageWindow::Quant2Pass, 0},
    {"--two-pass", &TImageWindow::Quant2Pass, 1},
    {"--dither", &TImageWindow::FloydStDithering, 1},
    {"--no-dither", &TImageWindow::FloydStDithering, 0},
    {"--gray-load", &TImageWindow::GrayScaleLoad, 1},
    {"--no-gray-load", &TImageWindow::GrayScaleLoad, 0},
    {"--optimize", &TImageWindow::OptimizeEntropy, 1},
    {"--no-optimize", &TImageWindow::OptimizeEntropy, 0},
    {"--gray-save", &TImageWindow::GrayScaleSave, 1},
    {"--no-gray-save", &TImageWindow::GrayScaleSave, 0},
    {"--write-1-4", &TImageWindow::Write14Bmps, 1},
    {"--no-write-1-4", &TImageWindow::Write14Bmps, 0},
    {"--sat-proportional", &TImageWindow::ProportSat, 1},
    {"--sat-absolute", &TImageWindow::ProportSat, 0},
    {"--val-proportional", &TImageWindow::ProportVal, 1},
    {"--val-absolute", &TImageWindow::ProportVal, 0},
    {"--webp-lossless", &TImageWindow::WebpLossless, 1},
    {"--webp-lossy", &TImageWindow::WebpLossless, 0},
    {"--auto-orient", &TImageWindow::AutoOrient, 1},
    {"--no-auto-orient", &TImageWindow::AutoOrient, 0},
};

// One option with a numeric value. Both bounds are inclusive, and they have to fit in 16 bits
// because Parser::Option narrows the parsed number to the member's type.
struct Number {
  const char* name;
  std::int16_t TImageWindow::*member;
  int min;
  int max;
};

// A name added here must also go into ValueOptions. Otherwise ParseCommandLine hands Option an
// empty value, which fails the range check, and refuses the "=value" form outright.
constexpr Number Numbers[] = {
    {"--quality", &TImageWindow::JpegQuality, MinQuality, MaxQuality},
    {"--smooth", &TImageWindow::SmoothFactor, MinSmooth, MaxSmooth},
    {"--colors", &TImageWindow::NColorsQuant, MinColors, MaxColors},
    {"--png-level", &TImageWindow::PngLevel, MinPngLevel, MaxPngLevel},
    {"--webp-quality", &TImageWindow::WebpQuality, MinWebpQuality, MaxWebpQuality},
    {"--webp-effort", &TImageWindow::WebpEffort, MinWebpEffort, MaxWebpEffort},
    {"--avif-quality", &TImageWindow::AvifQuality, MinFormatQuality, MaxFormatQuality},
    {"--jxl-quality", &TImageWindow::JxlQuality, MinFormatQuality, MaxFormatQuality},
    {"--columns", &TImageWindow::ContactColumns, MinContactColumns, MaxContactColumns},
};

// Options that take a value.
constexpr const char* ValueOptions[] = {"--quality",
                                        "--smooth",
                                        "--colors",
                                        "--png-level",
                                        "--sampling",
                                        "--to",
                                        "-o",
                                        "-j",
                                        "--jobs",
                                        "--crop",
                                        "--rotate",
                                        "--resize",
                                        "--fit",
                                        "--hsv",
                                        "--balance",
                                        "--contrast",
                                        "--gamma",
                                        "--columns",
                                        "--contact-sheet",
                                        "--max-pixels",
                                        "--frame",
                                        "--avif-quality",
                                        "--jxl-quality",
                                        "--webp-quality",
                                        "--webp-effort",
                                        "--tiff-compression",
                                        "--filter",
                                        "--files-from",
                                        "--report"};

// The name must match exactly, so the caller first cuts off "=value", or the text attached to -o
// or -j.
bool TakesValue(const std::string& name) {
  for (const char* v : ValueOptions)
    if (name == v) return true;
  return false;
}

// A whole decimal number (an optional sign, digits only), within [min, max].
std::optional<int> ParseNumber(const std::string& text, int min, int max) {
  if (text.empty()) return std::nullopt;
  // Skips one sign, so that the digit check below starts after it; a sign with nothing behind it
  // is refused by the next line.
  std::size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (i == text.size()) return std::nullopt;
  // Checking the characters first keeps out what strtol would let pass: leading blanks, and text
  // after the number such as "80x".
  for (std::size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
  // strtol sets errno on overflow but does not clear it on success, so a leftover ERANGE would
  // make a good number look out of range.
  errno = 0;
  long value = std::strtol(text.c_str(), nullptr, 10);
  // The comparison is made on the long, before the cast, so a value too large for int cannot wrap
  // round into the range.
  if (errno == ERANGE || value < min || value > max) return std::nullopt;
  return static_cast<int>(value);
}

// Numbers separated by one character (WxH, X,Y,W,H), each a whole decimal number
// within [min, max] of its place.
std::optional<std::vector<int>> ParseNumbers(const std::string& text, char separator,
                                             const std::vector<std::pair<int, int>>& ranges) {
  std::vector<int> values;
  std::size_t start = 0;
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    // The last number takes all the remaining text, so surplus parts are refused by ParseNumber:
    // with two ranges, "640x480x3" leaves "480x3", which is not all digits. For "640x480" the
    // first end is 3, start becomes 4 and the second piece is "480".
    const std::size_t end = i + 1 < ranges.size() ? text.find(separator, start) : text.size();
    // A separator is missing, so there are fewer numbers than ranges. An empty piece, as in
    // "1,,3", is refused by ParseNumber instead.
    if (end == std::string::npos) return std::nullopt;
    std::optional<int> v = ParseNumber(text.substr(start, end - start), ranges[i].first, ranges[i].second);
    if (!v) return std::nullopt;
    values.push_back(*v);
    start = end + 1;
  }
  return values;
}

// A count of pixels: digits only, up to 2^62.
std::optional<long long> ParsePixels(const std::string& text) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > (1LL << 62)) return std::nullopt;
  }
  return value;
}

std::string RangeError(const std::string& name, const std::string& value, int min, int max) {
  return "invalid value '" + value + "' for " + name + ": a number from " + std::to_string(min) + " to " +
         std::to_string(max) + " is needed";
}

// Applies one option at a time to the request it refers to, which must outlive it. Its methods
// return false when reading must stop, with the mode already set; rules that involve several
// options are left to ParseCommandLine, which reads the Saw flags once all arguments are in.
class Parser {
 public:
  explicit Parser(CommandLineRequest& r) : R_(r) {}

  // False once a usage error has been recorded, or help or version was asked for.
  bool Option(const std::string& name, const std::string& value) {
    // Help and version stop the reading at once, so the first decisive argument wins: "--help
    // --bogus" shows the help, while "--bogus --help" is a usage error.
    if (name == "--help" || name == "-h") return Finish(Mode::Help);
    if (name == "--version") return Finish(Mode::Version);
    for (const Flag& f : Flags)
      if (name == f.name) {
        // Appended, not merged with an earlier entry for the same member; the order of the list is
        // what lets the last one win.
        R_.overrides.emplace_back(f.member, f.value);
        return true;
      }
    for (const Number& n : Numbers)
      if (name == n.name) {
        std::optional<int> v = ParseNumber(value, n.min, n.max);
        if (!v) return Fail(RangeError(name, value, n.min, n.max));
        R_.overrides.emplace_back(n.member, static_cast<std::int16_t>(*v));
        // The number itself is only one more entry among the overrides, so this flag is what later
        // shows that --columns was given without a contact sheet.
        if (name == "--columns") SawColumns = true;
        return true;
      }
    if (name == "--sampling") {
      if (value == "2x2")
        R_.overrides.emplace_back(&TImageWindow::SamplingFactors, Sampling2x2);
      else if (value == "2x1")
        R_.overrides.emplace_back(&TImageWindow::SamplingFactors, Sampling2x1);
      else if (value == "1x1")
        R_.overrides.emplace_back(&TImageWindow::SamplingFactors, Sampling1x1);
      else
        return Fail("invalid value '" + value + "' for --sampling: 2x2, 2x1 or 1x1 is needed");
      return true;
    }
    if (name == "--tiff-compression") {
      constexpr const char* Names[] = {"none", "lzw", "deflate"};
      // The position in Names is the value stored: "none" gives 0, "lzw" 1 and "deflate" 2.
      // Reordering the names would change what is saved in the member.
      for (std::int16_t code = 0; code < 3; ++code)
        if (value == Names[code]) {
          R_.overrides.emplace_back(&TImageWindow::TiffCompression, code);
          return true;
        }
      return Fail("invalid value '" + value + "' for --tiff-compression: none, lzw or deflate is needed");
    }
    if (name == "--to") {
      std::string ext = value;
      // Drops one leading dot, so ".png" and "png" mean the same, and a lone "." becomes empty and
      // is refused. Whether the extension has a writer is not checked here but by OutputFormat in
      // main.cpp.
      if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
      if (ext.empty() || ext.find('/') != std::string::npos) return Fail("invalid extension '" + value + "' for --to");
      R_.toExtension = ext;
      return true;
    }
    if (name == "--contact-sheet") {
      // An empty name has to be refused because an empty contactSheet means that the option was
      // not given; "--contact-sheet=" would otherwise be ignored silently. The same holds for
      // --files-from and --report.
      if (value.empty()) return Fail("--contact-sheet needs the sheet's file");
      R_.contactSheet = value;
      return true;
    }
    if (name == "-o") {
      if (value.empty()) return Fail("-o needs a directory");
      R_.outputDir = value;
      SawOutputDir = true;
      return true;
    }
    if (name == "-j" || name == "--jobs") {
      // MinJobs is 1, so a 0 cannot be given and jobs == 0 keeps its meaning of one job per
      // processor.
      std::optional<int> v = ParseNumber(value, MinJobs, MaxJobs);
      if (!v) return Fail(RangeError(name, value, MinJobs, MaxJobs));
      R_.jobs = *v;
      SawJobs = true;
      return true;
    }
    if (name == "--crop") {
      // X and Y are limited only by int, since no picture has been loaded yet to compare them
      // with.
      constexpr std::pair<int, int> Place{0, INT_MAX}, Side{MinSide, MaxSide};
      std::optional<std::vector<int>> v = ParseNumbers(value, ',', {Place, Place, Side, Side});
      if (!v)
        return Fail("invalid value '" + value + "' for --crop: X,Y,W,H is needed (X and Y from 0, W and H from " +
                    std::to_string(MinSide) + " to " + std::to_string(MaxSide) + ")");
      R_.edits.push_back(EditStep{EditStep::Kind::Crop, (*v)[0], (*v)[1], (*v)[2], (*v)[3]});
      return true;
    }
    if (name == "--resize" || name == "--fit") {
      constexpr std::pair<int, int> Side{MinSide, MaxSide};
      std::optional<std::vector<int>> v = ParseNumbers(value, 'x', {Side, Side});
      if (!v)
        return Fail("invalid value '" + value + "' for " + name + ": WxH is needed (each from " +
                    std::to_string(MinSide) + " to " + std::to_string(MaxSide) + ")");
      // Both options take the same WxH and differ only in the kind of step; x and y stay 0 because
      // only a crop uses them.
      const auto kind = name == "--fit" ? EditStep::Kind::Fit : EditStep::Kind::Resize;
      R_.edits.push_back(EditStep{kind, 0, 0, (*v)[0], (*v)[1]});
      return true;
    }
    if (name == "--filter") {
      ResampleFilter f;
      if (!ResampleFilterNamed(value, f))
        return Fail("invalid value '" + value + "' for --filter: nearest, box, triangle or lanczos is needed");
      // Kept for the whole run, not put into a step here: the --resize it applies to may come
      // later on the command line. ParseCommandLine copies it into the steps at the end.
      R_.filter = f;
      return true;
    }
    if (name == "--rotate") {
      if (value == "cw")
        R_.edits.push_back(EditStep{EditStep::Kind::RotateClockwise});
      else if (value == "ccw")
        R_.edits.push_back(EditStep{EditStep::Kind::RotateCounterClockwise});
      else
        return Fail("invalid value '" + value + "' for --rotate: cw or ccw is needed");
      return true;
    }
    if (name == "--flip-h") return Edit(EditStep::Kind::FlipHorizontal);
    if (name == "--flip-v") return Edit(EditStep::Kind::FlipVertical);
    if (name == "--hsv") {
      // The message below spells these ranges out as text, so it has to be changed together with
      // HueLimit and SatValLimit.
      constexpr std::pair<int, int> Hue{-HueLimit, HueLimit}, SatVal{-SatValLimit, SatValLimit};
      return ColorEdit(
          EditStep::Kind::Hsv, ParseNumbers(value, ',', {Hue, SatVal, SatVal}),
          "invalid value '" + value + "' for --hsv: H,S,V is needed (H from -359 to 359, S and V from -255 to 255)");
    }
    if (name == "--balance") {
      constexpr std::pair<int, int> Channel{-BalanceLimit, BalanceLimit};
      return ColorEdit(EditStep::Kind::Balance, ParseNumbers(value, ',', {Channel, Channel, Channel}),
                       "invalid value '" + value + "' for --balance: R,G,B is needed (each from -255 to 255)");
    }
    if (name == "--contrast") {
      constexpr std::pair<int, int> Contrast{-ContrastLimit, ContrastLimit};
      // With a single range the whole text must be one number; it lands in values[0] and the other
      // two stay 0.
      return ColorEdit(EditStep::Kind::Contrast, ParseNumbers(value, ',', {Contrast}),
                       RangeError(name, value, -ContrastLimit, ContrastLimit));
    }
    if (name == "--gamma") {
      // Three channels, or one number for all three.
      constexpr std::pair<int, int> Channel{GammaMinPosition, GammaMaxPosition};
      std::optional<std::vector<int>> v = ParseNumbers(value, ',', {Channel, Channel, Channel});
      // "50" has no comma, so the first attempt fails, this one gives one number and the next line
      // widens it to 50,50,50. "10,20" fails both times, as the comma is not a digit.
      if (!v) v = ParseNumbers(value, ',', {Channel});
      if (v && v->size() == 1) v = std::vector<int>(3, v->front());
      return ColorEdit(EditStep::Kind::Gamma, v,
                       "invalid value '" + value +
                           "' for --gamma: R,G,B or one number for all three is needed (each from -99 to 300)");
    }
    if (name == "--max-pixels") {
      std::optional<long long> v = ParsePixels(value);
      if (!v) return Fail("invalid value '" + value + "' for --max-pixels: a number of pixels (0: no limit) is needed");
      // 0 is a real value here, no limit, and so differs from the -1 of an option not given; main
      // sets the limit only when this is 0 or more.
      R_.maxPixels = *v;
      return true;
    }
    if (name == "--frame") {
      char* end = nullptr;
      const long n = std::strtol(value.c_str(), &end, 10);
      // Text after the number leaves *end non-zero, and a number too large for long comes back as
      // LONG_MAX, which the upper bound refuses. Frame 0 is refused because a stored 0 stands for
      // the still.
      if (value.empty() || *end || n < 1 || n > 1000000)
        return Fail("invalid value '" + value + "' for --frame: a frame number from 1 on is needed");
      R_.frame = static_cast<int>(n);
      return true;
    }
    if (name == "--files-from") {
      if (value.empty()) return Fail("--files-from needs a file ('-' for standard input)");
      R_.filesFrom = value;
      return true;
    }
    if (name == "--report") {
      if (value.empty()) return Fail("--report needs a file");
      R_.reportFile = value;
      return true;
    }
    if (name == "-0" || name == "--null") return Set(R_.nullNames);
    if (name == "--skip-existing") return Set(R_.skipExisting);
    if (name == "--os2") return Set(R_.os2);
    if (name == "--strip") return Set(R_.strip);
    if (name == "--frames") return Set(R_.frames);
    if (name == "--to-srgb") return Set(R_.toSrgb);
    if (name == "--yes" || name == "-y") return Set(R_.yes);
    if (name == "--quiet" || name == "-q") return Set(R_.quiet);
    // Only noted, not made the mode yet, so that a conflict with --to or --contact-sheet is found
    // wherever the options stand.
    if (name == "--info") return Set(SawInfo);
    // Short options cannot be grouped: "-qy" arrives here as one name and is unknown.
    return Fail("unknown option '" + name + "'");
  }

  // Public because ParseCommandLine reports its own errors through it. It returns false so that
  // Option can record the error and stop in one statement.
  bool Fail(const std::string& error) {
    R_.error = error;
    return Finish(Mode::UsageError);
  }

  bool SawInfo = false;
  bool SawColumns = false;
  bool SawOutputDir = false;
  bool SawJobs = false;

 private:
  bool Finish(Mode m) {
    R_.mode = m;
    return false;
  }
  bool Set(bool& flag) {
    flag = true;
    return true;
  }
  // A color step from its parsed numbers, or the usage error.
  bool ColorEdit(EditStep::Kind kind, const std::optional<std::vector<int>>& v, const std::string& error) {
    if (!v) return Fail(error);
    EditStep step{kind};
    // The bound of 3 is the size of EditStep::values; places without a number keep their 0.
    for (std::size_t i = 0; i < v->size() && i < 3; ++i) step.values[i] = static_cast<std::int16_t>((*v)[i]);
    R_.edits.push_back(step);
    return true;
  }
  bool Edit(EditStep::Kind kind) {
    R_.edits.push_back(EditStep{kind});
    return true;
  }

  CommandLineRequest& R_;
};

}  // namespace

// Works in two passes: the arguments are read one by one, then the combination is checked and the
// mode chosen. An error, --help or --version in the first pass returns at once and skips the
// second.
CommandLineRequest ParseCommandLine(int argc, char** argv) {
  CommandLineRequest r;
  Parser p(r);
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A lone "-" and an empty argument are too short to be options and count as operands, as does
    // everything after "--", which allows file names that begin with a dash.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      r.files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = arg;
    std::string value;
    bool hasValue = false;
    if (arg.rfind("--", 0) == 0) {
      // Only the first "=" separates, so "--report=a=b.json" gives the value "a=b.json".
      const std::size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
        hasValue = true;
      }
    } else if (arg.size() > 2 && (arg[1] == 'o' || arg[1] == 'j')) {
      // The value is attached directly: "-j8" becomes "-j" and "8". An "=" has no special meaning
      // here, so "-j=8" has the value "=8" and is refused as a number.
      name = arg.substr(0, 2);
      value = arg.substr(2);
      hasValue = true;
    }
    if (TakesValue(name)) {
      if (!hasValue) {
        if (i + 1 >= argc) {
          p.Fail(name + " needs a value");
          return r;
        }
        // The next argument is taken whatever it begins with, which is what makes "--hsv -10,0,0"
        // and "--files-from -" work. The increment keeps it from being read again as an option or
        // operand.
        value = argv[++i];
      }
    } else if (hasValue) {
      p.Fail("option '" + name + "' takes no value");
      return r;
    }
    if (!p.Option(name, value)) return r;
  }

  // Done after all arguments are read, so --filter reaches the resize and fit steps on either side
  // of it, and with several --filter options the last one applies to them all.
  if (r.filter)
    for (EditStep& e : r.edits)
      if (e.kind == EditStep::Kind::Resize || e.kind == EditStep::Kind::Fit) e.filter = *r.filter;

  const bool sheet = !r.contactSheet.empty();
  const bool listed = !r.filesFrom.empty();
  // A list may name no file at all: nothing to do, which is no error.
  const bool noFiles = r.files.empty() && !listed;
  // The first rule broken gives the message. The branches that choose a mode come after the
  // conflict checks, so each of them can rely on the combination being allowed.
  if (r.nullNames && !listed) {
    p.Fail("-0 needs --files-from");
  } else if (listed && !sheet && !p.SawInfo && r.toExtension.empty()) {
    // The list is read only later, in main, so its names cannot serve as the input and output pair
    // of a single conversion.
    p.Fail("--files-from needs --to, --info or --contact-sheet");
  } else if ((r.skipExisting || !r.reportFile.empty()) && (sheet || p.SawInfo)) {
    // Only the single and batch conversions open the report and compare the files' times; the
    // other modes would ignore both options.
    p.Fail("--skip-existing and --report need --to or an output file");
  } else if (p.SawInfo && !r.toExtension.empty()) {
    p.Fail("--info and --to cannot be combined");
  } else if (sheet && (p.SawInfo || !r.toExtension.empty())) {
    p.Fail("--contact-sheet cannot be combined with --info or --to");
  } else if (p.SawColumns && !sheet) {
    p.Fail("--columns needs --contact-sheet");
  } else if ((p.SawOutputDir || p.SawJobs) && r.toExtension.empty()) {
    // A single conversion names its one output file outright, so a directory or a number of jobs
    // would have no effect.
    p.Fail("-o and -j need --to");
  } else if (r.frames && r.frame > 0) {
    p.Fail("--frames and --frame cannot be combined");
  } else if (r.frames && (sheet || p.SawInfo)) {
    p.Fail("--frames cannot be combined with --info or --contact-sheet");
  } else if (r.frames && (!r.edits.empty() || r.toSrgb)) {
    // The editing steps work on one picture, not on every frame.
    p.Fail("--frames cannot be combined with editing options or --to-srgb");
  } else if (sheet) {
    // With --files-from, noFiles is false even when there are no operands; main then reads the
    // list and ends successfully if it is empty too.
    r.mode = noFiles ? Mode::UsageError : Mode::ContactSheet;
    if (noFiles) r.error = "--contact-sheet needs at least one file";
  } else if (p.SawInfo) {
    r.mode = noFiles ? Mode::UsageError : Mode::Info;
    if (noFiles) r.error = "--info needs at least one file";
  } else if (!r.toExtension.empty()) {
    r.mode = noFiles ? Mode::UsageError : Mode::Batch;
    if (noFiles) r.error = "--to needs at least one file";
  } else if (r.files.size() == 2) {
    // Exactly two operands are the input and the output, in that order; ConvertOne reads files[0]
    // and files[1] without checking the count again.
    r.mode = Mode::Convert;
  } else {
    r.mode = Mode::UsageError;
    // Two files were handled above, so the last text is for three or more.
    r.error = r.files.empty()       ? "no files given"
              : r.files.size() == 1 ? "no output file given"
                                    : "too many files (use --to EXT for a batch)";
  }
  return r;
}

}  // namespace cli
