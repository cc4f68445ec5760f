// Opening a file a reader reads.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/win/text.h"  // the readers' messages about the file (SystemReason)

// The file as a buffered stream opened "rb"; null when it cannot be opened or is a
// folder (errno says why: EISDIR for a folder). With regularOnly, anything else that
// is not a regular file (a FIFO, a device, a socket) is refused without blocking in
// the open, errno EINVAL.
std::FILE* OpenInputFile(const char* path, bool regularOnly = false);
// The source as a buffered stream opened "rb": the file (null when it cannot be
// opened or is refused, errno saying why), or a stream over the bytes in memory.
struct ImageSource;
std::FILE* OpenSource(const ImageSource& source);
// The length of the source opened as file, for progress by bytes: the bytes in
// memory, a regular file's size, else 0 (unknown: a pipe, a device).
std::uint64_t SourceLength(const ImageSource& source, std::FILE* file);

// The first bytes of a file, read to tell its format.
struct FileHead {
  enum Result { Read, NotRegular, CannotOpen } result = CannotOpen;
  int error = 0;  // errno when it cannot be opened
  std::uint8_t bytes[32] = {};
  std::size_t size = 0;  // fewer than 32 for a shorter file
};
// Reads the head of a regular file without blocking: a FIFO, a device or a socket is
// NotRegular and never opened (opening a FIFO waits for its writer, and reading it
// would take its bytes from the reader); a folder is CannotOpen with EISDIR.
FileHead ReadFileHead(const std::string& path);
