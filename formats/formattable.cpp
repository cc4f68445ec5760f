// The formats the program reads and writes: one row per format code, in dialog order.
#include "formats/formattable.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "formats/bmp/bmp.h"
#include "formats/gif/gif.h"
#ifdef PAXIM_HAVE_LIBHEIF
#include "formats/heif/heif.h"
#include "formats/heif/heifbrands.h"
#endif
#include "formats/jpeg/jpeg.h"
#ifdef PAXIM_HAVE_LIBJXL
#include "formats/jxl/jxl.h"
#endif
#include "formats/png/png.h"
#include "formats/targa/targa.h"
#include "formats/targa/targaheader.h"
#ifdef PAXIM_WITH_WEBP
#include "formats/webp/webp.h"
#endif
#ifdef PAXIM_WITH_TIFF
#include "formats/tiff/tiff.h"
#endif

namespace {

// Keeps the table of formats and answers every lookup by scanning its rows: by code, extension,
// first bytes or dialog position. When a file is opened, FormatToRead asks FormatFromContent,
// which runs the rows' content tests, and falls back on the caller's hint. The dialog side builds
// its filter strings from the same rows, once, on first use. Filter lists and position lookups
// must skip the same rows, those with a null dialog text, or a chosen entry would map to the wrong
// format.
WriteResult WriteWindowsBmp(const ImageRecord& image, const WriteOptions& options, const std::string& path,
                            CodecReport& report) {
  // The form is bound here because WriteBMP takes one argument more than the table's writer column
  // can pass.
  return WriteBMP(image, options, path, report, BmpWindowsForm);
}
WriteResult WriteOs2Bmp(const ImageRecord& image, const WriteOptions& options, const std::string& path,
                        CodecReport& report) {
  return WriteBMP(image, options, path, report, BmpOs2Form);
}

// Whether the head starts with the signature (TooShort: it ends before the signature
// does, and what there is agrees with it).
ContentMatch StartsWith(const std::uint8_t* head, std::size_t size, const char* signature) {
  const std::size_t length = std::strlen(signature);
  const std::size_t compared = std::min(size, length);
  // Zero bytes skip the comparison, so an empty head is TooShort for every signature, not No. The
  // two bytes FF D8 are likewise TooShort for JPEG, while FF 00 is No.
  if (compared > 0 && std::memcmp(head, signature, compared) != 0) return ContentMatch::No;
  return compared == length ? ContentMatch::Yes : ContentMatch::TooShort;
}

ContentMatch JpegContent(const std::uint8_t* head, std::size_t size) { return StartsWith(head, size, "\xFF\xD8\xFF"); }
ContentMatch BmpContent(const std::uint8_t* head, std::size_t size) { return StartsWith(head, size, "BM"); }
// Any version after "GIF" is read (an unknown one with a question).
ContentMatch GifContent(const std::uint8_t* head, std::size_t size) { return StartsWith(head, size, "GIF"); }
ContentMatch PngContent(const std::uint8_t* head, std::size_t size) {
  return StartsWith(head, size, "\x89PNG\r\n\x1A\n");
}
#ifdef PAXIM_WITH_WEBP
// RIFF, the chunk's size, then WEBP.
ContentMatch WebpContent(const std::uint8_t* head, std::size_t size) {
  const ContentMatch riff = StartsWith(head, size, "RIFF");
  if (riff != ContentMatch::Yes) return riff;
  // This must come before the subtraction below, which would wrap for a size under 8. Ten bytes
  // starting with RIFF are TooShort whatever bytes 8 and 9 hold.
  if (size < 12) return ContentMatch::TooShort;
  return StartsWith(head + 8, size - 8, "WEBP");
}
#endif
#ifdef PAXIM_WITH_TIFF
// Classic TIFF (42) and BigTIFF (43), in either byte order.
ContentMatch TiffContent(const std::uint8_t* head, std::size_t size) {
  // StartsWith can't be used here: strlen would stop at the zero bytes and cut "MM\0*" down to
  // "MM", so anything starting with MM would pass. All four bytes are compared instead.
  for (const char* signature : {"II*\0", "MM\0*", "II+\0", "MM\0+"}) {
    const std::size_t compared = std::min<std::size_t>(size, 4);
    if (compared > 0 && std::memcmp(head, signature, compared) != 0) continue;
    return compared == 4 ? ContentMatch::Yes : ContentMatch::TooShort;
  }
  return ContentMatch::No;
}
#endif
#ifdef PAXIM_HAVE_LIBHEIF
// ISO media files by the brands of their ftyp box.
ContentMatch FamilyMatch(HeifFamily family, HeifFamily wanted) {
  // Tested before the comparison, since a head too short to show its brands would otherwise come
  // out as a plain No.
  if (family == HeifFamily::TooShort) return ContentMatch::TooShort;
  return family == wanted ? ContentMatch::Yes : ContentMatch::No;
}
ContentMatch AvifContent(const std::uint8_t* head, std::size_t size) {
  return FamilyMatch(HeifFamilyOf(head, size), HeifFamily::Avif);
}
ContentMatch HeicContent(const std::uint8_t* head, std::size_t size) {
  return FamilyMatch(HeifFamilyOf(head, size), HeifFamily::Heic);
}
#endif
#ifdef PAXIM_HAVE_LIBJXL
ContentMatch JxlContent(const std::uint8_t* head, std::size_t size) {
  const JxlHead match = JxlHeadOf(head, size);
  return match == JxlHead::Yes        ? ContentMatch::Yes
         : match == JxlHead::TooShort ? ContentMatch::TooShort
                                      : ContentMatch::No;
}
#endif
// Targa has no signature: its whole header must describe a file the reader takes.
ContentMatch TargaContent(const std::uint8_t* head, std::size_t size) {
  // DecodeTargaHeader is given no size, so the whole header must be present before it is called.
  if (size < TargaHeaderBytes) return ContentMatch::TooShort;
  const TargaHeader header = DecodeTargaHeader(head);
  TargaLayout layout;
  // A true result from either check means the header is refused; the color map is looked at only
  // once the format has passed.
  if (CheckTargaFormat(header, layout) || CheckTargaColorMap(header, layout)) return ContentMatch::No;
  return header.Width > 0 && header.Height > 0 ? ContentMatch::Yes : ContentMatch::No;
}

// Row order matters. The first match wins, so "bmp" and a BM head both give the Windows row, and
// dialog positions are counted in this order. The two BMP rows must keep the same reader, which is
// how FormatToRead recognizes them as interchangeable. Values are positional, so a new field in
// FileFormatEntry has to be added at the same place in each row.
const FileFormatEntry Formats[] = {
    {FormatJpeg, "JPEG", "jpg;jpeg", "JPEG (*.jpg)", "*.jpg", "JPEG (*.jpg)", "*.jpg", ReadJPEG, WriteJPEG, OpReadJpeg,
     OpWriteJpeg, true, FormatOptions::Jpeg, "JPEG", JpegContent, true, nullptr, nullptr},
    {FormatWindowsBmp, "Windows BMP", "bmp;dib", "Windows (*.bmp,*.dib)", "*.bmp;*.dib", "Windows (*.bmp,*.dib)",
     "*.bmp;*.dib", ReadBMP, WriteWindowsBmp, OpReadBmp, OpWriteBmp, false, FormatOptions::Bmp, "Windows BMP",
     BmpContent, true, nullptr, nullptr},
    {FormatOs2Bmp, "OS/2 BMP", "bmp;dib", "OS/2 (*.bmp,*.dib)", "*.bmp;*.dib", "OS/2 (*.bmp,*.dib)", "*.bmp;*.dib",
     ReadBMP, WriteOs2Bmp, OpReadBmp, OpWriteBmp, false, FormatOptions::Bmp, "OS/2 BMP", BmpContent, true, nullptr,
     nullptr},
    {FormatGif, "GIF", "gif", "GIF 87a/89a (*.gif)", "*.gif", "GIF 87a (*.gif)", "*.gif", ReadGIF, WriteGIF, OpReadGif,
     OpWriteGif, true, FormatOptions::None, "GIF (87a)", GifContent, true, OpenGifAnimation, WriteGIFAnimation},
    {FormatTarga, "Targa", "tga", "TARGA (*.tga)", "*.tga", "TARGA (*.tga)", "*.tga", ReadTarga, WriteTarga,
     OpReadTarga, OpWriteTarga, true, FormatOptions::None, "Targa", TargaContent, false, nullptr, nullptr},
    {FormatPng, "PNG", "png", "PNG (*.png)", "*.png", "PNG (*.png)", "*.png", ReadPNG, WritePNG, OpReadPng, OpWritePng,
     true, FormatOptions::Png, "PNG", PngContent, true, OpenPngAnimation, WritePNGAnimation},
#ifdef PAXIM_WITH_WEBP
    {FormatWebp, "WebP", "webp", "WebP (*.webp)", "*.webp", "WebP (*.webp)", "*.webp", ReadWEBP, WriteWEBP, OpReadWebp,
     OpWriteWebp, true, FormatOptions::Webp, "WebP", WebpContent, true, OpenWebpAnimation, WriteWEBPAnimation},
#endif
#ifdef PAXIM_WITH_TIFF
    {FormatTiff, "TIFF", "tif;tiff", "TIFF (*.tif,*.tiff)", "*.tif;*.tiff", "TIFF (*.tif,*.tiff)", "*.tif;*.tiff",
     ReadTIFF, WriteTIFF, OpReadTiff, OpWriteTiff, true, FormatOptions::Tiff, "TIFF", TiffContent, true, nullptr,
     nullptr},
#endif
#ifdef PAXIM_HAVE_LIBHEIF
    {FormatAvif, "AVIF", "avif", "AVIF (*.avif)", "*.avif", "AVIF (*.avif)", "*.avif", ReadAVIF, WriteAVIF, OpReadAvif,
     OpWriteAvif, false, FormatOptions::Avif, "AVIF", AvifContent, true, nullptr, nullptr},
    {FormatHeic, "HEIC", "heic;heif;hif", "HEIC (*.heic,*.heif)", "*.heic;*.heif;*.hif", nullptr, nullptr, ReadHEIC,
     nullptr, OpReadHeic, OpNone, false, FormatOptions::None, "HEIC", HeicContent, true, nullptr, nullptr},
#endif
#ifdef PAXIM_HAVE_LIBJXL
    {FormatJxl, "JPEG XL", "jxl", "JPEG XL (*.jxl)", "*.jxl", "JPEG XL (*.jxl)", "*.jxl", ReadJXL, WriteJXL, OpReadJxl,
     OpWriteJxl, false, FormatOptions::Jxl, "JPEG XL", JxlContent, true, nullptr, nullptr},
#endif
};

// Only A to Z change; bytes outside ASCII pass through untouched, whatever the locale.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(std::string text) {
  for (char& c : text) c = LowerAscii(c);
  return text;
}

