// SPDX-License-Identifier: MIT
// Bytes the program writes to an xterm-256color terminal for each character typed into
// a 30-character text field of the record editor (target: at most 40 for any one).
//
// Runs the built tessaringovale in a pseudo-terminal of 80x25 in a fresh directory,
// opens the editor, moves to Net Sub and types 30 characters one at a time, reading
// everything the program writes after each key until it has been quiet for a while.
//
//   editor_typing_bench [path/to/tessaringovale]
//
// Without an argument the program is looked for at ../netsubs/tessaringovale beside
// this benchmark in the build directory.
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kQuiet = std::chrono::milliseconds(100);
constexpr auto kLongest = std::chrono::seconds(5);
constexpr int kFieldWidth = 30;

std::filesystem::path DefaultProgram() {
  return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "netsubs" /
         "tessaringovale";
}

// Reads what the program writes until it has written nothing for kQuiet; gives the
// number of bytes.
std::size_t ReadUntilQuiet(int master) {
  std::size_t total = 0;
  const auto give_up = Clock::now() + kLongest;
  char buffer[4096];
  while (Clock::now() < give_up) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(kQuiet.count())) <= 0) break;
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    total += static_cast<std::size_t>(got);
  }
  return total;
}

std::size_t SendAndRead(int master, std::string_view keys) {
  if (write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) return 0;
  return ReadUntilQuiet(master);
}

pid_t StartProgram(const std::filesystem::path& program, int& master) {
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    // An Esc delay well inside kQuiet, so that the Esc below has ended before "q" is sent
    // (with the program's own 100 ms the two could arrive as one Alt-Q).
    setenv("ESCDELAY", "25", 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path program = argc > 1 ? std::filesystem::absolute(argv[1]) : DefaultProgram();
  char pattern[] = "/tmp/tsv-typing-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  std::filesystem::current_path(pattern);

  int master = -1;
  const pid_t child = StartProgram(program, master);
  if (child < 0) {
    std::perror("forkpty");
    return 1;
  }
  const std::size_t first_screen = ReadUntilQuiet(master);
  const std::size_t open_editor = SendAndRead(master, "\r");
  SendAndRead(master, "\t");  // from Net ID to Net Sub

  std::size_t total = 0, most = 0;
  for (int i = 0; i < kFieldWidth; ++i) {
    const char ch = static_cast<char>('a' + i % 26);
    const std::size_t bytes = SendAndRead(master, std::string_view(&ch, 1));
    total += bytes;
    most = std::max(most, bytes);
  }

  SendAndRead(master, "\x1b");
  SendAndRead(master, "q");
  int status = 0;
  const auto give_up = Clock::now() + kLongest;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (Clock::now() >= give_up) {
      std::fprintf(stderr, "the program did not quit; stopped\n");
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    ReadUntilQuiet(master);
  }
  close(master);
  std::filesystem::current_path("/");
  std::filesystem::remove_all(pattern);

  std::printf("first screen: %zu bytes, opening the editor: %zu bytes\n", first_screen, open_editor);
  std::printf(
      "typing %d characters into a text field: %zu bytes, %.1f per character on average, %zu at most\n",
      kFieldWidth, total, static_cast<double>(total) / kFieldWidth, most);
  constexpr std::size_t kMostPerCharacter = 40;
  const bool ok = open_editor > 0 && total > 0 && most <= kMostPerCharacter;
  std::printf("target at most %zu bytes for any character: %s\n", kMostPerCharacter, ok ? "met" : "MISSED");
  return ok ? 0 : 2;
}
