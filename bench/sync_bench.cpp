// SPDX-License-Identifier: MIT
// What flushing to the disk costs: an editor save (WriteNetSub, which flushes each save)
// against the same open, write and close without the flush, and a sort of 300 records
// against the flush it makes after its last exchange. Run it on the
// disk whose cost matters: the files go to a fresh directory inside the one given.
//
//   sync_bench [directory]        default: the current directory
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "dos/record_file.h"
#include "netsubs/netsub_file.h"
#include "netsubs/record_sort.h"
#include "netsubs/sort_file.h"

namespace {

constexpr int kSaves = 200;
constexpr int kSortRecords = 300;
constexpr int kSortRounds = 21;

// The sort's file with the flush left out.
class UnflushedSortFile final : public netsubs::SortFile {
 public:
  explicit UnflushedSortFile(netsubs::SortFile& inner) : inner_(inner) {}
  dos::IoResult ReadRecord(std::int32_t number, netsubs::NetSubRecord& into) override {
    return inner_.ReadRecord(number, into);
  }
  dos::IoResult WriteRecord(std::int32_t number, const netsubs::NetSubRecord& from) override {
    return inner_.WriteRecord(number, from);
  }
  dos::IoResult SyncData() override { return {}; }

 private:
  netsubs::SortFile& inner_;
};

using Clock = std::chrono::steady_clock;

double MicrosecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

netsubs::NetSubRecord RecordWithId(std::uint8_t id) {
  netsubs::NetSubRecord record;
  netsubs::ClearNetSub(record);
  record.NetId = id;
  record.NetSub.Assign("A conference name of a usual length");
  record.Comment.Assign("and a comment");
  return record;
}

// The editor's save as it was before saves were flushed.
dos::IoResult SaveWithoutFlush(netsubs::NetSubList& list, std::int32_t n,
                               const netsubs::NetSubRecord& record) {
  auto file = list.Open(dos::RecordFile::Mode::kReadWrite);
  const dos::IoResult written = file.WriteAt(netsubs::NetSubOffset(n), netsubs::BytesOf(record));
  if (!written.ok()) return written;
  return file.Close();
}

// Median microseconds per save, appending kSaves records to an empty list.
template <typename Save>
double MicrosecondsPerSave(Save save) {
  netsubs::NetSubList list;
  std::filesystem::remove("netsubs.dat");
  netsubs::EnsureNetSubFile(list);
  std::vector<double> times;
  for (int n = 0; n < kSaves; ++n) {
    const auto start = Clock::now();
    if (!save(list, n, RecordWithId(static_cast<std::uint8_t>(n))).ok()) std::exit(2);
    times.push_back(MicrosecondsSince(start));
  }
  return Median(times);
}

void WriteShuffledList(unsigned seed) {
  netsubs::NetSubList list;
  std::filesystem::remove("netsubs.dat");
  netsubs::EnsureNetSubFile(list);
  std::mt19937 random(seed);
  for (int n = 0; n < kSortRecords; ++n)
    if (!SaveWithoutFlush(list, n, RecordWithId(static_cast<std::uint8_t>(random()))).ok()) std::exit(3);
}

struct SortTimes {
  double sort_us, flush_us;
};

// Medians over fresh shuffled lists: the sort with its flush left out, then the flush that
// the program makes after the last exchange, timed on its own since it is smaller than
// the sort's own spread from round to round.
SortTimes MicrosecondsPerSort() {
  std::vector<double> sorts, flushes;
  for (int round = 0; round < kSortRounds; ++round) {
    WriteShuffledList(100u + static_cast<unsigned>(round));
    auto list = dos::RecordFile::OpenExisting("netsubs.dat", dos::RecordFile::Mode::kReadWrite);
    list.SyncData();  // the list's own writing is not part of the time
    netsubs::RecordSortFile file(list);
    UnflushedSortFile unflushed(file);
    auto start = Clock::now();
    netsubs::SortNetSubRecords(unflushed, kSortRecords);
    sorts.push_back(MicrosecondsSince(start));
    start = Clock::now();
    if (!file.SyncData().ok()) std::exit(4);
    flushes.push_back(MicrosecondsSince(start));
  }
  return {Median(sorts), Median(flushes)};
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path parent = argc > 1 ? argv[1] : ".";
  std::string pattern = (std::filesystem::absolute(parent) / "tsv-sync-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const std::filesystem::path dir = pattern, previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);

  const double plain_save = MicrosecondsPerSave(SaveWithoutFlush);
  const double flushed_save = MicrosecondsPerSave(netsubs::WriteNetSub);
  std::printf("editor save, median of %d: %.1f us without the flush, %.1f us with it: %.1f us per save\n",
              kSaves, plain_save, flushed_save, flushed_save - plain_save);

  const SortTimes sort = MicrosecondsPerSort();
  std::printf("sort of %d shuffled records, median of %d: %.1f us, and its flush %.1f us more (%.1f%%)\n",
              kSortRecords, kSortRounds, sort.sort_us, sort.flush_us, 100.0 * sort.flush_us / sort.sort_us);

  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
  return 0;
}
