// Text helpers every layer uses.
#pragma once
#include <cstdarg>
#include <string>

// printf into a string (%s, %d, %ld, %c, %02x, %3d%%), without a fixed buffer.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormat(const char* format, va_list args);

// A file name as messages show it: control characters (and DEL) escaped as \n, \t or
// \xHH, so that a name cannot forge lines or terminal sequences.
std::string ShownName(const std::string& path);
// A message with the system's reason on a line of its own (unchanged without one).
std::string WithReason(std::string message, const std::string& reason);
// The system's reason for errno, for a message ("No such file or directory").
std::string SystemReason(int error);
