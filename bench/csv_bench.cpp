// SPDX-License-Identifier: MIT
// --export and --import of 32767 records against bare C loops that read and write the
// same bytes:
// - the C conversion loop does the same work the plain C way: records read in large
//   chunks, each byte looked up in a glyph table and written into one buffer (export);
//   the text read whole, parsed by a pointer loop that trusts its input, the records
//   written in one go (import). This is the target: within 1.3 times.
// - the copy loop only moves the finished bytes (reads the input, writes the finished
//   output), which shows what the conversion itself costs on top of the disk.
// Every side flushes its output once (fdatasync), as the steps do. Then the import into
// lists of growing size, whose cost per record must not grow. Both for text as typed and
// for random bytes of every value, the costliest text to convert.
//
//   csv_bench [DIR]        a directory on the disk to measure (default: the current one)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "dos/code_page_437.h"
#include "netsubs/netsub_file.h"
#include "netsubs/netsub_record.h"
#include "netsubs/script_steps.h"

namespace {

constexpr int kRecords = 32767;
constexpr int kRounds = 15;
constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kSize = netsubs::kNetSubRecordSize;

// Text as operators type it (letters, digits, blanks and now and then a PC letter such as
// 0x82 or a line-drawing byte), or random bytes of every value.
enum class Content { kTyped, kEveryByte };

char RandomByte(std::mt19937& random, Content content) {
  if (content == Content::kEveryByte) return static_cast<char>(random());
  static constexpr char kTyped[] = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789-.,";
  if (random() % 20 == 0) return static_cast<char>(0x80 + random() % 128);
  return kTyped[random() % (sizeof kTyped - 1)];
}

std::vector<std::uint8_t> RandomList(int records, unsigned seed, Content content) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(records) * kSize, 0);
  for (int n = 0; n < records; ++n) {
    netsubs::NetSubRecord record{};
    record.NetId = static_cast<std::uint8_t>(random());
    for (auto* text : {&record.NetSub, &record.Comment}) {
      std::string chars(random() % 81, '\0');
      for (char& c : chars) c = RandomByte(random, content);
      text->Assign(chars);
    }
    const auto span = netsubs::BytesOf(record);
    std::copy(span.begin(), span.end(), bytes.begin() + static_cast<std::ptrdiff_t>(n * kSize));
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

void WriteAndFlush(int fd, const std::uint8_t* bytes, std::size_t size) {
  for (std::size_t at = 0; at < size; at += kChunk) {
    const std::size_t part = std::min(kChunk, size - at);
    if (write(fd, bytes + at, part) != static_cast<ssize_t>(part)) std::exit(2);
  }
  fdatasync(fd);
  close(fd);
}

void WriteFile(const char* path, const std::vector<std::uint8_t>& bytes) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::exit(1);
  fsync(fd);  // nothing of the set-up left to write back while a side is timed
  close(fd);
}

// The copy loop: `from` read to its end in chunks, the finished `bytes` written to `to`.
void CopyLoop(const char* from, const char* to, const std::vector<std::uint8_t>& bytes, bool append) {
  if (ReadFile(from).empty()) std::exit(3);
  WriteAndFlush(open(to, O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0644), bytes.data(),
                bytes.size());
}

struct Utf8 {
  char bytes[4];
  int size;
};
std::array<Utf8, 256> utf8_of;
std::array<std::int16_t, 0x2670> byte_of;

void MakeTables() {
  byte_of.fill(-1);
  for (int b = 0; b < 256; ++b) {
    const char32_t glyph = b == 0 ? U'\u2400' : dos::Cp437Glyph(static_cast<std::uint8_t>(b));
    std::string text;
    dos::AppendUtf8(text, glyph);
    std::memcpy(utf8_of[b].bytes, text.data(), text.size());
    utf8_of[b].size = static_cast<int>(text.size());
    if (b != 0x00 || glyph != U' ') byte_of[glyph] = static_cast<std::int16_t>(b);
  }
  byte_of[' '] = ' ';
}

char* PutField(char* out, const std::uint8_t* field) {
  const int length = std::min<int>(field[0], 80);
  const std::uint8_t* chars = field + 1;
  bool quote = length > 0 && (chars[0] == ' ' || chars[length - 1] == ' ');
  for (int n = 0; n < length; ++n) quote |= chars[n] == ',' || chars[n] == '"';
  if (quote) *out++ = '"';
  for (int n = 0; n < length; ++n) {
    std::memcpy(out, utf8_of[chars[n]].bytes, 4);
    out += utf8_of[chars[n]].size;
    if (quote && chars[n] == '"') *out++ = '"';
  }
  if (quote) *out++ = '"';
  return out;
}

// The C conversion loop of the export.
void ExportLoop(const char* from, const char* to) {
  const std::vector<std::uint8_t> list = ReadFile(from);
  char* const text = static_cast<char*>(std::malloc(22 + list.size() / kSize * 500));  // as C leaves it
  char* out = text;
  out += std::sprintf(out, "netid,netsub,comment\r\n");
  for (std::size_t at = 0; at + kSize <= list.size(); at += kSize) {
    const std::uint8_t* r = list.data() + at;
    out += std::sprintf(out, "%u,", r[0]);
    out = PutField(out, r + 1);
    *out++ = ',';
    out = PutField(out, r + 82);
    *out++ = '\r';
    *out++ = '\n';
  }
  WriteAndFlush(open(to, O_WRONLY | O_CREAT | O_TRUNC, 0644), reinterpret_cast<std::uint8_t*>(text),
                static_cast<std::size_t>(out - text));
  std::free(text);
}

