// Opening a file a reader reads.
#pragma once
#include <cstdio>
#include <string>

// The file as a buffered stream opened "rb"; null when it cannot be opened or is a
// folder (errno says why: EISDIR for a folder).
std::FILE* OpenInputFile(const char* path);
// The system's reason for errno, for a message ("No such file or directory").
std::string SystemReason(int error);
