// SPDX-License-Identifier: MIT
// The writer and reader are built for lists of tens of thousands of records: the writer
// copies each byte's UTF-8 form from a table made once, and the reader scans for the few
// bytes that end a field, takes printable ASCII as it is and looks every other character
// up in one table. Quotes, commas and line ends are ASCII, so a scan for them never lands
// inside a character of several bytes.
#include "netsubs/netsub_csv.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "dos/code_page_437.h"

namespace netsubs {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kFieldCount = 3;
constexpr std::size_t kShownLength = 20;

struct Utf8Glyph {
  std::array<char, 4> bytes;  // always copied whole: one store
  std::size_t size;
};

const std::array<Utf8Glyph, 256>& Utf8Glyphs() {
  static const std::array<Utf8Glyph, 256> table = [] {
    std::array<Utf8Glyph, 256> glyphs{};
    for (int byte = 0; byte < 256; ++byte) {
      std::string utf8;
      dos::AppendUtf8(utf8, CsvGlyphOf(static_cast<std::uint8_t>(byte)));
      Utf8Glyph& glyph = glyphs[static_cast<std::size_t>(byte)];
      utf8.copy(glyph.bytes.data(), utf8.size());
      glyph.size = utf8.size();
    }
    return glyphs;
  }();
  return table;
}

constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;

// True when one of the eight bytes of `word` is `byte`.
bool HasByte(std::uint64_t word, std::uint8_t byte) {
  const std::uint64_t zeros = word ^ (byte * kOnes);
  return ((zeros - kOnes) & ~zeros & kHighs) != 0;
}

// True when the eight bytes at `p` are all printable ASCII, each its own character: tested
// a word at a time, so that a text in plain letters costs little more than its copy.
bool EightPrintable(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if ((word & kHighs) != 0) return false;
  if (((word - 0x20 * kOnes) & ~word & kHighs) != 0) return false;  // a byte below 0x20
  return !HasByte(word, 0x7F);
}

// How many of the eight bytes at `p` are printable ASCII before the first that is not, 0
// to 8. Each test marks the high bit of a byte that fails it; a borrow may mark a byte
// above one that failed, never one below, so the lowest mark is exact.
std::size_t PrintablePrefix(const char* p) {
  static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  const std::uint64_t del = word ^ (0x7F * kOnes);
  const std::uint64_t marks = (word | ((word - 0x20 * kOnes) & ~word) | ((del - kOnes) & ~del)) & kHighs;
  return static_cast<std::size_t>(std::countr_zero(marks) / 8);
}

// True when a comma, a LF or a quote is among the eight bytes at `p`.
bool EightHoldAStop(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return HasByte(word, ',') || HasByte(word, '\n') || HasByte(word, '"');
}

// The same, and no quote among them.
bool EightPrintableUnquoted(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return EightPrintable(p) && !HasByte(word, '"');
}

bool NeedsQuotes(std::string_view text) {
  if (text.empty()) return false;
  if (text.front() == ' ' || text.back() == ' ') return true;
  // Not find_first_of, which searches the set once for every character.
  return std::memchr(text.data(), ',', text.size()) != nullptr ||
         std::memchr(text.data(), '"', text.size()) != nullptr;
}

// Each byte as its glyph, printable ASCII (its own glyph) eight bytes at a time; in a
// quoted text each quote doubled.
template <bool kQuoted>
char* WriteGlyphs(char* out, std::string_view text, const std::array<Utf8Glyph, 256>& glyphs) {
  for (std::size_t at = 0; at < text.size();) {
    if (text.size() - at >= 8 &&
        (kQuoted ? EightPrintableUnquoted(text.data() + at) : EightPrintable(text.data() + at))) {
      std::memcpy(out, text.data() + at, 8);
      out += 8;
      at += 8;
      continue;
    }
    const char c = text[at++];
    const Utf8Glyph& glyph = glyphs[static_cast<std::uint8_t>(c)];
    std::memcpy(out, glyph.bytes.data(), glyph.bytes.size());
    out += glyph.size;
    if (kQuoted && c == '"') *out++ = '"';
  }
  return out;
}

char* WriteCsvText(char* out, std::string_view text, const std::array<Utf8Glyph, 256>& glyphs) {
  if (!NeedsQuotes(text)) return WriteGlyphs<false>(out, text, glyphs);
  *out++ = '"';
  out = WriteGlyphs<true>(out, text, glyphs);
  *out++ = '"';
  return out;
}

// Below this every glyph lies.
constexpr char32_t kGlyphRange = 0x2670;

// The byte each code point below kGlyphRange stands for, or -1.
const std::array<std::int16_t, kGlyphRange>& BytesOfGlyphs() {
  static const std::array<std::int16_t, kGlyphRange> table = [] {
    std::array<std::int16_t, kGlyphRange> bytes{};
    for (char32_t glyph = 0; glyph < kGlyphRange; ++glyph)
      bytes[glyph] = static_cast<std::int16_t>(CsvByteOf(glyph));
    return bytes;
  }();
  return table;
}

constexpr std::int32_t kNotUtf8 = -1;

bool IsContinuation(char c) { return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80; }

// The code point of the character at `at`, which moves past it; kNotUtf8
// for bytes that are no UTF-8 character (a stray continuation byte, a cut sequence, an
// overlong form, a surrogate).
std::int32_t DecodeUtf8(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<std::uint8_t>(text[at]);
  const std::size_t left = text.size() - at;
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  if (lead >= 0xC2 && lead < 0xE0) {
    if (left < 2 || !IsContinuation(text[at + 1])) return kNotUtf8;
    const std::int32_t code = ((lead & 0x1F) << 6) | (text[at + 1] & 0x3F);
    at += 2;
    return code;
  }
  if (lead >= 0xE0 && lead < 0xF0) {
    if (left < 3 || !IsContinuation(text[at + 1]) || !IsContinuation(text[at + 2])) return kNotUtf8;
    const std::int32_t code = ((lead & 0x0F) << 12) | ((text[at + 1] & 0x3F) << 6) | (text[at + 2] & 0x3F);
    if (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)) return kNotUtf8;
    at += 3;
    return code;
  }
  if (lead >= 0xF0 && lead < 0xF5) {
    if (left < 4 || !IsContinuation(text[at + 1]) || !IsContinuation(text[at + 2]) ||
        !IsContinuation(text[at + 3]))
      return kNotUtf8;
    const std::int32_t code = ((lead & 0x07) << 18) | ((text[at + 1] & 0x3F) << 12) |
                              ((text[at + 2] & 0x3F) << 6) | (text[at + 3] & 0x3F);
    if (code < 0x10000 || code > 0x10FFFF) return kNotUtf8;
    at += 4;
    return code;
  }
  return kNotUtf8;
}

