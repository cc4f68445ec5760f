// WriteGIFAnimation: every frame of an animation as a GIF 89a file. Each frame is
// written as the rectangle that changed since the screen before it, over it (disposal
// 1), with a local color table: the frame's own colors when they are at most 255, so
// that one index is left for transparency, else the color cube's with its error
// diffusion. Pixels of alpha below 128 are the transparent index, as are pixels that
// stay as they were. Where the next frame is transparent over a pixel this one
// covers, this frame is cleared after its time (disposal 2) over a rectangle that
// takes in those pixels too, so the screen the next frame is drawn on has them clear.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "formats/animation/frameprogress.h"
#include "formats/gif/gif.h"
#include "formats/gif/gifencoder.h"
#include "formats/gif/gifreport.h"
#include "formats/quantizer/colorcube.h"
#include "formats/safesave.h"
#include "platform/win/text.h"

namespace {

struct CloseStream {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

void Put16(std::FILE* f, long value) {
  std::fputc(static_cast<int>(value & 0xFF), f);
  std::fputc(static_cast<int>((value >> 8) & 0xFF), f);
}

bool Opaque(const BYTE* p) { return p[3] >= 128; }
// Two pixels look the same once written: both transparent, or both opaque in one color.
bool Same(const BYTE* a, const BYTE* b) {
  const bool oa = Opaque(a), ob = Opaque(b);
  return oa == ob && (!oa || (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]));
}

struct Rect {
  LONG X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;  // X1, Y1 past the last
  bool Empty() const { return X0 >= X1 || Y0 >= Y1; }
  void Add(LONG x, LONG y) {
    if (Empty()) {
      *this = {x, y, x + 1, y + 1};
      return;
    }
    X0 = std::min(X0, x);
    Y0 = std::min(Y0, y);
    X1 = std::max(X1, x + 1);
    Y1 = std::max(Y1, y + 1);
  }
  void Add(const Rect& r) {
    if (r.Empty()) return;
    Add(r.X0, r.Y0);
    Add(r.X1 - 1, r.Y1 - 1);
  }
  LONG Width() const { return X1 - X0; }
  LONG Height() const { return Y1 - Y0; }
};

// A frame's colors while there are at most Limit of them: a hash of 24-bit colors to
// their indexes.
class FrameColors {
 public:
  static constexpr int Limit = 255;
  void Clear() {
    std::fill(std::begin(Keys_), std::end(Keys_), 0u);
    Count_ = 0;
  }
  // False once the color would be one too many.
  bool Add(const BYTE* rgb) {
    const std::uint32_t key = Key(rgb);
    std::uint32_t slot = Hash(key);
    while (Keys_[slot] != 0) {
      if (Keys_[slot] == key) return true;
      slot = (slot + 1) & (Slots - 1);
    }
    if (Count_ == Limit) return false;
    Keys_[slot] = key;
    Index_[slot] = static_cast<BYTE>(Count_);
    Table_[Count_] = RGBQUAD{rgb[2], rgb[1], rgb[0], 0};
    ++Count_;
    return true;
  }
  BYTE IndexOf(const BYTE* rgb) const {
    const std::uint32_t key = Key(rgb);
    std::uint32_t slot = Hash(key);
    while (Keys_[slot] != key) slot = (slot + 1) & (Slots - 1);
    return Index_[slot];
  }
  int Count() const { return Count_; }
  const RGBQUAD* Table() const { return Table_; }

 private:
  static constexpr std::uint32_t Slots = 1024;
  // 0 marks an empty slot, so every key has bit 24 set.
  static std::uint32_t Key(const BYTE* rgb) {
    return 0x1000000u | (std::uint32_t{rgb[0]} << 16) | (std::uint32_t{rgb[1]} << 8) | rgb[2];
  }
  static std::uint32_t Hash(std::uint32_t key) { return (key * 2654435761u) >> 22; }

  std::uint32_t Keys_[Slots] = {};
  BYTE Index_[Slots] = {};
  RGBQUAD Table_[256] = {};
  int Count_ = 0;
};

class AnimationWriter {
 public:
  AnimationWriter(std::FILE* f, AnimationSource& frames, FrameProgress& report)
      : File_(f), Frames_(frames), Report_(report), Encoder_(f, report) {}
  void Write();

 private:
  const BYTE* Pixel(const std::vector<BYTE>& screen, LONG x, LONG y) const {
    return screen.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(Width_) + x) * 4;
  }
  void Header();
  void WriteFrame(int frame, bool hasNext);
  // The frame's pixels in rect as indexes into Table_: its own colors (transparent
  // the index after them), or the cube's (transparent: -1 for none).
  void ExactIndexes(const Rect& rect, int transparent);
  void CubeIndexes(const Rect& rect, bool needTransparent, int& transparent);

  std::FILE* File_;
  AnimationSource& Frames_;
  FrameProgress& Report_;
  GifLzwEncoder Encoder_;
  LONG Width_ = 0, Height_ = 0;
  std::vector<BYTE> Current_, Next_, Base_;  // RGBA screens: this frame, the next, under this one
  std::vector<BYTE> Indexes_;
  FrameColors Colors_;
  RGBQUAD Table_[256] = {};
  int TableColors_ = 0;
  int PreviousDisposal_ = 1;
};

