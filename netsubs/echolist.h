// SPDX-License-Identifier: MIT
// The two forms in which a message network hands out its list of conferences, read and
// written as text:
// - an echolist (a .NA file): one area a line, its tag at the line's start, white space,
//   then a description; lines starting with ; # % or * are comments;
// - an AREAS.BBS, as echomail tossers keep it: comments start with ;, the first other line
//   is the board's origin line, then one area a line: a path (or a passthrough mark such
//   as P, ## or -P), the tag, and the nodes that carry it.
// Both are ASCII or code page 437, taken byte for byte, unless the whole text is UTF-8
// with characters beyond ASCII: then it is read as UTF-8 and turned into code page 437 as
// the CSV import does. A text that is plainly something else (binary bytes, this
// program's CSV, the other form, a tosser's configuration) is refused as a whole, saying
// what it looks like and which step takes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "netsubs/netsub_csv.h"
#include "netsubs/netsub_record.h"

namespace netsubs {

// The two forms, for the reader and for messages.
enum class AreaListForm { kEcholist, kAreasBbs };

// One area of a list: the bytes of its tag and of its description (empty in an AREAS.BBS),
// and the line it stands on, counted from 1.
struct ListedArea {
  std::string tag;
  std::string description;
  int line = 0;
  bool operator==(const ListedArea&) const = default;
};

// The width the editor and the listing show of a Net Sub; a longer tag is taken, and
// said so.
inline constexpr std::size_t kEditorTagWidth = 30;

struct ParsedAreaList {
  std::vector<ListedArea> areas;  // in the order of the text
  // Not that form at all: what the text looks like and which step would take it. Then
  // `areas` and `problems` are empty.
  std::string refusal;
  // The bad lines in order, up to kCsvProblemsKept of them (as the CSV import names
  // them), and how many more.
  std::vector<CsvProblem> problems;
  std::size_t problems_not_kept = 0;
  std::vector<int> long_tag_lines;  // lines of tags longer than kEditorTagWidth
  bool ok() const { return refusal.empty() && problems.empty(); }
};

ParsedAreaList ParseAreaList(std::string_view text, AreaListForm form);

// Whether ParseAreaList reads `text` as UTF-8 rather than as code page 437 bytes: it holds
// bytes beyond ASCII and all of it is UTF-8.
bool IsReadAsUtf8(std::string_view text);

// What an import makes of a list for network `net_id`, given the records already in the
// list: a new record for each area whose tag the network does not hold yet (tags compared
// without regard to case), in the text's order.
struct AreasToAdd {
  std::vector<NetSubRecord> records;
  std::size_t already_there = 0;  // tags the list holds under the same Net ID
  std::size_t repeated = 0;       // tags that an earlier line of the text had
};
AreasToAdd NewAreasOf(std::span<const ListedArea> areas, std::uint8_t net_id,
                      std::span<const NetSubRecord> in_list);

// The columns of an echolist that AppendEcholistLine writes: the description starts after
// the longest tag and a blank, and not before this column (counted from 0).
inline constexpr std::size_t kEcholistDescriptionColumn = 24;
inline std::size_t EcholistDescriptionColumn(std::size_t longest_tag) {
  return longest_tag + 1 > kEcholistDescriptionColumn ? longest_tag + 1 : kEcholistDescriptionColumn;
}

// Why `record` cannot be written as an echolist line that reads back as the same tag and
// description; empty when it can.
std::string WhyNoEcholistLine(const NetSubRecord& record);
// The record's line, CR LF ended: the Net Sub, blanks up to `column`, the Comment; a
// record without a Comment gives the tag alone.
void AppendEcholistLine(std::string& out, const NetSubRecord& record, std::size_t column);

}  // namespace netsubs
