// Reading a PNG file: its chunks, and the image data that runs through the IDAT
// chunks as one zlib stream, inflated (by ISA-L's inflater, the fastest measured) as
// the rows are asked for. Every chunk the reader uses has its CRC checked; chunks
// it skips are passed over unread.
#pragma once
#include <isa-l/igzip_lib.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "formats/codec.h"
#include "formats/png/pngformat.h"
#include "platform/win/types.h"

class PngInput {
 public:
  // report: told whenever the rows wait for more input (a cancel gets in there).
  PngInput(std::FILE* file, CodecReport& report) : File_(file), Report_(report) {}
  ~PngInput();
  PngInput(const PngInput&) = delete;
  PngInput& operator=(const PngInput&) = delete;

  // The signature; false when the file does not start with it.
  bool Signature();
  // A chunk's length and type; false when the file ends first.
  bool ChunkHeader(std::uint32_t& length, std::uint32_t& type);
  // The chunk's data (length bytes) and its CRC; false when the file ends first.
  // crcOk tells whether the CRC matched.
  bool ChunkData(std::uint32_t type, BYTE* destination, std::uint32_t length, bool& crcOk);
  // Passes over the chunk's data and CRC; false when the file ends first.
  bool SkipChunk(std::uint32_t length);

  // What went wrong in the image data.
  enum class Trouble { None, Cut, Corrupt };

  // Starts the image data at the IDAT chunk whose header was read last: a thread of
  // its own reads and inflates it a few pieces ahead of the rows. False when the
  // buffers or the thread cannot be had (ThreadError then tells which).
  bool StartImageData(std::uint32_t length) { return StartFrameData(PngIDAT, length, 0); }
  // The same for an animation frame's data: IDAT chunks, or fdAT chunks whose
  // sequence numbers must run on from sequence (each fdAT's first four bytes).
  bool StartFrameData(std::uint32_t type, std::uint32_t length, std::uint32_t sequence);
  // Why the thread could not be started (an errno value); 0 when it was not that.
  int ThreadError() const { return ThreadError_; }
  // The next bytes of the inflated data; false on trouble (see DataTrouble).
  bool Inflate(BYTE* destination, std::size_t bytes);
  // After the last row: the stream must end, with its checksum and the last chunk's
  // CRC right; data beyond the picture is ignored.
  bool FinishImageData();
  Trouble DataTrouble() const { return Trouble_; }

 private:
  struct Piece {
    std::unique_ptr<BYTE[]> Data;
    std::size_t Size = 0;
  };

  bool Fail(Trouble t) {
    Trouble_ = t;
    return false;
  }
  // On the inflating thread: pieces until the stream ends, fails or is stopped.
  void ProducePieces();
  // Gives the inflater its next piece of input; false on trouble.
  bool Refill();
  // Inflates into the piece until it is full or the stream ends; false on trouble.
  bool Produce(Piece& piece);
  // After the end of the stream: the rest of its chunk and the CRC.
  bool CheckLastChunk();
  // The next inflated piece for the rows; false once there is none.
  bool NextPiece();
  bool ReadExact(BYTE* destination, std::size_t count);
  void StopThread();

  std::FILE* File_;
  CodecReport& Report_;
  Trouble Trouble_ = Trouble::None;
  int ThreadError_ = 0;

  // Used by the inflating thread alone while it runs.
  inflate_state Z_{};
  bool StreamEnded_ = false;
  bool NeedInput_ = true;         // the last call made no progress with the input it had
  std::uint32_t ChunkLeft_ = 0;   // data bytes of the current IDAT not read yet
  std::uint32_t Crc_ = 0;         // CRC of the current IDAT so far
  std::uint32_t DataType_ = 0;    // IDAT, or fdAT for an animation frame
  bool SequencePending_ = false;  // an fdAT's sequence number is still to be read
  std::uint32_t NextSequence_ = 0;
  std::unique_ptr<BYTE[]> In_;

  // Shared, under Mutex_.
  std::thread Thread_;
  std::mutex Mutex_;
  std::condition_variable Changed_;
  std::deque<Piece> Filled_;
  std::vector<Piece> Free_;
  bool Stopping_ = false;
  // Stopping_ as the inflating thread sees it between two reads of its input.
  std::atomic<bool> Abandoned_{false};
  bool Done_ = false;  // the thread has ended: stream end (Trouble_ None) or trouble

  // The rows' side.
  Piece Current_;
  std::size_t At_ = 0;
};
