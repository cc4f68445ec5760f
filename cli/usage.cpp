// The converter's help, version and usage texts.
#include "cli/usage.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/helpfile.h"
#include "app/settings.h"
#include "formats/formattable.h"

namespace cli {
namespace {

// Prints the converter's help, version and usage-error texts to the stream the caller passes. The
// help is fixed text around one paragraph made at run time: WrittenFormats lists what the format
// table can write, OptionParagraph wraps that to the help's columns, and PrintHelp puts it between
// the introduction and the option list. A format added to the table with a writer and extensions
// of its own therefore shows up without an edit here. The usage lines are shared by the help and
// the usage error, so both show the same forms of the command.
constexpr const char* UsageLines =
    "Usage: paxim-convert [OPTIONS] INPUT OUTPUT\n"
    "       paxim-convert [OPTIONS] --to EXT [-o DIR] [-j N] FILE...\n"
    "       paxim-convert [OPTIONS] --info FILE...\n"
    "       paxim-convert [OPTIONS] --contact-sheet OUT [--columns N] FILE...\n";

// The blank line at the start parts this from the usage lines, and the one at the end parts it
// from the INPUT OUTPUT paragraph that PrintHelp writes next.
constexpr const char* HelpStart =
    "\n"
    "Converts images with Paxim's own readers and writers, exactly as the program's\n"
    "File Open and Save as commands do.\n"
    "\n";

// Laid out by hand in the columns OptionParagraph uses, since its paragraph is printed directly
// above: options after two spaces, their text from column 24, no line past column 79. The ranges
// and defaults are plain text, so a limit changed elsewhere must be changed here as well.
constexpr const char* HelpText =
    "  --to EXT FILE...     convert every FILE to the same name with the extension\n"
    "                       EXT, beside it; files that fail are reported, the others\n"
    "                       go on\n"
    "  -o DIR               with --to: write the files into DIR (created if missing)\n"
    "  -j N, --jobs N       with --to: convert N files at a time in separate\n"
    "                       processes (1 to 1024; default: the number of cores)\n"
    "  --files-from LIST    with --to, --info or --contact-sheet: the FILEs named in\n"
    "                       LIST as well, one a line ('-': standard input)\n"
    "  -0, --null           the names of --files-from end with NUL bytes instead\n"
    "  --skip-existing      with --to or an output file: leave an output that exists\n"
    "                       and is newer than its input (a batch run again resumes)\n"
    "  --report FILE        with --to or an output file: append one JSON line per\n"
    "                       input to FILE: name, output, status (converted, failed,\n"
    "                       skipped or interrupted), message and milliseconds\n"
    "  --info FILE...       print one line per file: its name, WIDTHxHEIGHT, bits per\n"
    "                       pixel in memory (8 or 24) and its number of colors (0 for\n"
    "                       24 bits), as the file loads with the options in force\n"
    "  --contact-sheet OUT FILE...\n"
    "                       write one picture OUT (its format by its extension) of\n"
    "                       the FILEs that can be read, in order, as thumbnails of at\n"
    "                       most 160 x 120 in rows on light gray, as a drop in\n"
    "                       contact-sheet mode lays them out\n"
    "  --columns N          with --contact-sheet: N thumbnails a row (1 to 16;\n"
    "                       default: the Contact Sheet Options, 4 unless changed)\n"
    "\n"
    "Options start from the ones saved in paxim.ini ($PAXIM_WINDIR, else\n"
    "$XDG_CONFIG_HOME/paxim or ~/.config/paxim) and are changed for this run only;\n"
    "paxim.ini is never written.\n"
    "\n"
    "Loading:\n"
    "  --8bit, --24bit      reduce true-color images to 8 bits while they are read,\n"
    "                       or keep 24 bits (\"8-bit Bitmap\")\n"
    "  --colors N           JPEG: number of colors when reducing (8 to 256)\n"
    "  --one-pass, --two-pass\n"
    "                       JPEG: one- or two-pass color quantization\n"
    "  --dither, --no-dither\n"
    "                       JPEG: Floyd-Steinberg dithering when reducing\n"
    "  --gray-load, --no-gray-load\n"
    "                       JPEG: decode as gray scale\n"
    "  --auto-orient, --no-auto-orient\n"
    "                       turn photos upright by their EXIF orientation tag, or\n"
    "                       keep them as stored (and the tag as it is)\n"
    "  --max-pixels N       refuse pictures of more than N pixels (0: no limit;\n"
    "                       default $PAXIM_MAX_PIXELS, else 268435456)\n"
    "  --frame N            read frame N (from 1) of an animated picture, composited\n"
    "                       on its screen (transparent parts light gray)\n"
    "  --frames             write every frame of an animated picture, with its delays\n"
    "                       and loop count (to GIF, PNG or WebP; other formats fail)\n"
    "\n"
    "Saving:\n"
    "  --quality N          JPEG quality (20 to 95)\n"
    "  --smooth N           JPEG smoothing (0 to 100)\n"
    "  --sampling 2x2|2x1|1x1\n"
    "                       JPEG luminance sampling factors (1x1: no subsampling)\n"
    "  --optimize, --no-optimize\n"
    "                       JPEG: optimized entropy coding\n"
    "  --gray-save, --no-gray-save\n"
    "                       JPEG: write gray scale\n"
    "  --write-1-4, --no-write-1-4\n"
    "                       BMP: write 8-bit images of at most 2 or 16 colors as 1- or\n"
    "                       4-bit files\n"
    "  --os2                BMP: write the OS/2 form\n"
    "  --strip              save without the picture's metadata (EXIF, XMP, color\n"
    "                       profile, comment); otherwise JPEG, PNG, WebP, TIFF, AVIF\n"
    "                       and JPEG XL files keep what they have a place for\n"
    "  --to-srgb            convert the colors from the picture's color profile to\n"
    "                       sRGB and save them as sRGB (PNG: an sRGB chunk; JPEG:\n"
    "                       the sRGB profile)\n"
    "  --png-level N        PNG compression level (0 to 9; 0 stores, 9 packs\n"
    "                       tightest)\n"
    "  --webp-quality N     WebP quality (0 to 100)\n"
    "  --webp-lossless, --webp-lossy\n"
    "                       WebP: write lossless files, or lossy ones at the quality\n"
    "  --webp-effort N      WebP encoder effort (0 fastest to 6 smallest)\n"
    "  --tiff-compression none|lzw|deflate\n"
    "                       TIFF compression\n"
    "  --avif-quality N     AVIF quality (0 to 100)\n"
    "  --jxl-quality N      JPEG XL quality (0 to 100; 100 is lossless)\n"
    "\n"
    "Editing, applied in the order given after loading and before saving (or\n"
    "before --info describes the file), as the Edit menu's commands do; the color\n"
    "options' numbers are bar positions of the command's dialog, with its range:\n"
    "  --crop X,Y,W,H       keep the W x H pixels whose top-left pixel is column X,\n"
    "                       row Y counted from the top-left corner; a rectangle not\n"
    "                       wholly inside the picture fails that file\n"
    "  --flip-h, --flip-v   mirror left to right, or top to bottom\n"
    "  --rotate cw|ccw      turn a quarter turn clockwise or counter-clockwise\n"
    "  --resize WxH         resample to W x H pixels, as given\n"
    "  --fit WxH            resample to the largest size of the picture's proportions\n"
    "                       that fits inside W x H (a Resize preset's rule)\n"
    "                       Sizes are 1 to 65535 pixels each way.\n"
    "  --filter nearest|box|triangle|lanczos\n"
    "                       how --resize, --fit and the contact sheet's thumbnails\n"
    "                       resample: the nearest pixel (the default, as the Resize\n"
    "                       command does), the mean under a box, a triangle (linear)\n"
    "                       or Lanczos (3 lobes); without it the thumbnails are\n"
    "                       averages of whole blocks. The filters but nearest make\n"
    "                       8-bit pictures 24-bit\n"
    "  --hsv H,S,V          HSV Adjustment: turn the hue by H (-359 to 359), change\n"
    "                       the saturation by S and the value by V (-255 to 255)\n"
    "  --sat-proportional, --sat-absolute\n"
    "                       HSV: saturation changes in proportion (the dialog's\n"
    "                       \"Proportional\" box, saved in paxim.ini) or by S itself\n"
    "  --val-proportional, --val-absolute\n"
    "                       HSV: the same for the value\n"
    "  --balance R,G,B      Color Balance: add R, G and B to the channels (-255 to 255)\n"
    "  --contrast V         Contrast Enhancement (-256 to 256): channels move away from\n"
    "                       (V above 0) or toward (below 0) their color's mean\n"
    "  --gamma R,G,B, --gamma V\n"
    "                       Gamma Correction of each channel, or of all three (-99 to\n"
    "                       300; the gamma is (V + 100) / 100, so 0 changes nothing)\n"
    "\n"
    "Other:\n"
    "  --yes, -y            answer Yes to a warning that asks whether to go on (a\n"
    "                       damaged file, say); without it the warning is answered\n"
    "                       No and the file fails\n"
    "  --quiet, -q          no progress line and no warnings that were answered Yes;\n"
    "                       errors are still reported\n"
    "  --help, -h           show this help\n"
    "  --version            show the version\n"
    "  --                   end of options\n"
    "\n"
    "Messages go to standard error as 'paxim-convert: FILE: MESSAGE'. When standard\n"
    "error is a terminal, the progress is shown on one updating line.\n"
    "\n"
    "Exit status: 0 when every file was converted, 1 when any file failed, 2 for a\n"
    "usage error.\n";

// The formats the converter writes, by their extensions, from the format table:
// ".jpg or .jpeg JPEG, .bmp or .dib Windows BMP, ..." (formats that share their
// extensions with an earlier row are chosen by an option and not listed).
std::string WrittenFormats() {
  std::string list;
  // The extension lists already named, kept as strings so that the search below compares their
  // text.
  std::vector<std::string> seen;
  for (const FileFormatEntry* f = FileFormatsBegin(); f != FileFormatsEnd(); ++f) {
    // A row without a writer cannot be an output and is left out. The whole extension list is
    // compared, so a row sharing just some of its extensions with an earlier one is still listed.
    if (!f->writer || std::find(seen.begin(), seen.end(), f->extensions) != seen.end()) continue;
    seen.push_back(f->extensions);
    const std::vector<std::string> extensions = ExtensionsOf(*f);
    if (!list.empty()) list += ", ";
    // The first extension gets a bare dot, the last " or .", those between ", .", so three come
    // out as ".a, .b or .c". The test for the first must come before the test for the last: a
    // single extension is both, and must not start with "or".
    for (std::size_t i = 0; i < extensions.size(); ++i)
      list += (i == 0 ? "." : i + 1 == extensions.size() ? " or ." : ", .") + extensions[i];
    list += std::string(" ") + f->writtenName;
  }
  return list;
}

// An option and its text as the help lays them out: the text from column 24 on,
// its words wrapped before column 80.
std::string OptionParagraph(const std::string& option, const std::string& text) {
  // The indent counts the columns before the text, so 23 puts it at column 24; the width is the
  // last column a word may fill.
  constexpr std::size_t indent = 23, width = 79;
  std::string out = "  " + option;
  // "INPUT OUTPUT" with its two leading spaces takes 14 columns, so 9 spaces follow. An option
  // that already reaches the indent gets one space instead, and its text starts further right; the
  // test also keeps the unsigned subtraction from wrapping around.
  out += std::string(out.size() < indent ? indent - out.size() : 1, ' ');
  // Counts the bytes on the current line, which equal columns as long as the text is ASCII.
  std::size_t column = out.size();
  // Keeps the first word on the option's own line, with no space or break before it, however long
  // it is.
  bool first = true;
  // The body moves start on, past each word and the space after it. An empty text skips the loop
  // and leaves just the padded option.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find(' ', start);
    // The last word has no space after it and runs to the end of the text; start then becomes size
    // + 1, which ends the loop.
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    start = end + 1;
    // Two spaces in a row give an empty word; dropping it makes a run of spaces count as one.
    if (word.empty()) continue;
    // The 1 is the space before the word. At column 70 a word of 8 gives 79 and stays, while one
    // of 9 gives 80 and moves to the next line. Words are not split, so one longer than 56 stands
    // on its own line and runs past the width.
    if (!first && column + 1 + word.size() > width) {
      // The break takes the place of the space, so no wrapped line ends in a blank.
      out += "\n" + std::string(indent, ' ');
      column = indent;
    } else if (!first) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    first = false;
  }
  // The line end lets HelpText, which starts straight with an option, begin on its own line.
  return out + "\n";
}

}  // namespace

