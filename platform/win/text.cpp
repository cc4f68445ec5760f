// Text helpers every layer uses: printf into a string, file names as messages show
// them, and the system's reason after a message.
#include "platform/win/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

// Builds the strings that messages are made of. VFormat prints twice: first into nothing to learn
// the length, on a copy because a va_list cannot be walked again, then into a buffer with one more
// byte for the terminator. An error or an empty result gives an empty string.
std::string VFormat(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return std::string();
  std::vector<char> buffer(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

std::string FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = VFormat(format, args);
  va_end(args);
  return s;
}

std::string ShownName(const std::string& path) {
  static const char* const Hex = "0123456789abcdef";
  std::string out;
  out.reserve(path.size());
  for (const char c : path) {
    // Taken as unsigned, bytes from 0x80 up, such as those of UTF-8 names, pass unchanged instead
    // of comparing as negative.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7F) {
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += "\\x";
      // High nibble first: 0x1B ends in "1b".
      out += Hex[u >> 4];
      out += Hex[u & 15];
    }
  }
  return out;
}

std::string WithReason(std::string message, const std::string& reason) {
  if (!reason.empty()) message += "\n" + reason + ".";
  return message;
}

// Zero gives an empty string, which WithReason then leaves out of the message.
std::string SystemReason(int error) { return error ? std::strerror(error) : std::string(); }
