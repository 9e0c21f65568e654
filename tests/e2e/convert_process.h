// Running the built converters as a user would: in the current directory, with no
// standard input, standard output and error to files or to a pseudo-terminal whose screen
// libvterm keeps.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace convert_e2e {

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The environment of a run: a fixed locale and terminal, and the sanitizers' settings.
inline std::vector<std::string> Environment(const std::string& locale, const std::string& term = "dumb") {
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LC_ALL=" + locale, "TERM=" + term};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  return env;
}

inline std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

struct Finished {
  int status = -1;  // the exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

inline int ExitStatusOf(int wait_status) {
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}

// Runs `argv` with standard output and error to files beside the current directory.
inline Finished RunToFiles(std::vector<std::string> argv, std::vector<std::string> env) {
  const std::filesystem::path here = std::filesystem::current_path();
  const std::string out_path = here.string() + ".out";
  const std::string err_path = here.string() + ".err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  Finished finished;
  if (posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, Pointers(argv).data(), Pointers(env).data()) == 0) {
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    finished.status = ExitStatusOf(wait_status);
  }
  posix_spawn_file_actions_destroy(&actions);
  finished.out = ReadText(out_path);
  finished.err = ReadText(err_path);
  std::filesystem::remove(out_path);
  std::filesystem::remove(err_path);
  return finished;
}

// A terminal of the given size that the program runs on, read through libvterm.
class TerminalRun {
 public:
  TerminalRun(int rows, int cols) : rows_(rows), cols_(cols), vt_(vterm_new(rows, cols)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~TerminalRun() { vterm_free(vt_); }
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  // Runs the program to its end (at most a few seconds); its exit status.
  int Run(const std::string& program, std::vector<std::string> env) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(cols_);
    int master = -1;
    std::vector<std::string> argv = {program};
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) return -1;
    if (pid == 0) {
      execve(argv[0].c_str(), Pointers(argv).data(), Pointers(env).data());
      _exit(127);
    }
    Drain(master);
    close(master);
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    return ExitStatusOf(wait_status);
  }

  // Row `row` (1-based) as UTF-8, trailing blanks removed.
  std::string Row(int row) const {
    std::u32string text;
    for (int col = 0; col < cols_; ++col) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen_, VTermPos{row - 1, col}, &cell);
      text.push_back(cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]));
    }
    while (!text.empty() && text.back() == U' ') text.pop_back();
    std::string utf8;
    for (char32_t c : text) AppendUtf8(utf8, c);
    return utf8;
  }

  // The cursor, 1-based row and column.
  std::pair<int, int> Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return {pos.row + 1, pos.col + 1};
  }

 private:
  static void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }

  // Feeds the terminal until the program closes it, or a bounded wait runs out.
  void Drain(int master) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 200) <= 0) continue;
      const ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) return;  // EIO: the program has ended and closed its side
      vterm_input_write(vt_, buffer, static_cast<std::size_t>(got));
    }
  }

  int rows_;
  int cols_;
  VTerm* vt_;
  VTermScreen* screen_;
};

}  // namespace convert_e2e
