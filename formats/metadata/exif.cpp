/*
 * Checks, edits and summarizes an EXIF block by way of one bounds-checked walk over its TIFF
 * directories. OpenTiff settles the byte order, Walk follows the links and hands entries to a
 * Visitor, and the visitor picks out or rewrites what its caller wants. Entries are handed over
 * while the rest of the block is still unchecked, so a visitor's findings count only once the walk
 * has returned true. Saving takes two walks: one to find what to keep, one over the trimmed copy
 * to set the sizes.
 */
#include "formats/metadata/exif.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint16_t TagImageWidth = 0x0100;
constexpr std::uint16_t TagImageLength = 0x0101;
constexpr std::uint16_t TagOrientation = 0x0112;
constexpr std::uint16_t TagExifIfd = 0x8769;
constexpr std::uint16_t TagGpsIfd = 0x8825;
constexpr std::uint16_t TagInteropIfd = 0xA005;
constexpr std::uint16_t TagPixelXDimension = 0xA002;
constexpr std::uint16_t TagPixelYDimension = 0xA003;
constexpr std::uint16_t TagThumbnailOffset = 0x0201;
constexpr std::uint16_t TagThumbnailLength = 0x0202;

constexpr std::uint16_t TypeShort = 3;
constexpr std::uint16_t TypeLong = 4;
constexpr std::uint16_t TypeIfd = 13;

// No honest block links more directories than this.
constexpr int MaxDirectories = 64;

// Bytes of one value of a TIFF field type; 0 for a type the program does not know.
std::uint64_t TypeBytes(std::uint16_t type) {
  // The 0 for an unknown type doubles as a signal: Walk then neither places the value nor follows
  // it as a directory link.
  switch (type) {
    case 1:
    case 2:
    case 6:
    case 7:
      return 1;
    case 3:
    case 8:
      return 2;
    case 4:
    case 9:
    case 11:
    case 13:
      return 4;
    case 5:
    case 10:
    case 12:
      return 8;
    default:
      return 0;
  }
}

// The kind decides how a tag is read, since the same number can mean different things in different
// directories. Chain stands for IFD1 and whatever follows it.
enum class Directory { Ifd0, Chain, Exif, Gps, Interop };

// A view of the block in its byte order.
struct Tiff {
  std::uint8_t* Data;
  std::size_t Size;
  bool Big;

  // The accessors check no bounds; the caller must know that the 2 or 4 bytes from at lie inside
  // the block.
  std::uint16_t U16(std::size_t at) const {
    return Big ? static_cast<std::uint16_t>(Data[at] << 8 | Data[at + 1])
               : static_cast<std::uint16_t>(Data[at + 1] << 8 | Data[at]);
  }
  std::uint32_t U32(std::size_t at) const {
    const std::uint32_t a = U16(at), b = U16(at + 2);
    return Big ? (a << 16 | b) : (b << 16 | a);
  }
  // The high byte goes first in a big-endian block and second in a little-endian one: 0x0112 is
  // stored as 01 12 or as 12 01.
  void Put16(std::size_t at, std::uint16_t v) {
    Data[at + (Big ? 0 : 1)] = static_cast<std::uint8_t>(v >> 8);
    Data[at + (Big ? 1 : 0)] = static_cast<std::uint8_t>(v);
  }
  void Put32(std::size_t at, std::uint32_t v) {
    Put16(at + (Big ? 0 : 2), static_cast<std::uint16_t>(v >> 16));
    Put16(at + (Big ? 2 : 0), static_cast<std::uint16_t>(v));
  }
};

// One entry of a directory, at its place in the block.
struct Entry {
  std::size_t At;  // the entry's 12 bytes
  std::uint16_t Tag, Type;
  std::uint32_t Count;
  // Where its value lies: inline at At + 8, or at an offset in the block.
  std::size_t ValueAt;
  // Stays 0 for an unknown type. Above 4, ValueAt is an offset that was checked against the block;
  // otherwise it points into the entry.
  std::uint64_t ValueBytes;
};

// What a walk over the block sees.
struct Visitor {
  virtual ~Visitor() = default;
  virtual void EntrySeen(Tiff&, Directory, const Entry&) {}
  // A directory's table [at, end) and where its next-directory link is.
  virtual void DirectorySeen(Tiff&, Directory, std::size_t /*at*/, std::size_t /*end*/, std::size_t /*link*/) {}
};

