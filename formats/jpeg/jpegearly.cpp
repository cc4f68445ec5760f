#include "formats/jpeg/jpegearly.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "formats/inputfile.h"
#include "formats/jpeg/jpegdecode.h"
#include "formats/jpeg/jpegsource.h"

namespace {

constexpr std::uint64_t EarlyHeaderBytes = 4 << 20;

struct EarlyState {
  JpegReadSession Session{};
  PictureMetadata Metadata;
  ColorCube Cube;  // an 8-bit read of a CMYK file's
  std::string Path;
  ReadOptions Options;
  std::thread Worker;
  std::atomic<bool> Stop{false};
  // The worker's progress and end, under Lock; Changed tells the GUI thread.
  std::mutex Lock;
  std::condition_variable Changed;
  int Pass = 0, Passes = 1, Percent = 0;
  bool Done = false;
  bool Succeeded = false;
  // The input the header may take on the starting thread before the early read
  // gives up (a marker scan through garbage is the usual read's, with its cancel);
  // no bound once the worker runs.
  std::uint64_t InputBudget = EarlyHeaderBytes;
  // The worker's own: its last progress and when it went out, for progress by
  // bytes while the passes stand still.
  int WorkerPass = 0, WorkerPasses = 1;
  std::chrono::steady_clock::time_point WorkerReported{};

  ~EarlyState() {
    Stop = true;
    if (Worker.joinable()) Worker.join();
    if (Session.Created) jpeg_destroy_decompress(&Session.Info);
    if (Session.File) std::fclose(Session.File);
    FreeImageBits(Session.Bits);
  }
};

std::unique_ptr<EarlyState> Pending;

EarlyState& StateOf(j_common_ptr cinfo) { return *static_cast<EarlyState*>(cinfo->client_data); }

[[noreturn]] void Escape(j_common_ptr cinfo) { std::longjmp(StateOf(cinfo).Session.Glue.Escape, 1); }

// Nothing is shown from here: an error or a warning ends the early read, and the
// usual read shows it.
[[noreturn]] void QuietError(j_common_ptr cinfo) { Escape(cinfo); }
void QuietMessage(j_common_ptr cinfo, int level) {
  if (level < 0) Escape(cinfo);
}
void NoOutput(j_common_ptr) {}

void PublishProgress(EarlyState& e, int pass, int passes, int percent) {
  std::lock_guard<std::mutex> lock(e.Lock);
  if (pass == e.Pass && passes == e.Passes && percent == e.Percent) return;
  e.Pass = pass;
  e.Passes = passes;
  e.Percent = percent;
  e.Changed.notify_one();
}

void WorkerProgress(j_common_ptr cinfo) {
  EarlyState& e = StateOf(cinfo);
  if (e.Stop.load(std::memory_order_relaxed) ||
      reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > MaxJpegScans)
    Escape(cinfo);
  const jpeg_progress_mgr& p = e.Session.Glue.Progress;
  const int percent =
      p.pass_limit > 0 ? static_cast<int>(static_cast<long long>(p.pass_counter) * 100 / p.pass_limit) : 0;
  e.WorkerPass = p.completed_passes;
  e.WorkerPasses = p.total_passes;
  e.WorkerReported = std::chrono::steady_clock::now();
  PublishProgress(e, p.completed_passes, p.total_passes, percent);
}

// Before every refill of the input: a stop asked for, or a header that runs on past
// its budget, ends the early read; while no pass moves, the progress goes by bytes.
void EarlyRefill(j_decompress_ptr cinfo, std::uint64_t taken) {
  EarlyState& e = StateOf(reinterpret_cast<j_common_ptr>(cinfo));
  if (e.Stop.load(std::memory_order_relaxed) || taken > e.InputBudget) Escape(reinterpret_cast<j_common_ptr>(cinfo));
  if (e.InputBudget != UINT64_MAX) return;  // still on the starting thread
  const auto now = std::chrono::steady_clock::now();
  if (now - e.WorkerReported < JpegQuietInterval) return;
  e.WorkerReported = now;
  const int percent = ByteProgress::PercentOf(taken, e.Session.InputLength);
  if (percent >= 0) PublishProgress(e, e.WorkerPass, e.WorkerPasses < 1 ? 1 : e.WorkerPasses, percent);
}

// On the starting thread: opens the decompression, reads the header and settles the
// output (the library reads its environment and sets up its SIMD routines here,
// before the worker runs). False when the early read cannot go on.
bool Prepare(EarlyState& e) {
  JpegReadSession& s = e.Session;
  s.Info.err = jpeg_std_error(&s.Glue.Errors);
  s.Glue.Errors.error_exit = QuietError;
  s.Glue.Errors.emit_message = QuietMessage;
  s.Glue.Errors.output_message = NoOutput;
  s.Glue.Errors.trace_level = 0;
  s.Info.client_data = &e;
  if (setjmp(s.Glue.Escape)) return false;
  jpeg_create_decompress(&s.Info);
  s.Created = true;
  InstallJpegSource(&s.Info, s.File, EarlyRefill);
  KeepJpegMetadata(s);
  jpeg_read_header(&s.Info, TRUE);
  CollectJpegMetadata(s);
  SelectJpegMethods(s, e.Options);
  jpeg_calc_output_dimensions(&s.Info);
  LONG rowBytes = 0;
  DWORD imageSize = 0;
  if (!JpegOutputSize(s, rowBytes, imageSize)) return false;
  const unsigned long long limit = MaxImagePixels();
  if (limit != 0 && static_cast<unsigned long long>(s.Info.output_width) * s.Info.output_height > limit) return false;
  std::memset(&s.Glue.Progress, 0, sizeof s.Glue.Progress);
  s.Glue.Progress.progress_monitor = WorkerProgress;
  s.Info.progress = &s.Glue.Progress;
  return true;
}

// On the worker: the decompression into the session's own pixel block.
bool Decode(EarlyState& e) {
  JpegReadSession& s = e.Session;
  if (setjmp(s.Glue.Escape)) return false;
  jpeg_start_decompress(&s.Info);
  if (!JpegOutputSupported(s) || !StartJpegOutput(s)) return false;
  if (s.Info.quantize_colors) CopyJpegColorMap(s);
  StoreJpegRows(s);
  jpeg_finish_decompress(&s.Info);
  return true;
}

void Work(EarlyState& e) {
  const bool ok = Decode(e);
  std::lock_guard<std::mutex> lock(e.Lock);
  e.Succeeded = ok;
  e.Done = true;
  e.Changed.notify_one();
}

// Reports the worker's progress until it has ended (when it changes, and every
// 50 ms). A pending cancel throws out of the report.
void WaitReporting(EarlyState& e, CodecReport& report) {
  std::unique_lock<std::mutex> lock(e.Lock);
  int pass = -1, passes = -1, percent = -1;
  auto last = std::chrono::steady_clock::time_point{};
  while (!e.Done) {
    const auto now = std::chrono::steady_clock::now();
    if (e.Pass != pass || e.Passes != passes || e.Percent != percent || now - last >= JpegQuietInterval) {
      pass = e.Pass;
      passes = e.Passes;
      percent = e.Percent;
      last = now;
      lock.unlock();
      report.Progress(pass, passes, percent);
      lock.lock();
      continue;
    }
    e.Changed.wait_for(lock, JpegQuietInterval);
  }
}

}  // namespace

