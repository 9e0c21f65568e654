// Times both converters against cp on a generated list and compares their peak memory
// for a small and a full list. Build in Release and run from anywhere:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTSV_TESTS=OFF
//   cmake --build build/bench && build/bench/bench/convert_bench
// Targets: converter wall time at most 1.6 x cp's for 32767 records (medians of
// alternating runs), and peak memory for 1,000 and 32,767 records within 1 MiB.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 15;
constexpr std::int64_t kFullList = 32767;
constexpr std::int64_t kSmallList = 1000;

struct Converter {
  const char* name;
  const char* program;
  const char* list;
  std::size_t record_size;
};

const Converter kConverters[] = {
    {"telegard-convert", TSV_TELEGARD_CONVERT, "USER.LST", 893},
    {"lsd-convert", TSV_LSD_CONVERT, "USERS", 1202},
};

void PutText(std::vector<std::uint8_t>& record, std::size_t offset, const std::string& text) {
  record[offset] = static_cast<std::uint8_t>(text.size());
  std::copy(text.begin(), text.end(), record.begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

// A list of `count` users with names, dates and numbers that differ from record to record.
void GenerateList(const Converter& converter, std::int64_t count) {
  std::ofstream out(converter.list, std::ios::binary | std::ios::trunc);
  std::vector<std::uint8_t> record(converter.record_size);
  for (std::int64_t n = 0; n < count; ++n) {
    std::fill(record.begin(), record.end(), static_cast<std::uint8_t>(n));
    PutText(record, 0, "USER NUMBER " + std::to_string(n + 1));
    PutText(record, 31, "Someone Real " + std::to_string(n));
    PutText(record, 78, std::to_string(2125550000 + n));  // the LSD phone
    if (converter.record_size == 893) {
      PutText(record, 108, std::to_string(n % 12 + 1) + "/" + std::to_string(n % 28 + 1) + "/89");
      PutText(record, 128, "12/25/1989");
    }
    out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
  }
}

struct Measured {
  double seconds = 0;
  long peak_kib = 0;
  int status = -1;
};

Measured Spawn(std::vector<std::string> argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  Measured measured;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    measured.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    measured.peak_kib = usage.ru_maxrss;
    measured.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return measured;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Alternates cp and the converter so that both see the same state of the machine.
bool CompareWithCp(const Converter& converter) {
  GenerateList(converter, kFullList);
  std::vector<double> cp_times;
  std::vector<double> converter_times;
  for (int round = 0; round < kRounds; ++round) {
    const Measured cp = Spawn({"/bin/cp", converter.list, "COPY"});
    const Measured run = Spawn({converter.program});
    if (cp.status != 0 || run.status != 0) {
      std::printf("%s: a run failed (cp %d, converter %d)\n", converter.name, cp.status, run.status);
      return false;
    }
    cp_times.push_back(cp.seconds);
    converter_times.push_back(run.seconds);
  }
  const double ratio = Median(converter_times) / Median(cp_times);
  std::printf("%-16s %lld records: cp %.1f ms, converter %.1f ms (medians of %d), ratio %.2f (target <= 1.6)\n",
              converter.name, static_cast<long long>(kFullList), Median(cp_times) * 1e3,
              Median(converter_times) * 1e3, kRounds, ratio);
  return ratio <= 1.6;
}

bool CompareMemory(const Converter& converter) {
  long peaks[2] = {0, 0};
  const std::int64_t sizes[2] = {kSmallList, kFullList};
  for (int i = 0; i < 2; ++i) {
    GenerateList(converter, sizes[i]);
    const Measured run = Spawn({converter.program});
    if (run.status != 0) return false;
    peaks[i] = run.peak_kib;
  }
  const long difference = std::labs(peaks[1] - peaks[0]);
  std::printf("%-16s peak memory: %ld KiB for %lld records, %ld KiB for %lld, difference %ld KiB (target <= 1024)\n",
              converter.name, peaks[0], static_cast<long long>(kSmallList), peaks[1],
              static_cast<long long>(kFullList), difference);
  return difference <= 1024;
}

}  // namespace

int main() {
  std::string pattern = (std::filesystem::temp_directory_path() / "convert-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const std::filesystem::path dir = pattern;
  std::filesystem::current_path(dir);
  bool met = true;
  for (const Converter& converter : kConverters) {
    met = CompareWithCp(converter) && met;
    met = CompareMemory(converter) && met;
  }
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  std::printf("%s\n", met ? "all targets met" : "a target was missed");
  return met ? 0 : 1;
}
