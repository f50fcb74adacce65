/*
 * Walks a font file's tables with bounds-checked reads and yields either a problem text or the
 * glyph index of each code point asked for. Check runs a Walk, whose steps share state and must
 * keep their order: the directory fills the table spans, the metrics step then finds the glyph
 * count and the character map, and lookup, outlines, kerning and positioning build on those. Fonts
 * without a glyf table go to CffCheck, which follows the CFF table's own offsets. Reads go through
 * Bytes, which compares them with a Span, and a failure anywhere is thrown as Damaged and turned
 * into the result's problem text by Check.
 */
#include "engine/render/FontFileCheck.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

#include <fmt/format.h>

namespace engine::detail {
namespace {

// Carries the problem text from any depth of the walk up to FontFileCheck::Check. It does not
// derive from std::exception, so a failed allocation is not mistaken for a damaged font.
struct Damaged {
  std::string what;
};

[[noreturn]] void Damage(std::string what) {
  throw Damaged{std::move(what)};
}

// A stretch of the file, by absolute offsets; every read names the stretch it must stay in.
struct Span {
  // Half-open: end is one past the last byte. 64 bits keep sums of 32-bit file offsets and counts
  // from wrapping.
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  const char* name = "file";
};

class Bytes {
 public:
  // Keeps a view only, so the caller's bytes must outlive this object.
  explicit Bytes(std::span<const std::uint8_t> data) : data_(data) {}

  std::uint64_t size() const { return data_.size(); }

  // The span itself must already lie inside the file, because the file's size is not looked at
  // here. Testing at against end first keeps end - at from wrapping, and comparing count with what
  // is left avoids an overflowing sum. In a span 100 to 110, 4 bytes at 108 fail (4 > 2), while 0
  // bytes at 110 pass.
  void Need(std::uint64_t at, std::uint64_t count, const Span& in) const {
    if (at < in.begin || at > in.end || count > in.end - at)
      Damage(fmt::format("the {} table is read past its end", in.name));
  }
  std::uint8_t U8(std::uint64_t at, const Span& in) const {
    Need(at, 1, in);
    return data_[at];
  }
  std::uint16_t U16(std::uint64_t at, const Span& in) const {
    Need(at, 2, in);
    // Font files are big-endian: the bytes 01 02 give 258.
    return static_cast<std::uint16_t>(data_[at] << 8 | data_[at + 1]);
  }
  std::int16_t S16(std::uint64_t at, const Span& in) const {
    return static_cast<std::int16_t>(U16(at, in));
  }
  std::uint32_t U32(std::uint64_t at, const Span& in) const {
    Need(at, 4, in);
    // Widening before the shift keeps a top byte of 0x80 or more out of an int's sign bit.
    return static_cast<std::uint32_t>(data_[at]) << 24 |
           static_cast<std::uint32_t>(data_[at + 1]) << 16 |
           static_cast<std::uint32_t>(data_[at + 2]) << 8 | data_[at + 3];
  }
  // Expects tags of four characters, since only four bytes are bounds-checked before the
  // comparison.
  bool Tag(std::uint64_t at, std::string_view tag, const Span& in) const {
    Need(at, 4, in);
    return std::equal(tag.begin(), tag.end(), data_.begin() + static_cast<std::ptrdiff_t>(at));
  }

 private:
  std::span<const std::uint8_t> data_;
};

// CFF's own structures, read as stb_truetype reads them but inside the CFF table.
class CffCheck {
 public:
  // Holds a reference to the reader, so it must not outlive it; Walk::Run uses it within one
  // expression.
  CffCheck(const Bytes& bytes, Span table) : b_(bytes), t_(table) {}

  struct Index {
    std::uint64_t at = 0;  // the INDEX's first byte
    std::uint32_t count = 0;
    // Stays 0 for an empty INDEX, which has no offset array.
    std::uint32_t offSize = 0;
    std::uint64_t end = 0;  // past its last byte
    // The bytes of element i; empty (begin == end) when its offsets say nothing sensible,
    // as the library then reads nothing.
    Span Element(const Bytes& b, const Span& t, std::uint32_t i) const {
      // Needs i below count: it reads offsets i and i + 1, the start of this element and the start
      // of the next.
      std::uint64_t start = 0, stop = 0;
      for (std::uint32_t k = 0; k < offSize; ++k) {
        start = start << 8 | b.U8(at + 3 + static_cast<std::uint64_t>(i) * offSize + k, t);
        stop = stop << 8 | b.U8(at + 3 + static_cast<std::uint64_t>(i + 1) * offSize + k, t);
      }
      // Offsets count from 1, so the base is the byte before the data. With at 100, two elements
      // and one-byte offsets, the offsets fill 103 to 105, the base is 105, and offset 1 means
      // byte 106.
      const std::uint64_t data = at + 2 + static_cast<std::uint64_t>(count + 1) * offSize;
      if (stop < start || data + stop > end) return {end, end, t.name};
      return {data + start, data + stop, t.name};
    }
  };

