// The frames of an animated PNG. Opening reads the chunks once: acTL (frames and
// plays), each fcTL (the frame's region, delay, disposal and blending) and where its
// data starts (the IDAT chunks when the fcTL comes before them, else fdAT chunks,
// whose sequence numbers run on from the fcTL's). An IDAT with no fcTL before it is
// the still's default image and no frame. Each frame is then inflated, unfiltered
// and converted from its place in the file as the still reader does, onto the screen.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "formats/animation/animation.h"
#include "formats/inputfile.h"
#include "formats/png/png.h"
#include "formats/png/pngfilter.h"
#include "formats/png/pngformat.h"
#include "formats/png/pnginput.h"
#include "formats/png/pngmessages.h"
#include "formats/png/pngsamples.h"
#include "image/imagerecord.h"

namespace {

struct CloseFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

enum ApngDispose { DisposeNone = 0, DisposeBackground = 1, DisposePrevious = 2 };
enum ApngBlend { BlendSource = 0, BlendOver = 1 };

struct ApngFrame {
  long DataOffset = 0;  // the first data chunk's data
  std::uint32_t DataType = PngIDAT;
  std::uint32_t DataLength = 0;
  std::uint32_t Sequence = 0;  // the first fdAT's sequence number
  std::uint32_t X = 0, Y = 0, Width = 0, Height = 0;
  int Dispose = DisposeNone;
  int Blend = BlendSource;
};

// A frame that fails while it is drawn; its text went to the report.
struct FrameFailed {};

// Source over destination, neither premultiplied.
inline void BlendPixel(const BYTE* s, BYTE* d) {
  const unsigned sa = s[3];
  if (sa == 255) {
    std::memcpy(d, s, 4);
    return;
  }
  if (sa == 0) return;
  const unsigned dw = d[3] * (255u - sa);  // the destination's share, times 255
  const unsigned a255 = sa * 255u + dw;
  for (int k = 0; k < 3; ++k) d[k] = static_cast<BYTE>((s[k] * sa * 255u + d[k] * dw + a255 / 2) / a255);
  d[3] = static_cast<BYTE>((a255 + 127) / 255);
}

class PngAnimation final : public AnimationSource {
 public:
  explicit PngAnimation(std::FILE* file) : File_(file) {}

  // Reads the file's chunks; false when it is no animation.
  bool Index(CodecReport& report);

 protected:
  bool CompositeNext(CodecReport& report) override;
  void Restart() override {
    Pending_ = DisposeNone;
    PendingFrame_ = nullptr;
  }

 private:
  bool ReadHeader(PngInput& in);
  bool ReadColors(PngInput& in, std::uint32_t type, std::uint32_t length);
  void BuildTable();
  void Draw(const ApngFrame& frame, CodecReport& report);
  void PutPixels(const ApngFrame& frame, std::uint32_t y, std::uint32_t x0, std::uint32_t dx, std::uint32_t count);
  void Dispose();

