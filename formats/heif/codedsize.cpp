// LargestCodedSize: a walk of the ISO media boxes that locate the primary image's items
// (meta: pitm, iinf, iloc, iref, idat, iprp/ipco), then of each item's data: a grid's
// or overlay's description up to its canvas size, the AV1 open bitstream units up to
// each sequence header's maximum frame size, the HEVC parameter sets up to each
// sequence parameter set's picture size.
#include "formats/heif/codedsize.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "formats/heif/heifmessages.h"

namespace {

// A bounded view of bytes; every read past the end yields zero and marks it failed.
struct Bytes {
  const std::uint8_t* Data = nullptr;
  std::size_t Size = 0;
  std::size_t At = 0;
  bool Failed = false;

  std::uint64_t Number(int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) {
      if (At >= Size) {
        Failed = true;
        return 0;
      }
      value = (value << 8) | Data[At++];
    }
    return value;
  }
  // A location field: 4 or 8 bytes, or none for any other size (as the library reads
  // it, so that both find the same bytes).
  std::uint64_t Field(int count) { return count == 4 || count == 8 ? Number(count) : 0; }
  std::size_t Left() const { return At < Size ? Size - At : 0; }
};

struct Box {
  char Type[4] = {};
  const std::uint8_t* Body = nullptr;
  std::size_t Size = 0;
  bool Is(const char* type) const { return std::memcmp(Type, type, 4) == 0; }
};

// The boxes in a run of bytes, in order; a box running past the end ends the walk.
std::vector<Box> BoxesIn(const std::uint8_t* data, std::size_t size) {
  std::vector<Box> boxes;
  Bytes in{data, size};
  while (in.Left() >= 8) {
    const std::size_t start = in.At;
    std::uint64_t length = in.Number(4);
    Box box;
    std::memcpy(box.Type, data + in.At, 4);
    in.At += 4;
    if (length == 1) {
      length = in.Number(8);
      if (in.Failed) break;
    } else if (length == 0) {
      length = size - start;
    }
    const std::size_t header = in.At - start;
    if (length < header || length > size - start) break;
    box.Body = data + in.At;
    box.Size = static_cast<std::size_t>(length) - header;
    boxes.push_back(box);
    in.At = start + static_cast<std::size_t>(length);
  }
  return boxes;
}

const Box* Find(const std::vector<Box>& boxes, const char* type) {
  for (const Box& box : boxes)
    if (box.Is(type)) return &box;
  return nullptr;
}

// Reads of the bits of a sequence header, most significant first.
struct Bits {
  const std::uint8_t* Data;
  std::size_t Size;
  std::size_t At = 0;  // in bits
  bool Failed = false;

  std::uint32_t Read(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
      if (At >= Size * 8) {
        Failed = true;
        return 0;
      }
      value = (value << 1) | ((Data[At / 8] >> (7 - At % 8)) & 1);
      ++At;
    }
    return value;
  }
  void Uvlc() {
    int zeros = 0;
    while (!Failed && Read(1) == 0) ++zeros;
    if (zeros < 32) Read(zeros);
  }
  void Skip(std::size_t count) {
    if (count > Size * 8 - std::min(At, Size * 8)) Failed = true;
    At += count;
  }
  // An unsigned Exp-Golomb number (ue(v)); longer than 32 bits fails.
  std::uint32_t Golomb() {
    int zeros = 0;
    while (!Failed && Read(1) == 0)
      if (++zeros == 32) Failed = true;
    if (Failed) return 0;
    return static_cast<std::uint32_t>((std::uint64_t{1} << zeros) - 1 + Read(zeros));
  }
};