  Index ReadIndex(std::uint64_t at, const char* what) const {
    Index index;
    index.at = at;
    index.count = b_.U16(at, t_);
    // An empty INDEX is its two count bytes and nothing more, so the next structure starts right
    // after them.
    if (index.count == 0) {
      index.end = at + 2;
      return index;
    }
    index.offSize = b_.U8(at + 2, t_);
    if (index.offSize < 1 || index.offSize > 4)
      Damage(fmt::format("the CFF {} index has offsets of {} bytes", what, index.offSize));
    const std::uint64_t offsets = at + 3;
    // The offset after the last element tells where the data ends. With at 100, two
    // one-byte-offset elements and a last offset of 6, the end is 103 + 3 + 6 - 1 = 111, five
    // bytes of data from 106.
    std::uint64_t last = 0;
    for (std::uint32_t k = 0; k < index.offSize; ++k)
      last = last << 8 |
             b_.U8(offsets + static_cast<std::uint64_t>(index.count) * index.offSize + k, t_);
    if (last < 1) Damage(fmt::format("the CFF {} index ends before it starts", what));
    index.end = offsets + static_cast<std::uint64_t>(index.count + 1) * index.offSize + last - 1;
    // With the whole INDEX proved to lie in the table, the spans that Element cuts from it do too.
    b_.Need(at, index.end - at, t_);
    return index;
  }

  // A DICT's operators with their integer operands; a byte the library cannot take (31, 255)
  // or an operand that is not an integer where the library reads one fails the check.
  struct Entry {
    // Two-byte operators, escaped by 12, are stored as 0x100 plus their second byte: 12 6 becomes
    // 0x106.
    int op = 0;
    std::vector<std::int64_t> ints;
    // False once a real number is among the operands; a 0 keeps its place in ints so that later
    // operands keep their index.
    bool allInts = true;
  };
  std::vector<Entry> ReadDict(const Span& dict, const char* what) const {
    // Operands come before their operator in a DICT, so they gather in current until an operator
    // byte closes the entry. Operands left over at the end without an operator are dropped.
    std::vector<Entry> entries;
    Entry current;
    std::uint64_t p = dict.begin;
    // Reading against the DICT's own span makes an operand cut off at its end fail instead of
    // borrowing bytes from what follows.
    auto byte = [&](std::uint64_t at) { return b_.U8(at, dict); };
    while (p < dict.end) {
      const int b0 = byte(p);
      if (b0 < 28) {
        current.op = b0 == 12 ? (p + 1 < dict.end ? byte(p + 1) | 0x100 : 0x100) : b0;
        p += b0 == 12 ? 2 : 1;
        entries.push_back(std::move(current));
        current = Entry();
        continue;
      }
      // A real number is packed two digits to a byte and ends at the first half-byte of F. Its
      // value is not needed, only where it ends.
      if (b0 == 30) {
        ++p;
        while (p < dict.end) {
          const int v = byte(p++);
          if ((v & 0xF) == 0xF || (v >> 4) == 0xF) break;
        }
        current.allInts = false;
        current.ints.push_back(0);
        continue;
      }
      std::int64_t v = 0;
      if (b0 >= 32 && b0 <= 246) {
        // One-byte integers run from -107 (byte 32) to 107 (byte 246).
        v = b0 - 139;
        p += 1;
      } else if (b0 >= 247 && b0 <= 250) {
        // Continues where the one-byte form stops: 247 0 is 108 and 250 255 is 1131. The next
        // branch mirrors it from -108 to -1131.
        v = (b0 - 247) * 256 + byte(p + 1) + 108;
        p += 2;
      } else if (b0 >= 251 && b0 <= 254) {
        v = -(b0 - 251) * 256 - byte(p + 1) - 108;
        p += 2;
      } else if (b0 == 28) {
        v = b_.U16(p + 1, dict);
        p += 3;
      } else if (b0 == 29) {
        v = b_.U32(p + 1, dict);
        p += 5;
      } else {
        Damage(fmt::format("the CFF {} dictionary holds the byte {}", what, b0));
      }
      current.ints.push_back(v);
    }
    return entries;
  }

