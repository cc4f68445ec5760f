/*
 * Builds one JSON object per line and appends it to a report file through a raw descriptor. Names
 * and messages may hold arbitrary bytes, so each passes through JsonString, which relies on
 * Utf8Length to tell valid sequences from stray bytes. Open has to succeed before Add writes
 * anything, and the descriptor is closed on destruction.
 */
#include "cli/jsonreport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace cli {
namespace {

// The length of the UTF-8 sequence at text[i], or 0 when it is not a valid one
// (overlong forms, surrogates and values past U+10FFFF included).
std::size_t Utf8Length(const std::string& text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  std::size_t n;
  unsigned value;
  if (c < 0x80) return 1;
  // C0 and C1 are left out because they could only begin overlong forms, so two-byte values need
  // no range check below.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    value = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    value = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    value = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  // Each continuation byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  if ((n == 3 && value < 0x800) || (n == 4 && (value < 0x10000 || value > 0x10FFFF))) return 0;
  if (value >= 0xD800 && value <= 0xDFFF) return 0;
  return n;
}

}  // namespace

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  char hex[8];
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t n = Utf8Length(text, i);
    if (n == 0) {
      std::snprintf(hex, sizeof hex, "\\\\x%02X", c);
      out += hex;
      // Only the bad byte is skipped, so a valid sequence starting right after it is still
      // recognized.
      ++i;
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      std::snprintf(hex, sizeof hex, "\\u%04X", c);
      out += hex;
    } else {
      out.append(text, i, n);
    }
    i += n;
  }
  return out + "\"";
}

JsonReport::~JsonReport() {
  if (Fd_ >= 0) ::close(Fd_);
}

bool JsonReport::Open(const std::string& path, std::string& reason) {
  Fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (Fd_ < 0) reason = std::strerror(errno);
  return Fd_ >= 0;
}

bool JsonReport::Add(const std::string& name, const std::string& output, const char* status, const std::string& message,
                     long long milliseconds) {
  // A report that isn't open counts as success, so callers needn't check first.
  if (Fd_ < 0) return true;
  // The status goes in unescaped, so it must hold no quotes, backslashes or control characters.
  const std::string line = "{\"name\":" + JsonString(name) + ",\"output\":" + JsonString(output) + ",\"status\":\"" +
                           status + "\",\"message\":" + JsonString(message) +
                           ",\"milliseconds\":" + std::to_string(milliseconds) + "}\n";
  // One write: an appending write to a regular file is not mixed with another's.
  ssize_t n;
  // A signal that arrives before anything is written only repeats the call; a short write returns
  // false.
  do n = ::write(Fd_, line.data(), line.size());
  while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(line.size());
}

}  // namespace cli