// The maximum frame size a sequence header declares; false for a header cut short.
bool ReadSequenceHeader(const std::uint8_t* data, std::size_t size, CodedSize& frame) {
  Bits bits{data, size};
  bits.Read(3);  // seq_profile
  bits.Read(1);  // still_picture
  const bool reduced = bits.Read(1);
  if (reduced) {
    bits.Read(5);
  } else {
    bool decoderModel = false;
    int bufferDelayBits = 0;
    if (bits.Read(1)) {               // timing_info_present_flag
      bits.Read(32);                  // num_units_in_display_tick
      bits.Read(32);                  // time_scale
      if (bits.Read(1)) bits.Uvlc();  // equal_picture_interval
      decoderModel = bits.Read(1);
      if (decoderModel) {
        bufferDelayBits = static_cast<int>(bits.Read(5)) + 1;
        bits.Read(32);
        bits.Read(5);
        bits.Read(5);
      }
    }
    const bool displayDelay = bits.Read(1);
    const int points = static_cast<int>(bits.Read(5)) + 1;
    for (int i = 0; i < points && !bits.Failed; ++i) {
      bits.Read(12);                       // operating_point_idc
      if (bits.Read(5) > 7) bits.Read(1);  // seq_level_idx, seq_tier
      if (decoderModel && bits.Read(1)) {
        bits.Read(bufferDelayBits);
        bits.Read(bufferDelayBits);
        bits.Read(1);
      }
      if (displayDelay && bits.Read(1)) bits.Read(4);
    }
  }
  const int widthBits = static_cast<int>(bits.Read(4)) + 1;
  const int heightBits = static_cast<int>(bits.Read(4)) + 1;
  const std::uint32_t width = bits.Read(widthBits) + 1;
  const std::uint32_t height = bits.Read(heightBits) + 1;
  if (bits.Failed) return false;
  frame = {width, height};
  return true;
}

// The picture size an HEVC sequence parameter set declares (the NAL unit, from its
// two-byte header on); false for one cut short.
bool ReadSequenceParameterSet(const std::uint8_t* unit, std::size_t size, CodedSize& picture) {
  // The fields up to the size lie within the first 128 bytes once the emulation
  // prevention bytes (a 3 after two zeros) are taken out.
  std::uint8_t payload[128];
  std::size_t length = 0;
  int zeros = 0;
  for (std::size_t i = 2; i < size && length < sizeof payload; ++i) {
    if (zeros >= 2 && unit[i] == 3) {
      zeros = 0;
      continue;
    }
    zeros = unit[i] == 0 ? zeros + 1 : 0;
    payload[length++] = unit[i];
  }
  Bits bits{payload, length};
  bits.Read(4);  // sps_video_parameter_set_id
  const int subLayers = static_cast<int>(bits.Read(3));
  bits.Read(1);   // sps_temporal_id_nesting_flag
  bits.Skip(96);  // the general profile, tier and level
  bool profile[8] = {}, level[8] = {};
  for (int i = 0; i < subLayers; ++i) {
    profile[i] = bits.Read(1);
    level[i] = bits.Read(1);
  }
  if (subLayers > 0) bits.Skip(2 * (8 - subLayers));
  for (int i = 0; i < subLayers; ++i) bits.Skip((profile[i] ? 88 : 0) + (level[i] ? 8 : 0));
  bits.Golomb();                         // sps_seq_parameter_set_id
  if (bits.Golomb() == 3) bits.Read(1);  // chroma_format_idc, separate_colour_plane_flag
  const std::uint32_t width = bits.Golomb();
  const std::uint32_t height = bits.Golomb();
  if (bits.Failed) return false;
  picture = {width, height};
  return true;
}

std::uint64_t Area(const CodedSize& frame) { return std::uint64_t{frame.Width} * frame.Height; }

void KeepLarger(const CodedSize& frame, CodedSize& largest) {
  if (Area(frame) > Area(largest)) {
    largest.Width = frame.Width;
    largest.Height = frame.Height;
  }
}

// The sequence headers among a run of open bitstream units.
void ScanUnits(const std::uint8_t* data, std::size_t size, CodedSize& largest) {
  Bytes in{data, size};
  while (in.Left() > 0) {
    const std::uint8_t header = static_cast<std::uint8_t>(in.Number(1));
    const int type = (header >> 3) & 15;
    if (header & 4) in.Number(1);  // the extension byte
    std::uint64_t length = in.Left();
    if (header & 2) {
      length = 0;
      for (int i = 0; i < 8; ++i) {
        const std::uint64_t byte = in.Number(1);
        length |= (byte & 0x7f) << (7 * i);
        if (!(byte & 0x80)) break;
      }
    }
    if (in.Failed || length > in.Left()) return;
    CodedSize frame;
    if (type == 1 && ReadSequenceHeader(data + in.At, static_cast<std::size_t>(length), frame))
      KeepLarger(frame, largest);
    in.At += static_cast<std::size_t>(length);
  }
}