// Tiff keeps a bare pointer and size, so it must be opened again after the vector is resized. The
// const_cast lets one type serve reading and writing; only callers that own a writable vector may
// use Put16 and Put32.
bool OpenTiff(const std::vector<std::uint8_t>& block, Tiff& t) {
  // Eight bytes hold the byte order mark, the number 42 and the offset of IFD0, which Run reads
  // without a check of its own.
  if (block.size() < 8) return false;
  t.Data = const_cast<std::uint8_t*>(block.data());
  t.Size = block.size();
  if (block[0] == 'M' && block[1] == 'M')
    t.Big = true;
  else if (block[0] == 'I' && block[1] == 'I')
    t.Big = false;
  else
    return false;
  return t.U16(2) == 42;
}

class Walk {
 public:
  Walk(Tiff& t, Visitor& v) : T_(t), V_(v) {}

  bool Run() {
    // IFD0, then its chain (IFD1, the thumbnail's, and any after it).
    std::uint32_t next = T_.U32(4);
    Directory kind = Directory::Ifd0;
    // An offset of 0 ends the chain. A block whose IFD0 offset is 0 therefore passes with no
    // directory seen.
    while (next != 0) {
      // The offset goes in by value and the following link comes back through the reference, so
      // one variable can serve as both.
      if (!Read(next, kind, next)) return false;
      kind = Directory::Chain;
    }
    return true;
  }

 private:
  // Reads one directory and, by recursion, the sub-directories its entries point to. Any false
  // ends the whole walk.
  bool Read(std::uint32_t at, Directory kind, std::uint32_t& next) {
    // The count covers the whole walk, sub-directories included, which bounds both the recursion
    // depth and the linear search through Seen_.
    if (++Directories_ > MaxDirectories) return false;
    for (std::uint32_t seen : Seen_)
      if (seen == at) return false;  // a loop
    Seen_.push_back(at);
    // An offset below 8 would put the directory on top of the header.
    if (at < 8 || std::uint64_t{at} + 2 > T_.Size) return false;
    const std::uint16_t count = T_.U16(at);
    // The sums are made in 64 bits so that a large offset cannot wrap past the check. A directory
    // at 8 with 2 entries has its end at 8 + 2 + 24 = 34, and its link fills bytes 34 to 37.
    const std::uint64_t end = std::uint64_t{at} + 2 + 12ull * count;
    if (end + 4 > T_.Size) return false;
    V_.DirectorySeen(T_, kind, at, static_cast<std::size_t>(end), static_cast<std::size_t>(end));
    for (std::uint16_t i = 0; i < count; ++i) {
      const std::size_t e = at + 2 + 12u * i;
      // The value is assumed to be inline, in the entry's last 4 bytes, until its size shows
      // otherwise.
      Entry entry{e, T_.U16(e), T_.U16(e + 2), T_.U32(e + 4), e + 8, 0};
      const std::uint64_t size = TypeBytes(entry.Type);
      // A type the program does not know has a value it cannot place: left alone.
      if (size != 0) {
        entry.ValueBytes = size * entry.Count;
        // Three SHORTs take 6 bytes, so the entry holds their offset; two take 4 and sit in the
        // entry itself.
        if (entry.ValueBytes > 4) {
          const std::uint64_t offset = T_.U32(e + 8);
          if (offset + entry.ValueBytes > T_.Size) return false;
          entry.ValueAt = static_cast<std::size_t>(offset);
        }
      }
      V_.EntrySeen(T_, kind, entry);
      // Getting the same kind back means the tag opens no sub-directory here.
      const Directory sub = SubDirectory(kind, entry.Tag);
      if (sub != kind && size != 0) {
        // A sub-directory link must be a single 4-byte offset; any other form makes the block
        // unsound.
        if ((entry.Type != TypeLong && entry.Type != TypeIfd) || entry.Count != 1) return false;
        std::uint32_t ignored = 0;
        if (!Read(T_.U32(e + 8), sub, ignored)) return false;
      }
    }
    next = T_.U32(static_cast<std::size_t>(end));
    // Only IFD0 and its chain link on; the sub-directories' links mean nothing.
    if (kind != Directory::Ifd0 && kind != Directory::Chain) next = 0;
    return true;
  }

  static Directory SubDirectory(Directory kind, std::uint16_t tag) {
    if (kind == Directory::Ifd0 && tag == TagExifIfd) return Directory::Exif;
    if (kind == Directory::Ifd0 && tag == TagGpsIfd) return Directory::Gps;
    if (kind == Directory::Exif && tag == TagInteropIfd) return Directory::Interop;
    return kind;
  }

