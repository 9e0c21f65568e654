// SPDX-License-Identifier: MIT
// The writer and reader are built for lists of tens of thousands of records: the writer
// copies each byte's UTF-8 form from a table made once, and the reader decodes each string
// into its record in the same pass that looks for the field's end, taking printable ASCII
// up to eight bytes at once and other characters by their UTF-8 bytes from a small table.
// Quotes, commas and line ends are ASCII, never part of a character of several bytes, so
// they end a field wherever they stand.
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

// The byte each character of the text stands for.
const dos::GlyphBytes& CsvGlyphBytes() {
  static const dos::GlyphBytes table(CsvGlyphOf);
  return table;
}

// A string field as the reader decodes it, straight into the record's string: at most its
// capacity of bytes is kept, but every character is counted, so that a long field is told.
// The first character that no byte stands for is the field's fault.
struct TextField {
  enum class Fault : std::uint8_t { kNone, kNotUtf8, kNotCp437 };

  ShortString<80>* text = nullptr;  // all zero after `length`
  std::size_t length = 0;
  Fault fault = Fault::kNone;
  std::int32_t code = 0;  // the character of a kNotCp437 fault, the first bad byte of kNotUtf8
};

// Puts `byte` after the `length` characters of `text`, where there is room, and counts it.
void PutByte(ShortString<80>& text, std::size_t& length, int byte) {
  if (length < text.kCapacity) text.chars[length] = static_cast<std::uint8_t>(byte);
  ++length;
}

// A field that is not UTF-8, named once for the whole text: a file saved in another code
// page has such bytes on many lines, and one line with the first says all there is to say.
struct NotUtf8 {
  int lines = 0;      // with such a field
  int line = 0;       // of the first
  int last_line = 0;  // counted
  std::string field;
  std::uint8_t byte = 0;  // the first byte that is no UTF-8 character there
};

// What a string field's length and fault mean for the record: its length byte, or a line
// of the report, or (false) a field that is not UTF-8, noted in `not_utf8`.
bool CheckText(std::string_view name, TextField& field, std::vector<std::string>& wrong, int line,
               NotUtf8& not_utf8) {
  ShortString<80>& text = *field.text;
  switch (field.fault) {
    case TextField::Fault::kNone: break;
    case TextField::Fault::kNotUtf8:
      if (not_utf8.last_line != line) ++not_utf8.lines;
      not_utf8.last_line = line;
      if (not_utf8.field.empty()) {
        not_utf8.line = line;
        not_utf8.field = name;
        not_utf8.byte = static_cast<std::uint8_t>(field.code);
      }
      return false;
    case TextField::Fault::kNotCp437:
      wrong.push_back(std::string(name) + " holds " + CodePointText(field.code) +
                      ", a character that code page 437 does not have");
      return true;
  }
  if (field.length > text.kCapacity) {
    wrong.push_back(std::string(name) + " has " + std::to_string(field.length) + " characters; at most " +
                    std::to_string(text.kCapacity) + " fit");
    return true;
  }
  text.length = static_cast<std::uint8_t>(field.length);
  return true;
}

// A record's fields as the reader gives them: the Net ID as written (a doubled quote made
// one), the two strings decoded into the record, and how many fields the line has.
struct CsvFields {
  std::string_view net_id;
  std::array<TextField, kFieldCount - 1> texts;
  std::size_t count = 0;
};

