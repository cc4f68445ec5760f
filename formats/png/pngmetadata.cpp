/*
 * Turns the metadata chunks ahead of a PNG's image data into a PictureMetadata, and writes such a
 * record back as chunks. On reading, each chunk is taken whole, checked against its CRC and
 * decoded by type into Kept_, while Bytes_ counts raw and inflated bytes against one shared limit.
 * Broken_ is never cleared once set, so Take then returns an empty record. Take moves Kept_ out
 * and so belongs after the last Read.
 */
#include "formats/png/pngmetadata.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "formats/metadata/exif.h"
#include "formats/metadata/icc.h"
#include "formats/png/pngformat.h"

namespace {

constexpr std::uint32_t PngeXIf = PngChunkType("eXIf");
constexpr std::uint32_t PngiCCP = PngChunkType("iCCP");
constexpr std::uint32_t PngsRGB = PngChunkType("sRGB");
constexpr std::uint32_t PnggAMA = PngChunkType("gAMA");
constexpr std::uint32_t PngcHRM = PngChunkType("cHRM");
constexpr std::uint32_t PngiTXt = PngChunkType("iTXt");
constexpr std::uint32_t PngtEXt = PngChunkType("tEXt");

constexpr char XmpKeyword[] = "XML:com.adobe.xmp";
constexpr char CommentKeyword[] = "Comment";

// Inflates a zlib stream of at most limit bytes; false when it is damaged, cut or larger.
bool InflateBounded(const std::uint8_t* data, std::size_t bytes, std::size_t limit, std::vector<std::uint8_t>& out) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(bytes);
  std::uint8_t piece[1 << 16];
  int r = Z_OK;
  while (r == Z_OK) {
    z.next_out = piece;
    z.avail_out = sizeof piece;
    r = inflate(&z, Z_NO_FLUSH);
    const std::size_t got = sizeof piece - z.avail_out;
    // The size is tested before the piece is appended, so out never grows past limit however far
    // the stream would expand.
    if (out.size() + got > limit) r = Z_MEM_ERROR;
    if (r == Z_OK || r == Z_STREAM_END) out.insert(out.end(), piece, piece + got);
    if (r == Z_OK && got == 0 && z.avail_in == 0) r = Z_DATA_ERROR;  // cut short
  }
  inflateEnd(&z);
  return r == Z_STREAM_END;
}

// The keyword of a text or profile chunk: 1 to 79 bytes before a zero. Returns the
// position after the zero, 0 when there is none.
std::size_t KeywordEnd(const std::vector<std::uint8_t>& data) {
  // The zero may sit at index 79 at the latest. The search starts at 1, so an empty keyword counts
  // as none; "Comment" gives 8.
  const std::size_t n = std::min<std::size_t>(data.size(), 80);
  for (std::size_t i = 1; i < n; ++i)
    if (data[i] == 0) return i + 1;
  return 0;
}

bool KeywordIs(const std::vector<std::uint8_t>& data, std::size_t end, const char* keyword) {
  // end counts the zero, hence the + 1; comparing lengths first keeps memcmp within the data.
  return end == std::strlen(keyword) + 1 && std::memcmp(data.data(), keyword, end - 1) == 0;
}

bool WriteText(PngOutput& out, const char* keyword, const std::uint8_t* text, std::size_t bytes) {
  // iTXt: keyword, no compression, no language tag, no translated keyword.
  std::vector<BYTE> data(keyword, keyword + std::strlen(keyword) + 1);
  // The four zeros are the compression flag, the method, and the ends of the empty language tag
  // and translated keyword. DecodeText steps over the same four.
  data.insert(data.end(), {0, 0, 0, 0});
  data.insert(data.end(), text, text + bytes);
  return out.Chunk(PngiTXt, data.data(), data.size());
}

}  // namespace

bool PngMetadataChunk(std::uint32_t type) {
  // Decode treats whatever is not one of the first five types as text, so a type added here needs
  // its own branch there.
  return type == PngeXIf || type == PngiCCP || type == PngsRGB || type == PnggAMA || type == PngcHRM ||
         type == PngiTXt || type == PngtEXt;
}

bool PngMetadataReader::Read(PngInput& in, std::uint32_t type, std::uint32_t length) {
  // Bytes_ never exceeds MaxMetadataBytes, so the subtraction cannot wrap. Even when broken, the
  // chunk is skipped, to leave the file at the next chunk header.
  if (Broken_ || length > MaxMetadataBytes - Bytes_) {
    Broken_ = true;
    return in.SkipChunk(length);
  }
  Bytes_ += length;
  std::vector<std::uint8_t> data;
  try {
    data.resize(length);
  } catch (const std::bad_alloc&) {
    Broken_ = true;
    return in.SkipChunk(length);
  }
  bool crcOk = false;
  if (!in.ChunkData(type, data.data(), length, crcOk)) return false;
  if (!crcOk) {
    Broken_ = true;
    // Damaged metadata does not fail the read: true means only that the whole chunk was consumed.
    return true;
  }
  try {
    Decode(type, data);
  } catch (const std::bad_alloc&) {
    Broken_ = true;
  }
  return true;
}

