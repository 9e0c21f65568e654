// SPDX-License-Identifier: MIT
// Runs a built program the way a script or a pipeline does: in the current directory,
// standard input from /dev/null (or a file, a descriptor of the test's), standard output
// and error captured in files beside that directory (or a broken pipe, a full disk,
// nothing at all, a descriptor of the test's), a fixed locale and TERM=dumb, and SIGPIPE
// at its default whatever the test runner has made of it. A program that has not ended within its bound (a
// minute) is killed. Programs that need a terminal to draw on run under VtermSession instead.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/built_paths.h"

namespace e2e {

enum class StandardOutput {
  kCaptured,
  kBrokenPipe,  // a pipe whose reader has gone, as after `| head`
  kDiskFull,    // /dev/full
  kClosed,      // not open at all
  kDescriptor,  // ProgramRunOptions::output_fd
};

struct ProgramRunOptions {
  std::vector<std::string> arguments;  // after the program's own name
  std::string locale = "C";
  // Set in addition; a name given here replaces the one set by default (TERM, say).
  std::vector<std::pair<std::string, std::string>> environment;
  StandardOutput output = StandardOutput::kCaptured;
  int output_fd = -1;      // with StandardOutput::kDescriptor
  std::string stdin_file;  // standard input from this file instead of /dev/null
  int input_fd = -1;       // or from this descriptor
  bool close_stdin = false;
  std::chrono::milliseconds bound = std::chrono::minutes(1);
};

struct ProgramOutput {
  int status = -1;         // the exit status, or 128 + the signal that ended the program
  bool timed_out = false;  // still running at the bound, and killed then
  std::string out;         // empty unless captured
  std::string err;
};

ProgramOutput RunProgram(const std::string& program, const ProgramRunOptions& options = {});

}  // namespace e2e
