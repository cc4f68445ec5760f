/*
 * Carries colors and metadata between libjxl and PictureMetadata in both directions. On reading,
 * the pixel profile comes from the decoder that is decoding the picture, while a second decoder
 * walks the file for the boxes; that pass may spend only what the record's earlier contents left
 * of the size budget, so the profile has to be stored first. A failure while gathering or checking
 * boxes empties the whole record. On writing, the colors follow a fixed precedence, and the Exif
 * box regains the offset prefix that reading strips off.
 */
#include "formats/jxl/jxlmetadata.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "formats/metadata/exif.h"
#include "formats/metadata/icc.h"

namespace {

struct DecoderDestroy {
  void operator()(JxlDecoder* d) const { JxlDecoderDestroy(d); }
};

// sRGB, or gray of sRGB's white and curve: what a picture without a profile is taken as.
bool IsSrgb(const JxlColorEncoding& c) {
  // Gray has no primaries to compare, so its white point and curve alone decide.
  const bool space = (c.color_space == JXL_COLOR_SPACE_RGB && c.primaries == JXL_PRIMARIES_SRGB) ||
                     c.color_space == JXL_COLOR_SPACE_GRAY;
  return space && c.white_point == JXL_WHITE_POINT_D65 && c.transfer_function == JXL_TRANSFER_FUNCTION_SRGB;
}

// Box contents grow in pieces of this many bytes.
constexpr std::size_t BoxPiece = 1 << 16;

// A box being gathered into out: the decoder writes into its unused end.
struct BoxOutput {
  // Null while no wanted box is being gathered, which lets Release count a skipped box as 0 bytes.
  std::vector<std::uint8_t>* Out = nullptr;
  std::size_t Used = 0;

  // Grows Out by one piece, up to limit, and hands over the part after Used. The decoder must hold
  // no buffer at this point, since resize may move the storage. A box that needs more than limit
  // fails here instead of being cut short.
  bool Give(JxlDecoder* d, std::size_t limit) {
    if (Out->size() >= limit) return false;
    Out->resize(std::min(Out->size() + BoxPiece, limit));
    return JxlDecoderSetBoxBuffer(d, Out->data() + Used, Out->size() - Used) == JXL_DEC_SUCCESS;
  }
  // The box is whole: its bytes, the buffer's unused end taken away.
  std::size_t Release(JxlDecoder* d) {
    if (!Out) return 0;
    // The library returns how many bytes it left unwritten: with 65536 in Out and 65000 unused,
    // the box is 536 bytes.
    Out->resize(Out->size() - JxlDecoderReleaseBoxBuffer(d));
    const std::size_t bytes = Out->size();
    Out = nullptr;
    return bytes;
  }
};

bool GatherBoxes(const std::uint8_t* data, std::size_t size, std::size_t budget, PictureMetadata& found) {
  std::unique_ptr<JxlDecoder, DecoderDestroy> decoder(JxlDecoderCreate(nullptr));
  if (!decoder) return false;
  JxlDecoder* d = decoder.get();
  if (JxlDecoderSubscribeEvents(d, JXL_DEC_BOX) != JXL_DEC_SUCCESS ||
      JxlDecoderSetDecompressBoxes(d, JXL_TRUE) != JXL_DEC_SUCCESS ||
      JxlDecoderSetInput(d, data, size) != JXL_DEC_SUCCESS)
    return false;
  // Tells the decoder that no more input follows, so a box that runs to the end of the file can be
  // completed.
  JxlDecoderCloseInput(d);
  BoxOutput box;
  std::size_t limit = 0;  // the most the box being gathered may hold
  for (;;) {
    const JxlDecoderStatus status = JxlDecoderProcessInput(d);
    if (status == JXL_DEC_BOX_NEED_MORE_OUTPUT) {
      const std::size_t had = box.Out->size();
      // Released before growing: a full first piece makes Used 65536, then Give extends Out to
      // 131072 and passes only the second half.
      box.Used = had - JxlDecoderReleaseBoxBuffer(d);
      box.Out->resize(box.Used);
      if (!box.Give(d, limit)) return false;
      continue;
    }
    if (status == JXL_DEC_BOX || status == JXL_DEC_SUCCESS) {
      // A box is known to be complete only when the next one starts or the file ends. Exif and XMP
      // share the budget, so the finished box is charged before the next gets its limit.
      budget -= std::min(budget, box.Release(d));
      if (status == JXL_DEC_SUCCESS) return true;
      JxlBoxType type;
      // JXL_TRUE asks for the type inside a compressed box, so a compressed Exif box is recognized
      // too.
      if (JxlDecoderGetBoxType(d, type, JXL_TRUE) != JXL_DEC_SUCCESS) return false;
      std::vector<std::uint8_t>* target = nullptr;
      // The first nonempty box of each kind wins; later ones are passed over without a buffer.
      if (std::memcmp(type, "Exif", 4) == 0 && found.Exif.empty()) target = &found.Exif;
      if (std::memcmp(type, "xml ", 4) == 0 && found.Xmp.empty()) target = &found.Xmp;
      if (!target) continue;
      box.Out = target;
      box.Used = 0;
      limit = budget;
      if (!box.Give(d, limit)) return false;
      continue;
    }
    // A codestream the box reader cannot pass, or anything else: no metadata.
    return false;
  }
}

}  // namespace

