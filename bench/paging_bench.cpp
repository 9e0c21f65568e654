// SPDX-License-Identifier: MIT
// What a PgUp or PgDn over stored records costs in the record editor, against a key that
// redraws the same screen without paging (PgUp on record 0, which beeps and shows record 0
// again), in directory scans, flushes and time per key. Paging an unchanged record writes
// nothing, so it should cost little more than the redraw: one open per key, no directory
// scan (the editor finds the list when it opens) and no flush (target: within 1.3 times
// the redraw's time).
//
// The editor runs in-process on a terminal that draws nothing; each key's time runs from
// the key handed to the editor to its next wait. Run on the disk whose cost matters and on
// tmpfs: the lists go to fresh directories inside the ones given.
//
//   paging_bench [directory...]        default: the current directory and /dev/shm
#include <dirent.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "netsubs/main_menu_settings.h"
#include "netsubs/netsub_file.h"
#include "netsubs/record_editor.h"
#include "terminal/terminal.h"
#include "ui/toolkit.h"

namespace {

constexpr int kRecords = 2000;
constexpr int kRedraws = 2000;
constexpr double kTarget = 1.3;

std::int64_t directory_scans = 0, flushes = 0;

}  // namespace

// The C library's calls, counted on their way through.
extern "C" DIR* opendir(const char* name) {
  using Real = DIR* (*)(const char*);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "opendir"));
  ++directory_scans;
  return real(name);
}
extern "C" int fdatasync(int fd) {
  ++flushes;
  return static_cast<int>(syscall(SYS_fdatasync, fd));
}

namespace {

using Clock = std::chrono::steady_clock;

// Hands out a script of keys and times the work the editor does between two of them.
class TimingTerminal : public ui::Terminal {
 public:
  explicit TimingTerminal(std::vector<ui::KeyCode> keys) : keys_(std::move(keys)) {}
  ui::KeyEvent ReadKey(const ui::Screen&) override {
    const auto now = Clock::now();
    if (next_ > 0) {
      times_us.push_back(std::chrono::duration<double, std::micro>(now - handed_).count());
      scans.push_back(directory_scans - scans_at_key_);
    }
    scans_at_key_ = directory_scans;
    handed_ = Clock::now();
    return ui::KeyEvent::Key(next_ < keys_.size() ? keys_[next_++] : ui::key::kEsc);
  }
  void Present(const ui::Screen&) override {}
  void Beep(int, int) override {}
  bool IsMonochrome() const override { return false; }

  std::vector<double> times_us;     // per key, in script order
  std::vector<std::int64_t> scans;  // directory scans per key

 private:
  std::vector<ui::KeyCode> keys_;
  std::size_t next_ = 0;
  Clock::time_point handed_;
  std::int64_t scans_at_key_ = 0;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void WriteList() {
  netsubs::NetSubList netsub_list;
  std::filesystem::remove("netsubs.dat");
  netsubs::EnsureNetSubFile(netsub_list);
  std::vector<netsubs::NetSubRecord> records(kRecords);
  for (int k = 0; k < kRecords; ++k) {
    netsubs::ClearNetSub(records[k]);
    records[k].NetId = static_cast<std::uint8_t>(k);
    records[k].NetSub.Assign("A conference name of a usual length " + std::to_string(k));
    records[k].Comment.Assign("and a comment");
  }
  auto list = dos::RecordFile::OpenExisting("netsubs.dat", dos::RecordFile::Mode::kReadWrite);
  list.WriteAt(0, std::span(reinterpret_cast<const std::uint8_t*>(records.data()),
                            records.size() * netsubs::kNetSubRecordSize));
  list.SyncData();
}

struct KeyCost {
  double us;
  double scans;
};

// Runs the editor on `keys` and gives the median time and the mean scans of the keys from
// `from` on.
KeyCost Cost(const std::vector<ui::KeyCode>& keys, std::size_t from) {
  TimingTerminal terminal(keys);
  ui::Toolkit toolkit(terminal);
  netsubs::MakeFieldSettings(toolkit.field_settings);
  netsubs::EditNetSubs(toolkit, -1);
  const std::vector<double> times(terminal.times_us.begin() + static_cast<std::ptrdiff_t>(from),
                                  terminal.times_us.begin() + static_cast<std::ptrdiff_t>(keys.size()));
  std::int64_t scans = 0;
  for (std::size_t k = from; k < keys.size(); ++k) scans += terminal.scans[k];
  return {Median(times), static_cast<double>(scans) / static_cast<double>(keys.size() - from)};
}

bool Measure(const std::filesystem::path& parent) {
  std::string pattern = (std::filesystem::absolute(parent) / "tsv-paging-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "paging_bench: %s: cannot make a directory there\n", parent.c_str());
    return false;
  }
  const std::filesystem::path dir = pattern, previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  WriteList();

  // From the new record up to record 0 and down again to the last one.
  std::vector<ui::KeyCode> paging(kRecords, ui::key::kPgUp);
  paging.insert(paging.end(), kRecords - 1, ui::key::kPgDn);
  Cost(paging, 1);  // a first pass warms the caches, so that both are timed alike
  const std::int64_t flushes_before = flushes;
  const KeyCost page = Cost(paging, 1);
  const std::int64_t paging_flushes = flushes - flushes_before;
  // Up to record 0, then PgUp there again and again.
  std::vector<ui::KeyCode> redraws(kRecords + kRedraws, ui::key::kPgUp);
  const KeyCost redraw = Cost(redraws, kRecords + 1);

  const double ratio = page.us / redraw.us;
  std::printf(
      "%s: %d records, %zu page keys: %.2f us per PgUp/PgDn, %.2f us per redraw (%.2f times), "
      "%.2f / %.2f directory scans per key, %lld flushes while paging\n",
      parent.c_str(), kRecords, paging.size() - 1, page.us, redraw.us, ratio, page.scans, redraw.scans,
      static_cast<long long>(paging_flushes));

  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
  return ratio <= kTarget && paging_flushes == 0 && page.scans == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> parents;
  for (int i = 1; i < argc; ++i) parents.emplace_back(argv[i]);
  if (parents.empty()) parents = {".", "/dev/shm"};
  bool met = true;
  for (const auto& parent : parents) met = Measure(parent) && met;
  std::printf("target: paging within %.1f times a redraw, no directory scan per key, no flush: %s\n", kTarget,
              met ? "met" : "MISSED");
  return met ? 0 : 2;
}