bool IsHeader(const CsvFields& fields) {
  if (fields.count != kFieldCount) return false;
  const auto matches = [](std::string_view given, std::string_view name) {
    if (given.size() != name.size()) return false;
    for (std::size_t c = 0; c < name.size(); ++c)
      if ((given[c] | 0x20) != name[c]) return false;
    return true;
  };
  const auto decoded_matches = [&matches](const TextField& field, std::string_view name) {
    return field.fault == TextField::Fault::kNone && field.length == name.size() &&
           matches(std::string_view(reinterpret_cast<const char*>(field.text->chars), name.size()), name);
  };
  return matches(fields.net_id, "netid") && decoded_matches(fields.texts[0], "netsub") &&
         decoded_matches(fields.texts[1], "comment");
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

// What the byte at the start of a character makes of it: printable ASCII that is its own
// byte, a byte the field's syntax decides on (kStop), the lead of a two- or three-byte
// character, or anything else, which the exact decoder takes.
enum class Lead : std::uint8_t { kPlain, kStop, kTwo, kThree, kOther };

template <char kSeparator>
constexpr std::array<Lead, 256> kLeads = [] {
  std::array<Lead, 256> leads{};
  for (int c = 0; c < 256; ++c)
    leads[static_cast<std::size_t>(c)] = c >= 0x20 && c < 0x7F   ? Lead::kPlain
                                         : c >= 0xC2 && c < 0xE0 ? Lead::kTwo
                                         : c >= 0xE0 && c < 0xF0 ? Lead::kThree
                                                                 : Lead::kOther;
  for (const char stop : {kSeparator, '"', '\r', '\n'}) leads[static_cast<std::uint8_t>(stop)] = Lead::kStop;
  return leads;
}();

// How many of the eight bytes of `word` are kPlain before the first that is not, 0 to 8.
// Each test marks the high bit of a byte that fails it; a borrow may mark a byte above one
// that failed, never one below, so the lowest mark is exact.
template <char kSeparator>
std::size_t PlainPrefix(std::uint64_t word) {
  static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
  const auto equal = [word](char c) {
    const std::uint64_t zeros = word ^ (static_cast<std::uint8_t>(c) * kOnes);
    return (zeros - kOnes) & ~zeros;
  };
  const std::uint64_t marks =
      (word | ((word - 0x20 * kOnes) & ~word) | equal(0x7F) | equal(kSeparator) | equal('"')) & kHighs;
  return static_cast<std::size_t>(std::countr_zero(marks) / 8);
}

// Walks the text record by record in one pass, counting lines: each string field is
// decoded into its record as its end is looked for. Fields are separated by kSeparator:
// a comma, or a semicolon as spreadsheets write CSV where the comma is the decimal mark.
template <char kSeparator>
class CsvReader {
 public:
  enum class Syntax { kGood, kStrayQuote, kUnclosedQuote };

  explicit CsvReader(std::string_view text)
      : text_(text), end_(text.data() + text.size()), glyph_bytes_(CsvGlyphBytes()) {}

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

  // Reads one record's fields, the strings into `record` (which is all zero); the Net ID's
  // view is valid until the next record is read.
  Syntax ReadRecord(NetSubRecord& record, CsvFields& fields) {
    fields = CsvFields{};
    fields.texts[0].text = &record.NetSub;
    fields.texts[1].text = &record.Comment;
    for (;;) {
      const std::size_t n = fields.count;
      TextField* const text = n >= 1 && n < kFieldCount ? &fields.texts[n - 1] : nullptr;
      const Syntax syntax = ReadField(text, n == 0 ? &fields.net_id : nullptr);
      if (syntax != Syntax::kGood) return syntax;
      ++fields.count;
      if (AtEnd()) return Syntax::kGood;
      if (text_[at_] == '\n') {
        ++at_;
        ++line_;
        return Syntax::kGood;
      }
      ++at_;  // the separator
    }
  }

 private:
  bool Is(std::size_t at, char c) const { return at < text_.size() && text_[at] == c; }
  std::size_t At(const char* p) const { return static_cast<std::size_t>(p - text_.data()); }

  // The field at at_, decoded into `text` when given; `raw`, when given, gets it as written.
  Syntax ReadField(TextField* text, std::string_view* raw) {
    return Is(at_, '"') ? ReadQuoted(text, raw) : ReadPlain(text, raw);
  }

  // Up to the comma or line end; a CR before the line end belongs to it.
  Syntax ReadPlain(TextField* text, std::string_view* raw) {
    const char* const start = text_.data() + at_;
    const char* p = start;
    const char* last = nullptr;  // where the field's characters end
    while (last == nullptr) {
      p = ReadRun(p, text);
      if (p == end_ || *p == kSeparator || *p == '\n') {
        last = p;
      } else if (*p == '"') {
        at_ = At(p);
        return SkipLine(Syntax::kStrayQuote);
      } else if (p + 1 == end_ || p[1] == '\n') {  // a CR that ends the line
        last = p++;
      } else {
        TakeCode(text, '\r');
        ++p;
      }
    }
    if (raw != nullptr) *raw = std::string_view(start, static_cast<std::size_t>(last - start));
    at_ = At(p);
    return Syntax::kGood;
  }

  // From the opening quote to the closing one, a doubled quote standing for one.
  Syntax ReadQuoted(TextField* text, std::string_view* raw) {
    const char* const start = text_.data() + at_ + 1;
    const char* p = start;
    bool doubled = false;
    for (;;) {
      p = ReadRun(p, text);
      if (p == end_) {
        at_ = text_.size();
        return Syntax::kUnclosedQuote;
      }
      const char c = *p++;
      if (c == '"' && (p == end_ || *p != '"')) break;
      if (c == '"') {
        doubled = true;
        ++p;
      }
      if (c == '\n') ++line_;
      TakeCode(text, c);
    }
    if (raw != nullptr)
      *raw = Undoubled(std::string_view(start, static_cast<std::size_t>(p - 1 - start)), doubled);
    at_ = At(p);
    if (Is(at_, '\r') && (Is(at_ + 1, '\n') || at_ + 1 == text_.size())) ++at_;
    if (AtEnd() || text_[at_] == kSeparator || text_[at_] == '\n') return Syntax::kGood;
    return SkipLine(Syntax::kStrayQuote);
  }

  // The characters from `p` up to the next kStop byte or the end of the text, where it
  // returns: decoded into `text` when one is given and has no fault yet, else only passed.
  const char* ReadRun(const char* p, TextField* text) const {
    if (text != nullptr && text->fault == TextField::Fault::kNone) return DecodeRun(p, *text);
    while (p != end_ && kLeads<kSeparator>[static_cast<std::uint8_t>(*p)] != Lead::kStop) ++p;
    return p;
  }

  // The common characters are decoded here from the lead byte and a small table; anything
  // else (a control byte, a cut or overlong sequence, a character without a byte) goes to
  // the exact decoder in TakeAt. The length and the text's end are kept in locals, which
  // the stores of bytes cannot be taken to change.
  const char* DecodeRun(const char* p, TextField& field) const {
    ShortString<80>& text = *field.text;
    const char* const end = end_;
    std::size_t length = field.length;
    while (p != end) {
      const auto lead = static_cast<std::uint8_t>(*p);
      switch (kLeads<kSeparator>[lead]) {
        case Lead::kPlain:
          if (end - p >= 8 && length + 8 <= text.kCapacity) {
            // Up to eight at once: the bytes after the plain ones are stored as zeros,
            // which they are until a character is put there.
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            const std::size_t plain = PlainPrefix<kSeparator>(word);  // 1 to 8, as *p is plain
            word &= ~std::uint64_t{0} >> (64 - 8 * plain);
            std::memcpy(text.chars + length, &word, sizeof word);
            length += plain;
            p += plain;
          } else {
            PutByte(text, length, lead);
            ++p;
          }
          continue;
        case Lead::kTwo:
          if (end - p >= 2 && IsContinuation(p[1])) {
            if (const int byte = glyph_bytes_.InBlock(lead & 0x1Fu, p[1] & 0x3Fu); byte >= 0) {
              PutByte(text, length, byte);
              p += 2;
              continue;
            }
          }
          break;
        case Lead::kThree:
          if (end - p >= 3 && IsContinuation(p[1]) && IsContinuation(p[2])) {
            const std::uint32_t block = ((lead & 0x0Fu) << 6) | (p[1] & 0x3Fu);
            // A block below U+0800 would be an overlong form.
            if (const int byte = block >= 0x800 / 64 ? glyph_bytes_.InBlock(block, p[2] & 0x3Fu) : -1;
                byte >= 0) {
              PutByte(text, length, byte);
              p += 3;
              continue;
            }
          }
          break;
        case Lead::kStop: field.length = length; return p;
        case Lead::kOther: break;
      }
      field.length = length;
      p = TakeAt(field, p);
      if (field.fault != TextField::Fault::kNone) return ReadRun(p, nullptr);
      length = field.length;
    }
    field.length = length;
    return p;
  }

  // The character at `p` (before the end of the text) into `field`, or its fault; returns
  // where the next character starts.
  const char* TakeAt(TextField& field, const char* p) const {
    std::size_t used = 0;
    const std::int32_t code = DecodeUtf8(std::string_view(p, static_cast<std::size_t>(end_ - p)), used);
    const bool had_fault = field.fault != TextField::Fault::kNone;
    TakeCode(&field, code);
    if (!had_fault && field.fault == TextField::Fault::kNotUtf8) field.code = static_cast<std::uint8_t>(*p);
    return p + (code == kNotUtf8 ? 1 : used);
  }

  // The character `code` (or kNotUtf8) into `field` when one is given and has no fault yet.
  void TakeCode(TextField* field, std::int32_t code) const {
    if (field == nullptr || field->fault != TextField::Fault::kNone) return;
    const int byte = code == kNotUtf8 ? -1 : glyph_bytes_.ByteOf(static_cast<char32_t>(code));
    if (byte >= 0) {
      PutByte(*field->text, field->length, byte);
    } else {
      field->fault = code == kNotUtf8 ? TextField::Fault::kNotUtf8 : TextField::Fault::kNotCp437;
      field->code = code;
    }
  }

  // A quoted field with each doubled quote made one, kept for as long as the record is read.
  std::string_view Undoubled(std::string_view field, bool doubled) {
    if (!doubled) return field;
    undoubled_.clear();
    for (std::size_t from = 0; from < field.size();) {
      const std::size_t quote = std::min(field.find('"', from), field.size() - 1);
      undoubled_.append(field, from, quote + 1 - from);  // up to the first of a pair of quotes
      from = quote + 2;
    }
    return undoubled_;
  }

  Syntax SkipLine(Syntax syntax) {
    const std::size_t end = text_.find('\n', at_);
    at_ = end == std::string_view::npos ? text_.size() : end + 1;
    if (end != std::string_view::npos) ++line_;
    return syntax;
  }

  std::string_view text_;
  const char* end_;
  const dos::GlyphBytes& glyph_bytes_;
  std::size_t at_ = 0;
  int line_ = 1;
  std::string undoubled_;
};

std::string NotUtf8Text(const NotUtf8& not_utf8) {
  char byte[8];
  std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(not_utf8.byte));
  std::string text =
      not_utf8.field + " is not UTF-8 text: byte " + byte + " (saved as Windows-1252? save as CSV UTF-8)";
  if (not_utf8.lines > 1)
    text += "; " + std::to_string(not_utf8.lines - 1) + " more lines are not UTF-8 either";
  return text;
}