// One field of the import, decoded into the string at `into` (length byte first).
const char* TakeField(const char* p, std::uint8_t* into) {
  int length = 0;
  const bool quoted = *p == '"';
  p += quoted;
  for (;;) {
    unsigned c = static_cast<std::uint8_t>(*p);
    if (quoted ? (c == '"' && p[1] != '"') : (c == ',' || c == '\r' || c == '\n')) break;
    if (quoted && c == '"') ++p;
    if (c < 0x80) {
      ++p;
    } else if (c < 0xE0) {
      c = ((c & 0x1F) << 6) | (p[1] & 0x3F);
      p += 2;
    } else {
      c = ((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
      p += 3;
    }
    into[1 + length++] = static_cast<std::uint8_t>(byte_of[c]);
  }
  into[0] = static_cast<std::uint8_t>(length);
  return p + quoted;
}

// The C conversion loop of the import.
void ImportLoop(const char* from, const char* to) {
  std::vector<std::uint8_t> text = ReadFile(from);
  text.push_back('\0');
  std::vector<std::uint8_t> records;
  records.reserve(text.size() * 2);
  const char* p = reinterpret_cast<const char*>(text.data());
  p = std::strchr(p, '\n') + 1;
  while (*p != '\0') {
    std::uint8_t record[kSize] = {};
    int id = 0;
    while (*p != ',') id = id * 10 + (*p++ - '0');
    record[0] = static_cast<std::uint8_t>(id);
    p = TakeField(p + 1, record + 1);
    p = TakeField(p + 1, record + 82);
    p += *p == '\r' ? 2 : 1;
    records.insert(records.end(), record, record + kSize);
  }
  WriteAndFlush(open(to, O_WRONLY | O_CREAT | O_APPEND, 0644), records.data(), records.size());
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

struct Sides {
  std::vector<double> program, conversion, copy;
};

// One round of the three sides; which goes first takes turns, so that none always meets
// a warmer cache.
template <typename Program, typename Conversion, typename Copy>
void TimeRound(int round, Program program, Conversion conversion, Copy copy, Sides& sides) {
  for (int side = 0; side < 3; ++side) {
    switch ((side + round) % 3) {
      case 0: sides.program.push_back(SecondsOf(program)); break;
      case 1: sides.conversion.push_back(SecondsOf(conversion)); break;
      case 2: sides.copy.push_back(SecondsOf(copy)); break;
    }
  }
}

const char* content_name = "";

void Report(const char* what, const Sides& sides) {
  const double p = Median(sides.program), c = Median(sides.conversion), k = Median(sides.copy);
  std::printf(
      "%s %s, %d records, median of %d: program %.2f ms, C conversion loop %.2f ms, ratio %.3f (target <= "
      "1.3); copy loop %.2f ms, ratio %.3f\n",
      content_name, what, kRecords, kRounds, p * 1e3, c * 1e3, p / c, k * 1e3, p / k);
}

void CompareExport(const std::vector<std::uint8_t>& list) {
  WriteFile("netsubs.dat", list);
  if (netsubs::ExportListStep("list.csv") != 0) std::exit(4);
  const std::vector<std::uint8_t> csv = ReadFile("list.csv");
  Sides sides;
  for (int round = 0; round < kRounds; ++round) {
    TimeRound(
        round, [] { netsubs::ExportListStep("list.csv"); }, [] { ExportLoop("netsubs.dat", "c.csv"); },
        [&] { CopyLoop("netsubs.dat", "copy.csv", csv, false); }, sides);
    for (const char* made : {"list.csv", "c.csv", "copy.csv"})
      if (ReadFile(made) != csv) std::exit(5);
  }
  std::printf("%s: CSV text of %zu bytes for %zu bytes of records\n", content_name, csv.size(), list.size());
  Report("export", sides);
}

// Each round starts from empty lists on every side.
void CompareImport(const std::vector<std::uint8_t>& list) {
  Sides sides;
  for (int round = 0; round < kRounds; ++round) {
    for (const char* empty : {"netsubs.dat", "c.dat", "copy.dat"}) WriteFile(empty, {});
    TimeRound(
        round,
        [] {
          if (netsubs::ImportListStep("list.csv") != 0) std::exit(6);
        },
        [] { ImportLoop("list.csv", "c.dat"); }, [&] { CopyLoop("list.csv", "copy.dat", list, true); },
        sides);
    for (const char* made : {"netsubs.dat", "c.dat", "copy.dat"})
      if (ReadFile(made) != list) std::exit(7);
  }
  Report("import", sides);
}

// The same import into lists that already hold more and more records.
void ImportIntoGrowingLists(const std::vector<std::uint8_t>& list) {
  netsubs::NetSubList netsub_list;
  for (const int before : {0, kRecords, 4 * kRecords, 16 * kRecords}) {
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
      std::vector<std::uint8_t> held;
      for (int n = 0; n < before / kRecords; ++n) held.insert(held.end(), list.begin(), list.end());
      WriteFile("netsubs.dat", held);
      times.push_back(SecondsOf([] { netsubs::ImportListStep("list.csv"); }));
      if (netsubs::NetSubCount(netsub_list) != before + kRecords) std::exit(8);
    }
    std::printf("import of %d records into a list of %7d: %.3f us per record\n", kRecords, before,
                Median(times) * 1e6 / kRecords);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path parent = std::filesystem::absolute(argc > 1 ? argv[1] : ".");
  std::string pattern = (parent / "tsv-csv-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  std::filesystem::current_path(pattern);
  MakeTables();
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
