/*
 * Connects libtiff to an open stdio stream: OpenTiffStream passes the library a set of procedures
 * and a pointer to the caller's TiffStream, which comes back as the handle on each call. Errors
 * are stored in that same object, the library's text in LastError and the cause of a failed write
 * in WriteErrno. The TiffStream must therefore stay at its address until the TIFF is closed.
 */
#include "formats/tiff/tiffstream.h"

#include <cerrno>
#include <cstdarg>
#include <memory>

namespace {

TiffStream& StreamOf(thandle_t handle) { return *static_cast<TiffStream*>(handle); }

tmsize_t ReadProc(thandle_t handle, void* data, tmsize_t size) {
  if (size <= 0) return 0;
  return static_cast<tmsize_t>(std::fread(data, 1, static_cast<std::size_t>(size), StreamOf(handle).File));
}

tmsize_t WriteProc(thandle_t handle, void* data, tmsize_t size) {
  TiffStream& s = StreamOf(handle);
  if (size <= 0) return 0;
  const std::size_t written = std::fwrite(data, 1, static_cast<std::size_t>(size), s.File);
  // The first failure is kept, since later ones may only follow from it; EIO stands in when errno
  // is 0.
  if (written != static_cast<std::size_t>(size) && !s.WriteErrno) s.WriteErrno = errno ? errno : EIO;
  return static_cast<tmsize_t>(written);
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  std::FILE* f = StreamOf(handle).File;
  // toff_t is unsigned but fseeko takes a signed offset, so larger values are refused and not
  // turned negative.
  if (offset > static_cast<toff_t>(INT64_MAX)) return static_cast<toff_t>(-1);
  if (::fseeko(f, static_cast<off_t>(offset), whence) != 0) return static_cast<toff_t>(-1);
  return static_cast<toff_t>(::ftello(f));
}

// The FILE stays open, for its owner to close.
int CloseProc(thandle_t) { return 0; }

toff_t SizeProc(thandle_t handle) {
  std::FILE* f = StreamOf(handle).File;
  // The position is restored afterwards, so asking for the size does not disturb reading.
  const off_t here = ::ftello(f);
  if (::fseeko(f, 0, SEEK_END) != 0) return 0;
  const off_t size = ::ftello(f);
  ::fseeko(f, here, SEEK_SET);
  return size < 0 ? 0 : static_cast<toff_t>(size);
}

int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

int KeepError(TIFF*, void* user, const char* module, const char* format, va_list args) {
  char text[512];
  // Longer messages are cut to 511 characters.
  std::vsnprintf(text, sizeof text, format, args);
  auto& s = *static_cast<TiffStream*>(user);
  s.LastError = text;
  (void)module;
  // A result other than 0 tells the library that the message is dealt with, so its global handler
  // is not called.
  return 1;
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct FreeOptions {
  void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

// No single block the library allocates for one file may be larger: a header's
// claims cannot make it take the machine's memory.
constexpr tmsize_t MaxLibraryBlock = tmsize_t{1} << 30;

}  // namespace

TIFF* OpenTiffStream(TiffStream& stream, const char* name, const char* mode) {
  // The options are needed only during the open call and are freed on return.
  std::unique_ptr<TIFFOpenOptions, FreeOptions> options(TIFFOpenOptionsAlloc());
  if (!options) {
    stream.LastError = "out of memory";
    return nullptr;
  }
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), KeepError, &stream);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), IgnoreWarning, &stream);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), MaxLibraryBlock);
  // "m": no memory mapping, the stream is read through the procedures.
  const std::string fullMode = std::string(mode) + "m";
  return TIFFClientOpenExt(name, fullMode.c_str(), &stream, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                           UnmapProc, options.get());
}