bool IsSequenceParameterSet(const std::uint8_t* unit, std::size_t size) {
  return size >= 2 && ((unit[0] >> 1) & 63) == 33;
}

// The sequence parameter sets in an HEVC configuration box's arrays of NAL units.
void ScanHevcConfiguration(const Box& hvcC, CodedSize& largest) {
  Bytes in{hvcC.Body, hvcC.Size};
  in.At = 22;
  const std::uint64_t arrays = in.Number(1);
  for (std::uint64_t a = 0; a < arrays && !in.Failed; ++a) {
    in.Number(1);  // completeness, NAL unit type
    const std::uint64_t units = in.Number(2);
    for (std::uint64_t u = 0; u < units && !in.Failed; ++u) {
      const std::uint64_t length = in.Number(2);
      if (in.Failed || length > in.Left()) return;
      CodedSize picture;
      if (IsSequenceParameterSet(hvcC.Body + in.At, length) &&
          ReadSequenceParameterSet(hvcC.Body + in.At, length, picture))
        KeepLarger(picture, largest);
      in.At += length;
    }
  }
}

// The sequence parameter sets among an HEVC item's NAL units (each after a 4-byte
// length, as the library passes them to its decoder).
void ScanHevcUnits(const std::uint8_t* data, std::size_t size, CodedSize& largest) {
  Bytes in{data, size};
  while (in.Left() >= 4) {
    const std::uint64_t length = in.Number(4);
    if (length > in.Left()) return;
    CodedSize picture;
    if (IsSequenceParameterSet(data + in.At, length) && ReadSequenceParameterSet(data + in.At, length, picture))
      KeepLarger(picture, largest);
    in.At += length;
  }
}

struct Extent {
  int Method = 0;  // 0: offsets in the file, 1: in the meta box's idat
  std::uint64_t Offset = 0;
  std::uint64_t Length = 0;
};
struct Item {
  explicit Item(std::uint32_t id) : Id(id) {}
  std::uint32_t Id = 0;
  char Type[4] = {};
  std::vector<Extent> Extents;
  // How often the item info and the item location boxes describe it: more than once
  // leaves which one counts to the reader.
  int Infos = 0;
  int Locations = 0;
};

// The items the decode needs, by id; the others are not kept.
using Items = std::map<std::uint32_t, Item>;

Item* ItemOf(Items& items, std::uint32_t id) {
  const auto found = items.find(id);
  return found == items.end() ? nullptr : &found->second;
}

void ReadItemInfo(const Box& iinf, Items& items) {
  Bytes in{iinf.Body, iinf.Size};
  const int version = static_cast<int>(in.Number(1));
  in.Number(3);
  in.Number(version == 0 ? 2 : 4);
  if (in.Failed) return;
  for (const Box& infe : BoxesIn(iinf.Body + in.At, in.Left())) {
    if (!infe.Is("infe")) continue;
    Bytes entry{infe.Body, infe.Size};
    const int entryVersion = static_cast<int>(entry.Number(1));
    entry.Number(3);
    const std::uint32_t id = static_cast<std::uint32_t>(entry.Number(entryVersion <= 2 ? 2 : 4));
    entry.Number(2);  // item_protection_index
    Item* item = entry.Failed ? nullptr : ItemOf(items, id);
    if (!item) continue;
    // Entries before version 2 carry no item type.
    if (++item->Infos == 1 && entryVersion >= 2 && entry.Left() >= 4) std::memcpy(item->Type, entry.Data + entry.At, 4);
  }
}

