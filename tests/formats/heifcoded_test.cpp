// Sizes an AVIF file codes apart from its stated ('ispe') size: an AV1 sequence header
// declaring frames far larger than the picture, and a grid's canvas. Small files are
// built here box by box; the reader refuses a file coded far larger than it states
// before the library decodes anything.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/codec.h"
#include "image/imagerecord.h"
#include "recording_report.h"

#ifdef PAXIM_HAVE_LIBHEIF
#include "formats/heif/codedsize.h"
#include "formats/heif/heif.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using codectest::RecordingReport;

void Put32(Bytes& b, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
}
void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v >> 8));
  b.push_back(static_cast<std::uint8_t>(v));
}
Bytes MakeBox(const char* type, const Bytes& body, bool full = false) {
  Bytes b;
  Put32(b, static_cast<std::uint32_t>(body.size() + 8 + (full ? 4 : 0)));
  b.insert(b.end(), type, type + 4);
  if (full) Put32(b, 0);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

// A reduced still-picture sequence header of 14-bit frame sizes, in a sized unit.
Bytes SequenceHeader(std::uint32_t width, std::uint32_t height) {
  std::uint64_t bits = 0;
  int count = 0;
  auto put = [&](std::uint64_t value, int n) {
    bits = (bits << n) | value;
    count += n;
  };
  put(0, 3);   // profile
  put(1, 1);   // still picture
  put(1, 1);   // reduced header
  put(0, 5);   // level
  put(13, 4);  // width bits - 1
  put(13, 4);
  put(width - 1, 14);
  put(height - 1, 14);
  put(0, 64 - count);
  Bytes unit = {0x0A, 8};
  for (int shift = 56; shift >= 0; shift -= 8) unit.push_back(static_cast<std::uint8_t>(bits >> shift));
  return unit;
}

// One 37 x 23 item of this type whose data is payload, the primary image.
Bytes AvifFile(const char* itemType, const Bytes& payload) {
  const Bytes ftyp = MakeBox("ftyp", {'a', 'v', 'i', 'f', 0, 0, 0, 0, 'a', 'v', 'i', 'f', 'm', 'i', 'f', '1'});
  Bytes hdlr = {0, 0, 0, 0, 'p', 'i', 'c', 't', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Bytes pitm;
  Put16(pitm, 1);
  Bytes infe;
  Put16(infe, 1);
  Put16(infe, 0);
  infe.insert(infe.end(), itemType, itemType + 4);
  infe.push_back(0);
  Bytes infeBox = MakeBox("infe", infe, true);
  infeBox[8] = 2;  // version 2
  Bytes iinf;
  Put16(iinf, 1);
  iinf = Join({iinf, infeBox});
  Bytes ispe;
  Put32(ispe, 37);
  Put32(ispe, 23);
  const Bytes ipco = MakeBox("ipco", Join({MakeBox("ispe", ispe, true), MakeBox("av1C", {0x81, 0x00, 0x0C, 0x00})}));
  Bytes ipma;
  Put32(ipma, 1);
  Put16(ipma, 1);
  ipma.push_back(2);
  ipma.push_back(0x01);
  ipma.push_back(0x82);
  const Bytes iprp = MakeBox("iprp", Join({ipco, MakeBox("ipma", ipma, true)}));
  // The location's offset is known once the rest of the meta box is.
  auto meta = [&](std::uint32_t offset) {
    Bytes iloc = {0x44, 0x00};
    Put16(iloc, 1);
    Put16(iloc, 1);
    Put16(iloc, 0);
    Put16(iloc, 1);
    Put32(iloc, offset);
    Put32(iloc, static_cast<std::uint32_t>(payload.size()));
    return MakeBox("meta",
                   Join({MakeBox("hdlr", hdlr, true), MakeBox("pitm", pitm, true), MakeBox("iloc", iloc, true),
                         MakeBox("iinf", iinf, true), iprp}),
                   true);
  };
  const std::size_t head = ftyp.size() + meta(0).size() + 8;
  return Join({ftyp, meta(static_cast<std::uint32_t>(head)), MakeBox("mdat", payload)});
}

Bytes GridDescription(std::uint32_t width, std::uint32_t height) {
  Bytes grid = {0, 1, 0, 0};  // version, 32-bit sizes, one row, one column
  Put32(grid, width);
  Put32(grid, height);
  return grid;
}

TEST(HeifCodedSize, FindsTheLargestFrameOrCanvasOfThePrimaryImage) {
  struct Case {
    const char* Name;
    Bytes File;
    std::uint32_t Width, Height;
  };
  const Case cases[] = {
      {"sequence header", AvifFile("av01", SequenceHeader(16000, 16000)), 16000, 16000},
      {"temporal delimiter first", AvifFile("av01", Join({{0x12, 0x00}, SequenceHeader(640, 480)})), 640, 480},
      {"grid canvas", AvifFile("grid", GridDescription(40000, 30000)), 40000, 30000},
      {"no sequence header", AvifFile("av01", {0x12, 0x00}), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const CodedSize size = LargestCodedSize(c.File.data(), c.File.size());
    EXPECT_EQ(size.Width, c.Width);
    EXPECT_EQ(size.Height, c.Height);
  }
  // Cut anywhere, the walk stays within the bytes it has.
  const Bytes whole = AvifFile("av01", SequenceHeader(16000, 16000));
  for (std::size_t cut = 0; cut < whole.size(); ++cut) LargestCodedSize(whole.data(), cut);
}

TEST(HeifCodedSize, AFileCodedFarLargerThanItStatesIsRefusedBeforeDecoding) {
  struct Case {
    const char* Name;
    Bytes File;
    unsigned long long Limit;
    const char* Message;
  };
  const Case cases[] = {
      {"frames within the limit", AvifFile("av01", SequenceHeader(16000, 16000)), DefaultMaxImagePixels,
       "error: Invalid or unsupported AVIF file\nThe picture is coded far larger than its stated size"},
      {"frames beyond the limit", AvifFile("av01", SequenceHeader(16000, 16000)), 1u << 22,
       "error: Image too large: 16000 x 16000 pixels"},
      {"grid canvas beyond the limit", AvifFile("grid", GridDescription(40000, 30000)), DefaultMaxImagePixels,
       "error: Image too large: 40000 x 30000 pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetMaxImagePixels(c.Limit);
    RecordingReport report;
    const ReadResult r =
        ReadAVIF(ImageSource::Memory(c.File.data(), c.File.size(), "coded.avif"), ReadOptions{}, report);
    SetMaxImagePixels(DefaultMaxImagePixels);
    EXPECT_EQ(r.Status, CodecStatus::Failed);
    EXPECT_FALSE(r.Image.Bits);
    ASSERT_FALSE(report.Events.empty());
    EXPECT_EQ(report.Events.back().rfind(c.Message, 0), 0u) << report.Events.back();
  }
}

}  // namespace
#endif