// A field's text as it may be shown in a message: printable ASCII, shortened.
std::string Shown(std::string_view field) {
  std::string shown(field.substr(0, kShownLength));
  for (char& c : shown)
    if (c < 0x20 || c > 0x7E) c = '?';
  if (field.size() > kShownLength) shown += "...";
  return shown;
}

std::string CodePointText(std::int32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
  return text;
}

void ParseNetId(std::string_view field, std::uint8_t& id, std::vector<std::string>& wrong) {
  int value = 0;
  bool number = !field.empty();
  for (const char c : field) {
    if (c < '0' || c > '9') number = false;
    if (!number) break;
    value = value * 10 + (c - '0');
    if (value > 255) number = false;
  }
  if (number)
    id = static_cast<std::uint8_t>(value);
  else
    wrong.push_back("netid \"" + Shown(field) + "\" is not a number from 0 to 255");
}

// Decodes `field` into `text` as the editor stores a typed text: the length byte and the
// characters, the bytes after them left as they are (zero in a new record).
void ParseText(std::string_view name, std::string_view field, ShortString<80>& text,
               std::vector<std::string>& wrong) {
  const std::array<std::int16_t, kGlyphRange>& bytes = BytesOfGlyphs();
  std::size_t length = 0;
  // Printable ASCII, its own byte, is copied up to eight at a time; the character after it
  // that is not goes through the decoder. Where even the first of the eight is not plain
  // (text of mixed bytes) the next eight bytes go one by one, as the test would fail again.
  std::size_t next_try = 0;
  for (std::size_t at = 0; at < field.size();) {
    if (at >= next_try && field.size() - at >= 8 && length + 8 <= text.kCapacity) {
      const std::size_t plain = PrintablePrefix(field.data() + at);
      if (plain == 8) {
        std::memcpy(text.chars + length, field.data() + at, 8);
        at += 8;
        length += 8;
        continue;
      }
      if (plain == 0) next_try = at + 8;
      for (const std::size_t end = at + plain; at < end;)
        text.chars[length++] = static_cast<std::uint8_t>(field[at++]);
    }
    const std::int32_t code = DecodeUtf8(field, at);
    if (code == kNotUtf8) {
      wrong.push_back(std::string(name) + " is not UTF-8 text");
      return;
    }
    const int byte =
        code < static_cast<std::int32_t>(kGlyphRange) ? bytes[static_cast<std::size_t>(code)] : -1;
    if (byte < 0) {
      wrong.push_back(std::string(name) + " holds " + CodePointText(code) +
                      ", a character that code page 437 does not have");
      return;
    }
    if (length < text.kCapacity) text.chars[length] = static_cast<std::uint8_t>(byte);
    ++length;
  }
  if (length > text.kCapacity) {
    wrong.push_back(std::string(name) + " has " + std::to_string(length) + " characters; at most " +
                    std::to_string(text.kCapacity) + " fit");
    return;
  }
  text.length = static_cast<std::uint8_t>(length);
}