  Tiff& T_;
  Visitor& V_;
  std::vector<std::uint32_t> Seen_;
  int Directories_ = 0;
};

bool WalkBlock(const std::vector<std::uint8_t>& block, Visitor& v) {
  Tiff t{};
  if (!OpenTiff(block, t)) return false;
  return Walk(t, v).Run();
}

// Sets a one-value SHORT or LONG size tag; a SHORT that cannot hold it becomes a LONG
// (both fit in the entry itself).
void SetSize(Tiff& t, const Entry& e, LONG value) {
  if (e.Count != 1 || (e.Type != TypeShort && e.Type != TypeLong) || value < 0) return;
  const std::uint32_t v = static_cast<std::uint32_t>(value);
  // 4000 stays a SHORT, with the unused half of the field cleared; 70000 does not fit 16 bits, so
  // the type is rewritten to LONG. The entry keeps its place either way, so no offset in the block
  // moves.
  if (e.Type == TypeShort && v <= 0xFFFF) {
    t.Put16(e.At + 8, static_cast<std::uint16_t>(v));
    t.Put16(e.At + 10, 0);
  } else {
    t.Put16(e.At + 2, TypeLong);
    t.Put32(e.At + 8, v);
  }
}

}  // namespace

bool ExifSound(const std::vector<std::uint8_t>& exif) {
  Visitor none;
  return WalkBlock(exif, none);
}

int ExifOrientation(const std::vector<std::uint8_t>& exif) {
  struct Find : Visitor {
    int Found = 0;
    void EntrySeen(Tiff& t, Directory d, const Entry& e) override {
      // IFD0 alone counts, because the chain's orientation belongs to the thumbnail. If the tag is
      // repeated, the last one wins.
      if (d == Directory::Ifd0 && e.Tag == TagOrientation && e.Type == TypeShort && e.Count >= 1) {
        const int v = t.U16(e.ValueAt);
        Found = v >= 1 && v <= 8 ? v : 0;
      }
    }
  } find;
  if (!WalkBlock(exif, find)) return 0;
  return find.Found;
}

bool SetExifOrientation(std::vector<std::uint8_t>& exif, int orientation) {
  struct Find : Visitor {
    std::size_t At = 0;
    void EntrySeen(Tiff&, Directory d, const Entry& e) override {
      if (d == Directory::Ifd0 && e.Tag == TagOrientation && e.Type == TypeShort && e.Count >= 1) At = e.ValueAt;
    }
  } find;
  Tiff t{};
  // 0 can stand for not found because the header occupies the start of the block. The write waits
  // until the whole walk has passed, so an unsound block is not changed.
  if (!OpenTiff(exif, t) || !Walk(t, find).Run() || find.At == 0) return false;
  t.Put16(find.At, static_cast<std::uint16_t>(orientation));
  return true;
}

int PictureOrientation(const PictureMetadata& m) {
  // The format's own tag wins; the EXIF block is asked only when that tag is absent or out of
  // range.
  if (m.Orientation >= 1 && m.Orientation <= 8) return m.Orientation;
  return ExifOrientation(m.Exif);
}

void MarkUpright(PictureMetadata& m) {
  // 0 means none recorded and stays 0. The result of the EXIF call is ignored because a block
  // without the tag has nothing to correct.
  if (m.Orientation != 0) m.Orientation = 1;
  SetExifOrientation(m.Exif, 1);
}

