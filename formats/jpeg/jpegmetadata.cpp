/*
 * Moves a picture's EXIF, XMP, color profile and comment between JPEG markers and the program's
 * own metadata. On a read, SaveJpegMetadataMarkers must run before the header is parsed, since
 * Collect walks only the list the library kept; it then checks and joins those markers, all or
 * nothing. On a save, JpegMetadataMarkers builds the markers in memory, splitting what one marker
 * cannot hold, and WriteJpegMarkers hands them to the library. Both directions share the name
 * prefixes and size limits below.
 */
#include "formats/jpeg/jpegmetadata.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "formats/color/colorprofile.h"
#include "formats/metadata/exif.h"
#include "formats/metadata/icc.h"

namespace {

constexpr char ExifName[] = "Exif\0";  // and one more zero: 6 bytes
constexpr std::size_t ExifNameBytes = 6;
constexpr char XmpName[] = "http://ns.adobe.com/xap/1.0/";  // with its zero: 29 bytes
constexpr std::size_t XmpNameBytes = sizeof XmpName;
constexpr char IccName[] = "ICC_PROFILE";  // with its zero, then sequence and count: 14 bytes
constexpr std::size_t IccNameBytes = sizeof IccName;
constexpr std::size_t IccHeadBytes = IccNameBytes + 2;

// A marker's data is at most 65533 bytes (its length field counts itself).
constexpr std::size_t MarkerBytes = 65533;
// Profile chunk data: 65519 bytes each, at most 255 chunks.
constexpr std::size_t IccChunkBytes = MarkerBytes - IccHeadBytes;
constexpr std::size_t MaxIccChunks = 255;

// The length test comes first, so a short marker is never compared past its end. The names'
// closing zeros are part of the match.
bool Starts(const jpeg_marker_struct* m, const char* name, std::size_t bytes) {
  return m->data_length >= bytes && std::memcmp(m->data, name, bytes) == 0;
}

// Collects the metadata; false when it is malformed or too large.
bool Collect(const jpeg_decompress_struct& info, PictureMetadata& out) {
  std::size_t total = 0;
  bool exifSeen = false, xmpSeen = false;
  // The profile's chunks by their sequence numbers, 1 to count.
  const jpeg_marker_struct* chunks[MaxIccChunks + 1] = {};
  int chunkCount = 0;
  for (const jpeg_marker_struct* m = info.marker_list; m; m = m->next) {
    // A marker the file ends inside is malformed.
    if (m->data_length != m->original_length) return false;
    // Counts every saved marker, also repeated blocks and ones no branch below recognizes.
    total += m->data_length;
    if (total > MaxMetadataBytes) return false;
    if (m->marker == JPEG_APP0 + 1 && Starts(m, ExifName, ExifNameBytes)) {
      if (exifSeen) continue;  // the first block counts
      exifSeen = true;
      out.Exif.assign(m->data + ExifNameBytes, m->data + m->data_length);
      if (!ExifSound(out.Exif)) return false;
    } else if (m->marker == JPEG_APP0 + 1 && Starts(m, XmpName, XmpNameBytes)) {
      if (xmpSeen) continue;
      xmpSeen = true;
      out.Xmp.assign(m->data + XmpNameBytes, m->data + m->data_length);
    } else if (m->marker == JPEG_APP0 + 2 && Starts(m, IccName, IccNameBytes)) {
      // Starts has vouched for the 12 name bytes only; the sequence and count are bytes 13 and 14.
      if (m->data_length < IccHeadBytes) return false;
      const int sequence = m->data[IccNameBytes], count = m->data[IccNameBytes + 1];
      // Count comes from one byte, so a sequence that passes is 1 to 255 and stays inside chunks.
      if (count == 0 || sequence == 0 || sequence > count) return false;
      if (chunkCount != 0 && count != chunkCount) return false;
      chunkCount = count;
      if (chunks[sequence]) return false;  // a chunk given twice
      chunks[sequence] = m;
    } else if (m->marker == JPEG_COM) {
      out.Comment.append(reinterpret_cast<const char*>(m->data), m->data_length);
    }
  }
  // Chunks may stand in the file in any order; they are joined by sequence number. With a count of
  // 3 and only chunks 1 and 3 present, i = 2 finds null and the metadata is refused.
  for (int i = 1; i <= chunkCount; ++i) {
    if (!chunks[i]) return false;  // a hole in the sequence
    out.Icc.insert(out.Icc.end(), chunks[i]->data + IccHeadBytes, chunks[i]->data + chunks[i]->data_length);
  }
  if (chunkCount && !IccProfileSound(out.Icc)) return false;
  return true;
}

JpegMarker Marker(int code, const char* name, std::size_t nameBytes, const std::uint8_t* data, std::size_t bytes) {
  JpegMarker m;
  m.Code = code;
  m.Data.reserve(nameBytes + bytes);
  m.Data.insert(m.Data.end(), name, name + nameBytes);
  m.Data.insert(m.Data.end(), data, data + bytes);
  return m;
}

}  // namespace