  // The operands of `op`, as the library reads them: the first entry with that operator.
  static const Entry* Find(const std::vector<Entry>& dict, int op) {
    for (const Entry& e : dict)
      if (e.op == op) return &e;
    return nullptr;
  }
  static std::uint32_t Int(const std::vector<Entry>& dict, int op, std::size_t i,
                           const char* what) {
    // A missing operator or operand gives 0, which callers mostly take as "not there". One real
    // number refuses the whole entry, even if the operand asked for is an integer.
    const Entry* e = Find(dict, op);
    if (!e || i >= e->ints.size()) return 0;
    if (!e->allInts)
      Damage(fmt::format("the CFF {} has a real number where an integer goes", what));
    // A negative operand becomes a huge unsigned one, -1 turning into 4294967295, and is left for
    // the caller's checks to judge.
    return static_cast<std::uint32_t>(e->ints[i]);
  }

  // A font DICT's Private DICT and its local subroutines.
  void CheckPrivate(const std::vector<Entry>& fontDict) const {
    // The Private operator holds the size first, then the offset from the start of the CFF table.
    const std::uint32_t size = Int(fontDict, 18, 0, "Private entry");
    const std::uint32_t offset = Int(fontDict, 18, 1, "Private entry");
    if (!size || !offset) return;
    const std::uint64_t at = t_.begin + offset;
    b_.Need(at, size, t_);
    const auto priv = ReadDict({at, at + size, t_.name}, "Private");
    // Subrs counts from the start of the Private DICT, not of the table, hence at + subrs below.
    const std::uint32_t subrs = Int(priv, 19, 0, "Subrs entry");
    if (subrs) ReadIndex(at + subrs, "local subroutine");
  }

  // Returns the number of charstrings.
  std::uint32_t Check(std::uint32_t numGlyphs) const {
    // The header gives only its own size; the name, top dictionary, string and global subroutine
    // INDEXes follow back to back. Each one's end locates the next, so they must be read in this
    // order.
    const std::uint64_t base = t_.begin;
    const std::uint8_t headerSize = b_.U8(base + 2, t_);
    const Index names = ReadIndex(base + headerSize, "name");
    const Index topDicts = ReadIndex(names.end, "top dictionary");
    if (topDicts.count < 1) Damage("the CFF table has no top dictionary");
    const Index strings = ReadIndex(topDicts.end, "string");
    ReadIndex(strings.end, "global subroutine");
    const auto top = ReadDict(topDicts.Element(b_, t_, 0), "top");

    const std::uint32_t charStrings = Int(top, 17, 0, "CharStrings entry");
    // Type 2 is the default when the operator is absent; Int alone would report 0 and the font
    // would be refused.
    std::uint32_t type = 2;
    if (Find(top, 0x106)) type = Int(top, 0x106, 0, "CharstringType entry");
    const std::uint32_t fdArray = Int(top, 0x124, 0, "FDArray entry");
    const std::uint32_t fdSelect = Int(top, 0x125, 0, "FDSelect entry");
    // A font that is not CID-keyed keeps its Private entry in the top DICT; without one the call
    // returns at once.
    CheckPrivate(top);
    if (type != 2) Damage(fmt::format("CFF charstrings of type {} are not read", type));
    if (charStrings == 0) Damage("the CFF table has no charstrings");

    std::uint32_t fontDicts = 0;
    if (fdArray) {
      if (!fdSelect) Damage("a CID-keyed CFF font without its FDSelect");
      const Index fds = ReadIndex(base + fdArray, "FDArray");
      fontDicts = fds.count;
      for (std::uint32_t i = 0; i < fds.count; ++i)
        CheckPrivate(ReadDict(fds.Element(b_, t_, i), "font"));
      CheckFdSelect(base + fdSelect, numGlyphs, fontDicts);
    }
    const Index glyphs = ReadIndex(base + charStrings, "CharStrings");
    // Surplus charstrings are harmless here, but too few would leave valid glyph numbers without
    // an outline program.
    if (glyphs.count < numGlyphs)
      Damage(
          fmt::format("the CFF table has {} charstrings for {} glyphs", glyphs.count, numGlyphs));
    return glyphs.count;
  }

