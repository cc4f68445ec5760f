#include "formats/png/pnginput.h"

#include <isa-l/crc.h>

#include <cstring>
#include <new>

#include "formats/png/pngformat.h"

namespace {

constexpr std::size_t InputBytes = 1 << 16;
constexpr std::size_t OutputBytes = 1 << 18;

std::uint32_t Crc(std::uint32_t crc, const BYTE* data, std::size_t length) {
  return crc32_gzip_refl(crc, data, length);
}

std::uint32_t TypeCrc(std::uint32_t type) {
  BYTE name[4];
  PngPutBe32(name, type);
  return Crc(0, name, 4);
}

}  // namespace

PngInput::~PngInput() = default;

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
  crcOk = Crc(TypeCrc(type), destination, length) == PngBe32(crc);
  return true;
}

bool PngInput::SkipChunk(std::uint32_t length) {
  // Seeking past the end succeeds; the next read then finds the end.
  if (std::fseek(File_, static_cast<long>(length) + 4, SEEK_CUR) != 0) return false;
  return std::ferror(File_) == 0;
}

bool PngInput::StartImageData(std::uint32_t length) {
  In_.reset(new (std::nothrow) BYTE[InputBytes]);
  Out_.reset(new (std::nothrow) BYTE[OutputBytes]);
  if (!In_ || !Out_) return false;
  isal_inflate_init(&Z_);
  // The zlib wrapper: its header is checked, and its Adler-32 at the end.
  Z_.crc_flag = ISAL_ZLIB;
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
  Crc_ = Crc(Crc_, In_.get(), got);
  ChunkLeft_ -= static_cast<std::uint32_t>(got);
  Z_.next_in = In_.get();
  Z_.avail_in = static_cast<std::uint32_t>(got);
  return true;
}

bool PngInput::Produce() {
  OutAt_ = OutEnd_ = 0;
  Z_.next_out = Out_.get();
  Z_.avail_out = static_cast<std::uint32_t>(OutputBytes);
  while (!StreamEnded_ && Z_.avail_out == OutputBytes) {
    if (Z_.avail_in == 0 && !Refill()) return false;
    const int r = isal_inflate(&Z_);
    // Errors are negative; a stream that asks for a preset dictionary is no PNG's.
    if (r != ISAL_DECOMP_OK && r != ISAL_END_INPUT && r != ISAL_OUT_OVERFLOW) return Fail(Trouble::Corrupt);
    if (Z_.block_state == ISAL_BLOCK_FINISH) StreamEnded_ = true;
  }
  OutEnd_ = OutputBytes - Z_.avail_out;
  return true;
}

bool PngInput::Inflate(BYTE* destination, std::size_t bytes) {
  while (bytes > 0) {
    if (OutAt_ == OutEnd_) {
      if (!Produce()) return false;
      // The stream ended before the picture did.
      if (OutAt_ == OutEnd_) return Fail(Trouble::Cut);
    }
    const std::size_t n = bytes < OutEnd_ - OutAt_ ? bytes : OutEnd_ - OutAt_;
    std::memcpy(destination, Out_.get() + OutAt_, n);
    OutAt_ += n;
    destination += n;
    bytes -= n;
  }
  return true;
}

bool PngInput::FinishImageData() {
  // More pixels than the picture has: the rest of the stream is not looked at.
  if (OutAt_ != OutEnd_) return true;
  if (!Produce()) return false;
  if (OutAt_ != OutEnd_) return true;
  // The stream has ended: the rest of the last chunk, then its CRC.
  while (ChunkLeft_ > 0) {
    const std::size_t n = ChunkLeft_ < InputBytes ? ChunkLeft_ : InputBytes;
    if (!ReadExact(In_.get(), n)) return Fail(Trouble::Cut);
    Crc_ = Crc(Crc_, In_.get(), n);
    ChunkLeft_ -= static_cast<std::uint32_t>(n);
  }
  BYTE crc[4];
  if (!ReadExact(crc, 4)) return Fail(Trouble::Cut);
  if (PngBe32(crc) != Crc_) return Fail(Trouble::Corrupt);
  return true;
}