void ReadItemLocations(const Box& iloc, Items& items) {
  Bytes in{iloc.Body, iloc.Size};
  const int version = static_cast<int>(in.Number(1));
  in.Number(3);
  const int sizes = static_cast<int>(in.Number(1));
  const int more = static_cast<int>(in.Number(1));
  const int offsetSize = sizes >> 4, lengthSize = sizes & 15, baseSize = more >> 4;
  const int indexSize = version >= 1 ? more & 15 : 0;
  const std::uint64_t count = in.Number(version < 2 ? 2 : 4);
  for (std::uint64_t i = 0; i < count && !in.Failed; ++i) {
    const std::uint32_t id = static_cast<std::uint32_t>(in.Number(version < 2 ? 2 : 4));
    const int method = version >= 1 ? static_cast<int>(in.Number(2) & 15) : 0;
    in.Number(2);  // data_reference_index
    const std::uint64_t base = in.Field(baseSize);
    const std::uint64_t extents = in.Number(2);
    Item* item = in.Failed ? nullptr : ItemOf(items, id);
    if (item && ++item->Locations > 1) item = nullptr;
    for (std::uint64_t e = 0; e < extents && !in.Failed; ++e) {
      in.Field(indexSize);
      const std::uint64_t offset = in.Field(offsetSize);
      const std::uint64_t length = in.Field(lengthSize);
      if (item && method <= 1 && item->Extents.size() < 4096) item->Extents.push_back({method, base + offset, length});
    }
  }
}

// Why an item's data cannot be read as it is located: described more than once, an
// extent past the end of the file or of the meta box's idat (which the library would
// read on into the boxes after it), or more data in all than the file holds (extents
// may repeat the same bytes). Null where it can.
const char* LocationFlaw(const Item& item, std::size_t fileSize, const std::uint8_t* idat, std::size_t idatSize) {
  if (item.Infos > 1 || item.Locations > 1) return HeifItemTwice;
  std::uint64_t total = 0;
  for (const Extent& extent : item.Extents) {
    // Data in an idat box the file lacks is the library's to refuse.
    if (extent.Method == 1 && !idat) continue;
    const std::uint64_t end = extent.Method == 0 ? fileSize : idatSize;
    if (extent.Offset > end || extent.Length > end - extent.Offset)
      return extent.Method == 0 ? HeifItemPastFile : HeifItemPastIdat;
    total += extent.Length == 0 ? end - extent.Offset : extent.Length;
    if (total > fileSize) return HeifItemTooLong;
  }
  return nullptr;
}

// The canvas a grid or overlay item's description gives: after the version and the
// flags (whose lowest bit makes the sizes 32-bit), a grid's rows and columns or an
// overlay's four fill values.
void ReadCanvas(const std::vector<std::uint8_t>& description, bool overlay, CodedSize& largest) {
  Bytes in{description.data(), description.size()};
  in.Number(1);
  const int fieldSize = (in.Number(1) & 1) ? 4 : 2;
  in.Number(overlay ? 8 : 2);
  const CodedSize canvas{static_cast<std::uint32_t>(in.Number(fieldSize)),
                         static_cast<std::uint32_t>(in.Number(fieldSize))};
  if (!in.Failed) KeepLarger(canvas, largest);
}

// Adds the items the decode of those already chosen needs: the tiles and layers a
// grid or overlay is derived from ('dimg' from it) and the auxiliary pictures of it
// ('auxl' to it), to the depth real files use (an alpha grid's tiles).
void AddNeededItems(const Box& iref, Items& needed) {
  Bytes in{iref.Body, iref.Size};
  const int version = static_cast<int>(in.Number(1));
  in.Number(3);
  if (in.Failed) return;
  const std::vector<Box> references = BoxesIn(iref.Body + in.At, in.Left());
  const int idSize = version == 0 ? 2 : 4;
  for (int depth = 0; depth < 4; ++depth) {
    std::vector<std::uint32_t> added;
    for (const Box& reference : references) {
      const bool derived = reference.Is("dimg"), auxiliary = reference.Is("auxl");
      if (!derived && !auxiliary) continue;
      Bytes entry{reference.Body, reference.Size};
      const std::uint32_t from = static_cast<std::uint32_t>(entry.Number(idSize));
      const std::uint64_t count = entry.Number(2);
      const bool fromNeeded = needed.count(from) != 0;
      for (std::uint64_t i = 0; i < count && !entry.Failed; ++i) {
        const std::uint32_t to = static_cast<std::uint32_t>(entry.Number(idSize));
        if (entry.Failed) break;
        if (derived && fromNeeded) added.push_back(to);
        if (auxiliary && needed.count(to)) added.push_back(from);
      }
    }
    const std::size_t before = needed.size();
    for (const std::uint32_t id : added) needed.emplace(id, Item{id});
    if (needed.size() == before) return;
  }
}

}  // namespace

