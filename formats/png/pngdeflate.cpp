#include "formats/png/pngdeflate.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "formats/png/pngformat.h"
#include "formats/png/pngthreads.h"

namespace {

constexpr std::size_t Window = 32768;
// About this much filtered data per band: large enough that a band compresses as
// well as one stream would, small enough for progress and for several threads.
constexpr std::size_t BandBytes = 1 << 20;
constexpr unsigned MaxThreads = 16;

struct Band {
  std::uint32_t First = 0;
  std::uint32_t Count = 0;
  std::vector<BYTE> Output;
  uLong Adler = 1;
  std::size_t Length = 0;  // filtered bytes of the band
  bool Failed = false;
  bool Ready = false;
};

class BandCompressor {
 public:
  BandCompressor(int level, int strategy, std::size_t rowBytes, std::uint32_t rows, const PngFilterRows& filter)
      : Level_(level), Strategy_(strategy), RowBytes_(rowBytes), Filter_(filter) {
    const std::uint32_t bandRows = static_cast<std::uint32_t>(std::max<std::size_t>(1, BandBytes / rowBytes));
    for (std::uint32_t first = 0; first < rows; first += bandRows) {
      Band b;
      b.First = first;
      b.Count = std::min(bandRows, rows - first);
      Bands_.push_back(std::move(b));
    }
    // Rows before a band that cover the deflate window.
    ContextRows_ = static_cast<std::uint32_t>((Window + rowBytes - 1) / rowBytes);
  }

  ~BandCompressor() { Stop(); }

  std::size_t Count() const { return Bands_.size(); }

  // Up to that many threads; where one cannot be started, the bands go to those
  // that were, down to none: Take then compresses each band on the calling thread.
  void Start(unsigned threads) {
    Lookahead_ = 2 * threads;
    try {
      Threads_.reserve(threads);
      for (unsigned i = 0; i < threads; ++i) Threads_.push_back(StartPngThread([this] { Work(); }));
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
  }

  // The band, compressed (by a thread, or here when there is none). A band that ran
  // out of memory on a thread stops the threads, and it and the bands not yet done
  // are compressed here, one at a time, which needs the least memory.
  Band& Take(std::size_t index) {
    Band& band = Bands_[index];
    if (!Threads_.empty()) {
      {
        std::unique_lock<std::mutex> lock(Mutex_);
        Done_.wait(lock, [&] { return band.Ready; });
        if (!band.Failed) return band;
      }
      Stop();
    }
    if (!band.Ready || band.Failed) {
      band.Failed = false;
      std::vector<BYTE>().swap(band.Output);
      Compress(band, index + 1 == Bands_.size());
      band.Ready = true;
    }
    return band;
  }

  // The band's output has been written: its memory goes, and a thread may go ahead.
  void Release(std::size_t index) {
    std::lock_guard<std::mutex> lock(Mutex_);
    std::vector<BYTE>().swap(Bands_[index].Output);
    Written_ = index + 1;
    More_.notify_all();
  }

 private:
  void Work() {
    for (;;) {
      std::size_t index;
      {
        std::unique_lock<std::mutex> lock(Mutex_);
        More_.wait(lock, [&] { return Stopping_ || Next_ >= Bands_.size() || Next_ < Written_ + Lookahead_; });
        if (Stopping_ || Next_ >= Bands_.size()) return;
        index = Next_++;
      }
      Compress(Bands_[index], index + 1 == Bands_.size());
      std::lock_guard<std::mutex> lock(Mutex_);
      Bands_[index].Ready = true;
      Done_.notify_all();
    }
  }

  void Compress(Band& band, bool last) {
    try {
      const std::uint32_t context = std::min(ContextRows_, band.First);
      std::vector<BYTE> filtered(static_cast<std::size_t>(context + band.Count) * RowBytes_);
      Filter_(band.First - context, context + band.Count, filtered.data());
      const BYTE* data = filtered.data() + static_cast<std::size_t>(context) * RowBytes_;
      band.Length = static_cast<std::size_t>(band.Count) * RowBytes_;
      band.Adler = adler32_z(1, data, band.Length);

      z_stream z{};
      if (deflateInit2(&z, Level_, Z_DEFLATED, -15, 8, Strategy_) != Z_OK) {
        band.Failed = true;
        return;
      }
      if (context) {
        const std::size_t have = static_cast<std::size_t>(context) * RowBytes_;
        const std::size_t take = std::min(have, Window);
        deflateSetDictionary(&z, data - take, static_cast<uInt>(take));
      }
      band.Output.resize(deflateBound(&z, band.Length) + 64);
      z.next_in = const_cast<BYTE*>(data);
      z.avail_in = static_cast<uInt>(band.Length);
      z.next_out = band.Output.data();
      z.avail_out = static_cast<uInt>(band.Output.size());
      const int r = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
      band.Output.resize(band.Output.size() - z.avail_out);
      deflateEnd(&z);
      if (r != (last ? Z_STREAM_END : Z_OK) || z.avail_in != 0) band.Failed = true;
    } catch (const std::bad_alloc&) {
      band.Failed = true;
    }
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(Mutex_);
      Stopping_ = true;
      More_.notify_all();
    }
    for (std::thread& t : Threads_) t.join();
    Threads_.clear();
  }

  const int Level_;
  const int Strategy_;
  const std::size_t RowBytes_;
  const PngFilterRows& Filter_;
  std::vector<Band> Bands_;
  std::uint32_t ContextRows_ = 1;
  std::vector<std::thread> Threads_;
  std::mutex Mutex_;
  std::condition_variable More_;
  std::condition_variable Done_;
  std::size_t Next_ = 0;
  std::size_t Written_ = 0;
  std::size_t Lookahead_ = 2;
  bool Stopping_ = false;
};

// The zlib header: deflate with a 32 KB window, the level's hint, no dictionary.
void ZlibHeader(int level, BYTE out[2]) {
  const int hint = level <= 1 ? 0 : level <= 5 ? 1 : level == 6 ? 2 : 3;
  const int cmf = 0x78;
  int flg = hint << 6;
  flg += 31 - (cmf * 256 + flg) % 31;
  out[0] = static_cast<BYTE>(cmf);
  out[1] = static_cast<BYTE>(flg);
}

}  // namespace

bool PngDeflateRows(int level, bool filteredRows, std::size_t rowBytes, std::uint32_t rows, const PngFilterRows& filter,
                    const PngStreamSink& sink) {
  BandCompressor bands(level, filteredRows ? Z_FILTERED : Z_DEFAULT_STRATEGY, rowBytes, rows, filter);
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const unsigned threads = static_cast<unsigned>(std::min<std::size_t>({cores, MaxThreads, bands.Count()}));
  if (threads > 1) bands.Start(threads);

  BYTE header[2];
  ZlibHeader(level, header);
  sink(header, 2, 0);
  uLong adler = 1;
  for (std::size_t i = 0; i < bands.Count(); ++i) {
    Band& band = bands.Take(i);
    if (band.Failed) return false;
    adler = adler32_combine(adler, band.Adler, static_cast<z_off_t>(band.Length));
    sink(band.Output.data(), band.Output.size(), band.First + band.Count);
    bands.Release(i);
  }
  BYTE trailer[4];
  PngPutBe32(trailer, static_cast<std::uint32_t>(adler));
  sink(trailer, 4, rows);
  return true;
}
