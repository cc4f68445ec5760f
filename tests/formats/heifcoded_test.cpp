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

// An HEVC sequence parameter set of this picture size (one layer, 4:2:0), its
// emulation prevention bytes in place.
Bytes SequenceParameterSet(std::uint32_t width, std::uint32_t height) {
  std::vector<bool> bits;
  auto put = [&](std::uint64_t value, int n) {
    for (int i = n - 1; i >= 0; --i) bits.push_back((value >> i) & 1);
  };
  auto golomb = [&](std::uint32_t value) {
    const std::uint64_t v = std::uint64_t{value} + 1;
    int n = 0;
    while ((v >> n) > 1) ++n;
    put(0, n);
    put(v, n + 1);
  };
  put(0, 4);  // video parameter set
  put(0, 3);  // one sub-layer
  put(1, 1);
  for (int i = 0; i < 3; ++i) put(0, 32);  // profile, tier and level: all zero, so that escapes are needed
  golomb(0);                               // sequence parameter set id
  golomb(1);                               // 4:2:0
  golomb(width);
  golomb(height);
  put(1, 1);
  while (bits.size() % 8) bits.push_back(false);
  Bytes unit = {0x42, 0x01};
  int zeros = 0;
  for (std::size_t i = 0; i < bits.size(); i += 8) {
    std::uint8_t byte = 0;
    for (int b = 0; b < 8; ++b) byte = static_cast<std::uint8_t>(byte << 1 | bits[i + b]);
    if (zeros >= 2 && byte <= 3) {
      unit.push_back(3);
      zeros = 0;
    }
    zeros = byte == 0 ? zeros + 1 : 0;
    unit.push_back(byte);
  }
  return unit;
}

// An HEVC configuration box holding these parameter sets.
Bytes HevcConfiguration(const std::vector<Bytes>& units) {
  Bytes body(21, 0);
  body[0] = 1;
  body.push_back(0x0F | 3);  // 4-byte lengths
  body.push_back(units.empty() ? 0 : 1);
  if (!units.empty()) {
    body.push_back(33);
    Put16(body, static_cast<std::uint32_t>(units.size()));
    for (const Bytes& unit : units) {
      Put16(body, static_cast<std::uint32_t>(unit.size()));
      body.insert(body.end(), unit.begin(), unit.end());
    }
  }
  return MakeBox("hvcC", body);
}

// NAL units as an HEVC item's data holds them: each after its 4-byte length.
Bytes SizedUnit(const Bytes& unit) {
  Bytes b;
  Put32(b, static_cast<std::uint32_t>(unit.size()));
  return Join({b, unit});
}

// How a test file's one item (item 1, the primary image, 37 x 23) is described and
// located.
struct ItemLayout {
  const char* Brand = "avif";
  const char* Type = "av01";
  Bytes Payload = {};
  Bytes Configuration = MakeBox("av1C", {0x81, 0x00, 0x0C, 0x00});
  bool InIdat = false;           // in the meta box's idat (construction method 1), not in mdat
  std::int64_t OffsetShift = 0;  // added to the data's true offset
  std::int64_t LengthShift = 0;  // added to its true length (minus the length: zero, the rest)
  int Extents = 1;               // the same extent this many times
  bool InfoTwice = false;        // a second entry of another type for the same item
  bool LocationTwice = false;
};