void AnimationWriter::Header() {
  std::fputs("GIF89a", File_);
  Put16(File_, Width_);
  Put16(File_, Height_);
  std::fputc(0, File_);  // no global color table: each frame has its own
  std::fputc(0, File_);
  std::fputc(0, File_);
  // NETSCAPE2.0's count is the plays after the first; 0 is forever.
  const int plays = Frames_.Plays();
  if (plays != 1) {
    static const BYTE application[] = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1};
    std::fwrite(application, 1, sizeof application, File_);
    Put16(File_, plays <= 0 ? 0 : std::min(plays - 1, 0xFFFF));
    std::fputc(0, File_);
  }
}

void AnimationWriter::ExactIndexes(const Rect& rect, int transparent) {
  BYTE* out = Indexes_.data();
  for (LONG y = rect.Y0; y < rect.Y1; ++y) {
    for (LONG x = rect.X0; x < rect.X1; ++x) {
      const BYTE* p = Pixel(Current_, x, y);
      *out++ = (!Opaque(p) || Same(p, Pixel(Base_, x, y))) ? static_cast<BYTE>(transparent) : Colors_.IndexOf(p);
    }
  }
  std::copy(Colors_.Table(), Colors_.Table() + Colors_.Count(), Table_);
  Table_[transparent] = RGBQUAD{0, 0, 0, 0};
  TableColors_ = transparent + 1;
}

void AnimationWriter::CubeIndexes(const Rect& rect, bool needTransparent, int& transparent) {
  struct CubeSession {
    ColorCube Cube;
    ~CubeSession() { Cube.End(); }
  } cube;
  if (!cube.Cube.Start(rect.Width())) GifError(Report_, "Not enough memory");
  std::vector<BYTE> bgr(static_cast<std::size_t>(rect.Width()) * 3);
  std::size_t uses[256] = {};
  for (LONG y = rect.Y0; y < rect.Y1; ++y) {
    BYTE* o = bgr.data();
    for (LONG x = rect.X0; x < rect.X1; ++x, o += 3) {
      const BYTE* p = Pixel(Current_, x, y);
      o[0] = p[2];
      o[1] = p[1];
      o[2] = p[0];
    }
    BYTE* row = Indexes_.data() + static_cast<std::size_t>(y - rect.Y0) * static_cast<std::size_t>(rect.Width());
    cube.Cube.ConvertRow(row, bgr.data());
    for (LONG x = 0; x < rect.Width(); ++x) ++uses[row[x]];
  }
  ColorCube::WritePalette(Table_);
  TableColors_ = ColorCube::Colors;
  transparent = -1;
  if (!needTransparent) return;
  // The transparent index is the cube color used least; its few pixels, if any, take
  // the nearest color that differs by one step of blue.
  transparent = static_cast<int>(std::min_element(uses, uses + 256) - uses);
  const BYTE stand = static_cast<BYTE>((transparent & 3) == 0 ? transparent + 1 : transparent - 1);
  BYTE* out = Indexes_.data();
  for (LONG y = rect.Y0; y < rect.Y1; ++y) {
    for (LONG x = rect.X0; x < rect.X1; ++x, ++out) {
      if (!Opaque(Pixel(Current_, x, y)))
        *out = static_cast<BYTE>(transparent);
      else if (*out == transparent)
        *out = stand;
    }
  }
}

