#include "formats/jpeg/jpegsource.h"

namespace {

// The library's own stdio source reads this much at a time; so does this one, so
// that a pipe delivering part of a file is read as far as it goes.
constexpr std::size_t SourceBytes = 4096;

struct Source {
  jpeg_source_mgr Manager;  // first, so that the library's pointer is the source's
  std::FILE* File;
  JOCTET* Buffer;
  std::uint64_t Taken;
  bool StartOfFile;
  JpegRefillHook Hook;
};

Source& SourceOf(j_decompress_ptr cinfo) { return *reinterpret_cast<Source*>(cinfo->src); }

void InitSource(j_decompress_ptr cinfo) { SourceOf(cinfo).StartOfFile = true; }

boolean FillInputBuffer(j_decompress_ptr cinfo) {
  Source& s = SourceOf(cinfo);
  s.Hook(cinfo, s.Taken);
  std::size_t got = std::fread(s.Buffer, 1, SourceBytes, s.File);
  if (got == 0) {
    if (s.StartOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    // A fake end-of-image marker ends what the file left unended.
    s.Buffer[0] = 0xFF;
    s.Buffer[1] = JPEG_EOI;
    got = 2;
  } else {
    s.Taken += got;
  }
  s.Manager.next_input_byte = s.Buffer;
  s.Manager.bytes_in_buffer = got;
  s.StartOfFile = false;
  return 1;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr& m = *cinfo->src;
  while (count > static_cast<long>(m.bytes_in_buffer)) {
    count -= static_cast<long>(m.bytes_in_buffer);
    m.fill_input_buffer(cinfo);
  }
  m.next_input_byte += count;
  m.bytes_in_buffer -= static_cast<std::size_t>(count);
}

void TermSource(j_decompress_ptr) {}

}  // namespace

void InstallJpegSource(j_decompress_ptr cinfo, std::FILE* file, JpegRefillHook hook) {
  j_common_ptr common = reinterpret_cast<j_common_ptr>(cinfo);
  auto* s = static_cast<Source*>(cinfo->mem->alloc_small(common, JPOOL_PERMANENT, sizeof(Source)));
  s->Buffer = static_cast<JOCTET*>(cinfo->mem->alloc_small(common, JPOOL_PERMANENT, SourceBytes));
  s->File = file;
  s->Taken = 0;
  s->StartOfFile = true;
  s->Hook = hook;
  s->Manager.init_source = InitSource;
  s->Manager.fill_input_buffer = FillInputBuffer;
  s->Manager.skip_input_data = SkipInputData;
  s->Manager.resync_to_restart = jpeg_resync_to_restart;
  s->Manager.term_source = TermSource;
  s->Manager.bytes_in_buffer = 0;
  s->Manager.next_input_byte = nullptr;
  cinfo->src = &s->Manager;
}

std::uint64_t JpegBytesTaken(j_decompress_ptr cinfo) { return SourceOf(cinfo).Taken; }
