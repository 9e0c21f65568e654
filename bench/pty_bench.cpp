// SPDX-License-Identifier: MIT
// How long tessaringovale takes to answer each key, end to end over a pseudo-terminal of
// 80x25, against a floor: a minimal ncurses program (this benchmark itself, run with
// --floor) that draws the same screens and reads the same records from netsubs.dat, by
// its plain name, one open per screen. Each key is timed from its write to the last byte
// the program writes before it has been quiet for a while; start-up from the start to
// the first screen's last byte, Quit from the key to the program's end.
//
// The actions: start-up, bar move, open the editor, PgUp and PgDn over stored records, a
// typed letter, open the listing, a listing page, Quit; each on TERM xterm-256color, xterm
// and linux, in a fresh directory and in one that holds 10,000 other files, as a board's
// directory does. Targets: every action within 1.3 times its floor in the fresh directory,
// and within 1.3 times its own fresh-directory time among the 10,000 files; start-up at or
// below dialog's and whiptail's (a six-item menu, timed the same way, when installed:
// scripts/deps.sh --bench). Under strace (when installed) it also counts the directory
// searches of each key and of each script step (a directory read, or a run of spellings
// of a name tried one by one): at most one each.
//
//   pty_bench [--rounds N] [--start-ups-only] [path/to/tessaringovale]
//
// --start-ups-only times the start-ups alone (ours, the floor, dialog and whiptail), for
// a quick look at the one figure that the program's size and its libraries decide.
//
// Without a path the program is looked for at ../netsubs/tessaringovale beside this
// benchmark in the build directory. Run it on an otherwise quiet machine: the figures are
// medians over the rounds, but each key takes well under a millisecond.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/pty_child_environment.h"
#include "netsubs/netsub_record.h"
#include "terminal/colours.h"
#include "terminal/curses_wide.h"
#include "terminal/screen.h"
#include "terminal/terminfo.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kQuiet = std::chrono::milliseconds(40);
constexpr auto kLongest = std::chrono::seconds(5);
constexpr int kStoredRecords = 100;
constexpr int kOtherFiles = 10000;
constexpr int kStartsPerRound = 4;
constexpr double kMostOverFloor = 1.3, kMostOverFresh = 1.3;
constexpr std::string_view kFloorArgument = "--floor";

namespace keys {
constexpr std::string_view kEnter = "\r", kTab = "\t", kEsc = "\x1b", kSpace = " ", kQuit = "q";
}  // namespace keys

// The cursor and paging keys as a terminal of `term` sends them once the program has put
// it in keypad mode, from its description.
struct TerminalKeys {
  std::string down, up, page_up, page_down;
};

TerminalKeys KeysOf(const char* term) {
  const terminfo::Entry entry(term, -1);
  auto key = [](const char* name, const char* fallback) {
    const char* sent = terminfo::String(name);
    return std::string(sent != nullptr ? sent : fallback);
  };
  if (!entry.Loaded()) return {"\x1b[B", "\x1b[A", "\x1b[5~", "\x1b[6~"};
  return {key("kcud1", "\x1b[B"), key("kcuu1", "\x1b[A"), key("kpp", "\x1b[5~"), key("knp", "\x1b[6~")};
}

// ---------------------------------------------------------------------------------------
// The floor: the screens drawn with plain ncurses calls, the records read by pread.

constexpr const char* kListName = "netsubs.dat";
constexpr int kTopics = 6;
constexpr int kMenuTop = 7, kMenuLeft = 30, kMenuWidth = 24;
constexpr const char* kTopicText[kTopics] = {" Enter/Edit Data",  " List all Net Subs",
                                             " Print to Printer", " Print to NETSUBS.TXT",
                                             " Sort Records",     " Quit"};

enum Pair : short { kBackdrop = 1, kTopic, kBar, kWindow, kField, kLine, kShadow };

struct FloorLooks {
  attr_t backdrop = A_NORMAL, topic = A_NORMAL, bar = A_REVERSE, window = A_NORMAL, field = A_REVERSE,
         line = A_NORMAL, shadow = A_NORMAL;
};

attr_t PairLook(short pair, std::uint8_t fg, std::uint8_t bg, ui::ColourDepth depth) {
  const ui::CellLook look = ui::LookOf(fg, bg, depth);
  init_extended_pair(pair, look.fg, look.bg);
  return COLOR_PAIR(pair) | (look.bold ? A_BOLD : A_NORMAL);
}

