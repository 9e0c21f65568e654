// The writer and reader are built for lists of tens of thousands of records: the writer
// copies each byte's UTF-8 form from a table made once, and the reader scans for the few
// bytes that end a field, takes printable ASCII as it is and looks every other character
// up in one table. Quotes, commas and line ends are ASCII, so a scan for them never lands
// inside a character of several bytes.
#include "netsubs/netsub_csv.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "dos/code_page_437.h"

namespace netsubs {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kFieldCount = 3;
constexpr std::size_t kShownLength = 20;

struct Utf8Glyph {
  std::array<char, 4> bytes;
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

bool NeedsQuotes(std::string_view text) {
  if (text.empty()) return false;
  return text.find_first_of(",\"") != std::string_view::npos || text.front() == ' ' || text.back() == ' ';
}

void AppendCsvText(std::string& out, std::string_view text) {
  const std::array<Utf8Glyph, 256>& glyphs = Utf8Glyphs();
  const bool quoted = NeedsQuotes(text);
  if (quoted) out += '"';
  for (const char c : text) {
    const Utf8Glyph& glyph = glyphs[static_cast<std::uint8_t>(c)];
    out.append(glyph.bytes.data(), glyph.size);
    if (quoted && c == '"') out += '"';
  }
  if (quoted) out += '"';
}

// The code point at `at`, which moves past it; -1 for bytes that are no UTF-8 character
// (a stray continuation byte, a cut sequence, an overlong form, a surrogate).
std::int32_t DecodeUtf8(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<std::uint8_t>(text[at]);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  std::size_t size;
  std::int32_t code, least;
  if ((lead & 0xE0) == 0xC0) {
    size = 2, code = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    size = 3, code = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    size = 4, code = lead & 0x07, least = 0x10000;
  } else {
    return -1;
  }
  if (text.size() - at < size) return -1;
  for (std::size_t n = 1; n < size; ++n) {
    const auto next = static_cast<std::uint8_t>(text[at + n]);
    if ((next & 0xC0) != 0x80) return -1;
    code = (code << 6) | (next & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
  at += size;
  return code;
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
  std::size_t length = 0;
  for (std::size_t at = 0; at < field.size();) {
    const auto lead = static_cast<std::uint8_t>(field[at]);
    int byte;
    if (lead >= 0x20 && lead < 0x7F) {
      byte = lead;
      ++at;
    } else {
      const std::int32_t code = DecodeUtf8(field, at);
      if (code < 0) {
        wrong.push_back(std::string(name) + " is not UTF-8 text");
        return;
      }
      byte = CsvByteOf(static_cast<char32_t>(code));
      if (byte < 0) {
        wrong.push_back(std::string(name) + " holds " + CodePointText(code) +
                        ", a character that code page 437 does not have");
        return;
      }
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

bool IsHeader(const std::vector<std::string>& fields, std::size_t count) {
  if (count != kFieldCount) return false;
  const std::string_view names[kFieldCount] = {"netid", "netsub", "comment"};
  for (std::size_t n = 0; n < kFieldCount; ++n) {
    if (fields[n].size() != names[n].size()) return false;
    for (std::size_t c = 0; c < names[n].size(); ++c)
      if ((fields[n][c] | 0x20) != names[n][c]) return false;
  }
  return true;
}

// Walks the text record by record, counting lines.
class CsvReader {
 public:
  enum class Syntax { kGood, kStrayQuote, kUnclosedQuote };

  explicit CsvReader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return at_ >= text_.size(); }
  int Line() const { return line_; }

  // Skips a line with nothing on it; false when the line holds something.
  bool SkipEmptyLine() {
    if (text_.compare(at_, 1, "\n") == 0 || text_.compare(at_, 2, "\r\n") == 0) {
      at_ = text_.find('\n', at_) + 1;
      ++line_;
      return true;
    }
    return false;
  }

  // Reads one record's fields into the first `count` strings of `fields`.
  Syntax ReadRecord(std::vector<std::string>& fields, std::size_t& count) {
    count = 0;
    for (;;) {
      if (count == fields.size()) fields.emplace_back();
      std::string& field = fields[count++];
      field.clear();
      const Syntax syntax = text_.compare(at_, 1, "\"") == 0 ? ReadQuoted(field) : ReadPlain(field);
      if (syntax != Syntax::kGood) return syntax;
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
  // Up to the comma or line end; a CR before the line end belongs to it.
  Syntax ReadPlain(std::string& field) {
    std::size_t stop = text_.find_first_of(",\n\"", at_);
    if (stop == std::string_view::npos) stop = text_.size();
    if (stop < text_.size() && text_[stop] == '"') return SkipLine(Syntax::kStrayQuote);
    std::size_t last = stop;
    if (last > at_ && text_[last - 1] == '\r' && (stop == text_.size() || text_[stop] == '\n')) --last;
    field.append(text_, at_, last - at_);
    at_ = stop;
    return Syntax::kGood;
  }

  // From the opening quote to the closing one, a doubled quote standing for one.
  Syntax ReadQuoted(std::string& field) {
    ++at_;
    for (;;) {
      const std::size_t quote = text_.find('"', at_);
      const std::size_t stop = quote == std::string_view::npos ? text_.size() : quote;
      const std::string_view part = text_.substr(at_, stop - at_);
      line_ += static_cast<int>(std::count(part.begin(), part.end(), '\n'));
      field.append(part);
      at_ = stop;
      if (quote == std::string_view::npos) return Syntax::kUnclosedQuote;
      ++at_;
      if (text_.compare(at_, 1, "\"") != 0) break;
      field += '"';
      ++at_;
    }
    if (text_.compare(at_, 2, "\r\n") == 0 || (text_.compare(at_, 1, "\r") == 0 && at_ + 1 == text_.size()))
      ++at_;
    if (AtEnd() || text_[at_] == ',' || text_[at_] == '\n') return Syntax::kGood;
    return SkipLine(Syntax::kStrayQuote);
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
};

}  // namespace

char32_t CsvGlyphOf(std::uint8_t byte) { return byte == 0 ? kCsvNullGlyph : dos::Cp437Glyph(byte); }

int CsvByteOf(char32_t glyph) { return glyph == kCsvNullGlyph ? 0 : dos::Cp437ByteOfGlyph(glyph); }

void AppendCsvHeader(std::string& out) {
  out += kCsvHeader;
  out += "\r\n";
}

void AppendCsvLine(std::string& out, const NetSubRecord& record) {
  const unsigned id = record.NetId;
  if (id >= 100) out += static_cast<char>('0' + id / 100);
  if (id >= 10) out += static_cast<char>('0' + id / 10 % 10);
  out += static_cast<char>('0' + id % 10);
  out += ',';
  AppendCsvText(out, record.NetSub.view());
  out += ',';
  AppendCsvText(out, record.Comment.view());
  out += "\r\n";
}

ParsedCsv ParseCsv(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  ParsedCsv parsed;
  CsvReader reader(text);
  std::vector<std::string> fields;
  std::size_t count = 0;
  if (reader.ReadRecord(fields, count) != CsvReader::Syntax::kGood || !IsHeader(fields, count))
    parsed.problems.push_back({1, "the first line is not the header " + std::string(kCsvHeader)});

  std::vector<std::string> wrong;
  while (!reader.AtEnd()) {
    if (reader.SkipEmptyLine()) continue;
    const int line = reader.Line();
    switch (reader.ReadRecord(fields, count)) {
      case CsvReader::Syntax::kGood: break;
      case CsvReader::Syntax::kStrayQuote:
        parsed.problems.push_back(
            {line, "a quote inside a field: quote the whole field and double its quotes"});
        continue;
      case CsvReader::Syntax::kUnclosedQuote:
        parsed.problems.push_back({line, "a quoted field is not closed before the end of the text"});
        continue;
    }
    if (count != kFieldCount) {
      parsed.problems.push_back(
          {line, std::to_string(count) + " fields where 3 are needed: " + std::string(kCsvHeader)});
      continue;
    }
    NetSubRecord record{};
    wrong.clear();
    ParseNetId(fields[0], record.NetId, wrong);
    ParseText("netsub", fields[1], record.NetSub, wrong);
    ParseText("comment", fields[2], record.Comment, wrong);
    for (std::string& what : wrong) parsed.problems.push_back({line, std::move(what)});
    if (wrong.empty()) parsed.records.push_back(record);
  }
  return parsed;
}

}  // namespace netsubs