  void CheckFdSelect(std::uint64_t at, std::uint32_t numGlyphs, std::uint32_t fontDicts) const {
    const std::uint8_t format = b_.U8(at, t_);
    // Format 0 stores one dictionary number per glyph, straight after the format byte.
    if (format == 0) {
      for (std::uint32_t g = 0; g < numGlyphs; ++g)
        if (b_.U8(at + 1 + g, t_) >= fontDicts)
          Damage(fmt::format("glyph {} selects a font dictionary that is not there", g));
    } else if (format == 3) {
      const std::uint16_t ranges = b_.U16(at + 1, t_);
      // Each range is a two-byte first glyph and a one-byte dictionary number, and a two-byte end
      // marker closes the list. Two ranges need 8 bytes, with the dictionary numbers at at + 5 and
      // at + 8.
      b_.Need(at + 3, 2 + 3ull * ranges, t_);
      for (std::uint32_t r = 0; r < ranges; ++r)
        if (b_.U8(at + 5 + 3ull * r, t_) >= fontDicts)
          Damage("a glyph range selects a font dictionary that is not there");
    } else {
      Damage(fmt::format("the CFF FDSelect has format {}", format));
    }
  }

 private:
  const Bytes& b_;
  Span t_;
};

class Walk {
 public:
  explicit Walk(std::span<const std::uint8_t> data) : b_(data), file_{0, data.size(), "file"} {}

  FontFileCheck::Result Run(std::span<const char32_t> codepoints) {
    FontFileCheck::Result result;
    Directory();
    Metrics();
    result.cff = !Has(glyf_);
    // A set, so that a glyph shared by several code points, or 0 for the unmapped ones, is walked
    // once. result.glyphs keeps duplicates and stays parallel to codepoints.
    std::set<int> used = {0};
    for (char32_t c : codepoints) {
      const int g = Lookup(c);
      result.glyphs.push_back(g);
      used.insert(g);
    }
    if (Has(glyf_)) {
      for (int g : used) Outline(g, 0);
    } else {
      if (!Has(cff_)) Damage("the font has neither glyf nor CFF outlines");
      // Unlike glyf outlines, the CFF structures are checked for the font as a whole, not per
      // glyph used.
      CffCheck(b_, cff_).Check(numGlyphs_);
    }
    Kerning();
    Positioning();
    return result;
  }

 private:
  // Directory never stores a table with offset 0, so an all-zero span means absent, while an empty
  // table at a real offset still counts as present.
  static bool Has(const Span& s) { return s.end > 0 || s.begin > 0; }

  void Directory() {
    if (b_.size() < 12) Damage("the file is too short to be a font");
    std::uint64_t start = 0;
    if (b_.Tag(0, "ttcf", file_)) {
      const std::uint32_t version = b_.U32(4, file_);
      if (version != 0x00010000 && version != 0x00020000)
        Damage("the font collection has an unknown version");
      if (b_.U32(8, file_) < 1) Damage("the font collection holds no font");
      // Only the collection's first font is read. Its table records still count from the start of
      // the file, so start is not added to their offsets.
      start = b_.U32(12, file_);
    }
    // Tags with zero bytes are given an explicit length, as a string_view made from the bare
    // literal would stop at the first zero.
    const bool known = b_.Tag(start, std::string_view("\x00\x01\x00\x00", 4), file_) ||
                       b_.Tag(start, "OTTO", file_) || b_.Tag(start, "true", file_) ||
                       b_.Tag(start, std::string_view("1\0\0\0", 4), file_) ||
                       b_.Tag(start, "typ1", file_);
    if (!known) Damage("the file is not a TrueType or OpenType font");
    const std::uint16_t tables = b_.U16(start + 4, file_);
    b_.Need(start + 12, 16ull * tables, file_);
    const std::pair<const char*, Span*> wanted[] = {
        {"cmap", &cmap_}, {"loca", &loca_}, {"head", &head_}, {"glyf", &glyf_}, {"hhea", &hhea_},
        {"hmtx", &hmtx_}, {"kern", &kern_}, {"GPOS", &gpos_}, {"CFF ", &cff_},  {"maxp", &maxp_}};
    // A tag is marked as seen even when its first record has offset 0, so a later duplicate cannot
    // take its place.
    std::set<std::string_view> seen;
    for (std::uint16_t i = 0; i < tables; ++i) {
      const std::uint64_t record = start + 12 + 16ull * i;
      for (const auto& [tag, span] : wanted) {
        // The library takes the first record of a tag, and offset 0 for a missing table.
        if (!b_.Tag(record, tag, file_) || !seen.insert(tag).second) continue;
        const std::uint64_t offset = b_.U32(record + 8, file_);
        const std::uint64_t length = b_.U32(record + 12, file_);
        if (offset == 0) continue;
        if (offset > b_.size() || length > b_.size() - offset)
          Damage(fmt::format("the {} table reaches past the end of the file", tag));
        *span = {offset, offset + length, span == &cff_ ? "CFF" : tag};
      }
    }
    // kern and GPOS may be missing; whether there are outlines at all is settled in Run.
    if (!Has(cmap_) || !Has(head_) || !Has(hhea_) || !Has(hmtx_) || !Has(maxp_))
      Damage("the font lacks one of the cmap, head, hhea, hmtx and maxp tables");
    if (Has(glyf_) && !Has(loca_)) Damage("the font has glyf outlines without their loca table");
  }

