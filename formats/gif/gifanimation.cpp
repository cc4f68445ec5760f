// The frames of a GIF 89a animation. Opening reads the file once to find every image
// and the graphic control before it (delay, disposal, transparent index) and the
// NETSCAPE2.0 loop count; each frame is then decoded from its place in the file onto
// the logical screen, clipped to it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "formats/animation/animation.h"
#include "formats/gif/gifdecoder.h"
#include "formats/gif/gifinput.h"
#include "formats/gif/gifreport.h"
#include "formats/gif/gifrows.h"
#include "formats/inputfile.h"
#include "image/imagerecord.h"

namespace {

struct CloseFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

WORD Le16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

enum Disposal { DisposeNone = 0, DisposeKeep = 1, DisposeBackground = 2, DisposePrevious = 3 };

struct GifFrame {
  long Offset = 0;  // the image descriptor's first byte after ','
  LONG Left = 0, Top = 0, Width = 0, Height = 0;
  int Disposal = DisposeNone;
  int Transparent = -1;
};

// A rectangle of the screen: the part of a frame inside it.
struct ScreenRect {
  LONG X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
  bool Empty() const { return X0 >= X1 || Y0 >= Y1; }
};

class GifAnimation final : public AnimationSource {
 public:
  explicit GifAnimation(std::FILE* file) : File_(file), Input_(file, Quiet_, 0), Decoder_(Input_) {}

  // Reads the file's structure; false when it is no animation.
  bool Index(CodecReport& report);

 protected:
  bool CompositeNext(CodecReport& report) override;
  // Nothing is pending on the cleared screen (a disposal left over from the last
  // frame would write its rectangle back).
  void Restart() override {
    Pending_ = DisposeNone;
    PendingRect_ = ScreenRect{};
  }

 private:
  ScreenRect Clip(const GifFrame& f) const {
    return {std::max<LONG>(f.Left, 0), std::max<LONG>(f.Top, 0), std::min<LONG>(f.Left + f.Width, Width()),
            std::min<LONG>(f.Top + f.Height, Height())};
  }
  void Dispose();
  void Draw(const GifFrame& frame);

