// SPDX-License-Identifier: MIT
// The record sort against a minimal C loop that makes exactly its positioned reads and
// writes, on copies of one file of random NetIds, side by side in one run; the sort with
// its backup and mark (as the menu and --sort run it) against the bare sort; the start-up
// check for an interrupted step against one look-up of the list's name; then the sort's
// peak memory for a small and a large list, each measured in a fresh process.
//
//   sort_bench [records]        default 32767
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "dos/name_lookup.h"
#include "dos/record_file.h"
#include "netsubs/list_backup.h"
#include "netsubs/netsub_file.h"
#include "netsubs/record_sort.h"
#include "netsubs/sort_file.h"
#include "tests/support/counting_sort_file.h"

namespace {

constexpr int kRounds = 5;
constexpr std::size_t kSize = netsubs::kNetSubRecordSize;

struct Calls {
  std::int64_t reads = 0, writes = 0;
};

void MakeList(const std::string& path, int records, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(records) * kSize);
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::exit(1);
  fsync(fd);  // no write-back of the new file while a sort is timed
  close(fd);
}

// The sort as the program runs it: one open file, counted through the file interface.
Calls SortWithProgram(const std::string& path) {
  auto list = dos::RecordFile::OpenExisting(path, dos::RecordFile::Mode::kReadWrite);
  netsubs::RecordSortFile file(list);
  testing_support::CountingSortFile counting(file);
  netsubs::SortNetSubRecords(counting, static_cast<std::int32_t>(list.Size().count / kSize));
  return {counting.reads, counting.writes};
}

// The sort as the menu and --sort run it: the backup and the mark first, the mark gone
// after the final flush. In the list's own directory, the current one.
Calls SortWithBackup(const std::string& path) {
  auto list = dos::RecordFile::OpenExisting(path, dos::RecordFile::Mode::kReadWrite);
  netsubs::BulkStep step(list, netsubs::kSortStep);
  if (!step.Started().ok()) std::exit(6);
  netsubs::RecordSortFile file(list);
  testing_support::CountingSortFile counting(file);
  netsubs::SortNetSubRecords(counting, static_cast<std::int32_t>(list.Size().count / kSize));
  if (!step.End().ok()) std::exit(6);
  return {counting.reads, counting.writes};
}

// The same walk in plain C: two preads per comparison, two pwrites per exchange, one
// flush at the end.
Calls SortWithCLoop(const char* path) {
  Calls calls;
  const int fd = open(path, O_RDWR);
  const std::int32_t n = static_cast<std::int32_t>(lseek(fd, 0, SEEK_END) / static_cast<off_t>(kSize));
  unsigned char a[kSize], b[kSize];
  for (std::int32_t gap = n / 2; gap > 0; gap /= 2) {
    for (std::int32_t i = gap + 1; i <= n; ++i) {
      for (std::int32_t j = i - gap; j > 0; j -= gap) {
        const off_t at_j = static_cast<off_t>(j - 1) * kSize, at_k = static_cast<off_t>(j + gap - 1) * kSize;
        if (pread(fd, a, kSize, at_j) != static_cast<ssize_t>(kSize)) std::exit(2);
        if (pread(fd, b, kSize, at_k) != static_cast<ssize_t>(kSize)) std::exit(2);
        calls.reads += 2;
        if (a[0] <= b[0]) break;
        if (pwrite(fd, b, kSize, at_j) != static_cast<ssize_t>(kSize)) std::exit(3);
        if (pwrite(fd, a, kSize, at_k) != static_cast<ssize_t>(kSize)) std::exit(3);
        calls.writes += 2;
      }
    }
  }
  if (calls.writes > 0) fdatasync(fd);  // as the program flushes after its last exchange
  close(fd);
  return calls;
}

