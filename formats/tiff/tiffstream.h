// libtiff over a buffered stream (a file, or bytes in memory), with the library's
// messages kept for this one file rather than printed.
#pragma once
#include <cstdio>
#include <string>

#include <tiffio.h>

struct TiffStream {
  std::FILE* File = nullptr;
  std::string LastError;  // the library's last error, in its words
  int WriteErrno = 0;     // errno of a write that failed
};

// Opens the stream for libtiff ("r" or "w"); null when the library refuses it (its
// reason in stream.LastError). The stream stays the caller's to close, after TIFFClose.
TIFF* OpenTiffStream(TiffStream& stream, const char* name, const char* mode);

struct CloseTiff {
  void operator()(TIFF* t) const { TIFFClose(t); }
};
