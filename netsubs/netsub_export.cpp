// SPDX-License-Identifier: MIT
// The list is read a block of records at a time through its one open file, which keeps its
// shared lock until the last line is out: no other instance writes or sorts under the
// export.
#include "netsubs/netsub_export.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dos/record_file.h"
#include "netsubs/netsub_csv.h"
#include "netsubs/netsub_file.h"
#include "netsubs/text_output.h"

namespace netsubs {
namespace {

constexpr std::int32_t kBlockRecords = 256;

TextOutput OpenOutput(std::string_view file, NetSubList& netsubs) {
  if (file.empty()) return TextOutput::StandardOutput(kExportOperation);
  return TextOutput::NamedOutput(file, kExportOperation, netsubs);
}

}  // namespace

void ExportNetSubs(std::string_view file, NetSubList& netsubs) {
  const auto Check = [&](const dos::IoResult& result) {
    EndIfListStepFailed(netsubs, result, kExportOperation);
  };
  FindOutputWith(netsubs, file);
  dos::RecordFile list = netsubs.Open(dos::RecordFile::Mode::kReadOnly);
  Check(list.Opened());
  const dos::IoResult size = list.Size();
  Check(size);
  const std::int32_t count = NetSubCountOfSize(size.count);
  TextOutput output = OpenOutput(file, netsubs);

  std::string text;
  AppendCsvHeader(text);
  std::vector<NetSubRecord> block(static_cast<std::size_t>(kBlockRecords));
  for (std::int32_t first = 0; first < count; first += kBlockRecords) {
    const auto records = static_cast<std::size_t>(std::min(kBlockRecords, count - first));
    const std::span<NetSubRecord> read(block.data(), records);
    Check(
        list.ReadAt(NetSubOffset(first), {reinterpret_cast<std::uint8_t*>(read.data()), read.size_bytes()}));
    for (const NetSubRecord& record : read) AppendCsvLine(text, record);
    output.Put(text);
    text.clear();
  }
  output.Put(text);
  output.Finish();
  Check(list.Close());
}

}  // namespace netsubs
