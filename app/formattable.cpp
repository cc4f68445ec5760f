// The formats the file commands offer: one row per format code, in dialog order.
#include "app/formattable.h"

#include "app/longops.h"
#include "formats/bmp/bmp.h"
#include "formats/gif/gif.h"
#include "formats/jpeg/jpeg.h"
#include "formats/png/png.h"
#include "formats/targa/targa.h"

namespace {

// Maps format codes, operation codes and file name extensions to readers, writers and cancel steps
// through one constant table. A command finds its row by format code and calls the row's
// functions; a cancel goes the other way, from the running operation's code to its step. The two
// BMP rows share a reader and differ in the form their writers pass to WriteBMP.
int WriteWindowsBmp(const char* path) { return WriteBMP(path, BmpWindowsForm); }
int WriteOs2Bmp(const char* path) { return WriteBMP(path, BmpOs2Form); }

const FileFormatEntry Formats[] = {
    {FormatJpeg, "*.jpg", "*.jpg", ReadJPEG, OpReadJpeg, AbortJPEGRead, WriteJPEG, OpWriteJpeg, AbortJPEGWrite},
    {FormatWindowsBmp, "*.bmp;*.dib", "*.bmp;*.dib", ReadBMP, OpReadBmp, AbortBMPRead, WriteWindowsBmp, OpWriteBmp,
     nullptr},
    {FormatOs2Bmp, "*.bmp;*.dib", "*.bmp;*.dib", ReadBMP, OpReadBmp, AbortBMPRead, WriteOs2Bmp, OpWriteBmp, nullptr},
    {FormatGif, "*.gif", "*.gif", ReadGIF, OpReadGif, AbortGIFRead, WriteGIF, OpWriteGif, AbortGIFWrite},
    {FormatTarga, "*.tga", "*.tga", ReadTarga, OpReadTarga, AbortTargaRead, WriteTarga, OpWriteTarga,
     AbortTargaWrite},
    {FormatPng, "*.png", "*.png", ReadPNG, OpReadPng, AbortPNGRead, WritePNG, OpWritePng, AbortPNGWrite},
};

// Only A to Z change, whatever the locale: 'J' - 'A' + 'a' gives 'j'.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

const FileFormatEntry* FindFileFormat(int code) {
  for (const FileFormatEntry& f : Formats)
    if (f.code == code) return &f;
  return nullptr;
}

CancelStep FindCancelStep(int operationCode) {
  if (operationCode == OpNone) return nullptr;
  for (const FileFormatEntry& f : Formats) {
    // Both BMP rows carry OpReadBmp, so the first one answers; their cancel steps must stay equal.
    if (f.readOperation == operationCode) return f.readCancel;
    // OpWriteBmp yields null here, the same answer as an unknown code.
    if (f.writeOperation == operationCode) return f.writeCancel;
  }
  return nullptr;
}

int FormatFromExtension(const std::string& extension) {
  std::string ext = extension;
  // Only one dot goes: ".JPG" ends as "jpg", but "..jpg" keeps a dot and gives 0.
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  for (char& c : ext) c = LowerAscii(c);
  if (ext == "jpg" || ext == "jpeg") return FormatJpeg;
  // An extension alone never gives FormatOs2Bmp.
  if (ext == "bmp" || ext == "dib") return FormatWindowsBmp;
  if (ext == "gif") return FormatGif;
  if (ext == "tga") return FormatTarga;
  if (ext == "png") return FormatPng;
  return 0;
}

// Pairs of description and pattern; the literal's own terminator ends the list.
extern const char OpenFilterList[] =
    "JPEG (*.jpg)\0*.jpg\0"
    "Windows (*.bmp,*.dib)\0*.bmp;*.dib\0"
    "OS/2 (*.bmp,*.dib)\0*.bmp;*.dib\0"
    "GIF 87a/89a (*.gif)\0*.gif\0"
    "TARGA (*.tga)\0*.tga\0"
    "PNG (*.png)\0*.png\0";

// The pairs follow the format codes, GIF being fourth and code 4, so reordering them would change
// which format a choice means.
extern const char SaveFilterList[] =
    "JPEG (*.jpg)\0*.jpg\0"
    "Windows (*.bmp,*.dib)\0*.bmp;*.dib\0"
    "OS/2 (*.bmp,*.dib)\0*.bmp;*.dib\0"
    "GIF 87a (*.gif)\0*.gif\0"
    "TARGA (*.tga)\0*.tga\0"
    "PNG (*.png)\0*.png\0";