  std::unique_ptr<std::FILE, CloseFile> File_;
  QuietReport Quiet_;
  GifInput Input_;
  GifLzwDecoder Decoder_;
  RGBQUAD Global_[256]{};
  int GlobalColors_ = 0;
  std::vector<GifFrame> Frames_;
  std::vector<BYTE> Row_;
  // What the frame on the screen asks to be done before the next one is drawn.
  int Pending_ = DisposeNone;
  ScreenRect PendingRect_;
  std::vector<BYTE> Saved_;  // the screen under that frame, for DisposePrevious
};

void ReadTable(GifInput& input, int count, RGBQUAD* table) {
  BYTE rgb[3 * 256];
  if (!input.Read(rgb, static_cast<std::size_t>(3 * count))) GifError(input.Report(), GifPrematureEof);
  for (int i = 0; i < count; ++i) table[i] = RGBQUAD{rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0};
}

bool GifAnimation::Index(CodecReport& report) {
  Quiet_.SetInner(&report);
  if (!Decoder_.AllocateTables()) return false;
  BYTE header[13];
  if (!Input_.Read(header, 13) || std::memcmp(header, "GIF", 3) != 0) return false;
  SetScreen(Le16(header + 6), Le16(header + 8));
  if (Width() == 0 || Height() == 0 || !ImageSizeAllowed(Width(), Height())) return false;
  if (header[10] & 0x80) {
    GlobalColors_ = 2 << (header[10] & 7);
    ReadTable(Input_, GlobalColors_, Global_);
  }

  GifFrame control;
  int delay = 0;
  Plays_ = 1;
  BYTE block[256];
  try {
    for (;;) {
      const BYTE c = Input_.Byte();
      if (c == ';') break;
      if (c == '!') {
        const BYTE label = Input_.Byte();
        int count = Input_.SubBlock(block);
        if (label == 0xF9 && count >= 4) {
          const int disposal = (block[0] >> 2) & 7;
          control.Disposal = disposal <= DisposePrevious ? disposal : DisposeNone;
          control.Transparent = (block[0] & 1) ? block[3] : -1;
          delay = 10 * Le16(block + 1);
        } else if (label == 0xFF && count == 11 &&
                   (std::memcmp(block, "NETSCAPE2.0", 11) == 0 || std::memcmp(block, "ANIMEXTS1.0", 11) == 0)) {
          count = Input_.SubBlock(block);
          if (count >= 3 && block[0] == 1) {
            const int loops = Le16(block + 1);
            Plays_ = loops == 0 ? 0 : loops + 1;
          }
        }
        while (count != 0) count = Input_.SubBlock(block);
        continue;
      }
      if (c != ',') continue;  // a stray byte, skipped as the still read does
      GifFrame frame = control;
      frame.Offset = std::ftell(File_.get());
      BYTE descriptor[9];
      if (!Input_.Read(descriptor, 9)) break;
      frame.Left = Le16(descriptor);
      frame.Top = Le16(descriptor + 2);
      frame.Width = Le16(descriptor + 4);
      frame.Height = Le16(descriptor + 6);
      if (descriptor[8] & 0x80) {
        const long tableBytes = 3L * (2 << (descriptor[8] & 7));
        if (std::fseek(File_.get(), tableBytes, SEEK_CUR) != 0) break;
      }
      Input_.Byte();  // the code size, checked when the frame is drawn
      Input_.SkipSubBlocks();
      Frames_.push_back(frame);
      DelaysMs_.push_back(delay);
      control = GifFrame{};
      delay = 0;
    }
  } catch (const GifFailure&) {
    // The file ends early: the images read whole so far are the animation.
  }
  if (Frames_.size() < 2) return false;
  Row_.resize(65536);
  Quiet_.SetInner(nullptr);
  Rewind();
  return true;
}

void GifAnimation::Dispose() {
  if (PendingRect_.Empty() || (Pending_ != DisposeBackground && Pending_ != DisposePrevious)) return;
  const std::size_t bytes = static_cast<std::size_t>(PendingRect_.X1 - PendingRect_.X0) * 4;
  for (LONG y = PendingRect_.Y0; y < PendingRect_.Y1; ++y) {
    BYTE* row = ScreenRow(y) + static_cast<std::size_t>(PendingRect_.X0) * 4;
    if (Pending_ == DisposeBackground) {
      std::memset(row, 0, bytes);
    } else {
      std::memcpy(row, Saved_.data() + static_cast<std::size_t>(y - PendingRect_.Y0) * bytes, bytes);
    }
  }
}

void GifAnimation::Draw(const GifFrame& frame) {
  std::fseek(File_.get(), frame.Offset, SEEK_SET);
  BYTE descriptor[9];
  if (!Input_.Read(descriptor, 9)) GifError(Input_.Report(), GifPrematureEof);
  RGBQUAD local[256]{};
  const RGBQUAD* table = Global_;
  if (descriptor[8] & 0x80) {
    ReadTable(Input_, 2 << (descriptor[8] & 7), local);
    table = local;
  }
  const int codeSize = Input_.Byte();
  if (codeSize < 2 || codeSize > 11) GifError(Input_.Report(), FormatText("Bogus codesize %d", codeSize));
  Decoder_.Start(codeSize);

  const ScreenRect rect = Clip(frame);
  const GifRowOrder order(frame.Height, (descriptor[8] & 0x40) != 0);
  BYTE* row = Row_.data();
  for (LONG j = 0; j < frame.Height; ++j) {
    Decoder_.DecodeRow(row, frame.Width);
    const LONG y = frame.Top + order.PictureRow(j);
    if (y < rect.Y0 || y >= rect.Y1) continue;
    BYTE* out = ScreenRow(y) + static_cast<std::size_t>(rect.X0) * 4;
    for (LONG x = rect.X0; x < rect.X1; ++x, out += 4) {
      const int index = row[x - frame.Left];
      if (index == frame.Transparent) continue;
      const RGBQUAD& color = table[index];
      out[0] = color.rgbRed;
      out[1] = color.rgbGreen;
      out[2] = color.rgbBlue;
      out[3] = 255;
    }
  }
}

bool GifAnimation::CompositeNext(CodecReport& report) {
  Dispose();
  const GifFrame& frame = Frames_[static_cast<std::size_t>(Current() + 1)];
  const ScreenRect rect = Clip(frame);
  Pending_ = frame.Disposal;
  PendingRect_ = (Pending_ == DisposeBackground || Pending_ == DisposePrevious) ? rect : ScreenRect{};
  if (Pending_ == DisposePrevious && !rect.Empty()) {
    const std::size_t bytes = static_cast<std::size_t>(rect.X1 - rect.X0) * 4;
    Saved_.resize(bytes * static_cast<std::size_t>(rect.Y1 - rect.Y0));
    for (LONG y = rect.Y0; y < rect.Y1; ++y)
      std::memcpy(Saved_.data() + static_cast<std::size_t>(y - rect.Y0) * bytes,
                  ScreenRow(y) + static_cast<std::size_t>(rect.X0) * 4, bytes);
  }
  // A cancel passes through to the caller (a save of every frame stops there).
  QuietReport::Scope inner(Quiet_, report);
  try {
    Draw(frame);
  } catch (const GifFailure&) {
    report.Message(MessageKind::Error, Quiet_.LastError());
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<AnimationSource> OpenGifAnimation(const ImageSource& source, CodecReport& report) {
  std::FILE* file = OpenSource(source);
  if (!file) return nullptr;
  auto animation = std::make_unique<GifAnimation>(file);
  if (!animation->Index(report)) return nullptr;
  return animation;
}
