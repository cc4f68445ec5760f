#include "formats/png/pnginput.h"

#include <cstring>
#include <new>

#include "formats/png/pngformat.h"

namespace {

constexpr std::size_t InputBytes = 1 << 16;

std::uint32_t TypeCrc(std::uint32_t type) {
  BYTE name[4];
  PngPutBe32(name, type);
  return static_cast<std::uint32_t>(crc32(0, name, 4));
}

}  // namespace

PngInput::~PngInput() {
  if (ZStarted_) inflateEnd(&Z_);
}

bool PngInput::ReadExact(BYTE* destination, std::size_t count) {
  return std::fread(destination, 1, count, File_) == count;
}

bool PngInput::Signature() {
  BYTE bytes[8];
  return ReadExact(bytes, 8) && std::memcmp(bytes, PngSignature, 8) == 0;
}

bool PngInput::ChunkHeader(std::uint32_t& length, std::uint32_t& type) {
  BYTE bytes[8];
  if (!ReadExact(bytes, 8)) return false;
  length = PngBe32(bytes);
  type = PngBe32(bytes + 4);
  return true;
}

bool PngInput::ChunkData(std::uint32_t type, BYTE* destination, std::uint32_t length, bool& crcOk) {
  BYTE crc[4];
  if (!ReadExact(destination, length) || !ReadExact(crc, 4)) return false;
  crcOk = crc32(TypeCrc(type), destination, length) == PngBe32(crc);
  return true;
}

bool PngInput::SkipChunk(std::uint32_t length) {
  // Seeking past the end succeeds; the next read then finds the end.
  if (std::fseek(File_, static_cast<long>(length) + 4, SEEK_CUR) != 0) return false;
  return std::ferror(File_) == 0;
}

bool PngInput::StartImageData(std::uint32_t length) {
  In_.reset(new (std::nothrow) BYTE[InputBytes]);
  if (!In_ || inflateInit(&Z_) != Z_OK) return false;
  ZStarted_ = true;
  ChunkLeft_ = length;
  Crc_ = TypeCrc(PngIDAT);
  return true;
}

bool PngInput::Refill() {
  while (ChunkLeft_ == 0) {
    BYTE crc[4];
    if (!ReadExact(crc, 4)) return Fail(Trouble::Cut);
    if (PngBe32(crc) != Crc_) return Fail(Trouble::Corrupt);
    std::uint32_t length = 0, type = 0;
    // The data goes on in the next chunk only if that is an IDAT too.
    if (!ChunkHeader(length, type) || type != PngIDAT) return Fail(Trouble::Cut);
    if (length > PngMaxChunkLength) return Fail(Trouble::Corrupt);
    ChunkLeft_ = length;
    Crc_ = TypeCrc(PngIDAT);
  }
  const std::size_t n = ChunkLeft_ < InputBytes ? ChunkLeft_ : InputBytes;
  const std::size_t got = std::fread(In_.get(), 1, n, File_);
  if (got == 0) return Fail(Trouble::Cut);
  Crc_ = static_cast<std::uint32_t>(crc32(Crc_, In_.get(), static_cast<uInt>(got)));
  ChunkLeft_ -= static_cast<std::uint32_t>(got);
  Z_.next_in = In_.get();
  Z_.avail_in = static_cast<uInt>(got);
  return true;
}

bool PngInput::Inflate(BYTE* destination, std::size_t bytes) {
  while (bytes > 0) {
    const uInt piece = bytes > 0x40000000 ? 0x40000000 : static_cast<uInt>(bytes);
    Z_.next_out = destination;
    Z_.avail_out = piece;
    while (Z_.avail_out > 0) {
      // The stream ended before the picture did.
      if (StreamEnded_) return Fail(Trouble::Cut);
      if (Z_.avail_in == 0 && !Refill()) return false;
      const int r = inflate(&Z_, Z_NO_FLUSH);
      if (r == Z_STREAM_END) {
        StreamEnded_ = true;
      } else if (r == Z_BUF_ERROR) {
        if (Z_.avail_in != 0) return Fail(Trouble::Corrupt);
      } else if (r != Z_OK) {
        return Fail(Trouble::Corrupt);
      }
    }
    destination += piece;
    bytes -= piece;
  }
  return true;
}

bool PngInput::FinishImageData() {
  BYTE scratch[256];
  while (!StreamEnded_) {
    if (Z_.avail_in == 0 && !Refill()) return false;
    Z_.next_out = scratch;
    Z_.avail_out = sizeof scratch;
    const int r = inflate(&Z_, Z_NO_FLUSH);
    if (r == Z_STREAM_END) {
      StreamEnded_ = true;
    } else if (r == Z_BUF_ERROR) {
      if (Z_.avail_in != 0) return Fail(Trouble::Corrupt);
    } else if (r != Z_OK) {
      return Fail(Trouble::Corrupt);
    }
    // More pixels than the picture has: the rest of the stream is not looked at.
    if (Z_.avail_out != sizeof scratch) return true;
  }
  // The rest of the last chunk, then its CRC.
  while (ChunkLeft_ > 0) {
    const std::size_t n = ChunkLeft_ < InputBytes ? ChunkLeft_ : InputBytes;
    if (!ReadExact(In_.get(), n)) return Fail(Trouble::Cut);
    Crc_ = static_cast<std::uint32_t>(crc32(Crc_, In_.get(), static_cast<uInt>(n)));
    ChunkLeft_ -= static_cast<std::uint32_t>(n);
  }
  BYTE crc[4];
  if (!ReadExact(crc, 4)) return Fail(Trouble::Cut);
  if (PngBe32(crc) != Crc_) return Fail(Trouble::Corrupt);
  return true;
}
