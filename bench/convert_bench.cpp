// SPDX-License-Identifier: MIT
// Times both converters against a bare C loop that does the same work, with standard
// output to /dev/null and to a pseudo-terminal that is drained as fast as it fills; counts
// the bytes the terminal gets; compares peak memory for a small and a full list. The lists
// hold names of full length and every other text at its length too, made of bytes of
// every value. Build in Release and run from anywhere:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTSV_BENCH=ON
//   cmake --build build/bench && build/bench/bench/convert_bench
// Targets, for 32767 records (medians of alternating runs): to /dev/null at most 1.3 x
// the C loop; on the terminal at most 1.3 x the converter's own run to /dev/null and at
// most 64 KiB sent; peak memory for 1,000 and 32,767 records within 1 MiB.
//
// Every record of these lists loses something (texts of full length are cut, the dates
// are noise), so the converters' report of what did not carry over is at its busiest; it
// goes to /dev/null or, on the terminal, counts among the bytes sent. A second run, which
// keeps the first one's USERSNEW as USERSNEW.BAK, is timed apart, with no target.
//
// The C loop runs as this program started again with --c-loop, so that both pay for a
// process start. Per record it does what a converter must: reads the list in chunks,
// copies a default record image, stores the fields (texts cut, dates parsed, the real
// made), writes USERSNEW in chunks, and puts out one progress line with the name in
// UTF-8; on a terminal each line goes to row 24 with a cursor move and a clear. At the end
// it flushes USERSNEW and its directory, as a converter must; it tells no losses.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "convert/user_record.h"
#include "dos/code_page_437.h"

namespace {

// Runs in two roles, chosen in `main`. As the parent it makes a temporary directory, works there,
// and for each converter writes a list, starts the converter and its own C loop through `Spawn`,
// and judges times, terminal bytes and peak memory. As the `--c-loop` child it reads the list from
// the directory it inherits and writes USERSNEW there. The two roles share no memory, only the
// files in the current directory, so a list must be generated before anything is spawned.
constexpr int kRounds = 11;
constexpr std::int64_t kFullList = 32767;
constexpr std::int64_t kSmallList = 1000;
constexpr std::size_t kUserSize = 1013;

// `offset` is where the length byte stands and the characters follow it, so a text takes `length`
// + 1 bytes: {0, 36} fills bytes 0 to 36 and the next text can start at 37.
struct TextField {
  std::size_t offset;
  std::size_t length;  // what the list holds: the field's whole room
};

struct Converter {
  const char* name;
  const char* program;
  // A bare file name, resolved against the current directory, so it means the list in the
  // temporary directory.
  const char* list;
  // Also serves as the mark of the format: `RunCLoop` and `CompareWithCLoop` compare it with 893
  // to tell the two converters apart.
  std::size_t record_size;
  std::vector<TextField> texts;
};

const Converter kConverters[] = {
    {"telegard-convert",
     TSV_TELEGARD_CONVERT,
     "USER.LST",
     893,
     {{0, 36}, {37, 36}, {74, 20}, {95, 12}, {108, 8}, {128, 8}, {325, 40}}},
    {"lsd-convert",
     TSV_LSD_CONVERT,
     "USERS",
     1202,
     {{0, 30}, {31, 30}, {62, 15}, {78, 10}, {247, 30}, {278, 30}, {309, 30}, {340, 30}}},
};

// Anything but "lsd" selects the first entry; the names must match those `CompareWithCLoop` passes
// after `--c-loop`.
const Converter& ConverterNamed(const std::string& name) {
  return name == "lsd" ? kConverters[1] : kConverters[0];
}

// Every byte of every record from a fixed pseudo-random sequence, then each text's length
// byte set to its whole room: names and texts of full length, bytes of every value.
void GenerateList(const Converter& converter, std::int64_t count) {
  std::ofstream out(converter.list, std::ios::binary | std::ios::trunc);
  std::vector<std::uint8_t> record(converter.record_size);
  // The fixed start makes each call produce the same bytes, so a small list equals the beginning
  // of the full one.
  std::uint32_t state = 12345;
  for (std::int64_t n = 0; n < count; ++n) {
    for (std::uint8_t& byte : record) {
      state = state * 1103515245u + 12345u;
      // Takes bits 23 to 30 of the state; the low bits of such a generator repeat after very short
      // periods and would give poor bytes.
      byte = static_cast<std::uint8_t>(state >> 23);
    }
    // Must come after the random fill, which would otherwise leave arbitrary lengths in these
    // bytes.
    for (const TextField& text : converter.texts)
      record[text.offset] = static_cast<std::uint8_t>(text.length);
    out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
  }
}

// ---- The bare C loop -------------------------------------------------------------------

struct CLoop {
  std::uint8_t image[kUserSize];
  char glyphs[256][4];
  // The number of bytes in use in each row of `glyphs`; the rows are not zero-terminated.
  std::uint8_t glyph_sizes[256];
  std::vector<char> console;
  std::size_t console_fill = 0;
  int console_fd = 1;
  bool terminal = false;

