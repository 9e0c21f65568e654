// SPDX-License-Identifier: MIT
#include "tests/e2e/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "tests/e2e/child_signals.h"
#include "tests/e2e/child_wait.h"
#include "tests/support/temp_dir.h"

namespace e2e {
namespace {

// NAME=value entries: the defaults, the sanitizers' settings of the test run, then the
// options' own, each replacing an entry of its name (getenv would find the first one).
std::vector<std::string> Environment(const ProgramRunOptions& options) {
  std::vector<std::pair<std::string, std::string>> entries = {
      {"PATH", "/usr/bin:/bin"}, {"LANG", options.locale}, {"LC_ALL", options.locale}, {"TERM", "dumb"}};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    // A variable unset in the test run adds no entry; beyond these two, nothing of the runner's
    // own environment reaches the program.
    if (const char* value = std::getenv(name)) entries.emplace_back(name, value);
  }
  for (const auto& entry : options.environment) {
    const auto same_name = [&entry](const auto& e) { return e.first == entry.first; };
    // Erasing before appending keeps one entry per name: TERM=xterm in the options drops
    // TERM=dumb, and a name the options give twice ends up with the later value.
    std::erase_if(entries, same_name);
    entries.push_back(entry);
  }
  std::vector<std::string> env;
  for (const auto& [name, value] : entries) env.push_back(name + "=" + value);
  return env;
}

// The null-terminated array that posix_spawn expects for argv and envp. The pointers lead into the
// strings' own buffers, so `strings` must outlive the result and stay unmodified while it is in
// use.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Removes the file once read, so a capture does not stay behind beside the test's directory.
std::string TakeText(const std::filesystem::path& path) {
  std::string text = testing_support::ReadFileText(path);
  std::filesystem::remove(path);
  return text;
}

}  // namespace

// Prepares the child's descriptors and signals, spawns it, waits, then collects the captures. In
// /tmp/t these are /tmp/t.out and /tmp/t.err, so two runs at once from the same directory would
// share them.
ProgramOutput RunProgram(const std::string& program, const ProgramRunOptions& options) {
  const std::filesystem::path here = std::filesystem::current_path();
  const std::string out_path = here.string() + ".out";
  const std::string err_path = here.string() + ".err";
  int pipe_fds[2] = {-1, -1};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // close_stdin wins over input_fd, which wins over stdin_file.
  if (options.close_stdin) {
    posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
  } else if (options.input_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, options.input_fd, STDIN_FILENO);
  } else {
    const char* input = options.stdin_file.empty() ? "/dev/null" : options.stdin_file.c_str();
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input, O_RDONLY, 0);
  }
  switch (options.output) {
    case StandardOutput::kCaptured:
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
      break;
    case StandardOutput::kBrokenPipe:
      if (pipe(pipe_fds) == 0) {
        // With the read end closed before the spawn, the pipe has no reader from the child's first
        // write on. The write end stays open here until the spawn, because the child's dup2 needs
        // it.
        close(pipe_fds[0]);
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
        // File actions run in the order they were added, so this closes the spare copy only after
        // the dup2.
        posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
      }
      break;
    case StandardOutput::kDiskFull:
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
      break;
    case StandardOutput::kClosed: posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO); break;
    case StandardOutput::kDescriptor:
      posix_spawn_file_actions_adddup2(&actions, options.output_fd, STDOUT_FILENO);
      break;
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  const sigset_t defaults = ChildDefaultSignals();
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  // Without these flags posix_spawn ignores both sets. Ignored and blocked signals otherwise pass
  // through exec to the program.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
  std::vector<std::string> env = Environment(options);
  ProgramOutput output;
  pid_t pid = -1;
  // posix_spawn does not search PATH, so `program` must be a path. The temporary pointer arrays
  // live until the call returns. If the spawn fails, status stays -1 and timed_out false.
  if (posix_spawn(&pid, program.c_str(), &actions, &attributes, Pointers(argv).data(),
                  Pointers(env).data()) == 0) {
    if (pipe_fds[1] >= 0) close(pipe_fds[1]);
    const std::optional<int> status = WaitWithin(pid, options.bound);
    output.timed_out = !status.has_value();
    // No status means the bound was reached, reported as 128 + 9 = 137; timed_out tells this from
    // a program that ended by SIGKILL otherwise.
    output.status = status.value_or(128 + SIGKILL);
  } else if (pipe_fds[1] >= 0) {
    close(pipe_fds[1]);
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // Only kCaptured opens the .out file, whereas standard error goes to its file in every mode.
  if (options.output == StandardOutput::kCaptured) output.out = TakeText(out_path);
  output.err = TakeText(err_path);
  return output;
}

}  // namespace e2e
