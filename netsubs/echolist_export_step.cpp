// SPDX-License-Identifier: MIT
// --export-na: the list read twice through its one open file, which keeps its shared lock
// throughout: once to find the records that no echolist line can carry and the width of
// the tag column, once to write. Nothing is written while a record is refused, so a script
// never takes a list with missing or mangled areas for the whole one.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dos/code_page_437.h"
#include "dos/command_line.h"
#include "dos/record_file.h"
#include "dos/transfer_all.h"
#include "netsubs/echolist.h"
#include "netsubs/netsub_file.h"
#include "netsubs/script_steps.h"
#include "netsubs/text_output.h"

namespace netsubs {
namespace {

constexpr std::string_view kOperation = "ExportEcholist";
constexpr std::string_view kProgram = "tessaringovale";
constexpr std::int32_t kBlockRecords = 256;
constexpr std::size_t kRefusalsShown = 50;

void Check(NetSubList& netsubs, const dos::IoResult& result) {
  EndIfListStepFailed(netsubs, result, kOperation);
}

// Calls `each` with every record of Net ID `net_id` (every record when none) and its number.
void ForEachChosen(NetSubList& netsubs, const dos::RecordFile& list, std::int32_t count,
                   std::optional<std::uint8_t> net_id,
                   const std::function<void(std::int32_t, const NetSubRecord&)>& each) {
  std::vector<NetSubRecord> block(static_cast<std::size_t>(kBlockRecords));
  for (std::int32_t first = 0; first < count; first += kBlockRecords) {
    const std::span<NetSubRecord> read(block.data(),
                                       static_cast<std::size_t>(std::min(kBlockRecords, count - first)));
    Check(netsubs, list.ReadAt(NetSubOffset(first),
                               {reinterpret_cast<std::uint8_t*>(read.data()), read.size_bytes()}));
    for (std::size_t n = 0; n < read.size(); ++n)
      if (!net_id || read[n].NetId == *net_id) each(first + static_cast<std::int32_t>(n), read[n]);
  }
}

// "tessaringovale: record 12 (Net ID 5, ORB CHAT): the Net Sub holds a blank, which ends a tag"
std::string RefusalLine(std::int32_t n, const NetSubRecord& record, const std::string& why) {
  std::string line(kProgram);
  line.append(": record ").append(std::to_string(n + 1)).append(" (Net ID ");
  line.append(std::to_string(record.NetId)).append(", '");
  line.append(dos::Cp437ToAscii(record.NetSub.view())).append("'): ").append(why).append("\n");
  return line;
}

TextOutput OpenOutput(std::string_view file, NetSubList& netsubs) {
  if (file.empty() || file == kStandardStream) return TextOutput::StandardOutput(kOperation);
  return TextOutput::NamedOutput(file, kOperation, netsubs);
}

}  // namespace

int ExportEcholistStep(std::string_view file, std::optional<std::uint8_t> net_id) {
  NetSubList netsubs;
  if (file != kStandardStream) FindOutputWith(netsubs, file);
  dos::RecordFile list = OpenNetSubFileToRead(netsubs);
  Check(netsubs, list.Opened());
  const dos::IoResult size = list.Size();
  Check(netsubs, size);
  const std::int32_t count = NetSubCountOfSize(size.count);

  std::string refusals;
  std::size_t refused = 0, chosen = 0, longest = 0;
  // Code page 437 bytes that all happen to be UTF-8 would be read back as other characters.
  std::optional<std::int32_t> first_beyond_ascii;
  bool all_utf8 = true;
  ForEachChosen(netsubs, list, count, net_id, [&](std::int32_t n, const NetSubRecord& record) {
    ++chosen;
    longest = std::max(longest, record.NetSub.size());
    if (!first_beyond_ascii && IsReadAsUtf8(record.Comment.view())) first_beyond_ascii = n;
    all_utf8 = all_utf8 && IsUtf8Text(record.Comment.view());
    const std::string why = WhyNoEcholistLine(record);
    if (why.empty()) return;
    if (++refused <= kRefusalsShown) refusals += RefusalLine(n, record, why);
  });
  if (all_utf8 && first_beyond_ascii) {
    ++refused;
    refusals +=
        std::string(kProgram) + ": record " + std::to_string(*first_beyond_ascii + 1) +
        ": the Comments' bytes beyond ASCII read as UTF-8, which a reader would take for other characters\n";
  }
  if (refused > kRefusalsShown)
    refusals += std::string(kProgram) + ": " + std::to_string(refused - kRefusalsShown) +
                " more records, not shown\n";
  if (refused > 0 || (net_id && chosen == 0)) {
    if (refused > 0)
      refusals += std::string(kProgram) + ": an echolist cannot carry these records; nothing was written\n";
    else
      refusals += std::string(kProgram) + ": " + dos::ShownArgument(netsubs.OnDisk()) +
                  " holds no record of Net ID " + std::to_string(*net_id) + "; nothing was written\n";
    dos::WriteAll(STDERR_FILENO, refusals);
    return 1;
  }

  const std::size_t column = EcholistDescriptionColumn(longest);
  TextOutput output = OpenOutput(file, netsubs);
  std::string text;
  ForEachChosen(netsubs, list, count, net_id, [&](std::int32_t, const NetSubRecord& record) {
    AppendEcholistLine(text, record, column);
    if (text.size() >= 64 * 1024) {
      output.Put(text);
      text.clear();
    }
  });
  output.Put(text);
  output.Finish();
  Check(netsubs, list.Close());
  return 0;
}

}  // namespace netsubs