void PngMetadataReader::Decode(std::uint32_t type, const std::vector<std::uint8_t>& data) {
  if (type == PngeXIf) {
    if (!Kept_.Exif.empty()) return;  // one block; a second is ignored
    // Some writers leave JPEG's "Exif\0\0" in front of the block.
    const std::size_t skip = data.size() >= 6 && std::memcmp(data.data(), "Exif\0\0", 6) == 0 ? 6 : 0;
    Kept_.Exif.assign(data.begin() + static_cast<std::ptrdiff_t>(skip), data.end());
    if (!ExifSound(Kept_.Exif)) Broken_ = true;
  } else if (type == PngiCCP) {
    if (!Kept_.Icc.empty()) return;
    const std::size_t at = KeywordEnd(data);
    // After the keyword comes the compression method, where 0 is deflate, and then the stream.
    // With the keyword "ICC profile", at is 12 and the stream starts at 13.
    if (at == 0 || at >= data.size() || data[at] != 0 ||
        !InflateBounded(data.data() + at + 1, data.size() - at - 1, MaxMetadataBytes - Bytes_, Kept_.Icc) ||
        !IccProfileSound(Kept_.Icc)) {
      Broken_ = true;
      return;
    }
    // The inflated size counts on top of the compressed length Read already added, which leaves
    // less room for later chunks.
    Bytes_ += Kept_.Icc.size();
  } else if (type == PngsRGB) {
    // The rendering intents run from 0 to 3. Unlike the EXIF block and the profile, a repeated
    // sRGB, gAMA or cHRM chunk replaces the earlier one.
    if (data.size() != 1 || data[0] > 3)
      Broken_ = true;
    else
      Kept_.SrgbIntent = data[0];
  } else if (type == PnggAMA) {
    if (data.size() != 4)
      Broken_ = true;
    else
      Kept_.Gamma = data;
  } else if (type == PngcHRM) {
    if (data.size() != 32)
      Broken_ = true;
    else
      Kept_.Chromaticities = data;
  } else {
    DecodeText(type, data);
  }
}

void PngMetadataReader::DecodeText(std::uint32_t type, const std::vector<std::uint8_t>& data) {
  const std::size_t at = KeywordEnd(data);
  if (at == 0) return;  // a text chunk of no use to the program is passed over
  const bool xmp = KeywordIs(data, at, XmpKeyword), comment = KeywordIs(data, at, CommentKeyword);
  if (!xmp && !comment) return;
  std::vector<std::uint8_t> text;
  if (type == PngtEXt) {
    text.assign(data.begin() + static_cast<std::ptrdiff_t>(at), data.end());
  } else {
    // iTXt: compression flag and method, language tag, translated keyword, text.
    if (data.size() < at + 2) return;
    const bool compressed = data[at] != 0;
    std::size_t p = at + 2;
    // Passes the language tag and the translated keyword, each ended by a zero. For "Comment" with
    // both empty, p goes from 10 to 12, where the text starts.
    for (int field = 0; field < 2; ++field) {
      while (p < data.size() && data[p] != 0) ++p;
      if (p == data.size()) return;
      ++p;
    }
    if (compressed) {
      if (data[at + 1] != 0 || !InflateBounded(data.data() + p, data.size() - p, MaxMetadataBytes - Bytes_, text)) {
        Broken_ = true;
        return;
      }
      Bytes_ += text.size();
    } else {
      text.assign(data.begin() + static_cast<std::ptrdiff_t>(p), data.end());
    }
  }
  // The first text that is not empty wins; later ones are dropped, though their bytes stay
  // counted.
  if (xmp && Kept_.Xmp.empty()) Kept_.Xmp = std::move(text);
  if (comment && Kept_.Comment.empty()) Kept_.Comment.assign(text.begin(), text.end());
}

PictureMetadata PngMetadataReader::Take() {
  if (Broken_) return {};
  return std::move(Kept_);
}

bool WritePngMetadata(PngOutput& out, const ImageRecord& image) {
  const PictureMetadata& m = image.Metadata;
  if (!m.Chromaticities.empty() && !out.Chunk(PngcHRM, m.Chromaticities.data(), m.Chromaticities.size())) return false;
  if (!m.Gamma.empty() && !out.Chunk(PnggAMA, m.Gamma.data(), m.Gamma.size())) return false;
  // The file's pixels are RGB (or indexes into RGB colors): a gray profile does not
  // describe them. A profile takes the place of sRGB.
  if (!m.Icc.empty() && IccProfileIsRgb(m.Icc)) {
    // bytes goes into compress2 as the room available and comes back as the size used, so the
    // vector is sized for the worst case and then cut down.
    uLongf bytes = compressBound(static_cast<uLong>(m.Icc.size()));
    static constexpr char name[] = "ICC profile";
    std::vector<BYTE> data(sizeof name + 1 + bytes);
    std::memcpy(data.data(), name, sizeof name);
    data[sizeof name] = 0;  // deflate
    if (compress2(data.data() + sizeof name + 1, &bytes, m.Icc.data(), static_cast<uLong>(m.Icc.size()), 9) != Z_OK)
      return false;
    data.resize(sizeof name + 1 + bytes);
    if (!out.Chunk(PngiCCP, data.data(), data.size())) return false;
  } else if (m.SrgbIntent >= 0) {
    const BYTE intent = static_cast<BYTE>(m.SrgbIntent);
    if (!out.Chunk(PngsRGB, &intent, 1)) return false;
  }
  if (!m.Exif.empty()) {
    // An empty result means there is no block to write, which is not an error.
    const std::vector<std::uint8_t> exif = ExifForSave(m.Exif, image.Width, image.Height);
    if (!exif.empty() && !out.Chunk(PngeXIf, exif.data(), exif.size())) return false;
  }
  if (!m.Xmp.empty() && !WriteText(out, XmpKeyword, m.Xmp.data(), m.Xmp.size())) return false;
  if (!m.Comment.empty() &&
      !WriteText(out, CommentKeyword, reinterpret_cast<const std::uint8_t*>(m.Comment.data()), m.Comment.size()))
    return false;
  return true;
}