  void Put(const char* bytes, std::size_t size) {
    // Empties the buffer before a piece that would not fit, so a piece is never split; each piece
    // must itself be no larger than the buffer.
    if (console_fill + size > console.size()) {
      if (write(console_fd, console.data(), console_fill) < 0) {
      }
      console_fill = 0;
    }
    std::memcpy(console.data() + console_fill, bytes, size);
    console_fill += size;
  }
  void FlushConsole() {
    if (console_fill > 0 && write(console_fd, console.data(), console_fill) < 0) {
    }
    console_fill = 0;
  }
};

// Copies a length-prefixed string, cutting it to `capacity`: a length of 36 with room for 30
// stores 30 and copies 30 characters. Bytes of the target behind the copied text keep what the
// default image put there.
void CutText(std::uint8_t* to, std::size_t capacity, const std::uint8_t* from) {
  const std::size_t length = std::min<std::size_t>(from[0], capacity);
  to[0] = static_cast<std::uint8_t>(length);
  std::memcpy(to + 1, from + 1, length);
}

// Writes the low byte first whatever the machine's own byte order, and needs no alignment; the
// record fields lie at odd offsets too.
void Store16(std::uint8_t* to, std::uint16_t value) {
  to[0] = static_cast<std::uint8_t>(value);
  to[1] = static_cast<std::uint8_t>(value >> 8);
}

void Store32(std::uint8_t* to, std::uint32_t value) {
  Store16(to, static_cast<std::uint16_t>(value));
  Store16(to + 2, static_cast<std::uint16_t>(value >> 16));
}

std::uint16_t Load16(const std::uint8_t* from) {
  return static_cast<std::uint16_t>(from[0] | (from[1] << 8));
}

std::uint32_t Load32(const std::uint8_t* from) {
  return Load16(from) | (static_cast<std::uint32_t>(Load16(from + 2)) << 16);
}

// Reads three numbers as month, day and year and packs them as a DOS date in the upper 16 bits,
// with the lower 16 left zero. "12/31/95" gives 15 * 512 + 12 * 32 + 31 = 8095, so the result is
// 0x1F9F0000.
std::uint32_t PackedDate(const std::uint8_t* text) {
  const std::size_t length = std::min<std::size_t>(text[0], 15);
  std::uint16_t parts[3] = {0, 0, 0};
  std::size_t p = 1;
  for (std::uint16_t& part : parts) {
    std::uint32_t value = 0;
    std::size_t digits = 0;
    while (p <= length && text[p] >= '0' && text[p] <= '9') value = value * 10 + (text[p++] - '0'), ++digits;
    // No digits count as 0. The digit count is tested as well as the value, because a long run of
    // digits can wrap `value` round to something small.
    part = digits == 0 ? 0 : (digits > 5 || value > 32767 ? 0xFFFF : static_cast<std::uint16_t>(value));
    // Steps over one separator, whichever character it is.
    if (p < length) ++p;
  }
  std::uint16_t year = parts[2];
  // Two-digit years belong to the 1900s; year 0 is left alone.
  if (year >= 1 && year <= 99) year = static_cast<std::uint16_t>(year + 1900);
  // Calculated in `int` and then cut to 16 bits, so years before 1980 wrap: a text without digits
  // gives -1980 * 512, stored as 0x8800.
  const std::uint16_t date = static_cast<std::uint16_t>((year - 1980) * 512 + parts[0] * 32 + parts[1]);
  return static_cast<std::uint32_t>(date) << 16;
}

// Stores an integer as a 6-byte real: exponent byte first, then a 39-bit fraction, low byte first,
// with the sign in the top bit of the last byte. For 10 the highest set bit is k = 3, so the
// exponent is 132 and the fraction 2^37, giving 84 00 00 00 00 20; -10 ends in A0 instead.
void StoreReal(std::uint8_t* to, std::int32_t value) {
  std::memset(to, 0, 6);
  // Zero is all zero bytes, and `__builtin_clz` is undefined for 0.
  if (value == 0) return;
  // Negating as unsigned keeps the smallest 32-bit value from overflowing.
  const std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  const int k = 31 - __builtin_clz(magnitude);
  // Moves the leading 1 to bit 39 and masks it off, since the format implies it.
  const std::uint64_t fraction = (static_cast<std::uint64_t>(magnitude) << (39 - k)) & ((1ull << 39) - 1);
  to[0] = static_cast<std::uint8_t>(129 + k);
  for (int i = 0; i < 5; ++i) to[1 + i] = static_cast<std::uint8_t>(fraction >> (8 * i));
  if (value < 0) to[5] |= 0x80;
}

// `u` must already hold the default image: only the fields stored here change. The offsets in `u`
// are the same as in `BuildLsd`, those in `s` belong to the 893-byte record.
void BuildTelegard(const std::uint8_t* s, std::uint8_t* u) {
  CutText(u + 0, 30, s + 0);
  CutText(u + 31, 30, s + 37);
  CutText(u + 336, 15, s + 74);
  CutText(u + 352, 12, s + 95);
  CutText(u + 305, 30, s + 325);
  Store32(u + 959, PackedDate(s + 108));
  Store32(u + 365, PackedDate(s + 128));
  u[954] = s[736] == 'M' ? 0 : 1;
  StoreReal(u + 373, static_cast<std::int32_t>(Load32(s + 737)));
  Store32(u + 982, Load32(s + 743));
  Store32(u + 990, Load32(s + 749));
  Store16(u + 972, Load16(s + 755));
  Store16(u + 976, Load16(s + 757));
  Store16(u + 369, Load16(s + 759));
  Store16(u + 968, Load16(s + 763));
  // Goes through `int16_t` so that the sign is carried into the upper half: 0xFFFE becomes
  // 0xFFFFFFFE.
  Store32(u + 385,
          static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(Load16(s + 771)))));
  u[411] = s[775];
  Store16(u + 381, s[778]);
  Store16(u + 379, s[779]);
  // Zero length bytes make these three strings empty; the characters behind them stay as in the
  // image.
  u[62] = u[143] = u[224] = 0;
  Store16(u + 371, 0);
}