FloorLooks StartFloorColours() {
  FloorLooks looks;
  const ui::ColourDepth depth =
      has_colors() && start_color() == OK ? ui::DepthOf(COLORS, COLOR_PAIRS) : ui::ColourDepth::kNone;
  if (depth == ui::ColourDepth::kNone) return looks;
  looks.backdrop = PairLook(kBackdrop, ui::kWhite, ui::kBlue, depth);
  looks.topic = PairLook(kTopic, ui::kLightGrey, ui::kBlue, depth);
  looks.bar = PairLook(kBar, ui::kWhite, ui::kLightGrey, depth);
  looks.window = PairLook(kWindow, ui::kWhite, ui::kBlue, depth);
  looks.field = PairLook(kField, ui::kWhite, ui::kLightGrey, depth);
  looks.line = PairLook(kLine, ui::kLightGrey, ui::kBlue, depth);
  looks.shadow = PairLook(kShadow, ui::kDarkGrey, ui::kBlack, depth);
  return looks;
}

std::string Repeated(const char* glyph, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += glyph;
  return out;
}

void DrawBackdropAndMenu(const FloorLooks& looks, int bar) {
  attrset(looks.backdrop);
  const std::string shade = Repeated("\u2592", 80);
  for (int row = 0; row < 25; ++row) mvaddstr(row, 0, shade.c_str());
  attrset(looks.topic);
  mvaddstr(kMenuTop - 3, kMenuLeft, ("\u2554" + Repeated("\u2550", kMenuWidth - 2) + "\u2557").c_str());
  mvaddstr(kMenuTop - 2, kMenuLeft, "\u2551       Korvanta       \u2551");
  mvaddstr(kMenuTop - 1, kMenuLeft, "\u2551    Tessaringovale    \u2551");
  for (int t = 0; t < kTopics; ++t) {
    char line[64];
    std::snprintf(line, sizeof line, "%-22s", kTopicText[t]);
    attrset(looks.topic);
    mvaddstr(kMenuTop + t, kMenuLeft, "\u2551");
    attrset(t == bar ? looks.bar : looks.topic);
    addstr(line);
    attrset(looks.topic);
    addstr("\u2551");
  }
  mvaddstr(kMenuTop + kTopics, kMenuLeft, ("\u255a" + Repeated("\u2550", kMenuWidth - 2) + "\u255d").c_str());
  attrset(looks.window);
  mvaddstr(24, 2, "    \u2191\u2193 keys move bar, <Enter> selects, first capital letter selects          ");
}

void MoveBar(const FloorLooks& looks, int from, int to) {
  char line[64];
  std::snprintf(line, sizeof line, "%-22s", kTopicText[from]);
  attrset(looks.topic);
  mvaddstr(kMenuTop + from, kMenuLeft + 1, line);
  std::snprintf(line, sizeof line, "%-22s", kTopicText[to]);
  attrset(looks.bar);
  mvaddstr(kMenuTop + to, kMenuLeft + 1, line);
}

