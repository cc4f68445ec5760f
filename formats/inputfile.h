// Opening a file a reader reads.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// The file as a buffered stream opened "rb"; null when it cannot be opened or is a
// folder (errno says why: EISDIR for a folder).
std::FILE* OpenInputFile(const char* path);
// The source as a buffered stream opened "rb": the file (null when it cannot be
// opened or is a folder, errno saying why), or a stream over the bytes in memory.
struct ImageSource;
std::FILE* OpenSource(const ImageSource& source);
// The length of the source opened as file, for progress by bytes: the bytes in
// memory, a regular file's size, else 0 (unknown: a pipe, a device).
std::uint64_t SourceLength(const ImageSource& source, std::FILE* file);

#include "platform/win/text.h"