// Works like `BuildTelegard`, on the 1202-byte record and with the default image already in `u`.
void BuildLsd(const std::uint8_t* s, std::uint8_t* u) {
  CutText(u + 0, 30, s + 0);
  CutText(u + 31, 30, s + 31);
  CutText(u + 336, 15, s + 62);
  const std::size_t digits = s[78];
  std::uint8_t* phone = u + 352;
  std::size_t n = 0;
  // Puts a dash before the fourth and the seventh digit: "5551234567" becomes "555-123-4567".
  // Stopping at 10 digits keeps the result within 12 characters, which with the length byte fill
  // `u` up to offset 364, just before the next field.
  for (std::size_t i = 0; i < 10; ++i) {
    if (i == 3 || i == 6) phone[1 + n++] = '-';
    if (i < digits) phone[1 + n++] = s[79 + i];
  }
  phone[0] = static_cast<std::uint8_t>(n);
  Store32(u + 365, Load32(s + 89));
  Store16(u + 369, Load16(s + 93));
  Store16(u + 371, Load16(s + 95));
  Store16(u + 968, Load16(s + 101));
  Store16(u + 972, Load16(s + 103));
  Store16(u + 976, Load16(s + 105));
  // This field is copied as its 6 raw bytes, where the other format needs `StoreReal`.
  std::memcpy(u + 373, s + 107, 6);
  Store16(u + 379, Load16(s + 123));
  Store32(u + 385,
          static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(Load16(s + 125)))));
  Store16(u + 381, Load16(s + 127));
  u[411] = s[143];
  CutText(u + 305, 30, s + 247);
  CutText(u + 62, 80, s + 278);
  CutText(u + 143, 80, s + 309);
  CutText(u + 224, 80, s + 340);
  Store32(u + 982, Load32(s + 371));
  Store32(u + 990, Load32(s + 375));
  u[954] = 0;
  Store32(u + 959, 0);
}