// The problems as they are found, the first kCsvProblemsKept kept and the rest counted.
void AddProblem(ParsedCsv& parsed, int line, std::string what) {
  if (parsed.problems.size() < kCsvProblemsKept)
    parsed.problems.push_back({line, std::move(what)});
  else
    ++parsed.problems_not_kept;
}

// The one problem of a text that is not UTF-8, among the others by its line, and kept
// even beyond the others' cap.
void AddNotUtf8Problem(ParsedCsv& parsed, const NotUtf8& not_utf8) {
  auto& problems = parsed.problems;
  const auto at = std::upper_bound(problems.begin(), problems.end(), not_utf8.line,
                                   [](int line, const CsvProblem& problem) { return line < problem.line; });
  const auto placed = problems.insert(at, {not_utf8.line, NotUtf8Text(not_utf8)});
  if (problems.size() <= kCsvProblemsKept) return;
  problems.erase(placed + 1 == problems.end() ? placed - 1 : problems.end() - 1);
  ++parsed.problems_not_kept;
}

// The first line break is a CR alone: lines that end so (old Mac text) read as one line.
bool EndsLinesInCrAlone(std::string_view text) {
  const std::size_t end = text.find_first_of("\r\n");
  return end != std::string_view::npos && text[end] == '\r' && end + 1 < text.size() && text[end + 1] != '\n';
}

