// SPDX-License-Identifier: MIT
// The CSV reader on arbitrary text: it never fails, it names its problems by line in
// order, and what it reads without a problem goes through the writer and back unchanged,
// each line within the writer's bound.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "netsubs/netsub_csv.h"
#include "netsubs/netsub_record.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool SameRecords(const netsubs::ParsedCsv& a, const netsubs::ParsedCsv& b) {
  if (a.records.size() != b.records.size()) return false;
  for (std::size_t n = 0; n < a.records.size(); ++n)
    if (std::memcmp(&a.records[n], &b.records[n], sizeof(netsubs::NetSubRecord)) != 0) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const netsubs::ParsedCsv parsed = netsubs::ParseCsv(text);
  int last_line = 0;
  for (const netsubs::CsvProblem& problem : parsed.problems) {
    Require(problem.line >= std::max(last_line, 1) && !problem.what.empty());
    last_line = problem.line;
  }
  if (!parsed.problems.empty()) return 0;

  std::string written;
  netsubs::AppendCsvHeader(written);
  for (const netsubs::NetSubRecord& record : parsed.records) {
    const std::size_t before = written.size();
    netsubs::AppendCsvLine(written, record);
    Require(written.size() - before <= netsubs::kCsvLineMax);
  }
  const netsubs::ParsedCsv again = netsubs::ParseCsv(written);
  Require(again.problems.empty() && SameRecords(parsed, again));
  return 0;
}