// `name` is the start of the source record, whose first field is the name with its length byte, so
// the line shows the name uncut.
void ProgressLine(CLoop& loop, std::int64_t number, const std::uint8_t* name) {
  if (loop.terminal)
    loop.Put("\x1b[24;1H\x1b[K", 10);
  else if (number > 1)
    loop.Put("\n", 1);
  char head[32];
  const int head_size = std::snprintf(head, sizeof head, "User #%lld    ", static_cast<long long>(number));
  loop.Put(head, static_cast<std::size_t>(head_size));
  for (std::size_t i = 1; i <= name[0]; ++i) loop.Put(loop.glyphs[name[i]], loop.glyph_sizes[name[i]]);
  // One write per line on a terminal; otherwise lines collect until the buffer is full.
  if (loop.terminal) loop.FlushConsole();
}

int RunCLoop(const Converter& converter) {
  CLoop loop;
  convert::UserRecordBytes defaults{};
  convert::WriteNewUserDefaults(defaults);
  std::memcpy(loop.image, defaults.data(), kUserSize);
  for (int byte = 0; byte < 256; ++byte) {
    std::string glyph;
    dos::AppendUtf8(glyph, dos::Cp437Glyph(static_cast<std::uint8_t>(byte)));
    std::memcpy(loop.glyphs[byte], glyph.data(), glyph.size());
    loop.glyph_sizes[byte] = static_cast<std::uint8_t>(glyph.size());
  }
  loop.console.resize(64 * 1024);
  loop.terminal = isatty(1) == 1;

  const int in = open(converter.list, O_RDONLY);
  const int out = open("USERSNEW", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  struct stat status {};
  if (in < 0 || out < 0 || fstat(in, &status) != 0) return 1;
  const std::size_t size = converter.record_size;
  const std::int64_t count = status.st_size / static_cast<std::int64_t>(size);
  const std::size_t per_chunk = 256 * 1024 / size;
  std::vector<std::uint8_t> source(per_chunk * size);
  std::vector<std::uint8_t> users(per_chunk * kUserSize);
  void (*build)(const std::uint8_t*, std::uint8_t*) = size == 893 ? BuildTelegard : BuildLsd;
  for (std::int64_t first = 0; first < count; first += static_cast<std::int64_t>(per_chunk)) {
    const std::size_t records =
        static_cast<std::size_t>(std::min<std::int64_t>(count - first, static_cast<std::int64_t>(per_chunk)));
    if (read(in, source.data(), records * size) != static_cast<ssize_t>(records * size)) return 1;
    for (std::size_t r = 0; r < records; ++r) {
      const std::uint8_t* record = source.data() + r * size;
      std::uint8_t* user = users.data() + r * kUserSize;
      std::memcpy(user, loop.image, kUserSize);
      build(record, user);
      ProgressLine(loop, first + static_cast<std::int64_t>(r) + 1, record);
    }
    if (write(out, users.data(), records * kUserSize) != static_cast<ssize_t>(records * kUserSize)) return 1;
  }
  loop.FlushConsole();
  // USERSNEW is on the disk, its new directory entry too, before a run may say it is done.
  const int directory = open(".", O_RDONLY | O_DIRECTORY);
  if (fdatasync(out) != 0 || directory < 0 || fsync(directory) != 0) return 1;
  close(directory);
  close(out);
  close(in);
  return 0;
}

// ---- Measuring -------------------------------------------------------------------------

struct Measured {
  double seconds = 0;
  long peak_kib = 0;
  // Stays -1 when the program could not be started or did not exit by itself, so a test for 0
  // catches those cases too.
  int status = -1;
  std::size_t terminal_bytes = 0;
};

// A fixed environment, so that the caller's locale and terminal type do not affect the measured
// runs.
std::vector<std::string> ChildEnvironment() {
  return {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "TERM=xterm-256color"};
}

// Runs `argv` with standard output and error to /dev/null or, with `on_terminal`, to an
// 80x25 pseudo-terminal that is read as fast as the program writes.
Measured Spawn(std::vector<std::string> argv, bool on_terminal) {
  int master = -1;
  int slave = -1;
  if (on_terminal) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return {};
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (on_terminal) {
    posix_spawn_file_actions_adddup2(&actions, slave, 1);
    posix_spawn_file_actions_adddup2(&actions, slave, 2);
    posix_spawn_file_actions_addclose(&actions, master);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);  // the report
  }
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  std::vector<std::string> env = ChildEnvironment();
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  Measured measured;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const bool spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (slave >= 0) close(slave);
  if (!spawned) {
    if (master >= 0) close(master);
    return measured;
  }
  int status = 0;
  rusage usage{};
  char buffer[65536];
  for (;;) {
    if (master >= 0) {
      pollfd p{master, POLLIN, 0};
      poll(&p, 1, 5);
      for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;)
        measured.terminal_bytes += static_cast<std::size_t>(got);
    }
    const pid_t done = master >= 0 ? wait4(pid, &status, WNOHANG, &usage) : wait4(pid, &status, 0, &usage);
    if (done == pid) break;
  }
  measured.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (master >= 0) {
    for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;)
      measured.terminal_bytes += static_cast<std::size_t>(got);
    close(master);
  }
  measured.peak_kib = usage.ru_maxrss;
  measured.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return measured;
}