template <typename Sort>
double SecondsOf(Sort sort, Calls& calls) {
  const auto start = std::chrono::steady_clock::now();
  calls = sort();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool SameBytes(const std::string& a, const std::string& b) {
  std::FILE* fa = std::fopen(a.c_str(), "rb");
  std::FILE* fb = std::fopen(b.c_str(), "rb");
  bool same = fa != nullptr && fb != nullptr;
  for (int ca = 0, cb = 0; same && ca != EOF; same = ca == cb) {
    ca = std::fgetc(fa);
    cb = std::fgetc(fb);
  }
  if (fa) std::fclose(fa);
  if (fb) std::fclose(fb);
  return same;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void CompareWithCLoop(const std::filesystem::path& dir, int records) {
  const std::string ours = dir / "netsubs.dat", theirs = dir / "copy.dat";
  std::vector<double> program_times, c_times;
  Calls program{}, c{};
  for (int round = 0; round < kRounds; ++round) {
    // Both copies written the same way, so that both start from the same page-cache state.
    MakeList(ours, records, 1000u + round);
    MakeList(theirs, records, 1000u + round);
    // Alternate which goes first, so that neither always meets a warmer cache.
    if (round % 2 == 0) {
      c_times.push_back(SecondsOf([&] { return SortWithCLoop(theirs.c_str()); }, c));
      program_times.push_back(SecondsOf([&] { return SortWithProgram(ours); }, program));
    } else {
      program_times.push_back(SecondsOf([&] { return SortWithProgram(ours); }, program));
      c_times.push_back(SecondsOf([&] { return SortWithCLoop(theirs.c_str()); }, c));
    }
    if (!SameBytes(ours, theirs) || program.reads != c.reads || program.writes != c.writes) {
      std::printf("round %d: the program and the C loop disagree\n", round);
      std::exit(4);
    }
  }
  const double p = Median(program_times), q = Median(c_times);
  std::printf("records %d (last round): %lld comparisons, %lld exchanges\n", records,
              static_cast<long long>(program.reads / 2), static_cast<long long>(program.writes / 2));
  std::printf("file calls: %.3f reads per comparison, %.3f writes per exchange\n",
              static_cast<double>(program.reads) / static_cast<double>(program.reads / 2),
              program.writes == 0
                  ? 0.0
                  : static_cast<double>(program.writes) / static_cast<double>(program.writes / 2));
  std::printf("median of %d rounds: program %.3f s, C loop %.3f s, ratio %.3f (target <= 1.2)\n", kRounds, p,
              q, p / q);
}

void CompareWithBackup(const std::filesystem::path& dir, int records) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  const std::string with = "netsubs.dat", without = "bare.dat";
  std::vector<double> with_times, without_times;
  Calls a{}, b{};
  for (int round = 0; round < kRounds; ++round) {
    MakeList(with, records, 2000u + round);
    MakeList(without, records, 2000u + round);
    const auto backed_up = [&] { return SortWithBackup(with); };
    const auto bare = [&] { return SortWithProgram(without); };
    if (round % 2 == 0) {
      without_times.push_back(SecondsOf(bare, b));
      with_times.push_back(SecondsOf(backed_up, a));
    } else {
      with_times.push_back(SecondsOf(backed_up, a));
      without_times.push_back(SecondsOf(bare, b));
    }
    if (!SameBytes(with, without) || a.reads != b.reads || a.writes != b.writes) {
      std::printf("round %d: the sort with its backup and without it disagree\n", round);
      std::exit(4);
    }
  }
  const double p = Median(with_times), q = Median(without_times);
  std::printf("median of %d rounds: with its backup %.3f s, without %.3f s, ratio %.3f (target <= 1.05)\n",
              kRounds, p, q, p / q);

  // The check every start makes, with no step interrupted, against one look-up of a name
  // in the directory (what every open of the list costs).
  constexpr int kChecks = 20000;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kChecks; ++i)
    if (netsubs::PutBackInterruptedStep().outcome != netsubs::PutBackAtStart::Outcome::kNothing) std::exit(7);
  const auto middle = std::chrono::steady_clock::now();
  for (int i = 0; i < kChecks; ++i)
    if (!dos::FileExists("Netsubs.dat")) std::exit(7);
  const auto end = std::chrono::steady_clock::now();
  const double check = std::chrono::duration<double, std::micro>(middle - start).count() / kChecks;
  const double lookup = std::chrono::duration<double, std::micro>(end - middle).count() / kChecks;
  std::printf("start-up check %.2f us, one look-up of the list's name %.2f us, ratio %.3f (target <= 1)\n",
              check, lookup, check / lookup);
  std::filesystem::current_path(previous);
}

// Peak resident memory of a fresh process that sorts a list of `records`.
long PeakKilobytes(const std::filesystem::path& dir, int records) {
  const std::string path = dir / ("mem-" + std::to_string(records) + ".dat");
  MakeList(path, records, 7u);
  const pid_t child = fork();
  if (child == 0) {
    execl("/proc/self/exe", "sort_bench", "--sort-only", path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    std::exit(5);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--sort-only") == 0) {
    SortWithProgram(argv[2]);
    return 0;
  }
  const int records = argc > 1 ? std::atoi(argv[1]) : 32767;
  char pattern[] = "/tmp/tsv-sort-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::filesystem::path dir = pattern;

  CompareWithCLoop(dir, records);
  CompareWithBackup(dir, records);
  const long small = PeakKilobytes(dir, 1000), large = PeakKilobytes(dir, 32767);
  std::printf(
      "peak memory: 1000 records %ld KiB, 32767 records %ld KiB, difference %ld KiB (target < 1024)\n", small,
      large, large - small);
  std::filesystem::remove_all(dir);
  return 0;
}
