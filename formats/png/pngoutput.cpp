/*
 * Frames bytes as PNG chunks on a stdio stream. Image data gathers in Data_ and leaves as IDAT or
 * fdAT chunks, as Sequence_ selects at the moment of flushing, so FlushData must come before
 * FrameData changes it and after the last AppendData.
 */
#include "formats/png/pngoutput.h"

#include <zlib.h>

#include "formats/png/pngformat.h"

namespace {
constexpr std::size_t DataChunkBytes = 1 << 20;
}  // namespace

bool PngOutput::Signature() { return std::fwrite(PngSignature, 1, 8, File_) == 8; }

bool PngOutput::Chunk(std::uint32_t type, const BYTE* data, std::size_t length) {
  BYTE head[8];
  PngPutBe32(head, static_cast<std::uint32_t>(length));
  PngPutBe32(head + 4, type);
  uLong crc = crc32(0, head + 4, 4);
  // The CRC covers type and data, not the length. Without the test, a null pointer would make zlib
  // return its initial value and lose the type's CRC.
  if (length) crc = crc32_z(crc, data, length);
  BYTE tail[4];
  PngPutBe32(tail, static_cast<std::uint32_t>(crc));
  return std::fwrite(head, 1, 8, File_) == 8 && (length == 0 || std::fwrite(data, 1, length, File_) == length) &&
         std::fwrite(tail, 1, 4, File_) == 4;
}

bool PngOutput::AppendData(const BYTE* data, std::size_t length) {
  while (length > 0) {
    // A full buffer is flushed at once, so room is never 0 here.
    const std::size_t room = DataChunkBytes - Data_.size();
    const std::size_t n = length < room ? length : room;
    Data_.insert(Data_.end(), data, data + n);
    data += n;
    length -= n;
    if (Data_.size() == DataChunkBytes && !FlushData()) return false;
  }
  return true;
}

bool PngOutput::FlushData() {
  if (Data_.empty()) return true;
  bool ok = false;
  if (Sequence_) {
    BYTE head[12];
    // The sequence number counts as chunk data: it adds 4 to the length and is included in the
    // CRC.
    PngPutBe32(head, static_cast<std::uint32_t>(Data_.size() + 4));
    PngPutBe32(head + 4, PngChunkType("fdAT"));
    PngPutBe32(head + 8, (*Sequence_)++);
    BYTE tail[4];
    PngPutBe32(tail, static_cast<std::uint32_t>(crc32_z(crc32(0, head + 4, 8), Data_.data(), Data_.size())));
    ok = std::fwrite(head, 1, 12, File_) == 12 && std::fwrite(Data_.data(), 1, Data_.size(), File_) == Data_.size() &&
         std::fwrite(tail, 1, 4, File_) == 4;
  } else {
    ok = Chunk(PngIDAT, Data_.data(), Data_.size());
  }
  Data_.clear();
  return ok;
}
