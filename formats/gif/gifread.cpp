// ReadGIF: the first image of a GIF 87a or 89a file, decoded straight into the image
// record as an 8-bit bottom-up bitmap with the file's colors.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/abandon.h"
#include "app/imagewindow.h"
#include "app/longops.h"
#include "app/messages.h"
#include "formats/gif/gif.h"
#include "formats/gif/windowreport.h"
#include "formats/gif/gifdecoder.h"
#include "formats/gif/gifinput.h"
#include "formats/gif/gifrows.h"
#include "image/imagerecord.h"

namespace {

struct CloseFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Set while a load is under way, so that the cancel step knows there is one.
bool LoadUnderWay = false;

struct UnderWay {
  UnderWay() { LoadUnderWay = true; }
  ~UnderWay() { LoadUnderWay = false; }
};

class ProgressState {
 public:
  void Row(LONG row, LONG rows) {
    const int percent = static_cast<int>(static_cast<std::int64_t>(row) * 100 / rows);
    if (percent != Last_) {
      Last_ = percent;
      MainWindow->ShowProgress(0, 1, percent);
    }
  }

 private:
  int Last_ = -1;
};

// Reads a color table of count entries into ColorTable from entry 0 on.
void ReadColorTable(GifInput& input, int count) {
  BYTE rgb[3 * 256];
  if (!input.Read(rgb, static_cast<std::size_t>(3 * count))) input.Report().Error(GifPrematureEof);
  RGBQUAD* table = MainWindow->ColorTable;
  for (int i = 0; i < count; ++i) {
    table[i].rgbRed = rgb[3 * i];
    table[i].rgbGreen = rgb[3 * i + 1];
    table[i].rgbBlue = rgb[3 * i + 2];
    table[i].rgbReserved = 0;
  }
}

WORD Le16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

struct ImageDescriptor {
  LONG Width = 0;
  LONG Height = 0;
  bool Interlaced = false;
  int Colors = 2;
  int CodeSize = 0;
};

// The header, the screen descriptor and the global colors, then the blocks up to the
// first image's descriptor, its local colors and its code size.
ImageDescriptor ReadHeaders(GifInput& input) {
  GifReport& report = input.Report();
  BYTE header[6];
  if (!input.Read(header, 6) || std::memcmp(header, "GIF", 3) != 0) report.Error("Not a GIF file");
  if (std::memcmp(header + 3, "87a", 3) != 0 && std::memcmp(header + 3, "89a", 3) != 0) {
    report.Warning(FormatText("Unexpected GIF version number '%c%c%c'", header[3], header[4], header[5]));
  }

  ImageDescriptor image;
  BYTE screen[7];
  if (!input.Read(screen, 7)) report.Error(GifPrematureEof);
  image.Colors = 2 << (screen[4] & 7);
  if (screen[4] & 0x80) ReadColorTable(input, image.Colors);

  // Once answered Yes, later stray bytes are skipped without asking again.
  bool quietBogus = false;
  for (;;) {
    const BYTE c = input.Byte();
    if (c == ';') report.Error("Too few images in GIF file");
    if (c == ',') break;
    if (c == '!') {
      input.Byte();  // the label
      input.SkipSubBlocks();
      continue;
    }
    if (!quietBogus) {
      report.Warning(FormatText("Bogus input char 0x%02x, ignoring", c));
      quietBogus = true;
    }
  }

  BYTE descriptor[9];
  if (!input.Read(descriptor, 9)) report.Error(GifPrematureEof);
  image.Width = Le16(descriptor + 4);
  image.Height = Le16(descriptor + 6);
  const BYTE flags = descriptor[8];
  image.Interlaced = (flags & 0x40) != 0;
  if (flags & 0x80) {
    image.Colors = 2 << (flags & 7);
    ReadColorTable(input, image.Colors);
  }

  image.CodeSize = input.Byte();
  if (image.CodeSize < 2 || image.CodeSize > 11) report.Error(FormatText("Bogus codesize %d", image.CodeSize));
  return image;
}

void DecodePixels(GifLzwDecoder& decoder, const ImageDescriptor& image) {
  TImageWindow& w = *MainWindow;
  ProgressState progress;
  const GifRowOrder order(image.Height, image.Interlaced);
  const std::size_t padding = static_cast<std::size_t>(w.RowBytes - w.Width);
  for (LONG j = 0; j < w.Height; ++j) {
    progress.Row(j, w.Height);
    const LONG pictureRow = order.PictureRow(j);
    BYTE* row = w.Bits + static_cast<std::size_t>(w.Height - 1 - pictureRow) * static_cast<std::size_t>(w.RowBytes);
    decoder.DecodeRow(row, w.Width);
    // The padding is cleared so that nothing stale is ever written back to a file.
    if (padding) std::memset(row + w.Width, 0, padding);
  }
}

// The load once the file is open and the tables are had; whatever abandons it
// throws OperationAbandoned.
void Load(GifLzwDecoder& decoder, GifInput& input) {
  TImageWindow& w = *MainWindow;
  if (w.ImageLoaded) w.DiscardImage();
  w.NumColors = 0;
  w.ColorTableSize = 0;
  w.Is8Bit = 1;

  const ImageDescriptor image = ReadHeaders(input);
  decoder.Start(image.CodeSize);

  // An image without pixels is no picture; it is refused rather than shown as one.
  if (image.Width == 0 || image.Height == 0) input.Report().Error("Empty image in GIF file");
  LONG rowBytes = 0;
  DWORD imageSize = 0;
  if (!ImageSizeFor(image.Width, image.Height, 8, rowBytes, imageSize)) input.Report().Error("Not enough memory");
  w.Width = image.Width;
  w.Height = image.Height;
  w.RowBytes = rowBytes;
  w.ImageSize = imageSize;
  InitDibHeader(w.DibHeader, w.Width, w.Height, 8, static_cast<WORD>(image.Colors));
  w.Bits = AllocImageBits(imageSize);
  if (!w.Bits) input.Report().Error("Not enough memory");
  w.NumColors = static_cast<DWORD>(image.Colors);
  w.ColorTableSize = 4 * w.NumColors;
  w.UpdatePalette();

  DecodePixels(decoder, image);
}

}  // namespace

int ReadGIF(const char* path) {
  std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path, "rb"));
  if (!file) {
    ErrorBox(MainWindow->HWindow, "Can't open '%s'", path);
    return 0;
  }
  WindowReport report;
  GifInput input(file.get(), report);
  GifLzwDecoder decoder(input);
  if (!decoder.AllocateTables()) {
    MainWindow->ReportNoMemory();
    return 0;
  }

  try {
    UnderWay underWay;
    Load(decoder, input);
  } catch (const OperationAbandoned&) {
    TImageWindow& w = *MainWindow;
    if (w.Bits && !w.ImageLoaded) {
      FreeImageBits(w.Bits);
      w.Bits = nullptr;
    }
    return 0;
  }
  return 1;
}

void AbortGIFRead() {
  // The tables and the pixel block are released where the load is abandoned.
  if (LoadUnderWay) AbandonOperation();
}

namespace {
const CancelStepRegistration ReadRegistration(OpReadGif, AbortGIFRead);
}  // namespace