// The fixed texts go out with fputs, so a percent sign added to them would print as it stands.
void PrintHelp(std::FILE* out) {
  std::fputs(UsageLines, out);
  std::fputs(HelpStart, out);
  // Built here because the format list inside it varies in length and cannot be wrapped by hand.
  // The temporary string lives until fputs has returned, so its c_str() stays valid for the call.
  std::fputs(OptionParagraph("INPUT OUTPUT", "read INPUT and write OUTPUT; both formats are chosen by the extension: " +
                                                 WrittenFormats() +
                                                 ". OUTPUT may be INPUT: the file is replaced only when the whole "
                                                 "write succeeds.")
                 .c_str(),
             out);
  std::fputs(HelpText, out);
  // An empty path means there is no file to point to, and the closing sentence is left out.
  const std::string help = FoundHelpFile();
  if (!help.empty()) std::fprintf(out, "\nThe program's menus and options are explained in %s.\n", help.c_str());
}

// One line, the name and the version, with the same ProgramName that starts the session's message
// lines.
void PrintVersion(std::FILE* out) { std::fprintf(out, "%s %s\n", ProgramName, IdentityVersion); }

// Prints the error first, then the short usage instead of the whole help, which would push the
// error out of sight. The error is passed as an argument and not as the format, so a percent sign
// in it prints literally. Nothing here ends the program: the exit status, 2 by the help's text, is
// left to the caller.
void PrintUsageError(std::FILE* out, const std::string& error) {
  std::fprintf(out, "%s: %s\n", ProgramName, error.c_str());
  std::fputs(UsageLines, out);
  std::fprintf(out, "Try '%s --help' for more information.\n", ProgramName);
}

}  // namespace cli
