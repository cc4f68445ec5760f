// The formats the program reads and writes: one row per format code, in dialog order.
#include "formats/formattable.h"

#include <algorithm>
#include <iterator>

#include "formats/bmp/bmp.h"
#include "formats/gif/gif.h"
#include "formats/jpeg/jpeg.h"
#include "formats/png/png.h"
#include "formats/targa/targa.h"

namespace {

WriteResult WriteWindowsBmp(const ImageRecord& image, const WriteOptions& options, const std::string& path,
                            CodecReport& report) {
  return WriteBMP(image, options, path, report, BmpWindowsForm);
}
WriteResult WriteOs2Bmp(const ImageRecord& image, const WriteOptions& options, const std::string& path,
                        CodecReport& report) {
  return WriteBMP(image, options, path, report, BmpOs2Form);
}

const FileFormatEntry Formats[] = {
    {FormatJpeg, "JPEG", "jpg;jpeg", "JPEG (*.jpg)", "*.jpg", "JPEG (*.jpg)", "*.jpg", ReadJPEG, WriteJPEG, OpReadJpeg,
     OpWriteJpeg, true, FormatOptions::Jpeg, "JPEG"},
    {FormatWindowsBmp, "Windows BMP", "bmp;dib", "Windows (*.bmp,*.dib)", "*.bmp;*.dib", "Windows (*.bmp,*.dib)",
     "*.bmp;*.dib", ReadBMP, WriteWindowsBmp, OpReadBmp, OpWriteBmp, false, FormatOptions::Bmp, "Windows BMP"},
    {FormatOs2Bmp, "OS/2 BMP", "bmp;dib", "OS/2 (*.bmp,*.dib)", "*.bmp;*.dib", "OS/2 (*.bmp,*.dib)", "*.bmp;*.dib",
     ReadBMP, WriteOs2Bmp, OpReadBmp, OpWriteBmp, false, FormatOptions::Bmp, "OS/2 BMP"},
    {FormatGif, "GIF", "gif", "GIF 87a/89a (*.gif)", "*.gif", "GIF 87a (*.gif)", "*.gif", ReadGIF, WriteGIF, OpReadGif,
     OpWriteGif, true, FormatOptions::None, "GIF (87a)"},
    {FormatTarga, "Targa", "tga", "TARGA (*.tga)", "*.tga", "TARGA (*.tga)", "*.tga", ReadTarga, WriteTarga,
     OpReadTarga, OpWriteTarga, true, FormatOptions::None, "Targa"},
    {FormatPng, "PNG", "png", "PNG (*.png)", "*.png", "PNG (*.png)", "*.png", ReadPNG, WritePNG, OpReadPng, OpWritePng,
     true, FormatOptions::Png, "PNG"},
};

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(std::string text) {
  for (char& c : text) c = LowerAscii(c);
  return text;
}

// Pairs of entry and pattern, ended by the string's own terminator after the last.
std::string FilterList(bool save) {
  std::string list;
  for (const FileFormatEntry& f : Formats) {
    const char* text = save ? f.saveText : f.openText;
    if (!text) continue;
    list += text;
    list += '\0';
    list += save ? f.savePattern : f.openPattern;
    list += '\0';
  }
  return list;
}

}  // namespace

const FileFormatEntry* FindFileFormat(int code) {
  for (const FileFormatEntry& f : Formats)
    if (f.code == code) return &f;
  return nullptr;
}

const FileFormatEntry* FileFormatsBegin() { return std::begin(Formats); }
const FileFormatEntry* FileFormatsEnd() { return std::end(Formats); }

int FormatFromExtension(const std::string& extension) {
  std::string ext = Lower(extension);
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  if (ext.empty()) return 0;
  for (const FileFormatEntry& f : Formats)
    for (const std::string& own : ExtensionsOf(f))
      if (own == ext) return f.code;
  return 0;
}

std::vector<std::string> ExtensionsOf(const FileFormatEntry& format) {
  std::vector<std::string> out;
  const std::string all = format.extensions;
  for (std::size_t start = 0; start <= all.size();) {
    const std::size_t end = std::min(all.find(';', start), all.size());
    out.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::string WrittenExtension(int code) {
  const FileFormatEntry* f = FindFileFormat(code);
  return f ? ExtensionsOf(*f).front() : std::string();
}

const char* OpenFilterList() {
  static const std::string list = FilterList(false);
  return list.c_str();
}

const char* SaveFilterList() {
  static const std::string list = FilterList(true);
  return list.c_str();
}
