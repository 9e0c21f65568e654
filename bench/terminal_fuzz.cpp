// SPDX-License-Identifier: MIT
// The terminal fuzzer: tessaringovale in a pseudo-terminal of random size, TERM, locale
// and Esc delay, fed random key bytes (broken sequences and 8-bit bytes among them),
// resizes and signals at random moments, for a fixed time. Each run must end with the
// terminal given back and a status a shell expects (tests/e2e/session_case.h says what is
// checked). A run that goes wrong is written as a case file; put it in
// tests/fuzz/regressions/terminal_session/ and the test run replays it from then on.
//
//   terminal_fuzz [--seconds N] [--seed N] [--out DIR] [--program PATH]
//
// --program runs another build of tessaringovale (an older one, to see what it finds).
//
//   terminal_fuzz --replay CASE...
//
// runs the given case files once each and says how each went.
// bench/run-terminal-fuzz.sh builds it with the sanitizers and runs it.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/session_case.h"
#include "tests/support/temp_dir.h"

namespace {

using e2e::SessionCase;
using e2e::SessionStep;

constexpr const char* kTerms[] = {"xterm-256color",        "xterm", "screen", "screen-256color",
                                  "tmux-256color",         "linux", "vt220",  "xterm-direct",
                                  "rxvt-unicode-256color", "putty"};
constexpr const char* kLocales[] = {"C.UTF-8", "C", "POSIX"};
constexpr const char* kEscDelays[] = {"0", "10", "100", "1000"};

// What a terminal sends: keys of the menu and the editor, whole and broken escape
// sequences, mouse reports, control and 8-bit bytes.
constexpr std::string_view kKeyBytes[] = {
    "e",
    "l",
    "s",
    "p",
    "E",
    "x",
    "1",
    "9",
    " ",
    "\r",
    "\t",
    "\x7f",
    "\x03",
    "\x1a",
    "\x1c",
    "\x1b",
    "\x1b[A",
    "\x1b[B",
    "\x1b[5~",
    "\x1b[6~",
    "\x1bOQ",
    "\x1b[12~",
    "\x1b[5;5~",
    "\x1b"
    "d",
    "\x1b[",
    "\x1b[<",
    "\x1b[<0;10;5M",
    "\x1b[<0;10;5m",
    "\x1b[<35;40;12M",
    "\x1b[<2;30;9M",
    "\x1b[M",
    "\x1bO",
    "\x9b",
    "\xc3\xa9",
    "\xe2\x82",
    "\xff",
    "\x1b\x1b",
};

// Signals from outside: the ending ones, job control, a resize without a size change.
constexpr int kSignals[] = {SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,  SIGPIPE,
                            SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGPWR,  SIGTSTP, SIGWINCH, SIGCONT};

template <typename T, std::size_t N>
const T& Pick(std::mt19937& random, const T (&choices)[N]) {
  return choices[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
}

int Between(std::mt19937& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

SessionStep Step(SessionStep::Kind kind, int a = 0, int b = 0) {
  SessionStep step;
  step.kind = kind;
  step.a = a;
  step.b = b;
  return step;
}

void AddRandomStep(std::mt19937& random, SessionCase& c) {
  using Kind = SessionStep::Kind;
  switch (Between(random, 0, 9)) {
    case 0: c.steps.push_back(Step(Kind::kMenu)); break;
    case 1:
    case 2: c.steps.push_back(Step(Kind::kSleep, Between(random, 0, 40))); break;
    case 3: c.steps.push_back(Step(Kind::kResize, Between(random, 40, 140), Between(random, 10, 50))); break;
    case 4: {
      const int signal_number = Pick(random, kSignals);
      c.steps.push_back(Step(Kind::kSignal, signal_number));
      if (signal_number == SIGTSTP) {
        c.steps.push_back(Step(Kind::kSleep, Between(random, 0, 30)));
        c.steps.push_back(Step(Kind::kSignal, SIGCONT));
      }
      break;
    }
    default: {
      SessionStep keys = Step(Kind::kKeys);
      for (int n = Between(random, 1, 6); n > 0; --n) keys.bytes += Pick(random, kKeyBytes);
      c.steps.push_back(keys);
    }
  }
}

SessionCase RandomCase(std::mt19937& random) {
  SessionCase c;
  c.columns = Between(random, 0, 3) == 0 ? Between(random, 30, 79) : Between(random, 80, 140);
  c.rows = Between(random, 0, 3) == 0 ? Between(random, 10, 23) : Between(random, 24, 50);
  c.term = Pick(random, kTerms);
  c.locale = Pick(random, kLocales);
  if (Between(random, 0, 2) == 0) c.environment.emplace_back("ESCDELAY", Pick(random, kEscDelays));
  if (Between(random, 0, 5) == 0)
    c.environment.emplace_back("COLUMNS", std::to_string(Between(random, 1, 200)));
  const int list = Between(random, 0, 3);
  c.list_records = list == 0 ? 0 : list == 1 ? 30 : list == 2 ? 300 : 5000;
  if (Between(random, 0, 1) == 0) c.steps.push_back(Step(SessionStep::Kind::kMenu));
  for (int n = Between(random, 1, 12); n > 0; --n) AddRandomStep(random, c);
  return c;
}

struct Settings {
  int seconds = 60;
  unsigned seed = 0;
  std::filesystem::path out = "terminal-fuzz-failures";
  std::string program = TSV_TESSARINGOVALE;
};

bool ParseArguments(int argc, char** argv, Settings& settings) {
  settings.seed = static_cast<unsigned>(std::random_device{}());
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view option = argv[i];
    if (option == "--seconds")
      settings.seconds = std::atoi(argv[i + 1]);
    else if (option == "--seed")
      settings.seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
    else if (option == "--out")
      settings.out = argv[i + 1];
    else if (option == "--program")
      settings.program = std::filesystem::absolute(argv[i + 1]).string();
    else
      return false;
  }
  return argc % 2 == 1 && settings.seconds > 0;
}

// Runs `c` in a directory of its own, which is removed afterwards.
std::string RunInFreshDirectory(const SessionCase& c, const std::string& program) {
  std::string pattern = (std::filesystem::temp_directory_path() / "terminal-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return "cannot make a directory\n";
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(pattern);
  const std::string faults = e2e::RunSessionCase(c, program);
  std::filesystem::current_path(here);
  std::filesystem::remove_all(pattern);
  return faults;
}

int Replay(int count, char** files) {
  int failed = 0;
  for (int i = 0; i < count; ++i) {
    std::string error;
    const std::optional<SessionCase> c =
        e2e::ParseSessionCase(testing_support::ReadFileText(files[i]), error);
    const std::string faults = c ? RunInFreshDirectory(*c, TSV_TESSARINGOVALE) : "no case: " + error + "\n";
    failed += !faults.empty();
    std::printf("%s: %s\n", files[i],
                faults.empty() ? "behaves" : faults.substr(0, faults.find('\n')).c_str());
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "--replay") return Replay(argc - 2, argv + 2);
  Settings settings;
  if (!ParseArguments(argc, argv, settings)) {
    std::fprintf(stderr, "Usage: terminal_fuzz [--seconds N] [--seed N] [--out DIR] [--program PATH]\n");
    return 2;
  }
  std::printf("terminal_fuzz: seed %u, %d s, failing cases into %s\n", settings.seed, settings.seconds,
              settings.out.c_str());
  std::mt19937 random(settings.seed);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(settings.seconds);
  int runs = 0, failed = 0;
  while (std::chrono::steady_clock::now() < end) {
    const SessionCase c = RandomCase(random);
    ++runs;
    const std::string faults = RunInFreshDirectory(c, settings.program);
    if (faults.empty()) continue;
    ++failed;
    std::filesystem::create_directories(settings.out);
    const std::filesystem::path file =
        settings.out / ("seed" + std::to_string(settings.seed) + "-run" + std::to_string(runs) + ".case");
    std::ofstream(file) << "# " << faults.substr(0, faults.find('\n')) << '\n' << e2e::SessionCaseText(c);
    std::printf("run %d: %s  -> %s\n", runs, faults.substr(0, faults.find('\n')).c_str(), file.c_str());
  }
  std::printf("terminal_fuzz: %d runs, %d went wrong\n", runs, failed);
  return failed == 0 ? 0 : 1;
}