template <char kSeparator>
bool StartsWithHeader(std::string_view text) {
  CsvReader<kSeparator> reader(text);
  CsvFields fields;
  NetSubRecord header{};
  return reader.ReadRecord(header, fields) == CsvReader<kSeparator>::Syntax::kGood && IsHeader(fields);
}

template <char kSeparator>
ParsedCsv ParseRecords(std::string_view text) {
  using Reader = CsvReader<kSeparator>;
  ParsedCsv parsed;
  parsed.records.reserve(static_cast<std::size_t>(CountLineEnds(text)));
  Reader reader(text);
  CsvFields fields;
  NetSubRecord header{};
  if (reader.ReadRecord(header, fields) != Reader::Syntax::kGood || !IsHeader(fields))
    AddProblem(parsed, 1, "the first line is not the header " + std::string(kCsvHeader));

  std::vector<std::string> wrong;
  NotUtf8 not_utf8;
  while (!reader.AtEnd()) {
    if (reader.SkipEmptyLine()) continue;
    const int line = reader.Line();
    NetSubRecord& record = parsed.records.emplace_back();  // all zero
    const typename Reader::Syntax syntax = reader.ReadRecord(record, fields);
    wrong.clear();
    switch (syntax) {
      case Reader::Syntax::kGood: break;
      case Reader::Syntax::kStrayQuote:
        wrong.emplace_back("a quote inside a field: quote the whole field and double its quotes");
        break;
      case Reader::Syntax::kUnclosedQuote:
        wrong.emplace_back("a quoted field is not closed before the end of the text");
        break;
    }
    if (wrong.empty() && fields.count != kFieldCount)
      wrong.push_back(std::to_string(fields.count) +
                      " fields where 3 are needed: " + std::string(kCsvHeader));
    bool utf8 = true;
    if (wrong.empty()) {
      ParseNetId(fields.net_id, record.NetId, wrong);
      utf8 = CheckText("netsub", fields.texts[0], wrong, line, not_utf8);
      utf8 = CheckText("comment", fields.texts[1], wrong, line, not_utf8) && utf8;
    }
    if (wrong.empty() && utf8) continue;
    parsed.records.pop_back();
    for (std::string& what : wrong) AddProblem(parsed, line, std::move(what));
  }
  if (not_utf8.lines > 0) AddNotUtf8Problem(parsed, not_utf8);
  return parsed;
}

}  // namespace

