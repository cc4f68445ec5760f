// ReadGIF: the first image of a GIF 87a or 89a file, decoded into a picture of its
// own as an 8-bit bottom-up bitmap with the file's colors.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "formats/gif/gif.h"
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

// Reads a color table of count entries into table from entry 0 on.
void ReadColorTable(GifInput& input, int count, RGBQUAD* table) {
  BYTE rgb[3 * 256];
  if (!input.Read(rgb, static_cast<std::size_t>(3 * count))) GifError(input.Report(), GifPrematureEof);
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
  int ColorsGiven = 0;  // the entries of Table that a color table of the file set
  int CodeSize = 0;
  RGBQUAD Table[256]{};  // the local colors, else the global ones; black past them
};

// A file with no color table at all: the color count's entries are a gray ramp.
void FillGrayRamp(RGBQUAD* table, int colors) {
  for (int i = 0; i < colors; ++i) {
    const BYTE v = static_cast<BYTE>(i * 255 / (colors - 1));
    table[i] = RGBQUAD{v, v, v, 0};
  }
}

// The header, the screen descriptor and the global colors, then the blocks up to the
// first image's descriptor, its local colors and its code size.
ImageDescriptor ReadHeaders(GifInput& input) {
  CodecReport& report = input.Report();
  BYTE header[6];
  if (!input.Read(header, 6) || std::memcmp(header, "GIF", 3) != 0) GifError(report, "Not a GIF file");
  if (std::memcmp(header + 3, "87a", 3) != 0 && std::memcmp(header + 3, "89a", 3) != 0) {
    GifAsk(report, FormatText("Unexpected GIF version number '%c%c%c'", header[3], header[4], header[5]));
  }

  // Entries that no color table of the file gives stay black, so that an index past
  // the table shows the same whatever was on display before.
  ImageDescriptor image;
  BYTE screen[7];
  if (!input.Read(screen, 7)) GifError(report, GifPrematureEof);
  image.Colors = 2 << (screen[4] & 7);
  if (screen[4] & 0x80) {
    ReadColorTable(input, image.Colors, image.Table);
    image.ColorsGiven = image.Colors;
  }

  // Stray bytes and extensions may run on for long before the image: their
  // progress goes by the bytes taken.
  input.ProgressByBytes(true);
  // Once answered Yes, later stray bytes are skipped without asking again.
  bool quietBogus = false;
  for (;;) {
    const BYTE c = input.Byte();
    if (c == ';') GifError(report, "Too few images in GIF file");
    if (c == ',') break;
    if (c == '!') {
      input.Byte();  // the label
      input.SkipSubBlocks();
      continue;
    }
    if (!quietBogus) {
      GifAsk(report, FormatText("Bogus input char 0x%02x, ignoring", c));
      quietBogus = true;
    }
  }

  input.ProgressByBytes(false);
  BYTE descriptor[9];
  if (!input.Read(descriptor, 9)) GifError(report, GifPrematureEof);
  image.Width = Le16(descriptor + 4);
  image.Height = Le16(descriptor + 6);
  const BYTE flags = descriptor[8];
  image.Interlaced = (flags & 0x40) != 0;
  if (flags & 0x80) {
    // The local table replaces the global one whole: past it is black too.
    image.Colors = 2 << (flags & 7);
    std::fill(std::begin(image.Table), std::end(image.Table), RGBQUAD{0, 0, 0, 0});
    ReadColorTable(input, image.Colors, image.Table);
    image.ColorsGiven = image.Colors;
  }

  if (image.ColorsGiven == 0) FillGrayRamp(image.Table, image.Colors);

  image.CodeSize = input.Byte();
  if (image.CodeSize < 2 || image.CodeSize > 11) GifError(report, FormatText("Bogus codesize %d", image.CodeSize));
  return image;
}

void DecodePixels(GifLzwDecoder& decoder, const ImageDescriptor& image, BYTE* bits, LONG rowBytes,
                  CodecReport& report) {
  ProgressState progress(report);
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

// The load once the file is open and the tables are had; an error throws
// GifFailure, a question answered No or a cancel OperationAbandoned.
Picture Load(GifLzwDecoder& decoder, GifInput& input) {
  CodecReport& report = input.Report();
  // From here on a refusal leaves no picture on display.
  report.Recognized();

  const ImageDescriptor image = ReadHeaders(input);
  decoder.Start(image.CodeSize);

  // An image without pixels is no picture; it is refused rather than shown as one.
  if (image.Width == 0 || image.Height == 0) GifError(report, "Empty image in GIF file");
  LONG rowBytes = 0;
  DWORD imageSize = 0;
  if (!CheckImageSize(image.Width, image.Height, report)) throw GifFailure{};
  if (!ImageSizeFor(image.Width, image.Height, 8, rowBytes, imageSize))
    GifError(report, "Invalid image size in GIF file");
  Picture picture;
  picture.Bits.reset(AllocImageBits(imageSize));
  if (!picture.Bits) GifError(report, "Not enough memory");

  DecodePixels(decoder, image, picture.Bits.get(), rowBytes, report);
  InitDibHeader(picture.Header, image.Width, image.Height, 8, static_cast<WORD>(image.Colors));
  std::memcpy(picture.Colors, image.Table, sizeof picture.Colors);
  picture.NumColors = static_cast<DWORD>(image.Colors);
  return picture;
}

}  // namespace

ReadResult ReadGIF(const ImageSource& source, const ReadOptions&, CodecReport& report) {
  ReadResult result;
  std::unique_ptr<std::FILE, CloseFile> file(OpenSource(source));
  if (!file) {
    ReportFileError(report, "Can't open '%s'", source.Path, SystemReason(errno));
    return result;
  }
  GifInput input(file.get(), report, SourceLength(source, file.get()));
  GifLzwDecoder decoder(input);
  if (!decoder.AllocateTables()) {
    report.OutOfMemory();
    return result;
  }

  try {
    result.Image = Load(decoder, input);
    result.Status = CodecStatus::Done;
  } catch (const GifFailure&) {
    result.Status = CodecStatus::Failed;
  } catch (const OperationAbandoned&) {
    // The new picture's block went with the load's frame.
    result.Status = CodecStatus::Cancelled;
  }
  return result;
}