// One open of the list: its count, and `wanted` records from `first` read into `into`.
int ReadList(int first, int wanted, std::vector<netsubs::NetSubRecord>& into) {
  into.clear();
  const int fd = open(kListName, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat info;
  const int count = fstat(fd, &info) == 0 ? static_cast<int>(info.st_size / 163) : 0;
  const int n = std::max(0, std::min(wanted, count - first));
  into.resize(static_cast<std::size_t>(n));
  if (n > 0 && pread(fd, into.data(), static_cast<std::size_t>(n) * 163, off_t{first} * 163) < 0)
    into.clear();
  close(fd);
  return count;
}

std::string Shown(const netsubs::ShortString<80>& text) { return std::string(text.view()); }

void DrawEditorRecord(WINDOW* w, const FloorLooks& looks, int n, int count,
                      const std::vector<netsubs::NetSubRecord>& record) {
  wattrset(w, looks.window);
  mvwprintw(w, 1, 12, "  Record # %d/%d   ", n, count);
  wattrset(w, looks.line);
  const bool stored = !record.empty();
  mvwprintw(w, 4, 11, "%-3d", stored ? record[0].NetId : 0);
  mvwprintw(w, 5, 11, "%-30s", stored ? Shown(record[0].NetSub).c_str() : "");
  mvwprintw(w, 6, 11, "%-30s", stored ? Shown(record[0].Comment).c_str() : "");
  wattrset(w, looks.field);
  mvwaddstr(w, 4, 11, "   ");
  wmove(w, 4, 11);
}

WINDOW* OpenEditor(const FloorLooks& looks) {
  WINDOW* w = newwin(12, 43, 5, 17);
  wbkgdset(w, ' ' | looks.window);
  werase(w);
  wattrset(w, looks.shadow);  // the shadow: the window's left column and its two last rows
  for (int row = 1; row < 12; ++row) mvwaddstr(w, row, 0, "\u2592");
  for (int row = 10; row < 12; ++row) mvwaddstr(w, row, 0, Repeated("\u2592", 42).c_str());
  wattrset(w, looks.window);
  mvwaddstr(w, 0, 0, Repeated("\u2580", 43).c_str());
  mvwaddstr(w, 3, 1, Repeated("\u2500", 42).c_str());
  mvwaddstr(w, 1, 10, "Korvanta Tessaringovale");
  mvwaddstr(w, 4, 2, "   Net ID");
  mvwaddstr(w, 5, 2, "  Net Sub");
  mvwaddstr(w, 6, 2, "  Comment");
  attrset(looks.window);
  mvaddstr(24, 2,
           "    \u2191\u2193 keys move bar. <F2> saves,<F10> save & quit. <PgUp>,<PgDn> change record    ");
  return w;
}

void DrawListingPage(WINDOW* w, const FloorLooks& looks, int first,
                     const std::vector<netsubs::NetSubRecord>& page) {
  wattrset(w, looks.line);
  for (int line = 0; line < 10; ++line) {
    // The line inside the frame: NetId from its second column, Net Sub from its sixth,
    // Comment from its 36th.
    std::string shown(74, ' ');
    if (line < static_cast<int>(page.size())) {
      const netsubs::NetSubRecord& r = page[static_cast<std::size_t>(line)];
      shown.replace(1, 3, std::to_string(r.NetId));
      const std::string sub = Shown(r.NetSub).substr(0, 30), comment = Shown(r.Comment).substr(0, 39);
      shown.replace(5, sub.size(), sub);
      shown.replace(35, comment.size(), comment);
    }
    mvwaddstr(w, 3 + line, 1, shown.substr(0, 74).c_str());
  }
  (void)first;
}

WINDOW* OpenListing(const FloorLooks& looks) {
  WINDOW* w = newwin(15, 76, 4, 2);
  wbkgdset(w, ' ' | looks.window);
  werase(w);
  wattrset(w, looks.window);  // the frame of full blocks
  mvwaddstr(w, 0, 0, Repeated("\u2588", 76).c_str());
  mvwaddstr(w, 14, 0, Repeated("\u2588", 76).c_str());
  for (int row = 1; row < 14; ++row) {
    mvwaddstr(w, row, 0, "\u2588");
    mvwaddstr(w, row, 75, "\u2588");
  }
  mvwaddstr(w, 1, 1, "  # \u2502   Net Sub                       Comment");
  mvwaddstr(w, 2, 1, (Repeated("\u2500", 4) + "\u2534" + Repeated("\u2500", 69)).c_str());
  attrset(looks.window);
  mvaddstr(24, 2, "  Press any key for next page, <PgUp> for Previous page, <ESC> to Abort     ");
  return w;
}

void CloseWindow(WINDOW* w) {
  delwin(w);
  touchwin(stdscr);
}

void RunFloorEditor(const FloorLooks& looks) {
  WINDOW* w = OpenEditor(looks);
  std::vector<netsubs::NetSubRecord> record;
  int count = ReadList(0, 0, record);
  int n = count;
  DrawEditorRecord(w, looks, n, count, record);
  wnoutrefresh(stdscr);
  wnoutrefresh(w);
  doupdate();
  keypad(w, TRUE);
  for (int key = wgetch(w); key != 27 && key != ERR; key = wgetch(w)) {
    if (key == KEY_PPAGE || key == KEY_NPAGE) {
      n = std::clamp(n + (key == KEY_PPAGE ? -1 : 1), 0, count);
      count = ReadList(n, 1, record);
      DrawEditorRecord(w, looks, n, count, record);
    } else if (key == '\t') {
      wmove(w, 5, 11);
    } else {
      waddch(w, static_cast<chtype>(key) | looks.field);
    }
    wrefresh(w);
  }
  CloseWindow(w);
}

void RunFloorListing(const FloorLooks& looks) {
  WINDOW* w = OpenListing(looks);
  std::vector<netsubs::NetSubRecord> page;
  int first = 0;
  int count = ReadList(first, 10, page);
  DrawListingPage(w, looks, first, page);
  wnoutrefresh(stdscr);
  wnoutrefresh(w);
  doupdate();
  keypad(w, TRUE);
  for (int key = wgetch(w); key != 27 && key != ERR; key = wgetch(w)) {
    first = key == KEY_PPAGE ? std::max(0, first - 10) : first + 10;
    count = ReadList(first, 10, page);
    if (first >= count) break;
    DrawListingPage(w, looks, first, page);
    wrefresh(w);
  }
  CloseWindow(w);
}

int RunFloor() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  keypad(stdscr, TRUE);
  const FloorLooks looks = StartFloorColours();
  int bar = 0;
  DrawBackdropAndMenu(looks, bar);
  refresh();
  for (int key = getch(); key != ERR && key != 'q'; key = getch()) {
    const int was = bar;
    if (key == KEY_DOWN) bar = (bar + 1) % kTopics;
    if (key == KEY_UP) bar = (bar + kTopics - 1) % kTopics;
    const bool enter = key == '\r' || key == '\n' || key == KEY_ENTER;
    if (enter && bar == 0) RunFloorEditor(looks);
    if (enter && bar == 1) RunFloorListing(looks);
    if (bar != was) MoveBar(looks, was, bar);
    refresh();
  }
  erase();
  refresh();
  endwin();
  return 0;
}