  void Metrics() {
    b_.Need(head_.begin, 54, head_);
    const std::uint16_t unitsPerEm = b_.U16(head_.begin + 18, head_);
    if (unitsPerEm < 16 || unitsPerEm > 16384)
      Damage(fmt::format("the font has {} units per em", unitsPerEm));
    // Judged only in GlyphBytes, so a CFF font, which never reaches it, is not refused over this
    // field.
    locFormat_ = b_.U16(head_.begin + 50, head_);
    b_.Need(hhea_.begin, 36, hhea_);
    longMetrics_ = b_.U16(hhea_.begin + 34, hhea_);
    if (longMetrics_ < 1) Damage("the font has no horizontal metrics");
    numGlyphs_ = b_.U16(maxp_.begin + 4, maxp_);
    if (numGlyphs_ < 1) Damage("the font has no glyphs");
    // The first longMetrics_ glyphs take 4 bytes each and the rest 2: 100 glyphs with 90 long
    // entries need 380 bytes. The comparison guards the unsigned subtraction, since a font may
    // list more long entries than glyphs.
    const std::uint64_t shortOnes = numGlyphs_ > longMetrics_ ? numGlyphs_ - longMetrics_ : 0;
    b_.Need(hmtx_.begin, 4ull * longMetrics_ + 2 * shortOnes, hmtx_);

    // The character map the library picks: the last Unicode one of the list.
    const std::uint16_t maps = b_.U16(cmap_.begin + 2, cmap_);
    std::uint64_t chosen = 0;
    // There is no early exit, so a later matching record replaces an earlier one.
    for (std::uint16_t i = 0; i < maps; ++i) {
      const std::uint64_t record = cmap_.begin + 4 + 8ull * i;
      const std::uint16_t platform = b_.U16(record, cmap_);
      const std::uint16_t encoding = b_.U16(record + 2, cmap_);
      if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0)
        chosen = cmap_.begin + b_.U32(record + 4, cmap_);
    }
    // An offset of 0 would point back at the cmap header itself, so it counts as no map.
    if (chosen == 0 || chosen == cmap_.begin) Damage("the font has no Unicode character map");
    map_ = chosen;
    mapFormat_ = b_.U16(map_, cmap_);
    // Lookup's last branch takes whatever is not 0, 4 or 6 as format 12 or 13, and relies on this
    // test.
    if (mapFormat_ != 0 && mapFormat_ != 4 && mapFormat_ != 6 && mapFormat_ != 12 &&
        mapFormat_ != 13)
      Damage(fmt::format("the character map has format {}", mapFormat_));
  }