bool IsHeader(const std::vector<std::string_view>& fields) {
  if (fields.size() != kFieldCount) return false;
  const std::string_view names[kFieldCount] = {"netid", "netsub", "comment"};
  for (std::size_t n = 0; n < kFieldCount; ++n) {
    if (fields[n].size() != names[n].size()) return false;
    for (std::size_t c = 0; c < names[n].size(); ++c)
      if ((fields[n][c] | 0x20) != names[n][c]) return false;
  }
  return true;
}

// The LFs in `text`, found by memchr: most texts hold few, one a record at the most.
int CountLineEnds(std::string_view text) {
  int count = 0;
  for (const char *at = text.data(), *end = at + text.size();
       (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) != nullptr;
       ++at)
    ++count;
  return count;
}

// The bytes that end an unquoted field, or stand where none may.
constexpr std::array<bool, 256> kFieldStops = [] {
  std::array<bool, 256> stops{};
  stops[','] = stops['\n'] = stops['"'] = true;
  return stops;
}();

// Walks the text record by record, counting lines. A record's fields are views into the
// text, or, for a quoted field with doubled quotes, into a copy of its own.
class CsvReader {
 public:
  enum class Syntax { kGood, kStrayQuote, kUnclosedQuote };

  explicit CsvReader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return at_ >= text_.size(); }
  int Line() const { return line_; }

  // Skips a line with nothing on it; false when the line holds something.
  bool SkipEmptyLine() {
    if (Is(at_, '\n') || (Is(at_, '\r') && Is(at_ + 1, '\n'))) {
      at_ = text_.find('\n', at_) + 1;
      ++line_;
      return true;
    }
    return false;
  }

  // Reads one record's fields into `fields`, valid until the next record is read.
  Syntax ReadRecord(std::vector<std::string_view>& fields) {
    fields.clear();
    for (;;) {
      std::string_view field;
      const bool quoted = at_ < text_.size() && text_[at_] == '"';
      const Syntax syntax = quoted ? ReadQuoted(field, fields.size()) : ReadPlain(field);
      if (syntax != Syntax::kGood) return syntax;
      fields.push_back(field);
      if (AtEnd()) return Syntax::kGood;
      if (text_[at_] == '\n') {
        ++at_;
        ++line_;
        return Syntax::kGood;
      }
      ++at_;  // the comma
    }
  }

 private:
  bool Is(std::size_t at, char c) const { return at < text_.size() && text_[at] == c; }

  // Up to the comma or line end; a CR before the line end belongs to it.
  Syntax ReadPlain(std::string_view& field) {
    std::size_t stop = at_;
    while (text_.size() - stop >= 8 && !EightHoldAStop(text_.data() + stop)) stop += 8;
    while (stop < text_.size() && !kFieldStops[static_cast<std::uint8_t>(text_[stop])]) ++stop;
    if (stop < text_.size() && text_[stop] == '"') return SkipLine(Syntax::kStrayQuote);
    std::size_t last = stop;
    if (last > at_ && text_[last - 1] == '\r' && (stop == text_.size() || text_[stop] == '\n')) --last;
    field = text_.substr(at_, last - at_);
    at_ = stop;
    return Syntax::kGood;
  }

  // From the opening quote to the closing one, a doubled quote standing for one.
  Syntax ReadQuoted(std::string_view& field, std::size_t number) {
    const std::size_t start = ++at_;
    bool doubled = false;
    for (;;) {
      const std::size_t quote = text_.find('"', at_);
      const std::size_t stop = quote == std::string_view::npos ? text_.size() : quote;
      line_ += CountLineEnds(text_.substr(at_, stop - at_));
      at_ = stop;
      if (quote == std::string_view::npos) return Syntax::kUnclosedQuote;
      ++at_;
      if (!Is(at_, '"')) break;
      doubled = true;
      ++at_;
    }
    field = text_.substr(start, at_ - 1 - start);
    if (doubled) field = Undoubled(field, number);
    if (Is(at_, '\r') && (Is(at_ + 1, '\n') || at_ + 1 == text_.size())) ++at_;
    if (AtEnd() || text_[at_] == ',' || text_[at_] == '\n') return Syntax::kGood;
    return SkipLine(Syntax::kStrayQuote);
  }

  // The field with each doubled quote made one, kept for as long as the record is read.
  std::string_view Undoubled(std::string_view field, std::size_t number) {
    if (number >= kFieldCount) return field;  // only counted
    std::string& copy = undoubled_[number];
    copy.clear();
    for (std::size_t from = 0; from < field.size();) {
      const std::size_t quote = std::min(field.find('"', from), field.size() - 1);
      copy.append(field, from, quote + 1 - from);  // up to the first of a pair of quotes
      from = quote + 2;
    }
    return copy;
  }

  Syntax SkipLine(Syntax syntax) {
    const std::size_t end = text_.find('\n', at_);
    at_ = end == std::string_view::npos ? text_.size() : end + 1;
    if (end != std::string_view::npos) ++line_;
    return syntax;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
  std::array<std::string, kFieldCount> undoubled_;
};

}  // namespace