// ---------------------------------------------------------------------------------------
// The driver.

std::filesystem::path DefaultProgram() {
  return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "netsubs" /
         "tessaringovale";
}

struct Child {
  pid_t pid = -1;
  int master = -1;
};

// Starts `argv` on `term` in a fresh pseudo-terminal of 80x25.
Child Start(const std::vector<std::string>& argv, const char* term) {
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  Child child;
  child.pid = forkpty(&child.master, nullptr, nullptr, &size);
  if (child.pid == 0) {
    bench::SetPtyChildEnvironment(term);
    std::signal(SIGPIPE, SIG_DFL);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return child;
}

// What one key brought: the microseconds from the key to the last byte (or to the end of
// the output), and the bytes.
struct Answer {
  double microseconds = 0;
  std::size_t bytes = 0;
  bool ended = false;
};

// Reads until the output, once begun, has been quiet for kQuiet, or has ended. Every key
// of the visit changes the screen, so a slow answer is waited for (up to kLongest), not
// taken for none.
Answer ReadUntilQuiet(int master, Clock::time_point since) {
  Answer answer;
  Clock::time_point last = since;
  const auto give_up = Clock::now() + kLongest;
  char buffer[8192];
  while (Clock::now() < give_up) {
    pollfd p{master, POLLIN, 0};
    const auto wait =
        answer.bytes == 0 ? std::chrono::duration_cast<std::chrono::milliseconds>(kLongest) : kQuiet;
    if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) break;
    const ssize_t got = read(master, buffer, sizeof buffer);
    last = Clock::now();
    if (got <= 0) {
      answer.ended = true;
      break;
    }
    answer.bytes += static_cast<std::size_t>(got);
  }
  answer.microseconds = std::chrono::duration<double, std::micro>(last - since).count();
  return answer;
}