  // The glyph of a code point, searched for exactly as the library searches.
  int Lookup(char32_t c) const {
    const std::uint64_t cp = c;
    const Span& m = cmap_;
    std::uint64_t glyph = 0;
    if (mapFormat_ == 0) {
      const std::uint16_t bytes = b_.U16(map_ + 2, m);
      // The length includes a 6-byte header, so 262 covers codes 0 to 255. The signed comparison
      // lets a length under 6 match nothing instead of wrapping.
      if (static_cast<std::int64_t>(cp) < static_cast<std::int64_t>(bytes) - 6)
        glyph = b_.U8(map_ + 6 + cp, m);
    } else if (mapFormat_ == 6) {
      const std::uint32_t first = b_.U16(map_ + 6, m);
      const std::uint32_t count = b_.U16(map_ + 8, m);
      if (cp >= first && cp < first + count) glyph = b_.U16(map_ + 10 + (cp - first) * 2, m);
    } else if (mapFormat_ == 4) {
      // Format 4 stores these counts doubled, as byte sizes; halving gives numbers of segments.
      const std::uint32_t segments = b_.U16(map_ + 6, m) >> 1;
      std::uint32_t searchRange = b_.U16(map_ + 8, m) >> 1;
      std::uint32_t entrySelector = b_.U16(map_ + 10, m);
      const std::uint32_t rangeShift = b_.U16(map_ + 12, m) >> 1;
      const std::uint64_t endCount = map_ + 14;
      std::uint64_t search = endCount;
      if (cp > 0xffff) return 0;
      // Looks for the first segment whose end code is not below cp. With end codes 5A, 7A, FFFF
      // and cp 61, 61 is under 7A, so the search starts one entry before the list; the single
      // halving step passes 5A, and the final step forward lands on 7A.
      if (cp >= b_.U16(search + rangeShift * 2, m)) search += rangeShift * 2;
      search -= 2;
      // More halvings than bits would read the same entry again.
      entrySelector = std::min<std::uint32_t>(entrySelector, 17);
      while (entrySelector) {
        searchRange >>= 1;
        if (cp > b_.U16(search + searchRange * 2, m)) search += searchRange * 2;
        --entrySelector;
      }
      search += 2;
      const std::uint16_t item = static_cast<std::uint16_t>((search - endCount) >> 1);
      // End codes, start codes, deltas and range offsets lie in parallel arrays, with two padding
      // bytes after the first. For three segments the starts begin at map_ + 22, the deltas at 28
      // and the range offsets at 34.
      const std::uint16_t start = b_.U16(map_ + 14 + segments * 2 + 2 + 2ull * item, m);
      const std::uint16_t last = b_.U16(endCount + 2ull * item, m);
      // The search compares end codes only, so a code point in the gap before the segment is
      // turned away here.
      if (cp < start || cp > last) return 0;
      // A nonzero range offset counts from the field's own position, so that position is kept.
      // With offset 0 the delta is added modulo 65536: code 65 with delta -29 gives glyph 36.
      const std::uint64_t rangeAt = map_ + 14 + segments * 6 + 2 + 2ull * item;
      const std::uint16_t offset = b_.U16(rangeAt, m);
      if (offset == 0)
        glyph = static_cast<std::uint16_t>(
            cp + static_cast<std::uint64_t>(b_.S16(map_ + 14 + segments * 4 + 2 + 2ull * item, m)));
      else
        glyph = b_.U16(rangeAt + offset + (cp - start) * 2, m);
    } else {
      const std::uint32_t groups = b_.U32(map_ + 12, m);
      // A count of 0x80000000 or more turns negative, the loop does not run, and the code point
      // stays unmapped.
      std::int64_t low = 0, high = static_cast<std::int32_t>(groups);
      while (low < high) {
        const std::int64_t mid = low + ((high - low) >> 1);
        const std::uint64_t group = map_ + 16 + static_cast<std::uint64_t>(mid) * 12;
        const std::uint32_t first = b_.U32(group, m);
        const std::uint32_t last = b_.U32(group + 4, m);
        if (cp < first) {
          high = mid;
        } else if (cp > last) {
          low = mid + 1;
        } else {
          // Format 12 counts on through the group, format 13 gives the whole group one glyph: with
          // first 0x41 and start glyph 36, 0x43 maps to 38 or to 36.
          const std::uint32_t startGlyph = b_.U32(group + 8, m);
          glyph =
              mapFormat_ == 12 ? static_cast<std::uint32_t>(startGlyph + (cp - first)) : startGlyph;
          break;
        }
      }
    }
    // GlyphBytes indexes the loca table by this number, so it must be below the glyph count; 0,
    // for unmapped, always passes.
    if (glyph >= numGlyphs_)
      Damage(fmt::format("U+{:04X} maps to glyph {} of {}", static_cast<std::uint32_t>(c), glyph,
                         numGlyphs_));
    return static_cast<int>(glyph);
  }

  // The bytes of a TrueType glyph; empty when it has no outline.
  Span GlyphBytes(int glyph) const {
    if (locFormat_ > 1) Damage(fmt::format("the loca table has format {}", locFormat_));
    const std::uint64_t entry = locFormat_ == 0 ? 2 : 4;
    // loca holds one entry more than there are glyphs, which lets each glyph's end be read as the
    // next one's start.
    b_.Need(loca_.begin, entry * (numGlyphs_ + 1ull), loca_);
    const std::uint64_t at = loca_.begin + entry * static_cast<std::uint64_t>(glyph);
    // The short format stores half the offset: an entry of 100 means byte 200 of glyf.
    const std::uint64_t g1 = locFormat_ == 0 ? b_.U16(at, loca_) * 2ull : b_.U32(at, loca_);
    const std::uint64_t g2 = locFormat_ == 0 ? b_.U16(at + 2, loca_) * 2ull : b_.U32(at + 4, loca_);
    if (g1 == g2) return {0, 0, "glyf"};
    if (g2 < g1 || g2 > glyf_.end - glyf_.begin)
      Damage(fmt::format("glyph {} lies outside the glyf table", glyph));
    return {glyf_.begin + g1, glyf_.begin + g2, "glyf"};
  }

