// SPDX-License-Identifier: MIT
// The list as CSV text (RFC 4180, UTF-8): a header line `netid,netsub,comment`, then one
// line per record. Each byte of a Net Sub or Comment is written as the character the
// screens draw for it, its code page 437 glyph, except 0x00: it draws as a blank like
// 0x20, so it is written as U+2400 (SYMBOL FOR NULL) to keep the two apart. Reading takes
// each of those characters back to its byte, so any list goes through the text unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "netsubs/netsub_record.h"

namespace netsubs {

inline constexpr std::string_view kCsvHeader = "netid,netsub,comment";
inline constexpr char32_t kCsvNullGlyph = U'\u2400';

// The character that stands for `byte` in the text.
char32_t CsvGlyphOf(std::uint8_t byte);

// The header line, CR LF ended.
void AppendCsvHeader(std::string& out);
// The longest line a record can give: a string of 80 bytes that each take 3 bytes of
// UTF-8, quoted, twice, with the Net ID, the commas and CR LF.
inline constexpr std::size_t kCsvLineMax = 3 + 1 + (2 + 80 * 3) + 1 + (2 + 80 * 3) + 2;

// One record's line, CR LF ended, written from `out` on (which has room for kCsvLineMax
// bytes); returns the end of the line.
char* WriteCsvLine(char* out, const NetSubRecord& record);
// The same line appended to `out`: the Net ID in decimal, then the characters of each string
// (the bytes after a string's last character are not part of it). A string is quoted when
// it holds a comma or a quote, or starts or ends with a blank, which some spreadsheets cut.
void AppendCsvLine(std::string& out, const NetSubRecord& record);

// A line that cannot become a record: its number (counted from 1, where the record starts)
// and what is wrong with it.
struct CsvProblem {
  int line;
  std::string what;
  bool operator==(const CsvProblem&) const = default;
};

// How many problems a text's report names at most; the rest are counted.
inline constexpr std::size_t kCsvProblemsKept = 50;

struct ParsedCsv {
  std::vector<NetSubRecord> records;  // each made as the editor makes a new record
  // The bad lines in order, up to kCsvProblemsKept of them; empty when all are good.
  std::vector<CsvProblem> problems;
  std::size_t problems_not_kept = 0;  // found beyond those
};

// Reads the whole text: the header first (a UTF-8 byte order mark before it is skipped),
// then records, with CR LF or LF line ends; empty lines are skipped. Net IDs are 0 to 255,
// strings at most 80 characters of the glyphs above. A header `netid;netsub;comment`
// makes semicolons the separator. A text that is not UTF-8 is named so once, at the first
// line that shows it, with the first bad byte; lines ended by a CR alone are named so.
ParsedCsv ParseCsv(std::string_view text);

// For other texts that the import reads the way it reads a CSV: whether all of `text` is
// UTF-8, and `text` turned into the bytes its characters stand for (CsvByteOf). Nothing
// when a character stands for none, and `why` then says which ("holds U+20AC, a character
// that code page 437 does not have").
bool IsUtf8Text(std::string_view text);
std::optional<std::string> Cp437OfUtf8(std::string_view text, std::string& why);

}  // namespace netsubs
