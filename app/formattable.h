// The file formats: codes, dialog filter entries, readers, writers, their
// operation codes and cancel steps. The filter index of a file dialog equals the
// format code.
#pragma once
#include <string>

enum FormatCode : int { FormatJpeg = 1, FormatWindowsBmp = 2, FormatOs2Bmp = 3, FormatGif = 4, FormatTarga = 5, FormatPng = 6 };

struct FileFormatEntry {
  int code;
  const char* openPattern;
  const char* savePattern;
  int (*reader)(const char* path);
  int readOperation;
  void (*readCancel)();
  int (*writer)(const char* path);
  int writeOperation;
  void (*writeCancel)();  // null: the writer reports no progress and cannot be cancelled
};

// The entry of a format code (1 to 6), null for any other.
const FileFormatEntry* FindFileFormat(int code);
// The format of a file name extension ("jpg", "jpeg", "bmp", "dib", "gif", "tga", "png",
// without regard to case, with or without the dot); 0 when not recognized.
int FormatFromExtension(const std::string& extension);

// The filter lists of the Open and Save dialogs (pairs of strings, double-terminated).
extern const char OpenFilterList[];
extern const char SaveFilterList[];