char32_t CsvGlyphOf(std::uint8_t byte) { return byte == 0 ? kCsvNullGlyph : dos::Cp437Glyph(byte); }

int CsvByteOf(char32_t glyph) { return glyph == kCsvNullGlyph ? 0 : dos::Cp437ByteOfGlyph(glyph); }

void AppendCsvHeader(std::string& out) {
  out += kCsvHeader;
  out += "\r\n";
}

char* WriteCsvLine(char* out, const NetSubRecord& record) {
  const std::array<Utf8Glyph, 256>& glyphs = Utf8Glyphs();
  const unsigned id = record.NetId;
  if (id >= 100) *out++ = static_cast<char>('0' + id / 100);
  if (id >= 10) *out++ = static_cast<char>('0' + id / 10 % 10);
  *out++ = static_cast<char>('0' + id % 10);
  *out++ = ',';
  out = WriteCsvText(out, record.NetSub.view(), glyphs);
  *out++ = ',';
  out = WriteCsvText(out, record.Comment.view(), glyphs);
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

void AppendCsvLine(std::string& out, const NetSubRecord& record) {
  char line[kCsvLineMax];
  out.append(line, WriteCsvLine(line, record));
}

ParsedCsv ParseCsv(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  ParsedCsv parsed;
  parsed.records.reserve(static_cast<std::size_t>(CountLineEnds(text)));
  CsvReader reader(text);
  std::vector<std::string_view> fields;
  if (reader.ReadRecord(fields) != CsvReader::Syntax::kGood || !IsHeader(fields))
    parsed.problems.push_back({1, "the first line is not the header " + std::string(kCsvHeader)});

  std::vector<std::string> wrong;
  while (!reader.AtEnd()) {
    if (reader.SkipEmptyLine()) continue;
    const int line = reader.Line();
    switch (reader.ReadRecord(fields)) {
      case CsvReader::Syntax::kGood: break;
      case CsvReader::Syntax::kStrayQuote:
        parsed.problems.push_back(
            {line, "a quote inside a field: quote the whole field and double its quotes"});
        continue;
      case CsvReader::Syntax::kUnclosedQuote:
        parsed.problems.push_back({line, "a quoted field is not closed before the end of the text"});
        continue;
    }
    if (fields.size() != kFieldCount) {
      parsed.problems.push_back(
          {line, std::to_string(fields.size()) + " fields where 3 are needed: " + std::string(kCsvHeader)});
      continue;
    }
    NetSubRecord& record = parsed.records.emplace_back();  // all zero
    wrong.clear();
    ParseNetId(fields[0], record.NetId, wrong);
    ParseText("netsub", fields[1], record.NetSub, wrong);
    ParseText("comment", fields[2], record.Comment, wrong);
    if (wrong.empty()) continue;
    parsed.records.pop_back();
    for (std::string& what : wrong) parsed.problems.push_back({line, std::move(what)});
  }
  return parsed;
}

}  // namespace netsubs
