// SPDX-License-Identifier: MIT
// Runs a built program the way a script or a pipeline does: in the current directory,
// standard input from /dev/null or a file, standard output and error captured in files
// beside that directory (or a broken pipe, a full disk, nothing at all), a fixed locale
// and TERM=dumb, and SIGPIPE at its default whatever the test runner has made of it. A program that has
// not ended after a minute is killed. Programs that need a terminal run under
// VtermSession instead.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace e2e {

enum class StandardOutput {
  kCaptured,
  kBrokenPipe,  // a pipe whose reader has gone, as after `| head`
  kDiskFull,    // /dev/full
  kClosed,      // not open at all
};

struct ProgramRunOptions {
  std::vector<std::string> arguments;  // after the program's own name
  std::string locale = "C";
  std::vector<std::pair<std::string, std::string>> environment;  // set in addition
  StandardOutput output = StandardOutput::kCaptured;
  bool close_stdin = false;
  std::string stdin_file;  // standard input from this file instead of /dev/null
};

struct ProgramOutput {
  int status = -1;  // the exit status, or 128 + the signal that ended the program
  std::string out;  // empty unless captured
  std::string err;
};

ProgramOutput RunProgram(const std::string& program, const ProgramRunOptions& options = {});

}  // namespace e2e
