// The export and the import of a list against bare C loops that move the same bytes: for
// the export, read netsubs.dat and write the finished CSV text; for the import, read the
// CSV text and append the finished records. Each side flushes its output once, as the
// steps do (fdatasync), so both wait for the same disk. Then the import into lists of
// growing size, to show that its cost per record does not grow with the list. Both for
// text as typed and for random bytes of every value.
//
//   csv_bench [DIR]        a directory on the disk to measure (default: the current one)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "netsubs/netsub_file.h"
#include "netsubs/netsub_record.h"
#include "netsubs/script_steps.h"

namespace {

constexpr int kRecords = 32767;
constexpr int kRounds = 7;
constexpr std::size_t kChunk = 64 * 1024;

// Two kinds of list: text as operators type it (letters, digits, blanks and now and then a
// PC letter such as 0x82 or a line-drawing byte), and random bytes of every value, the
// most costly text to convert (most bytes take two or three bytes of UTF-8).
enum class Content { kTyped, kEveryByte };

char RandomByte(std::mt19937& random, Content content) {
  if (content == Content::kEveryByte) return static_cast<char>(random());
  static constexpr char kTyped[] = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789-.,";
  if (random() % 20 == 0) return static_cast<char>(0x80 + random() % 128);
  return kTyped[random() % (sizeof kTyped - 1)];
}

std::vector<std::uint8_t> RandomList(int records, unsigned seed, Content content) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(records) * netsubs::kNetSubRecordSize, 0);
  for (int n = 0; n < records; ++n) {
    netsubs::NetSubRecord record{};
    record.NetId = static_cast<std::uint8_t>(random());
    for (auto* text : {&record.NetSub, &record.Comment}) {
      std::string chars(random() % 81, '\0');
      for (char& c : chars) c = RandomByte(random, content);
      text->Assign(chars);
    }
    const auto span = netsubs::BytesOf(record);
    std::copy(span.begin(), span.end(), bytes.begin() + static_cast<std::ptrdiff_t>(n) * 163);
  }
  return bytes;
}

std::vector<std::uint8_t> ReadFile(const char* path) {
  std::vector<std::uint8_t> bytes;
  const int fd = open(path, O_RDONLY);
  std::uint8_t chunk[kChunk];
  for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;) bytes.insert(bytes.end(), chunk, chunk + got);
  close(fd);
  return bytes;
}

void WriteFile(const char* path, const std::vector<std::uint8_t>& bytes) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::exit(1);
  fsync(fd);  // nothing of the set-up left to write back while a side is timed
  close(fd);
}

// The bare loop: `from` read to its end in chunks, `bytes` written to `to` (appended, or
// written anew), one flush.
void CopyLoop(const char* from, const char* to, const std::vector<std::uint8_t>& bytes, bool append) {
  const int in = open(from, O_RDONLY);
  std::uint8_t chunk[kChunk];
  std::size_t seen = 0;
  for (ssize_t got; (got = read(in, chunk, sizeof chunk)) > 0;) seen += static_cast<std::size_t>(got);
  close(in);
  const int out = open(to, O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0644);
  for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
    const std::size_t size = std::min(kChunk, bytes.size() - at);
    if (write(out, bytes.data() + at, size) != static_cast<ssize_t>(size)) std::exit(2);
  }
  fdatasync(out);
  close(out);
  if (seen == 0) std::exit(3);
}

template <typename Step>
double SecondsOf(Step step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// One round of both sides, which goes first taking turns, so that neither always meets a
// warmer cache.
template <typename Ours, typename Theirs>
void TimeBoth(int round, Ours ours, Theirs theirs, std::vector<double>& program, std::vector<double>& loop) {
  if (round % 2 == 0) loop.push_back(SecondsOf(theirs));
  program.push_back(SecondsOf(ours));
  if (round % 2 != 0) loop.push_back(SecondsOf(theirs));
}

const char* content_name = "";

void Report(const char* what, const std::vector<double>& program, const std::vector<double>& loop) {
  const double p = Median(program), c = Median(loop);
  std::printf(
      "%s %s, %d records, median of %d: program %.2f ms, C loop %.2f ms, ratio %.3f (target <= 1.3)\n",
      content_name, what, kRecords, kRounds, p * 1e3, c * 1e3, p / c);
}

void CompareExport(const std::vector<std::uint8_t>& list) {
  WriteFile("netsubs.dat", list);
  if (netsubs::ExportListStep("list.csv") != 0) std::exit(4);
  const std::vector<std::uint8_t> csv = ReadFile("list.csv");
  std::vector<double> program, loop;
  for (int round = 0; round < kRounds; ++round) {
    const auto ours = [] { netsubs::ExportListStep("list.csv"); };
    const auto theirs = [&] { CopyLoop("netsubs.dat", "copy.csv", csv, false); };
    TimeBoth(round, ours, theirs, program, loop);
    if (ReadFile("list.csv") != csv || ReadFile("copy.csv") != csv) std::exit(5);
  }
  std::printf("%s: CSV text of %zu bytes for %zu bytes of records\n", content_name, csv.size(), list.size());
  Report("export", program, loop);
}

// Each round starts from an empty list on both sides.
void CompareImport(const std::vector<std::uint8_t>& list) {
  const std::vector<std::uint8_t> empty;
  std::vector<double> program, loop;
  for (int round = 0; round < kRounds; ++round) {
    WriteFile("netsubs.dat", empty);
    WriteFile("copy.dat", empty);
    const auto ours = [] {
      if (netsubs::ImportListStep("list.csv") != 0) std::exit(6);
    };
    const auto theirs = [&] { CopyLoop("list.csv", "copy.dat", list, true); };
    TimeBoth(round, ours, theirs, program, loop);
    if (ReadFile("netsubs.dat") != list || ReadFile("copy.dat") != list) std::exit(7);
  }
  Report("import", program, loop);
}

// The same import into lists that already hold more and more records.
void ImportIntoGrowingLists(const std::vector<std::uint8_t>& list) {
  for (const int before : {0, kRecords, 4 * kRecords, 16 * kRecords}) {
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
      std::vector<std::uint8_t> held;
      for (int n = 0; n < before / kRecords; ++n) held.insert(held.end(), list.begin(), list.end());
      WriteFile("netsubs.dat", held);
      times.push_back(SecondsOf([] { netsubs::ImportListStep("list.csv"); }));
      if (netsubs::NetSubCount() != before + kRecords) std::exit(8);
    }
    std::printf("import of %d records into a list of %7d: %.3f us per record\n", kRecords, before,
                Median(times) * 1e6 / kRecords);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path parent = argc > 1 ? argv[1] : ".";
  std::string pattern = (parent / "tsv-csv-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  std::filesystem::current_path(pattern);
  for (const Content content : {Content::kTyped, Content::kEveryByte}) {
    content_name = content == Content::kTyped ? "typed text" : "every byte";
    const std::vector<std::uint8_t> list = RandomList(kRecords, 1037, content);
    CompareExport(list);
    CompareImport(list);
    if (content == Content::kTyped) ImportIntoGrowingLists(list);
  }
  std::filesystem::current_path(parent);
  std::filesystem::remove_all(pattern);
  return 0;
}