constexpr const char* AllPicturesText = "All pictures";

// Every row's extensions as one pattern list, each once ("*.jpg;*.jpeg;*.bmp;...").
std::string EveryPattern() {
  std::string patterns;
  for (const FileFormatEntry& f : Formats) {
    if (!f.openText || !f.reader) continue;
    // Taken from the extensions, not from openPattern, so "*.jpeg" is included although the JPEG
    // entry itself shows only "*.jpg".
    for (const std::string& extension : ExtensionsOf(f)) {
      const std::string pattern = "*." + extension;
      // The semicolons on both sides make this a whole-pattern match: without them "*.tif" would
      // be found inside "*.tiff". The second BMP row adds nothing, as its patterns are already
      // there.
      if ((";" + patterns + ";").find(";" + pattern + ";") != std::string::npos) continue;
      if (!patterns.empty()) patterns += ';';
      patterns += pattern;
    }
  }
  return patterns;
}

int OpenEntries() {
  int n = 0;
  for (const FileFormatEntry& f : Formats) n += f.openText ? 1 : 0;
  return n;
}

// Pairs of entry and pattern, ended by the string's own terminator after the last.
std::string FilterList(bool save) {
  std::string list;
  for (const FileFormatEntry& f : Formats) {
    const char* text = save ? f.saveText : f.openText;
    if (!text) continue;
    list += text;
    // Appended as a character, because the text's own terminator is not copied by the line above.
    // The string therefore holds embedded zeros and can't be measured with strlen.
    list += '\0';
    list += save ? f.savePattern : f.openPattern;
    list += '\0';
  }
  // Added after all the rows, which is the place AllPicturesFilterIndex computes.
  if (!save) {
    list += AllPicturesText;
    list += '\0';
    list += EveryPattern();
    list += '\0';
  }
  return list;
}

}  // namespace