CodedSize LargestCodedSize(const std::uint8_t* data, std::size_t size) {
  CodedSize largest;
  const std::vector<Box> top = BoxesIn(data, size);
  const Box* meta = Find(top, "meta");
  if (!meta || meta->Size < 4) return largest;
  const std::vector<Box> boxes = BoxesIn(meta->Body + 4, meta->Size - 4);

  // Every configuration box's units (a decoder is given them ahead of the item's data).
  if (const Box* iprp = Find(boxes, "iprp")) {
    const std::vector<Box> properties = BoxesIn(iprp->Body, iprp->Size);
    if (const Box* ipco = Find(properties, "ipco")) {
      for (const Box& property : BoxesIn(ipco->Body, ipco->Size)) {
        if (property.Is("av1C") && property.Size > 4)
          ScanUnits(property.Body + 4, property.Size - 4, largest);
        else if (property.Is("hvcC"))
          ScanHevcConfiguration(property, largest);
      }
    }
  }

  const Box* pitm = Find(boxes, "pitm");
  if (!pitm) return largest;
  Bytes primary{pitm->Body, pitm->Size};
  const int version = static_cast<int>(primary.Number(1));
  primary.Number(3);
  const std::uint32_t primaryId = static_cast<std::uint32_t>(primary.Number(version == 0 ? 2 : 4));
  if (primary.Failed) return largest;
  Items items;
  items.emplace(primaryId, Item{primaryId});
  if (const Box* iref = Find(boxes, "iref")) AddNeededItems(*iref, items);
  if (const Box* iinf = Find(boxes, "iinf")) ReadItemInfo(*iinf, items);
  if (const Box* iloc = Find(boxes, "iloc")) ReadItemLocations(*iloc, items);
  const Box* idat = Find(boxes, "idat");

  const std::uint8_t* idatData = idat ? idat->Body : nullptr;
  const std::size_t idatSize = idat ? idat->Size : 0;
  for (const auto& [id, item] : items)
    if (const char* flaw = LocationFlaw(item, size, idatData, idatSize)) {
      largest.Flaw = flaw;
      return largest;
    }

  std::vector<std::uint8_t> stream;
  for (const auto& [id, item] : items) {
    const bool av1 = std::memcmp(item.Type, "av01", 4) == 0;
    const bool hevc = std::memcmp(item.Type, "hvc1", 4) == 0;
    const bool grid = std::memcmp(item.Type, "grid", 4) == 0;
    const bool overlay = std::memcmp(item.Type, "iovl", 4) == 0;
    if (!(av1 || hevc || grid || overlay)) continue;
    stream.clear();
    for (const Extent& extent : item.Extents) {
      const std::uint8_t* base = extent.Method == 0 ? data : idatData;
      const std::size_t baseSize = extent.Method == 0 ? size : idatSize;
      if (!base) continue;
      // A length of zero runs to the end (the extents are within it, as checked).
      const std::uint64_t length = extent.Length == 0 ? baseSize - extent.Offset : extent.Length;
      stream.insert(stream.end(), base + extent.Offset, base + extent.Offset + length);
    }
    if (av1)
      ScanUnits(stream.data(), stream.size(), largest);
    else if (hevc)
      ScanHevcUnits(stream.data(), stream.size(), largest);
    else
      ReadCanvas(stream, overlay, largest);
  }
  return largest;
}