EarlyJpegRead::EarlyJpegRead(const std::string& path, const ReadOptions& options, bool regularOnly) {
  Pending.reset();
  auto e = std::make_unique<EarlyState>();
  e->Path = path;
  e->Options = options;
  e->Session.Quantize = options.Read8Bit;
  e->Session.Metadata = &e->Metadata;
  e->Session.Cube = &e->Cube;
  e->Session.File = OpenInputFile(path.c_str(), regularOnly);
  if (!e->Session.File) return;
  e->Session.InputLength = SourceLength(ImageSource::File(path), e->Session.File);
  if (!Prepare(*e)) return;
  e->InputBudget = UINT64_MAX;
  e->WorkerReported = std::chrono::steady_clock::now();
  EarlyState* state = e.get();
  try {
    e->Worker = std::thread([state] { Work(*state); });
  } catch (const std::system_error&) {
    return;  // no thread: the usual read does it all
  }
  Pending = std::move(e);
}

EarlyJpegRead::~EarlyJpegRead() { Pending.reset(); }

std::optional<ReadResult> TakeEarlyJpegRead(const std::string& path, const ReadOptions& options, CodecReport& report) {
  // Ends (the worker stopped and joined, its block freed) whichever way this returns.
  const std::unique_ptr<EarlyState> e = std::move(Pending);
  if (!e || e->Path != path || !(e->Options == options)) return std::nullopt;
  // The file was opened and recognized, as in the usual read.
  report.Recognized();
  ReadResult result;
  try {
    WaitReporting(*e, report);
  } catch (const OperationAbandoned&) {
    result.Status = CodecStatus::Cancelled;
    return result;
  } catch (const std::bad_alloc&) {
    try {
      report.OutOfMemory();
    } catch (...) {
    }
    return result;
  } catch (...) {
    return result;
  }
  e->Worker.join();
  if (!e->Succeeded) return std::nullopt;
  result.Status = CodecStatus::Done;
  result.Image = TakeJpegPicture(e->Session);
  return result;
}