std::vector<std::uint8_t> ExifForSave(const std::vector<std::uint8_t>& exif, LONG width, LONG height) {
  // First pass: what the kept directories use, where IFD0 links on, and where the
  // thumbnail lies.
  struct Survey : Visitor {
    // The end of the last byte in use by IFD0, EXIF, GPS or interoperability data. It starts at 8
    // because the header is kept in any case.
    std::size_t KeptEnd = 8;
    std::size_t Ifd0Link = 0;
    std::uint64_t ThumbAt = 0, ThumbBytes = 0;
    std::vector<std::pair<std::size_t, std::size_t>> Dropped;  // ranges of the chain
    void DirectorySeen(Tiff&, Directory d, std::size_t at, std::size_t end, std::size_t link) override {
      if (d == Directory::Chain) {
        Dropped.emplace_back(at, end + 4);
        return;
      }
      // The 4 bytes after the table are its link and belong to the directory.
      KeptEnd = std::max(KeptEnd, end + 4);
      if (d == Directory::Ifd0) Ifd0Link = link;
    }
    void EntrySeen(Tiff& t, Directory d, const Entry& e) override {
      if (d == Directory::Chain) {
        if (e.ValueBytes > 4) Dropped.emplace_back(e.ValueAt, e.ValueAt + e.ValueBytes);
        if (e.Tag == TagThumbnailOffset && e.Count == 1 && e.Type == TypeLong) ThumbAt = t.U32(e.At + 8);
        if (e.Tag == TagThumbnailLength && e.Count == 1 && e.Type == TypeLong) ThumbBytes = t.U32(e.At + 8);
        return;
      }
      if (e.ValueBytes > 4) KeptEnd = std::max<std::size_t>(KeptEnd, e.ValueAt + e.ValueBytes);
    }
  } survey;
  if (!WalkBlock(exif, survey)) return {};
  std::vector<std::uint8_t> saved = exif;
  Tiff t{};
  OpenTiff(saved, t);
  // Cutting the link keeps the second walk out of the chain; left in place, it could point past
  // the shortened end and make the walk fail.
  if (survey.Ifd0Link) t.Put32(survey.Ifd0Link, 0);
  // The thumbnail's range comes from two tags that the walk does not check against each other, so
  // it is tested here and ignored if it runs past the block.
  if (survey.ThumbBytes && survey.ThumbAt + survey.ThumbBytes <= saved.size())
    survey.Dropped.emplace_back(survey.ThumbAt, survey.ThumbAt + survey.ThumbBytes);
  // The dropped parts usually end the block: then the block ends where the kept
  // parts do. Otherwise what lies outside the kept parts is cleared.
  bool allBeyond = true;
  for (const auto& [from, to] : survey.Dropped) allBeyond = allBeyond && from >= survey.KeptEnd;
  // With IFD0 at 8 holding 2 inline entries, KeptEnd is 38. If IFD1 starts at 100 and the
  // thumbnail lies after it, the block shrinks to 38 bytes. A dropped range that starts before
  // KeptEnd may share bytes with kept data, so it prevents the cut and is not cleared.
  if (allBeyond && survey.KeptEnd < saved.size()) {
    saved.resize(survey.KeptEnd);
  } else {
    for (const auto& [from, to] : survey.Dropped)
      if (from >= survey.KeptEnd)
        std::fill(saved.begin() + static_cast<std::ptrdiff_t>(from),
                  saved.begin() + static_cast<std::ptrdiff_t>(std::min(to, saved.size())), 0);
  }

  struct Sizes : Visitor {
    LONG Width, Height;
    Sizes(LONG w, LONG h) : Width(w), Height(h) {}
    void EntrySeen(Tiff& t, Directory d, const Entry& e) override {
      if ((d == Directory::Exif && e.Tag == TagPixelXDimension) || (d == Directory::Ifd0 && e.Tag == TagImageWidth))
        SetSize(t, e, Width);
      if ((d == Directory::Exif && e.Tag == TagPixelYDimension) || (d == Directory::Ifd0 && e.Tag == TagImageLength))
        SetSize(t, e, Height);
    }
  } sizes(width, height);
  // The block may have been shortened, so the view needs its new size.
  OpenTiff(saved, t);
  // This walk sets the sizes and also checks that the trimmed block still holds together.
  if (!Walk(t, sizes).Run()) return {};
  return saved;
}

namespace {

// The entries SummarizeExif reads, collected on one walk.
struct SummaryVisitor : Visitor {
  std::string Make, Model, LensModel, LensMake, Original, DateTime;
  // -1 marks a number as absent or unusable, which the range tests in SummarizeExif then pass
  // over.
  double ExposureTime = -1, FNumber = -1, FocalLength = -1;
  long Iso = -1;
  std::string LatitudeRef, LongitudeRef;
  double Latitude = -1, Longitude = -1;

  static std::string Text(Tiff& t, const Entry& e) {
    if (e.Type != 2 || e.ValueBytes == 0) return {};
    const char* p = reinterpret_cast<const char*>(t.Data + e.ValueAt);
    // The text need not end in a zero byte, so the search for one stops at the value's length.
    std::string s(p, strnlen(p, static_cast<std::size_t>(e.ValueBytes)));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    // Control bytes are not shown.
    for (char& c : s)
      if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return s;
  }
  // The i-th unsigned rational; -1 when there is none or its denominator is 0.
  static double Rational(Tiff& t, const Entry& e, std::uint32_t i) {
    if (e.Type != 5 || i >= e.Count) return -1;
    // A rational is two 32-bit numbers, numerator then denominator, so the i-th one starts 8 * i
    // bytes into the value.
    const std::uint32_t n = t.U32(e.ValueAt + 8u * i), d = t.U32(e.ValueAt + 8u * i + 4);
    return d == 0 ? -1 : static_cast<double>(n) / d;
  }
  static long Short(Tiff& t, const Entry& e) {
    if (e.Count == 0) return -1;
    if (e.Type == TypeShort) return t.U16(e.ValueAt);
    if (e.Type == TypeLong) return static_cast<long>(t.U32(e.ValueAt));
    return -1;
  }
  static double Degrees(Tiff& t, const Entry& e) {
    // All three parts are required. 48/1, 51/1 and 30/1 give 48 + 0.85 + 0.00833, about 48.85833.
    const double d = Rational(t, e, 0), m = Rational(t, e, 1), s = Rational(t, e, 2);
    if (d < 0 || m < 0 || s < 0) return -1;
    return d + m / 60 + s / 3600;
  }