// Takes a copy, so the caller's order is kept. `values` must not be empty; with 11 rounds the
// result is the sixth smallest.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Set in `main` before the first spawn; absolute, because the current directory changes.
std::string self_path;

// Each run but the last of a round starts with no USERSNEW, as a first conversion does.
Measured SpawnFresh(std::vector<std::string> argv, bool on_terminal) {
  std::filesystem::remove("USERSNEW");
  std::filesystem::remove("USERSNEW.BAK");
  return Spawn(std::move(argv), on_terminal);
}

// Alternates the runs so that all see the same state of the machine. The last of a round
// is a second conversion, which keeps the first one's USERSNEW as USERSNEW.BAK.
bool CompareWithCLoop(const Converter& converter) {
  GenerateList(converter, kFullList);
  const std::string which = converter.record_size == 893 ? "telegard" : "lsd";
  std::vector<double> c_null, c_tty, run_null, run_tty, run_again;
  std::size_t run_bytes = 0, c_bytes = 0;
  for (int round = 0; round < kRounds; ++round) {
    const Measured a = SpawnFresh({self_path, "--c-loop", which}, false);
    const Measured b = SpawnFresh({converter.program}, false);
    const Measured c = SpawnFresh({converter.program}, true);
    const Measured d = SpawnFresh({self_path, "--c-loop", which}, true);
    SpawnFresh({converter.program}, false);
    const Measured e = Spawn({converter.program}, false);
    if (a.status != 0 || b.status != 0 || c.status != 0 || d.status != 0 || e.status != 0) {
      std::printf("%s: a run failed (%d %d %d %d %d)\n", converter.name, a.status, b.status, c.status,
                  d.status, e.status);
      return false;
    }
    c_null.push_back(a.seconds);
    run_null.push_back(b.seconds);
    run_tty.push_back(c.seconds);
    c_tty.push_back(d.seconds);
    run_again.push_back(e.seconds);
    run_bytes = std::max(run_bytes, c.terminal_bytes);
    c_bytes = d.terminal_bytes;
  }
  const double to_null = Median(run_null) / Median(c_null);
  const double tty_vs_null = Median(run_tty) / Median(run_null);
  std::printf("%-16s %lld records, medians of %d:\n", converter.name, static_cast<long long>(kFullList),
              kRounds);
  std::printf("  /dev/null: C loop %.1f ms, converter %.1f ms, ratio %.2f (target <= 1.3)\n",
              Median(c_null) * 1e3, Median(run_null) * 1e3, to_null);
  std::printf(
      "  terminal:  C loop %.1f ms (%zu bytes), converter %.1f ms (%zu bytes at most, target <= 65536),\n"
      "             converter terminal / its /dev/null %.2f (target <= 1.3)\n",
      Median(c_tty) * 1e3, c_bytes, Median(run_tty) * 1e3, run_bytes, tty_vs_null);
  std::printf("  second run, the first kept as USERSNEW.BAK: %.1f ms (no target)\n", Median(run_again) * 1e3);
  return to_null <= 1.3 && tty_vs_null <= 1.3 && run_bytes <= 65536;
}