  std::unique_ptr<std::FILE, CloseFile> File_;
  QuietReport Quiet_;
  PngHeader Header_;
  BYTE Palette_[256 * 3]{};
  int PaletteSize_ = 0;
  BYTE Alpha_[256]{};
  int AlphaCount_ = 0;
  PngRgbaColors Colors_;
  PngRgbaConverter Convert_ = nullptr;
  std::vector<ApngFrame> Frames_;
  std::vector<BYTE> Current_, Prior_, Pixels_;
  // What the frame on the screen asks to be done before the next one is drawn.
  int Pending_ = DisposeNone;
  const ApngFrame* PendingFrame_ = nullptr;
  std::vector<BYTE> Saved_;  // the screen under that frame, for DisposePrevious
};

bool PngAnimation::ReadHeader(PngInput& in) {
  std::uint32_t length = 0, type = 0;
  if (!in.Signature() || !in.ChunkHeader(length, type) || type != PngIHDR || length != 13) return false;
  BYTE ihdr[13];
  bool crcOk = false;
  if (!in.ChunkData(type, ihdr, 13, crcOk) || !crcOk) return false;
  Header_ = DecodePngHeader(ihdr);
  if (!PngHeaderValid(Header_)) return false;
  return Header_.Width <= 0x7FFFFFFF && Header_.Height <= 0x7FFFFFFF &&
         ImageSizeAllowed(static_cast<LONG>(Header_.Width), static_cast<LONG>(Header_.Height));
}

// PLTE and tRNS, as the still reader takes them; false when one is damaged.
bool PngAnimation::ReadColors(PngInput& in, std::uint32_t type, std::uint32_t length) {
  BYTE data[768];
  bool crcOk = false;
  const int colorType = Header_.ColorType;
  if (type == PngPLTE) {
    if (length == 0 || length > 768 || length % 3 != 0) return false;
    if (!in.ChunkData(type, data, length, crcOk) || !crcOk) return false;
    if (colorType == PngPalette && PaletteSize_ == 0) {
      PaletteSize_ = std::min<int>(static_cast<int>(length / 3), 1 << Header_.Depth);
      std::memcpy(Palette_, data, static_cast<std::size_t>(PaletteSize_) * 3);
    }
    return true;
  }
  const bool fits = (colorType == PngPalette && length <= 256) || (colorType == PngGray && length == 2) ||
                    (colorType == PngRgb && length == 6);
  if (!fits) return in.SkipChunk(length);
  if (!in.ChunkData(type, data, length, crcOk) || !crcOk) return false;
  auto at = [&](int k) { return static_cast<std::uint16_t>((data[k] << 8) | data[k + 1]); };
  if (colorType == PngPalette) {
    std::memcpy(Alpha_, data, length);
    AlphaCount_ = static_cast<int>(length);
  } else if (colorType == PngGray) {
    Colors_.Key = PngColorKey{true, at(0), 0, 0, 0};
  } else {
    Colors_.Key = PngColorKey{true, 0, at(0), at(2), at(4)};
  }
  return true;
}

// The RGBA table of a palette file (indexes beyond the palette are opaque black) or
// of a gray file's levels.
void PngAnimation::BuildTable() {
  BYTE* t = Colors_.Table;
  for (int i = 0; i < 256; ++i) t[4 * i + 3] = 255;
  if (Header_.ColorType == PngPalette) {
    for (int i = 0; i < PaletteSize_; ++i) std::memcpy(t + 4 * i, Palette_ + 3 * i, 3);
    for (int i = 0; i < AlphaCount_; ++i) t[4 * i + 3] = Alpha_[i];
  } else if (Header_.ColorType == PngGray && Header_.Depth <= 8) {
    const int levels = 1 << Header_.Depth;
    for (int i = 0; i < levels; ++i) t[4 * i] = t[4 * i + 1] = t[4 * i + 2] = static_cast<BYTE>(i * 255 / (levels - 1));
    if (Colors_.Key.Present && Colors_.Key.Gray < levels) t[4 * Colors_.Key.Gray + 3] = 0;
  }
}

bool PngAnimation::Index(CodecReport& report) {
  Quiet_.SetInner(&report);
  std::FILE* f = File_.get();
  if (std::fseek(f, 0, SEEK_END) != 0) return false;
  const long fileSize = std::ftell(f);
  std::rewind(f);
  PngInput in(f, Quiet_);
  if (!ReadHeader(in)) return false;

  bool animated = false, dataSeen = false;
  std::uint32_t frameCount = 0, nextSequence = 0;
  ApngFrame control;
  bool controlOpen = false;  // an fcTL whose data has not begun
  bool dataRun = false;      // the chunks just read are the last frame's data
  bool clean = false;        // the chunks end at IEND, at the end of the file or after the last frame
  for (;;) {
    report.TakingInput();
    std::uint32_t length = 0, type = 0;
    if (!in.ChunkHeader(length, type)) {
      clean = true;  // the file ends between chunks
      break;
    }
    const long at = std::ftell(f);
    const bool isData = type == PngIDAT || type == PngfdAT;
    if (!isData) dataRun = false;
    if (!PngValidChunkType(type) || length > PngMaxChunkLength || at < 0 ||
        static_cast<std::int64_t>(at) + length + 4 > fileSize)
      break;
    if (type == PngIEND) {
      clean = true;
      break;
    }
    if (type == PngPLTE || type == PngtRNS) {
      if (dataSeen && type == PngPLTE) return false;
      if (!ReadColors(in, type, length)) return false;
    } else if (type == PngacTL) {
      BYTE data[8];
      bool crcOk = false;
      if (animated || dataSeen || length != 8) return false;
      if (!in.ChunkData(type, data, 8, crcOk) || !crcOk) return false;
      frameCount = PngBe32(data);
      const std::uint32_t plays = PngBe32(data + 4);
      if (frameCount < 2) return false;
      Plays_ = plays > 0x7FFFFFFF ? 0 : static_cast<int>(plays);
      animated = true;
    } else if (type == PngfcTL && animated) {
      BYTE data[26];
      bool crcOk = false;
      if (controlOpen || length != 26 || !in.ChunkData(type, data, 26, crcOk) || !crcOk) break;
      if (PngBe32(data) != nextSequence++) break;
      control = ApngFrame{};
      control.Width = PngBe32(data + 4);
      control.Height = PngBe32(data + 8);
      control.X = PngBe32(data + 12);
      control.Y = PngBe32(data + 16);
      control.Dispose = data[24];
      control.Blend = data[25];
      // A frame must lie inside the screen, as browsers have it; the first one, when
      // it is the IDAT image, covers it.
      const bool inside = control.Width > 0 && control.Height > 0 &&
                          std::uint64_t{control.X} + control.Width <= Header_.Width &&
                          std::uint64_t{control.Y} + control.Height <= Header_.Height;
      const bool partialFirst = !dataSeen && (control.X != 0 || control.Y != 0 || control.Width != Header_.Width ||
                                              control.Height != Header_.Height);
      if (!inside || partialFirst || control.Dispose > DisposePrevious || control.Blend > BlendOver) break;
      const unsigned num = (data[20] << 8) | data[21];
      const unsigned den = ((data[22] << 8) | data[23]) ? ((data[22] << 8) | data[23]) : 100;
      DelaysMs_.push_back(static_cast<int>((num * 1000u + den / 2) / den));
      controlOpen = true;
    } else if (type == PngIDAT && !dataSeen) {
      dataSeen = true;
      if (controlOpen) {
        control.DataOffset = at;
        control.DataType = PngIDAT;
        control.DataLength = length;
        Frames_.push_back(control);
        controlOpen = false;
        dataRun = true;
      }
      if (!in.SkipChunk(length)) break;
    } else if (type == PngfdAT && animated && dataSeen) {
      BYTE sequence[4];
      if (length < 4 || std::fread(sequence, 1, 4, f) != 4 || PngBe32(sequence) != nextSequence++) break;
      if (controlOpen) {
        control.DataOffset = at;
        control.DataType = PngfdAT;
        control.DataLength = length;
        control.Sequence = PngBe32(sequence);
        Frames_.push_back(control);
        controlOpen = false;
        dataRun = true;
      }
      if (!in.SkipChunk(length - 4)) break;
    } else if (PngIsCritical(type) && !isData) {
      // A critical chunk the reader does not know: the frames may depend on it.
      break;
    } else if (!in.SkipChunk(length)) {
      break;
    }
    if (!controlOpen && !dataRun && animated && Frames_.size() == frameCount) {
      clean = true;
      break;
    }
  }
  // A frame whose data the file does not hold whole is no frame.
  if (!clean && dataRun) Frames_.pop_back();
  if (Frames_.size() > frameCount) Frames_.resize(frameCount);
  DelaysMs_.resize(Frames_.size());
  if (!animated || Frames_.size() < 2) return false;
  if (Header_.ColorType == PngPalette && PaletteSize_ == 0) return false;
  Convert_ = PngRgbaConverterFor(Header_.ColorType, Header_.Depth);
  if (!Convert_) return false;
  BuildTable();
  SetScreen(static_cast<LONG>(Header_.Width), static_cast<LONG>(Header_.Height));
  Quiet_.SetInner(nullptr);
  Rewind();
  return true;
}

void PngAnimation::Dispose() {
  if (!PendingFrame_ || Pending_ == DisposeNone) return;
  const ApngFrame& f = *PendingFrame_;
  const std::size_t bytes = static_cast<std::size_t>(f.Width) * 4;
  for (std::uint32_t y = 0; y < f.Height; ++y) {
    BYTE* row = ScreenRow(static_cast<LONG>(f.Y + y)) + static_cast<std::size_t>(f.X) * 4;
    if (Pending_ == DisposeBackground)
      std::memset(row, 0, bytes);
    else
      std::memcpy(row, Saved_.data() + y * bytes, bytes);
  }
}

// count converted pixels of Pixels_ onto the screen's row y of the frame, from
// column x0 in steps of dx.
void PngAnimation::PutPixels(const ApngFrame& frame, std::uint32_t y, std::uint32_t x0, std::uint32_t dx,
                             std::uint32_t count) {
  BYTE* out = ScreenRow(static_cast<LONG>(frame.Y + y)) + (static_cast<std::size_t>(frame.X) + x0) * 4;
  const BYTE* in = Pixels_.data();
  const std::size_t step = static_cast<std::size_t>(dx) * 4;
  if (frame.Blend == BlendSource && dx == 1) {
    std::memcpy(out, in, static_cast<std::size_t>(count) * 4);
  } else if (frame.Blend == BlendSource) {
    for (std::uint32_t i = 0; i < count; ++i, in += 4, out += step) std::memcpy(out, in, 4);
  } else {
    for (std::uint32_t i = 0; i < count; ++i, in += 4, out += step) BlendPixel(in, out);
  }
}

// Failures are told to report; progress and cancel go through Quiet_.
void PngAnimation::Draw(const ApngFrame& frame, CodecReport& report) {
  PngHeader h = Header_;
  h.Width = frame.Width;
  h.Height = frame.Height;
  const std::size_t maxRowBytes = static_cast<std::size_t>(PngRowBytes(h, h.Width));
  Current_.resize(maxRowBytes + 1);
  Prior_.resize(maxRowBytes + 1);
  Pixels_.resize(static_cast<std::size_t>(frame.Width) * 4);
  const int step = PngFilterStep(h);

  if (std::fseek(File_.get(), frame.DataOffset, SEEK_SET) != 0) {
    report.Message(MessageKind::Error, PngPrematureEnd);
    throw FrameFailed{};
  }
  PngInput in(File_.get(), Quiet_);
  if (!in.StartFrameData(frame.DataType, frame.DataLength, frame.Sequence)) {
    report.OutOfMemory();
    throw FrameFailed{};
  }
  auto nextRow = [&](std::size_t rowBytes, bool first) {
    Current_.swap(Prior_);
    BYTE* row = Current_.data() + 1;
    if (!in.Inflate(Current_.data(), rowBytes + 1)) {
      report.Message(MessageKind::Error, in.DataTrouble() == PngInput::Trouble::Cut ? PngPrematureEnd : PngCorruptData);
      throw FrameFailed{};
    }
    if (!PngUnfilterRow(Current_[0], row, first ? nullptr : Prior_.data() + 1, rowBytes, step)) {
      report.Message(MessageKind::Error, PngCorruptData);
      throw FrameFailed{};
    }
    return row;
  };
  if (h.Interlace == 0) {
    for (std::uint32_t y = 0; y < h.Height; ++y) {
      Convert_(nextRow(maxRowBytes, y == 0), h.Width, Pixels_.data(), Colors_);
      PutPixels(frame, y, 0, 1, h.Width);
    }
  } else {
    for (const PngPass& p : PngAdam7) {
      const std::uint32_t width = PngPassWidth(p, h.Width);
      const std::uint32_t height = PngPassHeight(p, h.Height);
      if (width == 0 || height == 0) continue;
      const std::size_t rowBytes = static_cast<std::size_t>(PngRowBytes(h, width));
      for (std::uint32_t r = 0; r < height; ++r) {
        Convert_(nextRow(rowBytes, r == 0), width, Pixels_.data(), Colors_);
        PutPixels(frame, p.Y0 + r * p.Dy, p.X0, p.Dx, width);
      }
    }
  }
  // Every pixel is there: a damaged end of the stream is passed over.
  in.FinishImageData();
}

bool PngAnimation::CompositeNext(CodecReport& report) {
  Dispose();
  const std::size_t index = static_cast<std::size_t>(Current() + 1);
  const ApngFrame& frame = Frames_[index];
  // The first frame has no previous screen to go back to: it is cleared instead.
  Pending_ = (index == 0 && frame.Dispose == DisposePrevious) ? DisposeBackground : frame.Dispose;
  PendingFrame_ = &frame;
  if (Pending_ == DisposePrevious) {
    const std::size_t bytes = static_cast<std::size_t>(frame.Width) * 4;
    Saved_.resize(bytes * frame.Height);
    for (std::uint32_t y = 0; y < frame.Height; ++y)
      std::memcpy(Saved_.data() + y * bytes,
                  ScreenRow(static_cast<LONG>(frame.Y + y)) + static_cast<std::size_t>(frame.X) * 4, bytes);
  }
  // A cancel passes through to the caller (a save of every frame stops there).
  QuietReport::Scope inner(Quiet_, report);
  try {
    Draw(frame, report);
  } catch (const FrameFailed&) {
    return false;
  } catch (const std::bad_alloc&) {
    report.OutOfMemory();
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<AnimationSource> OpenPngAnimation(const ImageSource& source, CodecReport& report) {
  std::FILE* file = OpenSource(source);
  if (!file) return nullptr;
  auto animation = std::make_unique<PngAnimation>(file);
  try {
    if (!animation->Index(report)) return nullptr;
  } catch (const OperationAbandoned&) {
    return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return animation;
}
