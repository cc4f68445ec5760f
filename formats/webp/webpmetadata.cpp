/*
 * Carries EXIF, ICC and XMP blocks between WebP files and the picture's metadata. For reading, the
 * first bytes of a file tell whether it is worth keeping whole, and the demuxer then copies the
 * flagged chunks out, with one unsound block dropping them all. For writing, the picture is
 * encoded first, and the muxer rebuilds that finished file with the chunks added.
 */
#include "formats/webp/webpmetadata.h"

#include <webp/demux.h>
#include <webp/mux.h>

#include <cstring>
#include <memory>

#include "formats/color/colorprofile.h"
#include "formats/metadata/exif.h"
#include "formats/metadata/icc.h"

namespace {

struct DeleteDemuxer {
  void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};
struct DeleteMux {
  void operator()(WebPMux* m) const { WebPMuxDelete(m); }
};

// The same bits serve for the flags byte in the file and for the format flags the demuxer returns.
constexpr std::uint32_t MetadataFlags = ICCP_FLAG | EXIF_FLAG | XMP_FLAG;

// The first chunk of that name, or nothing.
std::vector<std::uint8_t> ChunkOf(const WebPDemuxer* demux, const char* name) {
  WebPChunkIterator chunk;
  if (!WebPDemuxGetChunk(demux, name, 1, &chunk)) return {};
  // The iterator points into the file's bytes, so the chunk is copied to outlive them.
  std::vector<std::uint8_t> bytes(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
  WebPDemuxReleaseChunkIterator(&chunk);
  return bytes;
}

}  // namespace

// The RIFF and WEBP marks are not looked at here. Flags of 0x10 (alpha alone) give false.
bool WebpHasMetadata(const std::uint8_t* head, std::size_t size) {
  // RIFF header (12 bytes), then the VP8X chunk's header (8) and its flags byte.
  return size >= 21 && std::memcmp(head + 12, "VP8X", 4) == 0 && (head[20] & MetadataFlags) != 0;
}

PictureMetadata WebpMetadataOf(const std::uint8_t* file, std::size_t size) {
  WebPData data{file, size};
  std::unique_ptr<WebPDemuxer, DeleteDemuxer> demux(WebPDemux(&data));
  if (!demux) return {};
  const std::uint32_t flags = WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS);
  PictureMetadata m;
  if (flags & EXIF_FLAG) {
    m.Exif = ChunkOf(demux.get(), "EXIF");
    // Some writers leave JPEG's "Exif\0\0" in front of the block.
    if (m.Exif.size() >= 6 && std::memcmp(m.Exif.data(), "Exif\0\0", 6) == 0)
      m.Exif.erase(m.Exif.begin(), m.Exif.begin() + 6);
    // Checked after the prefix is gone: a block of just those 6 bytes is now empty and counts as
    // no EXIF, not as unsound.
    if (!m.Exif.empty() && !ExifSound(m.Exif)) return {};
  }
  if (flags & ICCP_FLAG) {
    m.Icc = ChunkOf(demux.get(), "ICCP");
    if (!m.Icc.empty() && !IccProfileSound(m.Icc)) return {};
  }
  if (flags & XMP_FLAG) m.Xmp = ChunkOf(demux.get(), "XMP ");
  if (m.Bytes() > MaxMetadataBytes) return {};
  return m;
}

// Asks for the profile as AddWebpMetadata does, so one that RgbProfileForSave gives nothing for
// does not count.
bool HasWebpMetadata(const ImageRecord& image) {
  return !image.Metadata.Exif.empty() || !image.Metadata.Xmp.empty() || !RgbProfileForSave(image.Metadata).empty();
}

bool AddWebpMetadata(const std::vector<std::uint8_t>& encoded, const ImageRecord& image,
                     std::vector<std::uint8_t>& out) {
  const WebPData in{encoded.data(), encoded.size()};
  // With 0 the muxer does not copy the input, so encoded must stay unchanged until the file is
  // assembled.
  std::unique_ptr<WebPMux, DeleteMux> mux(WebPMuxCreate(&in, 0));
  if (!mux) return false;
  const std::vector<std::uint8_t> exif = image.Metadata.Exif.empty()
                                             ? std::vector<std::uint8_t>{}
                                             : ExifForSave(image.Metadata.Exif, image.Width, image.Height);
  const std::vector<std::uint8_t> icc = RgbProfileForSave(image.Metadata);
  const std::vector<std::uint8_t>& xmp = image.Metadata.Xmp;
  // Chunk names are four characters, hence the blank after XMP. The entries refer to the vectors
  // above and copy nothing.
  const struct {
    const char* Name;
    const std::vector<std::uint8_t>& Bytes;
  } chunks[] = {{"ICCP", icc}, {"EXIF", exif}, {"XMP ", xmp}};
  for (const auto& c : chunks) {
    if (c.Bytes.empty()) continue;
    const WebPData chunk{c.Bytes.data(), c.Bytes.size()};
    if (WebPMuxSetChunk(mux.get(), c.Name, &chunk, 1) != WEBP_MUX_OK) return false;
  }
  WebPData assembled{};
  if (WebPMuxAssemble(mux.get(), &assembled) != WEBP_MUX_OK) return false;
  // The assembled bytes belong to libwebp and must be freed even when the copy runs out of memory.
  // Until here out is untouched, so a false return leaves it as it was.
  try {
    out.assign(assembled.bytes, assembled.bytes + assembled.size);
  } catch (...) {
    WebPDataClear(&assembled);
    throw;
  }
  WebPDataClear(&assembled);
  return true;
}