char32_t CsvGlyphOf(std::uint8_t byte) { return byte == 0 ? kCsvNullGlyph : dos::Cp437Glyph(byte); }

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
  // An empty view may have no data at all, and the reader works on pointers into it.
  if (text.empty()) text = std::string_view("", 0);
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  if (EndsLinesInCrAlone(text)) {
    ParsedCsv parsed;
    AddProblem(parsed, 1, "the lines end in a CR alone (old Mac text): save with CR LF or LF line ends");
    return parsed;
  }
  // The header tells the separator.
  if (!StartsWithHeader<','>(text) && StartsWithHeader<';'>(text)) return ParseRecords<';'>(text);
  return ParseRecords<','>(text);
}

bool IsUtf8Text(std::string_view text) {
  for (std::size_t at = 0; at < text.size();)
    if (DecodeUtf8(text, at) == kNotUtf8) return false;
  return true;
}

std::optional<std::string> Cp437OfUtf8(std::string_view text, std::string& why) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::int32_t code = DecodeUtf8(text, at);
    const int byte = code == kNotUtf8 ? -1 : CsvGlyphBytes().ByteOf(static_cast<char32_t>(code));
    if (byte < 0) {
      why = code == kNotUtf8
                ? "is not UTF-8 text"
                : "holds " + CodePointText(code) + ", a character that code page 437 does not have";
      return std::nullopt;
    }
    bytes.push_back(static_cast<char>(byte));
  }
  return bytes;
}

}  // namespace netsubs