// The limit 0xFFFF lies above the 65533 bytes a marker can hold, so it cuts none short; a lower
// one would make Collect refuse longer markers as malformed.
void SaveJpegMetadataMarkers(jpeg_decompress_struct& info) {
  jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
  jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
  jpeg_save_markers(&info, JPEG_COM, 0xFFFF);
}

PictureMetadata JpegMetadataOf(const jpeg_decompress_struct& info) noexcept {
  try {
    // Filled locally, so what Collect stored before it failed is dropped, not returned.
    PictureMetadata metadata;
    if (Collect(info, metadata)) return metadata;
  } catch (const std::bad_alloc&) {
  }
  return {};
}

std::vector<JpegMarker> JpegMetadataMarkers(const ImageRecord& image, int components, CodecReport& report) {
  std::vector<JpegMarker> markers;
  const PictureMetadata& m = image.Metadata;
  if (!m.Exif.empty()) {
    const std::vector<std::uint8_t> exif = ExifForSave(m.Exif, image.Width, image.Height);
    if (exif.size() + ExifNameBytes > MarkerBytes)
      report.Message(MessageKind::Warning, "The picture's EXIF data is too large for a JPEG file; it was not saved.");
    else if (!exif.empty())
      markers.push_back(Marker(JPEG_APP0 + 1, ExifName, ExifNameBytes, exif.data(), exif.size()));
  }
  if (!m.Xmp.empty()) {
    if (m.Xmp.size() + XmpNameBytes > MarkerBytes)
      report.Message(MessageKind::Warning, "The picture's XMP data is too large for a JPEG file; it was not saved.");
    else
      markers.push_back(Marker(JPEG_APP0 + 1, XmpName, XmpNameBytes, m.Xmp.data(), m.Xmp.size()));
  }
  // JPEG has no place for PNG's sRGB, gAMA and cHRM: they go out as the profile they describe.
  const std::vector<std::uint8_t> icc = m.Icc.empty() ? ProfileFromPngChunks(m, components == 1) : m.Icc;
  const bool profileFits = components == 1 ? IccProfileIsGray(icc) : IccProfileIsRgb(icc);
  if (!icc.empty() && profileFits) {
    // Rounds up: a profile of 140000 bytes gives 3 chunks, of 65519, 65519 and 8962 bytes.
    const std::size_t count = (icc.size() + IccChunkBytes - 1) / IccChunkBytes;
    if (count > MaxIccChunks) {
      report.Message(MessageKind::Warning,
                     "The picture's color profile is too large for a JPEG file; it was not saved.");
    } else {
      for (std::size_t i = 0; i < count; ++i) {
        const std::size_t from = i * IccChunkBytes;
        const std::size_t bytes = std::min(IccChunkBytes, icc.size() - from);
        JpegMarker chunk = Marker(JPEG_APP0 + 2, IccName, IccNameBytes, icc.data() + from, bytes);
        // Sequence (from 1) and count go between the name and the profile data, where Collect
        // reads them. A full chunk is then 12 + 2 + 65519 = 65533 bytes, exactly the marker limit.
        chunk.Data.insert(chunk.Data.begin() + IccNameBytes,
                          {static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(count)});
        markers.push_back(std::move(chunk));
      }
    }
  }
  // A long comment goes in as many markers as it needs; a reader joins them again.
  for (std::size_t from = 0; from < m.Comment.size(); from += MarkerBytes) {
    // A comment of 70000 bytes becomes markers of 65533 and 4467 bytes; an empty one gives none.
    const std::size_t bytes = std::min(MarkerBytes, m.Comment.size() - from);
    markers.push_back(Marker(JPEG_COM, "", 0, reinterpret_cast<const std::uint8_t*>(m.Comment.data()) + from, bytes));
  }
  return markers;
}

// Keeps the order of the list, which matters for a split comment: Collect appends its pieces as
// they come.
void WriteJpegMarkers(jpeg_compress_struct& info, const std::vector<JpegMarker>& markers) {
  for (const JpegMarker& m : markers)
    jpeg_write_marker(&info, m.Code, m.Data.data(), static_cast<unsigned int>(m.Data.size()));
}
