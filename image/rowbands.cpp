#include "image/rowbands.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Below this many bytes per band a thread's start costs more than its share saves.
constexpr std::size_t BytesPerBand = std::size_t{2} << 20;
constexpr unsigned MaxBands = 8;

}  // namespace

void ForRowBands(LONG rows, std::size_t rowBytes, const std::function<void(LONG first, LONG end)>& work) {
  if (rows <= 0) return;
  const std::size_t total = static_cast<std::size_t>(rows) * rowBytes;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const auto bands =
      static_cast<LONG>(std::min<std::size_t>({cores, MaxBands, total / BytesPerBand, static_cast<std::size_t>(rows)}));
  if (bands <= 1) {
    work(0, rows);
    return;
  }
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(bands - 1));
  // Bands 1 and up go to threads; a band whose thread cannot be had, and band 0,
  // are done here.
  for (LONG band = 1; band < bands; ++band) {
    const LONG first = static_cast<LONG>(static_cast<long long>(rows) * band / bands);
    const LONG end = static_cast<LONG>(static_cast<long long>(rows) * (band + 1) / bands);
    try {
      threads.emplace_back([&work, first, end] { work(first, end); });
    } catch (const std::system_error&) {
      work(first, end);
    }
  }
  work(0, static_cast<LONG>(rows / bands));
  for (std::thread& t : threads) t.join();
}