Bytes ItemFile(const ItemLayout& layout) {
  const char* brand = layout.Brand;
  const Bytes ftyp = MakeBox("ftyp", {static_cast<std::uint8_t>(brand[0]), static_cast<std::uint8_t>(brand[1]),
                                      static_cast<std::uint8_t>(brand[2]), static_cast<std::uint8_t>(brand[3]), 0, 0, 0,
                                      0, 'm', 'i', 'f', '1'});
  const Bytes hdlr = {0, 0, 0, 0, 'p', 'i', 'c', 't', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Bytes pitm;
  Put16(pitm, 1);
  auto infe = [](const char* type) {
    Bytes entry;
    Put16(entry, 1);
    Put16(entry, 0);
    entry.insert(entry.end(), type, type + 4);
    entry.push_back(0);
    Bytes box = MakeBox("infe", entry, true);
    box[8] = 2;  // version 2
    return box;
  };
  Bytes iinf;
  Put16(iinf, layout.InfoTwice ? 2 : 1);
  iinf = Join({iinf, infe(layout.Type)});
  if (layout.InfoTwice) iinf = Join({iinf, infe("grid")});
  Bytes ispe;
  Put32(ispe, 37);
  Put32(ispe, 23);
  const Bytes ipco = MakeBox("ipco", Join({MakeBox("ispe", ispe, true), layout.Configuration}));
  Bytes ipma;
  Put32(ipma, 1);
  Put16(ipma, 1);
  ipma.push_back(2);
  ipma.push_back(0x01);
  ipma.push_back(0x82);
  const Bytes iprp = MakeBox("iprp", Join({ipco, MakeBox("ipma", ipma, true)}));
  const Bytes idat = layout.InIdat ? MakeBox("idat", layout.Payload) : Bytes{};
  // The location's offset is known once the rest of the meta box is.
  auto meta = [&](std::uint32_t offset) {
    Bytes iloc = {0x44, 0x00};
    const int items = layout.LocationTwice ? 2 : 1;
    Put16(iloc, static_cast<std::uint32_t>(items));
    for (int i = 0; i < items; ++i) {
      Put16(iloc, 1);
      Put16(iloc, layout.InIdat ? 1 : 0);
      Put16(iloc, 0);
      Put16(iloc, static_cast<std::uint32_t>(layout.Extents));
      for (int e = 0; e < layout.Extents; ++e) {
        Put32(iloc, static_cast<std::uint32_t>(offset + layout.OffsetShift));
        Put32(iloc, static_cast<std::uint32_t>(static_cast<std::int64_t>(layout.Payload.size()) + layout.LengthShift));
      }
    }
    Bytes ilocBox = MakeBox("iloc", iloc, true);
    ilocBox[8] = 1;  // version 1: the construction method is given
    return MakeBox("meta",
                   Join({MakeBox("hdlr", hdlr, true), MakeBox("pitm", pitm, true), ilocBox, MakeBox("iinf", iinf, true),
                         iprp, idat}),
                   true);
  };
  if (layout.InIdat) return Join({ftyp, meta(0)});
  const std::size_t head = ftyp.size() + meta(0).size() + 8;
  return Join({ftyp, meta(static_cast<std::uint32_t>(head)), MakeBox("mdat", layout.Payload)});
}

// One sound item of this type whose data is payload.
Bytes AvifFile(const char* itemType, const Bytes& payload) {
  ItemLayout layout;
  layout.Type = itemType;
  layout.Payload = payload;
  return ItemFile(layout);
}

Bytes HeicFile(const Bytes& configuration, const Bytes& payload) {
  ItemLayout layout;
  layout.Brand = "heic";
  layout.Type = "hvc1";
  layout.Configuration = configuration;
  layout.Payload = payload;
  return ItemFile(layout);
}

// An AV1 item of 640 x 480 frames in 10 bytes, laid out as given.
Bytes Located(ItemLayout layout) {
  layout.Payload = SequenceHeader(640, 480);
  return ItemFile(layout);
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
      {"length zero: to the end of the file", Located({.LengthShift = -10}), 640, 480},
      {"in the idat box", Located({.InIdat = true}), 640, 480},
      {"in the idat box, length zero", Located({.InIdat = true, .LengthShift = -10}), 640, 480},
      {"HEVC parameter set in the configuration",
       HeicFile(HevcConfiguration({SequenceParameterSet(16000, 12000)}), SizedUnit({0x26, 0x01})), 16000, 12000},
      {"HEVC parameter set in the item's data",
       HeicFile(HevcConfiguration({}), SizedUnit(SequenceParameterSet(20000, 9))), 20000, 9},
      {"HEVC, the larger of two",
       HeicFile(HevcConfiguration({SequenceParameterSet(64, 64)}), SizedUnit(SequenceParameterSet(4096, 4096))), 4096,
       4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const CodedSize size = LargestCodedSize(c.File.data(), c.File.size());
    EXPECT_EQ(size.Width, c.Width);
    EXPECT_EQ(size.Height, c.Height);
    EXPECT_EQ(size.Flaw, nullptr) << size.Flaw;
  }
  // Cut anywhere, the walk stays within the bytes it has.
  for (const Bytes& whole :
       {AvifFile("av01", SequenceHeader(16000, 16000)),
        HeicFile(HevcConfiguration({SequenceParameterSet(4000, 3000)}), SizedUnit(SequenceParameterSet(4000, 3000)))})
    for (std::size_t cut = 0; cut < whole.size(); ++cut) LargestCodedSize(whole.data(), cut);
}

ReadResult ReadBuilt(const Bytes& file, CodecReport& report) {
  const bool heic = file.size() > 12 && std::string(file.begin() + 8, file.begin() + 12) == "heic";
  const ImageSource source = ImageSource::Memory(file.data(), file.size(), heic ? "built.heic" : "built.avif");
  return heic ? ReadHEIC(source, ReadOptions{}, report) : ReadAVIF(source, ReadOptions{}, report);
}

// The library reads an item's extents as given, past the end of an idat box into the
// boxes after it, and takes the first of two descriptions of one item: such items are
// refused before it reads them.
TEST(HeifCodedSize, AnItemDescribedTwiceOrLocatedPastItsDataIsRefused) {
  struct Case {
    const char* Name;
    Bytes File;
    const char* Reason;
  };
  const Case cases[] = {
      {"two item infos", Located({.InfoTwice = true}), "An item of the picture is described twice"},
      {"two item locations", Located({.LocationTwice = true}), "An item of the picture is described twice"},
      {"one byte past the file", Located({.LengthShift = 1}), "An item's data runs past the end of the file"},
      {"starting past the file", Located({.OffsetShift = 1000}), "An item's data runs past the end of the file"},
      {"at an offset of 2 GB", Located({.OffsetShift = 0x7FFFFF00}), "An item's data runs past the end of the file"},
      {"one byte past the idat", Located({.InIdat = true, .LengthShift = 1}),
       "An item's data runs past the end of its data box"},
      {"shifted one byte in the idat", Located({.InIdat = true, .OffsetShift = 1}),
       "An item's data runs past the end of its data box"},
      {"starting past the idat, length zero", Located({.InIdat = true, .OffsetShift = 11, .LengthShift = -10}),
       "An item's data runs past the end of its data box"},
      {"the same bytes twice", ItemFile({.Payload = Join({SequenceHeader(640, 480), Bytes(990, 0)}), .Extents = 2}),
       "An item claims more data than the file holds"},
      {"HEIC, past the idat",
       [] {
         ItemLayout layout{.Brand = "heic", .Type = "hvc1", .Payload = SizedUnit({0x26, 0x01})};
         layout.Configuration = HevcConfiguration({SequenceParameterSet(64, 64)});
         layout.InIdat = true;
         layout.OffsetShift = 1;
         return ItemFile(layout);
       }(),
       "An item's data runs past the end of its data box"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_STREQ(LargestCodedSize(c.File.data(), c.File.size()).Flaw, c.Reason);
    RecordingReport report;
    const ReadResult r = ReadBuilt(c.File, report);
    EXPECT_EQ(r.Status, CodecStatus::Failed);
    EXPECT_FALSE(r.Image.Bits);
    ASSERT_FALSE(report.Events.empty());
    const bool heic = std::string(c.Name).rfind("HEIC", 0) == 0;
    EXPECT_EQ(report.Events.back(),
              std::string("error: Invalid or unsupported ") + (heic ? "HEIC" : "AVIF") + " file\n" + c.Reason + ".");
  }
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
      {"HEVC picture within the limit",
       HeicFile(HevcConfiguration({SequenceParameterSet(16000, 12000)}), SizedUnit({0x26, 0x01})),
       DefaultMaxImagePixels,
       "error: Invalid or unsupported HEIC file\nThe picture is coded far larger than its stated size"},
      {"HEVC picture beyond the limit",
       HeicFile(HevcConfiguration({SequenceParameterSet(64, 64)}), SizedUnit(SequenceParameterSet(4096, 4096))),
       1u << 22, "error: Image too large: 4096 x 4096 pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetMaxImagePixels(c.Limit);
    RecordingReport report;
    const ReadResult r = ReadBuilt(c.File, report);
    SetMaxImagePixels(DefaultMaxImagePixels);
    EXPECT_EQ(r.Status, CodecStatus::Failed);
    EXPECT_FALSE(r.Image.Bits);
    ASSERT_FALSE(report.Events.empty());
    EXPECT_EQ(report.Events.back().rfind(c.Message, 0), 0u) << report.Events.back();
  }
}

}  // namespace
#endif
