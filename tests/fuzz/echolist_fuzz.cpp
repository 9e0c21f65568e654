// SPDX-License-Identifier: MIT
// Arbitrary texts as echolists and as AREAS.BBS files: the reader never fails, refuses a
// text whole or names its lines without taking an area, and takes only areas that fit a
// record. The areas it takes, written back as an echolist, read back as the same areas
// (tags compared as the import compares them), or are refused by name.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "netsubs/echolist.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckParsed(const netsubs::ParsedAreaList& parsed) {
  if (!parsed.refusal.empty()) Require(parsed.areas.empty() && parsed.problems.empty());
  if (!parsed.problems.empty()) Require(parsed.areas.empty());
  Require(parsed.problems.size() <= netsubs::kCsvProblemsKept);
  for (const netsubs::ListedArea& area : parsed.areas) {
    Require(!area.tag.empty() && area.tag.size() <= 80 && area.description.size() <= 80);
    Require(area.tag.find_first_of(" \t\r\n") == std::string::npos);
  }
}

void CheckWrittenBack(const netsubs::ParsedAreaList& parsed) {
  const netsubs::AreasToAdd added = netsubs::NewAreasOf(parsed.areas, 1, {});
  std::vector<const netsubs::NetSubRecord*> written;
  std::size_t longest = 0;
  for (const netsubs::NetSubRecord& record : added.records) {
    if (!netsubs::WhyNoEcholistLine(record).empty()) continue;
    written.push_back(&record);
    longest = std::max(longest, record.NetSub.size());
  }
  std::string text;
  for (const netsubs::NetSubRecord* record : written)
    netsubs::AppendEcholistLine(text, *record, netsubs::EcholistDescriptionColumn(longest));
  if (written.empty() || netsubs::IsReadAsUtf8(text)) return;  // the export refuses these
  const netsubs::ParsedAreaList again = netsubs::ParseAreaList(text, netsubs::AreaListForm::kEcholist);
  Require(again.ok() && again.areas.size() == written.size());
  for (std::size_t n = 0; n < written.size(); ++n) {
    Require(again.areas[n].tag == written[n]->NetSub.view());
    Require(again.areas[n].description == written[n]->Comment.view());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto form : {netsubs::AreaListForm::kEcholist, netsubs::AreaListForm::kAreasBbs}) {
    const netsubs::ParsedAreaList parsed = netsubs::ParseAreaList(text, form);
    CheckParsed(parsed);
    CheckWrittenBack(parsed);
  }
  return 0;
}