// Writes its own lists, replacing the one left by the timing runs. A failed run counts as a missed
// target.
bool CompareMemory(const Converter& converter) {
  long peaks[2] = {0, 0};
  const std::int64_t sizes[2] = {kSmallList, kFullList};
  for (int i = 0; i < 2; ++i) {
    GenerateList(converter, sizes[i]);
    const Measured run = Spawn({converter.program}, false);
    if (run.status != 0) return false;
    peaks[i] = run.peak_kib;
  }
  // The absolute difference, as either run may have the higher peak.
  const long difference = std::labs(peaks[1] - peaks[0]);
  std::printf(
      "  peak memory: %ld KiB for %lld records, %ld KiB for %lld, difference %ld KiB (target <= 1024)\n",
      peaks[0], static_cast<long long>(kSmallList), peaks[1], static_cast<long long>(kFullList), difference);
  return difference <= 1024;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before any set-up, so the child stays in the directory that holds the list.
  if (argc == 3 && std::strcmp(argv[1], "--c-loop") == 0) return RunCLoop(ConverterNamed(argv[2]));
  self_path = std::filesystem::canonical("/proc/self/exe").string();
  std::string pattern = (std::filesystem::temp_directory_path() / "convert-bench-XXXXXX").string();
  // Replaces the X characters in `pattern` itself, which then holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const std::filesystem::path dir = pattern;
  std::filesystem::current_path(dir);
  bool met = true;
  for (const Converter& converter : kConverters) {
    // The call stands before `&& met`, so an earlier miss does not skip the remaining comparisons.
    met = CompareWithCLoop(converter) && met;
    met = CompareMemory(converter) && met;
  }
  // Leaves the directory before it is removed.
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  std::printf("%s\n", met ? "all targets met" : "a target was missed");
  return met ? 0 : 1;
}
