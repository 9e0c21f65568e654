// SPDX-License-Identifier: MIT
// Bytes the program writes for each character typed into a 30-character text field of
// the record editor, on xterm-256color, xterm (8 colours, as over ssh) and linux, against
// the floor: a minimal ncurses program that draws the same change (the character in the
// field's colours, the cursor one on), run by this benchmark itself. Targets: within 1.3
// times the floor on each, and at most 40 bytes for any character on xterm-256color.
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
#include <clocale>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "bench/pty_child_environment.h"
#include "terminal/colours.h"
#include "terminal/curses_wide.h"
#include "terminal/screen.h"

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

constexpr std::string_view kFloorArgument = "--floor";
constexpr int kFieldColumn = 30, kFieldRow = 11;

// Runs `program` with `argument` (none when empty) on `term` in a fresh pseudo-terminal.
pid_t StartProgram(const std::filesystem::path& program, const char* term, std::string_view argument,
                   int& master) {
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    bench::SetPtyChildEnvironment(term);
    const std::string arg(argument);
    if (arg.empty())
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    else
      execl(program.c_str(), program.c_str(), arg.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

// The floor: the field drawn once, then each character typed drawn in the field's colours
// with the cursor after it, and nothing else; Esc ends.
int RunFloor() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  keypad(stdscr, TRUE);
  const ui::ColourDepth depth =
      has_colors() && start_color() == OK ? ui::DepthOf(COLORS, COLOR_PAIRS) : ui::ColourDepth::kNone;
  attr_t field = A_REVERSE;
  if (depth != ui::ColourDepth::kNone) {
    use_default_colors();
    const ui::CellLook look = ui::LookOf(ui::kWhite, ui::kLightGrey, depth);
    init_extended_pair(1, look.fg, look.bg);
    field = COLOR_PAIR(1) | (look.bold ? A_BOLD : A_NORMAL);
  }
  attrset(field);
  mvaddstr(kFieldRow - 1, kFieldColumn - 1, std::string(kFieldWidth, ' ').c_str());
  move(kFieldRow - 1, kFieldColumn - 1);
  refresh();
  for (int key = getch(); key != 27 && key != ERR; key = getch()) {
    addch(static_cast<chtype>(key) | field);
    refresh();
  }
  endwin();
  return 0;
}

struct Typing {
  std::size_t total = 0;
  std::size_t most = 0;
  double PerCharacter() const { return static_cast<double>(total) / kFieldWidth; }
};

// Types the 30 characters into `program` on `term`; `floor` runs this benchmark's floor
// program instead, which needs no editor opened.
Typing MeasureTyping(const std::filesystem::path& program, const char* term, bool floor) {
  int master = -1;
  Typing typing;
  const pid_t child = StartProgram(program, term, floor ? kFloorArgument : "", master);
  if (child < 0) {
    std::perror("forkpty");
    return typing;
  }
  ReadUntilQuiet(master);
  if (!floor) {
    SendAndRead(master, "\r");  // the editor
    SendAndRead(master, "\t");  // from Net ID to Net Sub
  }
  for (int i = 0; i < kFieldWidth; ++i) {
    const char ch = static_cast<char>('a' + i % 26);
    const std::size_t bytes = SendAndRead(master, std::string_view(&ch, 1));
    typing.total += bytes;
    typing.most = std::max(typing.most, bytes);
  }
  SendAndRead(master, "\x1b");
  if (!floor) SendAndRead(master, "q");
  int status = 0;
  const auto give_up = Clock::now() + kLongest;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (Clock::now() >= give_up) {
      std::fprintf(stderr, "%s did not quit on %s; stopped\n", floor ? "the floor" : "the program", term);
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    ReadUntilQuiet(master);
  }
  close(master);
  return typing;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && argv[1] == kFloorArgument) return RunFloor();
  const std::filesystem::path program = argc > 1 ? std::filesystem::absolute(argv[1]) : DefaultProgram();
  const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
  char pattern[] = "/tmp/tsv-typing-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  std::filesystem::current_path(pattern);

  constexpr double kMostOverFloor = 1.3;
  constexpr std::size_t kMostPerCharacter = 40;
  bool ok = true;
  std::printf("typing %d characters into a text field, bytes per character:\n", kFieldWidth);
  for (const char* term : {"xterm-256color", "xterm", "linux"}) {
    const Typing typed = MeasureTyping(program, term, false);
    const Typing floor = MeasureTyping(self, term, true);
    const double ratio =
        floor.total > 0 ? static_cast<double>(typed.total) / static_cast<double>(floor.total) : 0;
    const bool met = typed.total > 0 && ratio <= kMostOverFloor &&
                     (std::string_view(term) != "xterm-256color" || typed.most <= kMostPerCharacter);
    ok &= met;
    std::printf("  %-15s %.1f on average, %zu at most; floor %.1f; %.2f times the floor: %s\n", term,
                typed.PerCharacter(), typed.most, floor.PerCharacter(), ratio, met ? "met" : "MISSED");
  }
  std::printf("targets: within %.1f times the floor, and at most %zu for any character on xterm-256color\n",
              kMostOverFloor, kMostPerCharacter);
  std::filesystem::current_path("/");
  std::filesystem::remove_all(pattern);
  return ok ? 0 : 2;
}
