#include "formats/png/pnginput.h"

#include <isa-l/crc.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <system_error>

#include "formats/png/pngformat.h"
#include "formats/png/pngthreads.h"

namespace {

constexpr std::size_t InputBytes = 1 << 16;
constexpr std::size_t PieceBytes = 1 << 18;
constexpr int Pieces = 4;
// While the rows wait for a piece, the report hears of it this often.
constexpr auto PieceWait = std::chrono::milliseconds(20);

std::uint32_t Crc(std::uint32_t crc, const BYTE* data, std::size_t length) {
  return crc32_gzip_refl(crc, data, length);
}

std::uint32_t TypeCrc(std::uint32_t type) {
  BYTE name[4];
  PngPutBe32(name, type);
  return Crc(0, name, 4);
}

}  // namespace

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

bool PngInput::StartFrameData(std::uint32_t type, std::uint32_t length, std::uint32_t sequence) {
  In_.reset(new (std::nothrow) BYTE[InputBytes]);
  if (!In_) return false;
  for (int i = 0; i < Pieces; ++i) {
    Piece p;
    p.Data.reset(new (std::nothrow) BYTE[PieceBytes]);
    if (!p.Data) return false;
    Free_.push_back(std::move(p));
  }
  isal_inflate_init(&Z_);
  // The zlib wrapper: its header is checked, and its Adler-32 at the end.
  Z_.crc_flag = ISAL_ZLIB;
  DataType_ = type;
  ChunkLeft_ = length;
  Crc_ = TypeCrc(type);
  SequencePending_ = type == PngfdAT;
  NextSequence_ = sequence;
  try {
    Thread_ = StartPngThread([this] { ProducePieces(); });
  } catch (const std::system_error& e) {
    ThreadError_ = e.code().value() ? e.code().value() : EAGAIN;
    return false;
  }
  return true;
}

PngInput::~PngInput() { StopThread(); }

void PngInput::StopThread() {
  if (!Thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(Mutex_);
    Stopping_ = true;
    Abandoned_ = true;
  }
  Changed_.notify_all();
  Thread_.join();
}

void PngInput::ProducePieces() {
  for (;;) {
    Piece piece;
    {
      std::unique_lock<std::mutex> lock(Mutex_);
      Changed_.wait(lock, [&] { return Stopping_ || !Free_.empty(); });
      if (Stopping_) return;
      piece = std::move(Free_.back());
      Free_.pop_back();
    }
    const bool ok = Produce(piece) && (!StreamEnded_ || CheckLastChunk());
    std::lock_guard<std::mutex> lock(Mutex_);
    if (piece.Size) Filled_.push_back(std::move(piece));
    if (!ok || StreamEnded_) Done_ = true;
    Changed_.notify_all();
    if (Done_) return;
  }
}

bool PngInput::Refill() {
  // A stream that inflates to little or nothing could go on for long: a stop asked
  // for ends it here.
  if (Abandoned_.load(std::memory_order_relaxed)) return Fail(Trouble::Cut);
  for (;;) {
    if (ChunkLeft_ == 0) {
      BYTE crc[4];
      if (!ReadExact(crc, 4)) return Fail(Trouble::Cut);
      if (PngBe32(crc) != Crc_) return Fail(Trouble::Corrupt);
      std::uint32_t length = 0, type = 0;
      // The data goes on in the next chunk only if that is of the same type.
      if (!ChunkHeader(length, type) || type != DataType_) return Fail(Trouble::Cut);
      if (length > PngMaxChunkLength) return Fail(Trouble::Corrupt);
      ChunkLeft_ = length;
      Crc_ = TypeCrc(DataType_);
      SequencePending_ = DataType_ == PngfdAT;
    } else if (SequencePending_) {
      // An fdAT starts with its place in the animation's sequence.
      BYTE sequence[4];
      if (ChunkLeft_ < 4) return Fail(Trouble::Corrupt);
      if (!ReadExact(sequence, 4)) return Fail(Trouble::Cut);
      Crc_ = Crc(Crc_, sequence, 4);
      ChunkLeft_ -= 4;
      SequencePending_ = false;
      if (PngBe32(sequence) != NextSequence_++) return Fail(Trouble::Corrupt);
    } else {
      break;
    }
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

bool PngInput::Produce(Piece& piece) {
  Z_.next_out = piece.Data.get();
  Z_.avail_out = static_cast<std::uint32_t>(PieceBytes);
  bool ok = true;
  while (!StreamEnded_ && Z_.avail_out > 0) {
    // The inflater reads ahead: it may have taken the whole stream and still hold
    // much of its output. More input is fetched only once a call makes no progress
    // without it, since the file may have no more image data to give.
    if (NeedInput_ && !Refill()) {
      ok = false;
      break;
    }
    const std::uint32_t outBefore = Z_.avail_out;
    const int r = isal_inflate(&Z_);
    // Errors are negative; a stream that asks for a preset dictionary is no PNG's.
    if (r != ISAL_DECOMP_OK && r != ISAL_END_INPUT && r != ISAL_OUT_OVERFLOW) {
      ok = Fail(Trouble::Corrupt);
      break;
    }
    if (Z_.block_state == ISAL_BLOCK_FINISH) StreamEnded_ = true;
    NeedInput_ = !StreamEnded_ && Z_.avail_in == 0 && Z_.avail_out == outBefore;
  }
  // What was inflated before the trouble is handed out all the same.
  piece.Size = PieceBytes - Z_.avail_out;
  return ok;
}

bool PngInput::CheckLastChunk() {
  while (ChunkLeft_ > 0) {
    if (Abandoned_.load(std::memory_order_relaxed)) return Fail(Trouble::Cut);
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

bool PngInput::NextPiece() {
  std::unique_lock<std::mutex> lock(Mutex_);
  if (Current_.Data) {
    Current_.Size = 0;
    Free_.push_back(std::move(Current_));
    Changed_.notify_all();
  }
  // Each piece is more input taken; while none comes, the report hears it now and
  // then, and may unwind from there (the lock is not held then).
  for (;;) {
    lock.unlock();
    Report_.TakingInput();
    lock.lock();
    if (Changed_.wait_for(lock, PieceWait, [&] { return Done_ || !Filled_.empty(); })) break;
  }
  if (Filled_.empty()) return false;
  Current_ = std::move(Filled_.front());
  Filled_.pop_front();
  At_ = 0;
  return true;
}

bool PngInput::Inflate(BYTE* destination, std::size_t bytes) {
  while (bytes > 0) {
    if (At_ == Current_.Size && !NextPiece()) {
      // The thread has ended: with its trouble, or the stream ended before the
      // picture did.
      return Fail(Trouble_ == Trouble::None ? Trouble::Cut : Trouble_);
    }
    const std::size_t n = bytes < Current_.Size - At_ ? bytes : Current_.Size - At_;
    std::memcpy(destination, Current_.Data.get() + At_, n);
    At_ += n;
    destination += n;
    bytes -= n;
  }
  return true;
}

bool PngInput::FinishImageData() {
  // More pixels than the picture has: the rest of the stream is not looked at.
  if (At_ < Current_.Size || NextPiece()) return true;
  return Trouble_ == Trouble::None;
}