std::vector<std::uint8_t> JxlPixelProfile(const JxlDecoder* d) {
  JxlColorEncoding encoding;
  if (JxlDecoderGetColorAsEncodedProfile(d, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &encoding) == JXL_DEC_SUCCESS &&
      IsSrgb(encoding))
    return {};
  std::size_t bytes = 0;
  if (JxlDecoderGetICCProfileSize(d, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &bytes) != JXL_DEC_SUCCESS ||
      bytes > MaxMetadataBytes)
    return {};
  std::vector<std::uint8_t> icc(bytes);
  if (JxlDecoderGetColorAsICCProfile(d, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, icc.data(), icc.size()) !=
          JXL_DEC_SUCCESS ||
      !IccProfileSound(icc))
    return {};
  return icc;
}

void ReadJxlBoxes(const std::uint8_t* data, std::size_t size, PictureMetadata& m) {
  // A bare codestream has no boxes.
  if (size < 8 || std::memcmp(data, "\0\0\0\x0CJXL ", 8) != 0) return;
  PictureMetadata found;
  // The inner min keeps the unsigned subtraction from wrapping when m already holds more than the
  // maximum.
  const std::size_t budget = MaxMetadataBytes - std::min(MaxMetadataBytes, m.Bytes());
  if (!GatherBoxes(data, size, budget, found)) {
    m = {};
    return;
  }
  // The Exif box starts with the offset from its end to the TIFF header.
  if (!found.Exif.empty()) {
    const std::vector<std::uint8_t>& e = found.Exif;
    // Big-endian: 00 00 00 06 puts the TIFF header at byte 10 of the box. The size test comes
    // first below as well, so that e.size() - 4 cannot wrap.
    const std::size_t offset =
        e.size() < 4 ? e.size() : (std::size_t{e[0]} << 24 | std::size_t{e[1]} << 16 | std::size_t{e[2]} << 8 | e[3]);
    if (e.size() < 4 || offset > e.size() - 4) {
      m = {};
      return;
    }
    m.Exif.assign(e.begin() + 4 + static_cast<std::ptrdiff_t>(offset), e.end());
    if (!ExifSound(m.Exif)) {
      m = {};
      return;
    }
    SetExifOrientation(m.Exif, 1);
  }
  m.Xmp = std::move(found.Xmp);
}

namespace {

// A big-endian unsigned integer in units of 1/100000: 00 00 B1 8F is 45455, so 0.45455.
double PngFixed(const std::uint8_t* p) {
  return static_cast<double>(std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3]) /
         100000.0;
}

// The encoding of PNG's gAMA and cHRM chunks: sRGB's curve or primaries where one
// is missing.
JxlColorEncoding ChunkEncoding(const PictureMetadata& m) {
  JxlColorEncoding c;
  JxlColorEncodingSetToSRGB(&c, JXL_FALSE);
  if (m.Gamma.size() == 4) {
    c.transfer_function = JXL_TRANSFER_FUNCTION_GAMMA;
    c.gamma = PngFixed(m.Gamma.data());
  }
  if (m.Chromaticities.size() == 32) {
    const std::uint8_t* p = m.Chromaticities.data();
    c.white_point = JXL_WHITE_POINT_CUSTOM;
    c.primaries = JXL_PRIMARIES_CUSTOM;
    // The order of cHRM: white, red, green, blue, each an x and a y of 4 bytes. Green (i = 2) is
    // read at bytes 16 and 20.
    double* targets[4] = {c.white_point_xy, c.primaries_red_xy, c.primaries_green_xy, c.primaries_blue_xy};
    for (int i = 0; i < 4; ++i) {
      targets[i][0] = PngFixed(p + 8 * i);
      targets[i][1] = PngFixed(p + 8 * i + 4);
    }
  }
  return c;
}

}  // namespace

bool SetJxlColors(JxlEncoder* e, const PictureMetadata& m) {
  // A refused profile returns false at once; only refused chunk colors fall through to sRGB. An
  // SrgbIntent of 0 or more overrides both chunks.
  if (IccProfileIsRgb(m.Icc)) return JxlEncoderSetICCProfile(e, m.Icc.data(), m.Icc.size()) == JXL_ENC_SUCCESS;
  if (m.SrgbIntent < 0 && (m.Gamma.size() == 4 || m.Chromaticities.size() == 32)) {
    const JxlColorEncoding chunks = ChunkEncoding(m);
    if (JxlEncoderSetColorEncoding(e, &chunks) == JXL_ENC_SUCCESS) return true;
  }
  JxlColorEncoding srgb;
  JxlColorEncodingSetToSRGB(&srgb, JXL_FALSE);
  return JxlEncoderSetColorEncoding(e, &srgb) == JXL_ENC_SUCCESS;
}

bool HasJxlBoxes(const ImageRecord& w) { return !w.Metadata.Exif.empty() || !w.Metadata.Xmp.empty(); }

bool AddJxlBoxes(JxlEncoder* e, const ImageRecord& w) {
  if (!w.Metadata.Exif.empty()) {
    std::vector<std::uint8_t> exif = ExifForSave(w.Metadata.Exif, w.Width, w.Height);
    if (!exif.empty()) {
      // Set before the prefix goes in, while the block still begins with its TIFF header.
      SetExifOrientation(exif, 1);
      exif.insert(exif.begin(), 4, 0);  // the TIFF header follows at once
      if (JxlEncoderAddBox(e, "Exif", exif.data(), exif.size(), JXL_FALSE) != JXL_ENC_SUCCESS) return false;
    }
  }
  const std::vector<std::uint8_t>& xmp = w.Metadata.Xmp;
  return xmp.empty() || JxlEncoderAddBox(e, "xml ", xmp.data(), xmp.size(), JXL_FALSE) == JXL_ENC_SUCCESS;
}