void AnimationWriter::WriteFrame(int frame, bool hasNext) {
  // The rectangle that changed over the screen under this frame, and the pixels the
  // next frame needs cleared.
  Rect changed, uncovered;
  bool anyTransparent = false;
  for (LONG y = 0; y < Height_; ++y) {
    for (LONG x = 0; x < Width_; ++x) {
      const BYTE* p = Pixel(Current_, x, y);
      if (!Same(p, Pixel(Base_, x, y))) {
        changed.Add(x, y);
        if (!Opaque(p)) anyTransparent = true;
      }
      if (hasNext && Opaque(p) && !Opaque(Pixel(Next_, x, y))) uncovered.Add(x, y);
    }
  }
  const int disposal = uncovered.Empty() ? 1 : 2;
  Rect rect = changed;
  rect.Add(uncovered);
  // A frame with nothing to draw is one transparent pixel.
  const bool nothing = rect.Empty();
  if (nothing) rect = {0, 0, 1, 1};
  Indexes_.resize(static_cast<std::size_t>(rect.Width()) * static_cast<std::size_t>(rect.Height()));

  bool exact = true;
  Colors_.Clear();
  for (LONG y = rect.Y0; y < rect.Y1 && exact; ++y)
    for (LONG x = rect.X0; x < rect.X1; ++x) {
      const BYTE* p = Pixel(Current_, x, y);
      if (Opaque(p) && !Same(p, Pixel(Base_, x, y)) && !Colors_.Add(p)) {
        exact = false;
        break;
      }
    }
  int transparent = -1;
  if (exact) {
    transparent = Colors_.Count();
    ExactIndexes(rect, transparent);
  } else {
    // Pixels in the rectangle that did not change are drawn again in the cube's colors
    // (no index is free for them), except those this frame makes transparent.
    // A frame drawn over a cleared rectangle keeps a transparent index too, so that
    // readers clear the rectangle to transparent rather than to a background color,
    // and so does the first (some readers give later frames transparency only when
    // the first has it).
    CubeIndexes(rect, nothing || anyTransparent || PreviousDisposal_ == 2 || frame == 0, transparent);
  }

  const long delay = std::min(0xFFFF, (std::max(Frames_.DelayMs(frame), 0) + 5) / 10);
  const BYTE control[] = {0x21, 0xF9, 4, static_cast<BYTE>((disposal << 2) | (transparent >= 0 ? 1 : 0))};
  std::fwrite(control, 1, sizeof control, File_);
  Put16(File_, delay);
  std::fputc(transparent >= 0 ? transparent : 0, File_);
  std::fputc(0, File_);

  int bits = 1;
  while ((1 << bits) < TableColors_) ++bits;
  std::fputc(',', File_);
  Put16(File_, rect.X0);
  Put16(File_, rect.Y0);
  Put16(File_, rect.Width());
  Put16(File_, rect.Height());
  std::fputc(0x80 | (bits - 1), File_);
  for (int i = 0; i < (1 << bits); ++i) {
    const RGBQUAD c = i < TableColors_ ? Table_[i] : RGBQUAD{0, 0, 0, 0};
    std::fputc(c.rgbRed, File_);
    std::fputc(c.rgbGreen, File_);
    std::fputc(c.rgbBlue, File_);
  }
  const int codeSize = bits < 2 ? 2 : bits;
  std::fputc(codeSize, File_);
  Encoder_.Start(codeSize + 1);
  ProgressState rows(Report_);
  const BYTE* row = Indexes_.data();
  for (LONG j = 0; j < rect.Height(); ++j, row += rect.Width()) {
    rows.Row(j, rect.Height());
    Encoder_.CompressRow(row, rect.Width());
  }
  Encoder_.Finish();
  std::fputc(0, File_);

  // The screen the next frame is drawn on, as a reader composites it.
  Base_ = Current_;
  if (disposal == 2)
    for (LONG y = rect.Y0; y < rect.Y1; ++y)
      std::fill_n(Base_.begin() + static_cast<std::ptrdiff_t>((static_cast<std::size_t>(y) * Width_ + rect.X0) * 4),
                  rect.Width() * 4, BYTE{0});
  PreviousDisposal_ = disposal;
}

void AnimationWriter::Write() {
  Width_ = Frames_.Width();
  Height_ = Frames_.Height();
  const std::size_t bytes = static_cast<std::size_t>(Width_) * static_cast<std::size_t>(Height_) * 4;
  if (!Encoder_.AllocateTables()) GifError(Report_, "Not enough memory");
  Base_.assign(bytes, 0);
  Header();
  const int count = Frames_.FrameCount();
  Report_.StartFrame(0);
  if (!Report_.ReadFrame(Frames_, 0)) throw GifFailure{};
  Current_.assign(Frames_.Screen(), Frames_.Screen() + bytes);
  for (int k = 0; k < count; ++k) {
    Report_.StartFrame(k);
    const bool hasNext = k + 1 < count;
    if (hasNext) {
      if (!Report_.ReadFrame(Frames_, k + 1)) throw GifFailure{};
      Next_.assign(Frames_.Screen(), Frames_.Screen() + bytes);
    }
    WriteFrame(k, hasNext);
    Current_.swap(Next_);
  }
  std::fputc(';', File_);
  if (std::fflush(File_) != 0 || std::ferror(File_)) GifError(Report_, GifWriteFailure());
}

}  // namespace

WriteResult WriteGIFAnimation(AnimationSource& frames, const WriteOptions&, const std::string& path,
                              CodecReport& report) {
  WriteResult result;
  if (frames.Width() > 0xFFFF || frames.Height() > 0xFFFF) {
    report.Message(MessageKind::Error, "Image too large for a GIF file");
    return result;
  }
  SafeSave target(path);
  constexpr std::size_t bufferSize = 1 << 20;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[bufferSize]);
  std::unique_ptr<std::FILE, CloseStream> file(target.CreateStream());
  if (!file) {
    ReportFileError(report, "Can't create %s", path, target.Reason());
    return result;
  }
  if (buffer) std::setvbuf(file.get(), buffer.get(), _IOFBF, bufferSize);
  FrameProgress progress(report, frames.FrameCount());
  try {
    AnimationWriter(file.get(), frames, progress).Write();
    if (std::fclose(file.release()) != 0) GifError(report, GifWriteFailure());
    if (!target.Commit()) GifError(report, WithReason(GifWriteError, target.Reason()));
    result.Status = CodecStatus::Done;
  } catch (const GifFailure&) {
    result.Status = CodecStatus::Failed;
  } catch (const OperationAbandoned&) {
    result.Status = CodecStatus::Cancelled;
  } catch (const std::bad_alloc&) {
    report.OutOfMemory();
    result.Status = CodecStatus::Failed;
  }
  return result;
}