  // Walks one glyph and, for a composite, its parts, recursively. A glyph joins checked_ only once
  // it is finished, so shared parts are walked once, while a glyph that contains itself keeps
  // descending until the depth limit refuses it.
  void Outline(int glyph, int depth) {
    if (checked_.count(glyph)) return;
    // Components nest a few deep in real fonts; a loop would recurse in the library for ever.
    if (depth > 16) Damage(fmt::format("glyph {} is built of itself", glyph));
    const Span g = GlyphBytes(glyph);
    if (g.begin == g.end) {
      checked_.insert(glyph);
      return;
    }
    // A contour count and a bounding box take the first 10 bytes. A count of 0 has nothing more to
    // read.
    b_.Need(g.begin, 10, g);
    const std::int16_t contours = b_.S16(g.begin, g);
    if (contours > 0) {
      const std::uint64_t ends = g.begin + 10;
      // The last contour's end is the index of the last point, so an end of 7 means 8 points. 32
      // bits hold the largest case, 65536.
      const std::uint32_t points = 1u + b_.U16(ends + 2ull * (contours - 1), g);
      const std::uint16_t instructions = b_.U16(ends + 2ull * contours, g);
      std::uint64_t p = ends + 2ull * contours + 2 + instructions;
      std::vector<std::uint8_t> flags(points);
      // A flag with bit 8 is followed by a repeat count: a count of 3 fills four entries. Repeats
      // beyond the last point are ignored.
      for (std::uint32_t i = 0; i < points;) {
        const std::uint8_t f = b_.U8(p++, g);
        std::uint32_t repeat = 0;
        if (f & 8) repeat = b_.U8(p++, g);
        for (std::uint32_t r = 0; r <= repeat && i < points; ++r) flags[i++] = f;
      }
      // Coordinate sizes follow from the flags: one byte for a short value, none for an unchanged
      // one, otherwise two. Flag 0x12 takes 1 byte for x and 2 for y. The sum is enough, as the
      // coordinates lie in one run.
      std::uint64_t coordinates = 0;
      for (std::uint8_t f : flags) {
        coordinates += (f & 2) ? 1 : ((f & 16) ? 0 : 2);
        coordinates += (f & 4) ? 1 : ((f & 32) ? 0 : 2);
      }
      b_.Need(p, coordinates, g);
    } else if (contours < 0) {
      std::uint64_t p = g.begin + 10;
      for (bool more = true; more;) {
        const std::uint16_t flags = b_.U16(p, g);
        const std::int16_t component = b_.S16(p + 2, g);
        p += 4;
        if (!(flags & 2)) Damage(fmt::format("glyph {} places a part by its points", glyph));
        // A part's record is flags and glyph number, then two offsets as words or bytes, then one,
        // two or four scale values of two bytes. Each turn moves p forward, so the loop ends at
        // the glyph's end at the latest.
        p += (flags & 1) ? 4 : 2;
        if (flags & (1 << 3))
          p += 2;
        else if (flags & (1 << 6))
          p += 4;
        else if (flags & (1 << 7))
          p += 8;
        b_.Need(g.begin, p - g.begin, g);
        // Tested before descending, because the number goes straight into the loca lookup.
        if (component < 0 || component >= static_cast<int>(numGlyphs_))
          Damage(
              fmt::format("glyph {} is built of glyph {}, which is not there", glyph, component));
        Outline(component, depth + 1);
        more = flags & (1 << 5);
      }
    }
    checked_.insert(glyph);
  }

  void Kerning() const {
    if (!Has(kern_)) return;
    const Span& k = kern_;
    b_.Need(k.begin, 12, k);
    // A table without subtables, or whose first one is not plain horizontal pairs, is passed over
    // rather than refused.
    if (b_.U16(k.begin + 2, k) < 1 || b_.U16(k.begin + 8, k) != 1) return;
    // Pairs start at byte 18 and take 6 bytes each, so 200 pairs need 1200 bytes.
    b_.Need(k.begin + 18, 6ull * b_.U16(k.begin + 10, k), k);
  }