Answer Send(const Child& child, std::string_view keys) {
  const auto since = Clock::now();
  if (write(child.master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) return {};
  return ReadUntilQuiet(child.master, since);
}

void Finish(Child& child) {
  int status = 0;
  const auto give_up = Clock::now() + kLongest;
  while (waitpid(child.pid, &status, WNOHANG) == 0) {
    if (Clock::now() >= give_up) {
      kill(child.pid, SIGKILL);
      waitpid(child.pid, &status, 0);
      break;
    }
    ReadUntilQuiet(child.master, Clock::now());
  }
  close(child.master);
}

// The answers to each action.
using Samples = std::map<std::string, std::vector<Answer>>;

const std::vector<std::string> kActions = {"start-up",     "bar move",     "open the editor", "PgUp/PgDn",
                                           "typed letter", "open listing", "a listing page",  "Quit"};

// The whole visit, the same keys for the program and the floor. `on_key`, when given, is
// called after every key's output with the key's name (for the scan count).
template <typename OnKey>
void Visit(const std::vector<std::string>& argv, const char* term, Samples& samples, OnKey on_key) {
  const TerminalKeys sent = KeysOf(term);
  const auto started = Clock::now();
  Child child = Start(argv, term);
  if (child.pid < 0) return;
  samples["start-up"].push_back(ReadUntilQuiet(child.master, started));
  on_key("start-up");
  auto timed = [&](const char* action, std::string_view keys) {
    samples[action].push_back(Send(child, keys));
    on_key(action);
  };
  auto untimed = [&](const char* what, std::string_view keys) {
    Send(child, keys);
    on_key(what);
  };
  for (int i = 0; i < 5; ++i) timed("bar move", sent.down);
  for (int i = 0; i < 5; ++i) timed("bar move", sent.up);
  timed("open the editor", keys::kEnter);
  for (int i = 0; i < 8; ++i) timed("PgUp/PgDn", sent.page_up);
  for (int i = 0; i < 8; ++i) timed("PgUp/PgDn", sent.page_down);
  untimed("Tab", keys::kTab);
  for (int i = 0; i < 20; ++i) timed("typed letter", std::string(1, static_cast<char>('a' + i)));
  untimed("Esc (editor)", keys::kEsc);
  untimed("bar move", sent.down);
  timed("open listing", keys::kEnter);
  for (int i = 0; i < 4; ++i) {
    timed("a listing page", keys::kSpace);
    timed("a listing page", sent.page_up);
  }
  untimed("Esc (listing)", keys::kEsc);
  const auto quit = Clock::now();
  if (write(child.master, keys::kQuit.data(), 1) == 1) {
    Answer answer = ReadUntilQuiet(child.master, quit);
    if (!answer.ended) {
      int status = 0;
      waitpid(child.pid, &status, 0);
      answer.microseconds = std::chrono::duration<double, std::micro>(Clock::now() - quit).count();
    }
    samples["Quit"].push_back(answer);
  }
  on_key("Quit");
  Finish(child);
}

double MedianTime(const std::vector<Answer>& answers) {
  std::vector<double> times;
  for (const Answer& a : answers) times.push_back(a.microseconds);
  if (times.empty()) return 0;
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

double MeanBytes(const std::vector<Answer>& answers) {
  double total = 0;
  for (const Answer& a : answers) total += static_cast<double>(a.bytes);
  return answers.empty() ? 0 : total / static_cast<double>(answers.size());
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A directory with the list of kStoredRecords records and, when `crowded`, kOtherFiles
// other files.
std::filesystem::path MakeDirectory(const std::filesystem::path& parent, const char* name, bool crowded) {
  const std::filesystem::path dir = parent / name;
  std::filesystem::create_directory(dir);
  std::vector<netsubs::NetSubRecord> records(kStoredRecords);
  for (int k = 0; k < kStoredRecords; ++k) {
    std::memset(&records[k], 0, sizeof records[k]);
    records[k].NetId = static_cast<std::uint8_t>(k);
    records[k].NetSub.Assign("Conference " + std::to_string(k));
    records[k].Comment.Assign("a comment of a usual length");
  }
  std::ofstream(dir / "netsubs.dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(records.data()),
             static_cast<std::streamsize>(records.size() * 163));
  if (crowded)
    for (int k = 0; k < kOtherFiles; ++k) std::ofstream(dir / ("MSG" + std::to_string(k) + ".DAT"));
  return dir;
}

bool Installed(const char* program) {
  const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// One start: from the start to the first screen's last byte; then `quit` ends it.
double StartOnce(const std::vector<std::string>& argv, const char* term, std::string_view quit) {
  const auto started = Clock::now();
  Child child = Start(argv, term);
  if (child.pid < 0) return 0;
  const double microseconds = ReadUntilQuiet(child.master, started).microseconds;
  Send(child, quit);
  Finish(child);
  return microseconds;
}

// dialog or whiptail with a six-item menu, as the operator's other tools show one.
std::vector<std::string> DialogMenu(const char* program) {
  std::vector<std::string> argv = {program, "--menu", "Korvanta Tessaringovale", "16", "40", "6"};
  for (int t = 0; t < kTopics; ++t) {
    argv.push_back(std::to_string(t + 1));
    argv.emplace_back(kTopicText[t]);
  }
  return argv;
}

// Start-ups alone, `starts` of each, all of them taking turns: a start-up is one sample a
// visit, too few to stand against the machine's load.
struct StartUps {
  std::vector<double> ours[2], floor[2], dialog, whiptail;  // [0] fresh, [1] among the files
};

StartUps MeasureStartUps(const std::filesystem::path& program, const std::filesystem::path& self,
                         const std::filesystem::path& fresh_dir, const std::filesystem::path& crowded_dir,
                         const char* term, int starts, bool dialogs) {
  StartUps s;
  for (int n = 0; n < starts; ++n) {
    for (int d = 0; d < 2; ++d) {
      std::filesystem::current_path(d == 0 ? fresh_dir : crowded_dir);
      s.ours[d].push_back(StartOnce({program.string()}, term, keys::kQuit));
      s.floor[d].push_back(StartOnce({self.string(), std::string(kFloorArgument)}, term, keys::kQuit));
    }
    std::filesystem::current_path(fresh_dir);
    if (!dialogs) continue;
    s.dialog.push_back(StartOnce(DialogMenu("dialog"), term, keys::kEsc));
    s.whiptail.push_back(StartOnce(DialogMenu("whiptail"), term, keys::kEsc));
  }
  return s;
}

// The start-ups alone: ours and the floor's in both directories, dialog's and whiptail's.
void PrintStartUps(const char* term, const StartUps& starts, bool dialogs, bool& ok) {
  const double ours = Median(starts.ours[0]), floor = Median(starts.floor[0]);
  std::printf("TERM=%-15s start-up %6.0f, floor %6.0f (%.2f times), among the files %6.0f (%.2f times)", term,
              ours, floor, ours / floor, Median(starts.ours[1]), Median(starts.ours[1]) / ours);
  if (dialogs) {
    const double dialog = Median(starts.dialog), whiptail = Median(starts.whiptail);
    std::printf(", dialog %6.0f (%.2f times), whiptail %6.0f (%.2f times)", dialog, ours / dialog, whiptail,
                ours / whiptail);
    ok &= ours <= dialog && ours <= whiptail;
  }
  std::printf("\n");
}

struct Figures {
  std::map<std::string, double> program, floor;              // median microseconds
  std::map<std::string, double> program_bytes, floor_bytes;  // mean bytes written
};

Figures FiguresOf(const Samples& ours, const Samples& floor) {
  Figures figures;
  for (const std::string& action : kActions) {
    figures.program[action] = MedianTime(ours.at(action));
    figures.floor[action] = MedianTime(floor.at(action));
    figures.program_bytes[action] = MeanBytes(ours.at(action));
    figures.floor_bytes[action] = MeanBytes(floor.at(action));
  }
  return figures;
}

// The figures in the fresh directory and among the other files, the program and the floor
// taking turns and the two directories too, so that a change in the machine's load meets
// all four alike.
std::pair<Figures, Figures> Measure(const std::filesystem::path& program, const std::filesystem::path& self,
                                    const std::filesystem::path& fresh_dir,
                                    const std::filesystem::path& crowded_dir, const char* term, int rounds) {
  Samples ours[2], floor[2];
  for (int r = 0; r < rounds; ++r) {
    for (int d = 0; d < 2; ++d) {
      std::filesystem::current_path(d == 0 ? fresh_dir : crowded_dir);
      Visit({program.string()}, term, ours[d], [](const char*) {});
      Visit({self.string(), std::string(kFloorArgument)}, term, floor[d], [](const char*) {});
    }
  }
  return {FiguresOf(ours[0], floor[0]), FiguresOf(ours[1], floor[1])};
}

// The system calls that strace is told to show: opens and reads of a directory, and looks
// at names (a run of failed ones: spellings tried one by one).
constexpr const char* kTraced = "trace=openat,open,newfstatat,lstat,stat,statx,getdents64";
constexpr int kLeastTriesOfASearch = 16;

// Waits until strace has written what the key made the program do: until the trace has
// not grown for a while.
void WaitForTraceToSettle(const std::string& trace) {
  std::error_code error;
  auto size = std::filesystem::file_size(trace, error);
  for (int i = 0; i < 100; ++i) {
    usleep(20000);
    const auto now = std::filesystem::file_size(trace, error);
    if (now == size) return;
    size = now;
  }
}

// The descriptor a traced call returned ("... = 3"), or "" when it failed.
std::string ReturnedDescriptor(const std::string& line) {
  const auto equals = line.rfind("= ");
  if (equals == std::string::npos || line.compare(equals, 3, "= -") == 0) return {};
  return line.substr(equals + 2);
}

// The directory searches in the part of strace's output written since `from`: each
// directory opened and read (an open of a directory to flush it is no search), and each
// run of kLeastTriesOfASearch or more names looked at in vain.
int SearchesSince(const std::string& trace, std::size_t& from) {
  std::ifstream in(trace);
  in.seekg(static_cast<std::streamoff>(from));
  std::string line;
  int searches = 0, tries = 0;
  std::size_t read = from;
  std::vector<std::string> directories_open;  // opened and not read yet
  while (std::getline(in, line)) {
    if (in.eof()) break;  // a line still being written: counted at the next look
    read += line.size() + 1;
    const bool failed = line.find("= -1 ENOENT") != std::string::npos;
    if (line.find("O_DIRECTORY") != std::string::npos && !failed)
      directories_open.push_back(ReturnedDescriptor(line));
    if (const auto call = line.find("getdents64("); call != std::string::npos) {
      const std::string fd = line.substr(call + 11, line.find(',', call) - call - 11);
      const auto opened = std::find(directories_open.begin(), directories_open.end(), fd);
      if (opened != directories_open.end()) {
        ++searches;
        directories_open.erase(opened);
      }
    }
    const bool tried = failed && line.find("open") == std::string::npos;
    tries = tried ? tries + 1 : 0;
    if (tries == kLeastTriesOfASearch) ++searches;
  }
  from = read;
  return searches;
}

// The menu's topics that run a step, which the timed visit leaves out (the floor has no
// such screens): print to NETSUBS.TXT and the sort. Print to Printer is not among them: the
// printer is /dev/lp0, which a benchmark cannot stand in for.
template <typename OnKey>
void VisitMenuSteps(const std::vector<std::string>& argv, const char* term, OnKey on_key) {
  const TerminalKeys sent = KeysOf(term);
  Child child = Start(argv, term);
  if (child.pid < 0) return;
  ReadUntilQuiet(child.master, Clock::now());
  on_key("start-up");
  for (int i = 0; i < 3; ++i) {
    Send(child, sent.down);
    on_key("bar move");
  }
  Send(child, keys::kEnter);
  on_key("menu: print to NETSUBS.TXT");
  Send(child, "S");
  on_key("menu: sort");
  Send(child, keys::kQuit);
  on_key("Quit");
  Finish(child);
}

// The visits under strace: the directory searches of each key, most per key, and where.
bool CountScansPerKey(const std::filesystem::path& program, const std::filesystem::path& dir) {
  std::filesystem::current_path(dir);
  const std::string trace = (dir.parent_path() / "trace.txt").string();
  std::filesystem::remove(trace);
  Samples ignored;
  std::map<std::string, int> most;
  std::size_t from = 0;
  const auto count = [&](const char* key) {
    WaitForTraceToSettle(trace);
    int& m = most[key];
    m = std::max(m, SearchesSince(trace, from));
  };
  const std::vector<std::string> traced = {"strace", "-f", "-qq", "-e",
                                           kTraced,  "-o", trace, program.string()};
  Visit(traced, "xterm-256color", ignored, count);
  from = 0;  // strace starts its output anew
  VisitMenuSteps(traced, "xterm-256color", count);
  int worst = 0;
  std::printf("directory searches per key, 10,000 files (most for any key of each kind):");
  for (const auto& [key, scans] : most) {
    std::printf(" %s %d;", key.c_str(), scans);
    worst = std::max(worst, scans);
  }
  std::printf("\n");
  return worst <= 1;
}

// The script steps under strace: the directory searches of each.
bool CountScansPerStep(const std::filesystem::path& program, const std::filesystem::path& dir) {
  std::filesystem::current_path(dir);
  const std::string trace = (dir.parent_path() / "trace.txt").string();
  bool met = true;
  std::printf("directory searches per script step, 10,000 files:");
  const std::vector<std::vector<std::string>> steps = {
      {"--export", "-"}, {"--export", "list.csv"}, {"--sort"}, {"--print-to-file"}, {"--import", "list.csv"}};
  for (const auto& step : steps) {
    std::string command =
        "strace -f -qq -e " + std::string(kTraced) + " -o " + trace + " " + program.string();
    for (const std::string& word : step) command += " " + word;
    command += " >/dev/null 2>&1 </dev/null";
    if (std::system(command.c_str()) != 0) std::printf(" (failed)");
    std::size_t from = 0;
    const int scans = SearchesSince(trace, from);
    std::string shown;
    for (const std::string& word : step) shown += (shown.empty() ? "" : " ") + word;
    std::printf(" %s %d;", shown.c_str(), scans);
    met &= scans <= 1;
  }
  std::printf("\n");
  return met;
}

void PrintRow(const std::string& action, const Figures& fresh, const Figures& crowded, bool& ok) {
  const double ours = fresh.program.at(action), floor = fresh.floor.at(action);
  const double among = crowded.program.at(action);
  const double over_floor = floor > 0 ? ours / floor : 0, over_fresh = ours > 0 ? among / ours : 0;
  const bool met = ours > 0 && over_floor <= kMostOverFloor && over_fresh <= kMostOverFresh;
  ok &= met;
  std::printf("  %-16s %9.0f %9.0f %6.2f   %9.0f %9.0f %6.2f   %6.0f %6.0f   %s\n", action.c_str(), ours,
              floor, over_floor, among, crowded.floor.at(action), over_fresh, fresh.program_bytes.at(action),
              fresh.floor_bytes.at(action), met ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && argv[1] == kFloorArgument) return RunFloor();
  int rounds = 7;
  int arg = 1;
  if (argc > arg + 1 && std::string_view(argv[arg]) == "--rounds") {
    rounds = std::max(1, std::atoi(argv[arg + 1]));
    arg += 2;
  }
  const bool start_ups_only = argc > arg && std::string_view(argv[arg]) == "--start-ups-only";
  if (start_ups_only) ++arg;
  const std::filesystem::path program = argc > arg ? std::filesystem::absolute(argv[arg]) : DefaultProgram();
  const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
  char pattern[] = "/tmp/tsv-pty-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::filesystem::path parent = pattern;
  const std::filesystem::path fresh_dir = MakeDirectory(parent, "fresh", false);
  const std::filesystem::path crowded_dir = MakeDirectory(parent, "crowded", true);
  const bool dialogs = Installed("dialog") && Installed("whiptail");

  bool ok = true;
  std::printf(
      "median microseconds per key over a pseudo-terminal, %d rounds (start-ups: %d of each), %d stored "
      "records\n",
      rounds, rounds * kStartsPerRound, kStoredRecords);
  for (const char* term : {"xterm-256color", "xterm", "linux"}) {
    const StartUps starts =
        MeasureStartUps(program, self, fresh_dir, crowded_dir, term, rounds * kStartsPerRound, dialogs);
    if (start_ups_only) {
      PrintStartUps(term, starts, dialogs, ok);
      continue;
    }
    auto [fresh, crowded] = Measure(program, self, fresh_dir, crowded_dir, term, rounds);
    fresh.program["start-up"] = Median(starts.ours[0]);
    fresh.floor["start-up"] = Median(starts.floor[0]);
    crowded.program["start-up"] = Median(starts.ours[1]);
    crowded.floor["start-up"] = Median(starts.floor[1]);
    std::printf("TERM=%-15s  fresh directory  |  %d other files   | bytes (fresh)\n", term, kOtherFiles);
    std::printf("  %-16s %9s %9s %6s   %9s %9s %6s   %6s %6s\n", "action", "program", "floor", "ratio",
                "program", "floor", "/fresh", "prog.", "floor");
    for (const std::string& action : kActions) PrintRow(action, fresh, crowded, ok);
    if (dialogs) {
      const double dialog = Median(starts.dialog), whiptail = Median(starts.whiptail);
      const double ours = fresh.program.at("start-up");
      const bool met = ours <= dialog && ours <= whiptail;
      ok &= met;
      std::printf("  start-up against dialog %.0f (%.2f times) and whiptail %.0f (%.2f times): %s\n", dialog,
                  ours / dialog, whiptail, ours / whiptail, met ? "met" : "MISSED");
    } else {
      std::printf("  (dialog and whiptail not installed: scripts/deps.sh --bench)\n");
    }
  }
  if (!start_ups_only && Installed("strace")) {
    ok &= CountScansPerKey(program, crowded_dir);
    ok &= CountScansPerStep(program, crowded_dir);
  } else if (!start_ups_only) {
    std::printf("(strace not installed: no scan counts; scripts/deps.sh --bench)\n");
  }
  std::printf(
      "targets: within %.1f times the floor; within %.1f times the fresh directory's time among %d files;\n"
      "start-up at or below dialog's and whiptail's; at most one directory search per key and per step\n",
      kMostOverFloor, kMostOverFresh, kOtherFiles);
  std::filesystem::current_path("/");
  std::filesystem::remove_all(parent);
  return ok ? 0 : 2;
}
