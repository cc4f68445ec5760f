// The file formats, one row each: code, name, extensions, the Open and Save
// dialogs' entries, reader, writer, operation codes and option set. Everything
// else that lists formats (the dialogs' filter lists, FormatFromExtension, the
// converter's extensions and usage text) is made from the rows. The filter index
// of a file dialog equals the format code; the Open dialog's last entry, "All
// pictures", follows the rows.
//
// A file is read by what it is: its first bytes choose the reader (the formats with a
// signature first, then those without one, whose header is tested whole), and its
// extension or the dialog's entry only where the bytes say nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/animation/animation.h"
#include "formats/codec.h"

enum FormatCode : int {
  FormatJpeg = 1,
  FormatWindowsBmp = 2,
  FormatOs2Bmp = 3,
  FormatGif = 4,
  FormatTarga = 5,
  FormatPng = 6,
  FormatWebp = 7,
  FormatTiff = 8,
  FormatAvif = 9,
  FormatHeic = 10,  // read only
  FormatJxl = 11
};

// The codes of the long operations: a format's read and write, and the
// slideshow's pause between pictures.
enum OperationCode : int {
  OpNone = 0,
  OpWriteJpeg = 1,
  OpWriteBmp = 2,
  OpWriteGif = 3,
  OpWriteTarga = 4,
  OpReadJpeg = 5,
  OpReadBmp = 6,
  OpReadGif = 7,
  OpReadTarga = 8,
  OpSlideshowPause = 9,
  OpWritePng = 10,
  OpReadPng = 11,
  OpWriteWebp = 12,
  OpReadWebp = 13,
  OpWriteTiff = 14,
  OpReadTiff = 15,
  OpReadAvif = 16,
  OpWriteAvif = 17,
  OpReadHeic = 18,
  OpReadJxl = 19,
  OpWriteJxl = 20,
};

// The options a format's writer takes beyond the common ones (the menus and the
// converter's flags that concern it).
enum class FormatOptions { None, Jpeg, Bmp, Png, Webp, Tiff, Avif, Jxl };

// What a file's first bytes say of a format: theirs, not theirs, or too few to tell
// (a file cut shorter than the signature it starts like).
enum class ContentMatch { No, Yes, TooShort };
using ContentTest = ContentMatch (*)(const std::uint8_t* head, std::size_t size);

struct FileFormatEntry {
  int code;
  const char* name;         // "JPEG"
  const char* extensions;   // "jpg;jpeg": the names it is chosen by, the first one written
  const char* openText;     // the Open dialog's entry
  const char* openPattern;  // and its patterns
  const char* saveText;     // the Save dialog's entry (null: the format is not written)
  const char* savePattern;
  ReaderFunction reader;
  WriterFunction writer;
  int readOperation;
  int writeOperation;
  bool writeCancellable;  // the writer reports progress, so a cancel can stop it
  FormatOptions options;
  const char* writtenName;                 // how the converter's help names the files it writes ("GIF (87a)")
  ContentTest content;                     // the test of a file's first bytes (at most ContentHeadBytes)
  bool hasSignature;                       // false: the test checks a header, tried after every signature
  AnimationOpener openAnimation;           // null: the format's files are stills
  AnimationWriterFunction writeAnimation;  // null: the format cannot hold several frames
};

// The most bytes of a file's start that a content test looks at.
inline constexpr std::size_t ContentHeadBytes = 32;

// The entry of a format code, null for any other.
const FileFormatEntry* FindFileFormat(int code);
// Every row, in code order (the dialogs' order).
const FileFormatEntry* FileFormatsBegin();
const FileFormatEntry* FileFormatsEnd();
// The format of a file name extension (any of a row's extensions, without regard to
// case, with or without the dot); 0 when not recognized. Formats that share an
// extension give the first row's code.
int FormatFromExtension(const std::string& extension);
// The format a file's first bytes show (the first row of those that share a reader);
// 0 when they show none.
int FormatFromContent(const std::uint8_t* head, std::size_t size);
// The format a file is read as: the one its first bytes show, or, where they say
// nothing, the hint (the code its extension or the dialog's entry names) when the
// hint's format has no signature or the file is too short for it. A hint that shares
// the content's reader is kept (a BMP file opened through the OS/2 entry). 0: no
// reader recognizes the file.
int FormatToRead(const std::uint8_t* head, std::size_t size, int hint);
// A row's extensions, without dots, the one written first ("jpg", "jpeg").
std::vector<std::string> ExtensionsOf(const FileFormatEntry& format);
// The extension a format's files are written with ("jpg").
std::string WrittenExtension(int code);

// The dialogs' entries are in code order, but a format without an entry (HEIC is
// not written; a format left out of the build has none) takes no place: a position
// (1 for the first entry) and a code are told apart by these. 0 where there is none.
int OpenFilterPosition(int code);
int FormatOfOpenPosition(int position);  // 0 also for "All pictures"
int SaveFilterPosition(int code);
int FormatOfSavePosition(int position);

// The filter lists of the Open and Save dialogs (pairs of strings, double-terminated).
// The Open list ends with "All pictures", the patterns of every row.
const char* OpenFilterList();
const char* SaveFilterList();
// The Open dialog's position of its "All pictures" entry, and that entry's patterns.
int AllPicturesFilterIndex();
const char* AllPicturesPattern();
// The patterns of the Open dialog's entry at that position ("*.*" for none).
std::string OpenPatternOf(int filterIndex);