  void EntrySeen(Tiff& t, Directory kind, const Entry& e) override {
    if (kind == Directory::Ifd0) {
      if (e.Tag == 0x010F) Make = Text(t, e);
      if (e.Tag == 0x0110) Model = Text(t, e);
      if (e.Tag == 0x0132) DateTime = Text(t, e);
    } else if (kind == Directory::Exif) {
      if (e.Tag == 0x9003) Original = Text(t, e);
      if (e.Tag == 0xA434) LensModel = Text(t, e);
      if (e.Tag == 0xA433) LensMake = Text(t, e);
      if (e.Tag == 0x829A) ExposureTime = Rational(t, e, 0);
      if (e.Tag == 0x829D) FNumber = Rational(t, e, 0);
      if (e.Tag == 0x920A) FocalLength = Rational(t, e, 0);
      if (e.Tag == 0x8827) Iso = Short(t, e);
    } else if (kind == Directory::Gps) {
      if (e.Tag == 1) LatitudeRef = Text(t, e);
      if (e.Tag == 2) Latitude = Degrees(t, e);
      if (e.Tag == 3) LongitudeRef = Text(t, e);
      if (e.Tag == 4) Longitude = Degrees(t, e);
    }
  }
};

// The format must take exactly one double; output beyond 63 characters is cut off.
std::string Number(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

void Append(std::string& s, const std::string& part) {
  if (part.empty()) return;
  if (!s.empty()) s += ", ";
  s += part;
}

}  // namespace

// The rfind call at position 0 tests whether the model begins with the make: make "Acme" and model
// "Acme X1" give "Acme X1", while model "X1" gives "Acme X1" by joining. An empty make is a prefix
// of any model, so the model then stands alone.
ExifSummary SummarizeExif(const std::vector<std::uint8_t>& exif) {
  SummaryVisitor v;
  if (!WalkBlock(exif, v)) return {};
  ExifSummary s;
  // Many cameras repeat the make in the model.
  s.Camera = v.Model.rfind(v.Make, 0) == 0 ? v.Model
             : v.Make.empty()              ? v.Model
             : v.Model.empty()             ? v.Make
                                           : v.Make + " " + v.Model;
  s.Lens = v.LensModel.empty() ? v.LensMake : v.LensModel;
  // A time below one second is shown as a fraction: 0.004 becomes 1 / 0.004, "1/250 s". Absent
  // values add nothing, so the separators stay right.
  if (v.ExposureTime > 0) {
    if (v.ExposureTime < 1.0)
      Append(s.Exposure, Number("1/%.0f s", 1.0 / v.ExposureTime));
    else
      Append(s.Exposure, Number("%.1f s", v.ExposureTime));
  }
  if (v.FNumber > 0) Append(s.Exposure, Number("f/%.1f", v.FNumber));
  if (v.Iso > 0) Append(s.Exposure, Number("ISO %.0f", static_cast<double>(v.Iso)));
  if (v.FocalLength > 0) Append(s.Exposure, Number("%.0f mm", v.FocalLength));
  s.DateTaken = v.Original.empty() ? v.DateTime : v.Original;
  // Both halves must be present and in range, since half a position is of no use. Degrees are
  // unsigned; the reference letter carries the hemisphere, with N and E as defaults.
  if (v.Latitude >= 0 && v.Longitude >= 0 && v.Latitude <= 90 && v.Longitude <= 180) {
    const char lat = v.LatitudeRef == "S" ? 'S' : 'N';
    const char lon = v.LongitudeRef == "W" ? 'W' : 'E';
    s.Position = Number("%.6f", v.Latitude) + " " + lat + ", " + Number("%.6f", v.Longitude) + " " + lon;
  }
  return s;
}
