// Reading a PNG file: its chunks, and the image data that runs through the IDAT
// chunks as one zlib stream, inflated (by ISA-L's inflater, the fastest measured) as
// the rows are asked for. Every chunk the reader uses has its CRC checked; chunks
// it skips are passed over unread.
#pragma once
#include <isa-l/igzip_lib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/win/types.h"

class PngInput {
 public:
  explicit PngInput(std::FILE* file) : File_(file) {}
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

  // Starts the image data at the IDAT chunk whose header was read last. False when
  // the inflater cannot be had (memory).
  bool StartImageData(std::uint32_t length);
  // The next bytes of the inflated data; false on trouble (see DataTrouble).
  bool Inflate(BYTE* destination, std::size_t bytes);
  // After the last row: reads on to the end of the stream so that its checksum and
  // the last chunk's CRC are checked; data beyond the picture is ignored.
  bool FinishImageData();
  Trouble DataTrouble() const { return Trouble_; }

 private:
  bool Fail(Trouble t) {
    Trouble_ = t;
    return false;
  }
  // Gives the inflater its next piece of input; false on trouble.
  bool Refill();
  // Inflates the next piece of output into Out_; false on trouble, true with
  // nothing new once the stream has ended.
  bool Produce();
  bool ReadExact(BYTE* destination, std::size_t count);

  std::FILE* File_;
  inflate_state Z_{};
  bool StreamEnded_ = false;
  std::unique_ptr<BYTE[]> Out_;  // inflated bytes not handed out yet: OutAt_ to OutEnd_
  std::size_t OutAt_ = 0;
  std::size_t OutEnd_ = 0;
  std::uint32_t ChunkLeft_ = 0;  // data bytes of the current IDAT not read yet
  std::uint32_t Crc_ = 0;        // CRC of the current IDAT so far
  std::unique_ptr<BYTE[]> In_;
  Trouble Trouble_ = Trouble::None;
};
