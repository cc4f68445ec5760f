// ReadGIF: the first image of a GIF 87a or 89a file, decoded straight into the image
// record as an 8-bit bottom-up bitmap with the file's colors.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/codechost.h"
#include "formats/gif/gif.h"
#include "formats/gif/windowreport.h"
#include "formats/gif/gifdecoder.h"
#include "formats/gif/gifinput.h"
#include "formats/gif/gifrows.h"
#include "formats/inputfile.h"

namespace {

struct CloseFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Reads a color table of count entries into table from entry 0 on.
void ReadColorTable(GifInput& input, int count, RGBQUAD* table) {
  BYTE rgb[3 * 256];
  if (!input.Read(rgb, static_cast<std::size_t>(3 * count))) input.Report().Error(GifPrematureEof);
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
  RGBQUAD Table[256]{};  // the local colors, else the global ones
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
  // A file without any color table keeps the colors the entries had.
  std::memcpy(image.Table, MainImage().ColorTable, sizeof image.Table);
  BYTE screen[7];
  if (!input.Read(screen, 7)) report.Error(GifPrematureEof);
  image.Colors = 2 << (screen[4] & 7);
  if (screen[4] & 0x80) ReadColorTable(input, image.Colors, image.Table);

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
    ReadColorTable(input, image.Colors, image.Table);
  }

  image.CodeSize = input.Byte();
  if (image.CodeSize < 2 || image.CodeSize > 11) report.Error(FormatText("Bogus codesize %d", image.CodeSize));
  return image;
}

void DecodePixels(GifLzwDecoder& decoder, const ImageDescriptor& image, BYTE* bits, LONG rowBytes) {
  ProgressState progress(MainReport());
  const GifRowOrder order(image.Height, image.Interlaced);
  const std::size_t padding = static_cast<std::size_t>(rowBytes - image.Width);
  for (LONG j = 0; j < image.Height; ++j) {
    progress.Row(j, image.Height);
    const LONG pictureRow = order.PictureRow(j);
    BYTE* row = bits + static_cast<std::size_t>(image.Height - 1 - pictureRow) * static_cast<std::size_t>(rowBytes);
    decoder.DecodeRow(row, image.Width);
    // The padding is cleared so that nothing stale is ever written back to a file.
    if (padding) std::memset(row + image.Width, 0, padding);
  }
}

// The load once the file is open and the tables are had; whatever abandons it
// throws OperationAbandoned.
void Load(GifLzwDecoder& decoder, GifInput& input) {
  ImageRecord& w = MainImage();
  w.DiscardImage();

  const ImageDescriptor image = ReadHeaders(input);
  decoder.Start(image.CodeSize);

  // An image without pixels is no picture; it is refused rather than shown as one.
  if (image.Width == 0 || image.Height == 0) input.Report().Error("Empty image in GIF file");
  LONG rowBytes = 0;
  DWORD imageSize = 0;
  if (!CheckImageSize(image.Width, image.Height)) AbandonOperation();
  if (!ImageSizeFor(image.Width, image.Height, 8, rowBytes, imageSize))
    input.Report().Error("Invalid image size in GIF file");
  ImageBitsBlock bits(AllocImageBits(imageSize));
  if (!bits) input.Report().Error("Not enough memory");

  DecodePixels(decoder, image, bits.get(), rowBytes);
  BITMAPINFOHEADER dib;
  InitDibHeader(dib, image.Width, image.Height, 8, static_cast<WORD>(image.Colors));
  InstallImage(w, dib, image.Table, static_cast<DWORD>(image.Colors), bits.release());
}

}  // namespace

int ReadGIF(const char* path) {
  std::unique_ptr<std::FILE, CloseFile> file(OpenInputFile(path));
  if (!file) {
    FileErrorBox(MainHwnd(), "Can't open '%s'", path, SystemReason(errno));
    return 0;
  }
  GifWindowReport report;
  GifInput input(file.get(), report);
  GifLzwDecoder decoder(input);
  if (!decoder.AllocateTables()) {
    ReportOutOfMemory();
    return 0;
  }

  try {
    OperationGuard operation(OpReadGif);
    Load(decoder, input);
  } catch (const OperationAbandoned&) {
    // The new picture's block went with the load's frame.
    return 0;
  }
  return 1;
}

void AbortGIFRead() {
  // The tables and the pixel block are released where the load is abandoned.
  AbandonIfUnderway(OpReadGif);
}