  // The largest coverage index a glyph can get from a coverage table; -1 for none.
  std::int64_t Coverage(std::uint64_t at, const Span& s) const {
    const std::uint16_t format = b_.U16(at, s);
    std::int64_t largest = -1;
    if (format == 1) {
      const std::uint16_t count = b_.U16(at + 2, s);
      b_.Need(at + 4, 2ull * count, s);
      largest = static_cast<std::int64_t>(count) - 1;
    } else if (format == 2) {
      const std::uint16_t ranges = b_.U16(at + 2, s);
      for (std::uint32_t r = 0; r < ranges; ++r) {
        const std::uint64_t record = at + 4 + 6ull * r;
        const std::uint16_t first = b_.U16(record, s), last = b_.U16(record + 2, s);
        // A range starting at index 5 for glyphs 40 to 49 reaches index 14. Reversed ranges match
        // no glyph and are skipped.
        if (first <= last)
          largest = std::max<std::int64_t>(largest, b_.U16(record + 4, s) + (last - first));
      }
    }
    return largest;
  }

  void ClassTable(std::uint64_t at, const Span& s) const {
    // Format 1 lists a two-byte class per glyph, format 2 has six-byte glyph ranges; other formats
    // have nothing checked.
    const std::uint16_t format = b_.U16(at, s);
    if (format == 1)
      b_.Need(at + 6, 2ull * b_.U16(at + 4, s), s);
    else if (format == 2)
      b_.Need(at + 4, 6ull * b_.U16(at + 2, s), s);
  }

  // The pair adjustments the library reads for kerning, whatever the two glyphs.
  void Positioning() const {
    if (!Has(gpos_)) return;
    const Span& s = gpos_;
    if (b_.U16(s.begin, s) != 1 || b_.U16(s.begin + 2, s) != 0) return;
    // Every offset counts from its own parent: the list from the table, a lookup from the list, a
    // subtable from its lookup, a coverage table from its subtable.
    const std::uint64_t list = s.begin + b_.U16(s.begin + 8, s);
    const std::uint16_t lookups = b_.U16(list, s);
    for (std::uint32_t i = 0; i < lookups; ++i) {
      const std::uint64_t lookup = list + b_.U16(list + 2 + 2ull * i, s);
      const std::uint16_t type = b_.U16(lookup, s);
      const std::uint16_t subtables = b_.U16(lookup + 4, s);
      if (type != 2) continue;
      for (std::uint32_t t = 0; t < subtables; ++t) {
        const std::uint64_t table = lookup + b_.U16(lookup + 6 + 2ull * t, s);
        const std::uint16_t format = b_.U16(table, s);
        const std::int64_t largest = Coverage(table + b_.U16(table + 2, s), s);
        if (largest < 0) continue;
        if (format != 1 && format != 2) continue;
        // Only pairs that adjust the first glyph's advance and nothing else go on, which fixes the
        // record sizes below: 4 bytes per glyph pair, 2 per class pair.
        if (b_.U16(table + 4, s) != 4 || b_.U16(table + 6, s) != 0) continue;
        if (format == 1) {
          const std::uint16_t sets = b_.U16(table + 8, s);
          // The set offset and pair count are read for every index the coverage can give, the
          // pairs themselves only for indexes below the set count.
          for (std::int64_t c = 0; c <= largest; ++c) {
            const std::uint64_t set = table + b_.U16(table + 10 + 2ull * c, s);
            const std::uint16_t pairs = b_.U16(set, s);
            if (c < sets) b_.Need(set + 2, 4ull * pairs, s);
          }
        } else {
          ClassTable(table + b_.U16(table + 8, s), s);
          ClassTable(table + b_.U16(table + 10, s), s);
          const std::uint64_t classes1 = b_.U16(table + 12, s);
          const std::uint64_t classes2 = b_.U16(table + 14, s);
          // One two-byte value per combination of classes: 10 by 20 classes need 400 bytes. The
          // 64-bit counts keep the product from overflowing.
          b_.Need(table + 16, 2 * classes1 * classes2, s);
        }
      }
    }
  }

  Bytes b_;
  Span file_;
  // Filled by Directory; a table the font lacks keeps its default span, which Has reports as
  // absent.
  Span cmap_, loca_, head_, glyf_, hhea_, hmtx_, kern_, gpos_, cff_, maxp_;
  std::uint16_t locFormat_ = 0;
  std::uint32_t longMetrics_ = 0;
  std::uint32_t numGlyphs_ = 0;
  // An offset from the start of the file, not from the start of cmap.
  std::uint64_t map_ = 0;
  std::uint16_t mapFormat_ = 0;
  std::set<int> checked_;
};

}  // namespace

FontFileCheck::Result FontFileCheck::Check(std::span<const std::uint8_t> data,
                                           std::span<const char32_t> codepoints) {
  try {
    return Walk(data).Run(codepoints);
  } catch (const Damaged& d) {
    // A fresh result, so glyphs found before the failure are not handed out along with the
    // problem.
    Result result;
    result.problem = d.what;
    return result;
  }
}

}  // namespace engine::detail