const FileFormatEntry* FindFileFormat(int code) {
  // Searched by code rather than indexed, since formats left out of the build shift the rows:
  // without WebP, TIFF has code 8 but is the seventh row.
  for (const FileFormatEntry& f : Formats)
    if (f.code == code) return &f;
  return nullptr;
}

const FileFormatEntry* FileFormatsBegin() { return std::begin(Formats); }
const FileFormatEntry* FileFormatsEnd() { return std::end(Formats); }

int FormatFromExtension(const std::string& extension) {
  std::string ext = Lower(extension);
  // One leading dot is dropped, so ".JPG" becomes "jpg"; "." alone ends up empty and gives 0.
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  if (ext.empty()) return 0;
  for (const FileFormatEntry& f : Formats)
    for (const std::string& own : ExtensionsOf(f))
      if (own == ext) return f.code;
  return 0;
}

int FormatFromContent(const std::uint8_t* head, std::size_t size) {
  // Two passes, signatures first: Targa's row stands before PNG's, yet its looser header test runs
  // only after every signature has failed. TooShort counts as no match here.
  for (const bool signature : {true, false})
    for (const FileFormatEntry& f : Formats)
      if (f.reader && f.hasSignature == signature && f.content(head, size) == ContentMatch::Yes) return f.code;
  return 0;
}

int FormatToRead(const std::uint8_t* head, std::size_t size, int hint) {
  const FileFormatEntry* hinted = FindFileFormat(hint);
  // A hint for a format that can't be read is treated as no hint.
  if (hinted && !hinted->reader) hinted = nullptr;
  if (const int code = FormatFromContent(head, size)) {
    // With BM bytes the content gives code 2; hint 3 has the same reader and is kept. With PNG
    // bytes and a JPEG hint the readers differ, so the content's code 6 wins.
    return hinted && hinted->reader == FindFileFormat(code)->reader ? hint : code;
  }
  if (!hinted) return 0;
  // Where the bytes say nothing: a format without a signature, or a file cut before
  // its signature ends, is the hint's reader's to refuse with its own message.
  if (!hinted->hasSignature || (size > 0 && hinted->content(head, size) == ContentMatch::TooShort)) return hint;
  // Reached when the bytes contradict the hint's signature, such as text named .jpg, and when a
  // file hinted as a signature format is empty.
  return 0;
}

std::vector<std::string> ExtensionsOf(const FileFormatEntry& format) {
  std::vector<std::string> out;
  const std::string all = format.extensions;
  // For "jpg;jpeg" (8 characters) start goes 0, 4, 9 and the loop ends. Because of <=, an empty
  // list still yields one empty string, so the result always has a first element.
  for (std::size_t start = 0; start <= all.size();) {
    // Without the clamp, the last extension's npos plus one would wrap to 0 and the loop would
    // never end.
    const std::size_t end = std::min(all.find(';', start), all.size());
    out.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::string WrittenExtension(int code) {
  const FileFormatEntry* f = FindFileFormat(code);
  // Doesn't check that the format has a writer: HEIC gives "heic". An unknown code gives an empty
  // string.
  return f ? ExtensionsOf(*f).front() : std::string();
}

const char* OpenFilterList() {
  // Static, so the returned pointer stays valid after the call; callers don't free it.
  static const std::string list = FilterList(false);
  return list.c_str();
}

const char* SaveFilterList() {
  static const std::string list = FilterList(true);
  return list.c_str();
}

// With none of the optional formats built in, six rows have an Open entry and this is 7.
int AllPicturesFilterIndex() { return OpenEntries() + 1; }

const char* AllPicturesPattern() {
  static const std::string patterns = EveryPattern();
  return patterns.c_str();
}

std::string OpenPatternOf(int filterIndex) {
  // Tested first because FormatOfOpenPosition gives 0 for this position, which would end in "*.*".
  if (filterIndex == AllPicturesFilterIndex()) return AllPicturesPattern();
  const FileFormatEntry* f = FindFileFormat(FormatOfOpenPosition(filterIndex));
  return f && f->openPattern ? f->openPattern : "*.*";
}

namespace {

// Counts only rows that have an entry in the chosen dialog. With every format built in, JPEG XL
// (code 11) is at 11 in the Open dialog but at 10 in the Save dialog, where HEIC takes no place.
int PositionOf(int code, bool save) {
  int position = 0;
  for (const FileFormatEntry& f : Formats) {
    if (!(save ? f.saveText : f.openText)) continue;
    ++position;
    if (f.code == code) return position;
  }
  return 0;
}

// The inverse of PositionOf, with the same skip test: Save position 10 gives code 11 in that full
// build. Zero, negative and too large positions match no row and give 0.
int FormatAt(int position, bool save) {
  int at = 0;
  for (const FileFormatEntry& f : Formats) {
    if (!(save ? f.saveText : f.openText)) continue;
    if (++at == position) return f.code;
  }
  return 0;
}

}  // namespace

int OpenFilterPosition(int code) { return PositionOf(code, false); }
int FormatOfOpenPosition(int position) { return FormatAt(position, false); }
int SaveFilterPosition(int code) { return PositionOf(code, true); }
int FormatOfSavePosition(int position) { return FormatAt(position, true); }
