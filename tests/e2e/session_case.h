// SPDX-License-Identifier: MIT
// One run of tessaringovale in a pseudo-terminal, written down as text: the terminal it
// starts on and the steps done to it (keys as bytes, resizes, signals, pauses). The
// terminal fuzzer (bench/terminal_fuzz.cpp) makes such cases at random and keeps those
// that go wrong; the test run replays the kept ones (tests/fuzz/regressions/terminal_session).
//
//   terminal 80 25 xterm-256color C.UTF-8   columns, rows, TERM, locale (first line)
//   env COLUMNS 10                          set for the program
//   list 300                                netsubs.dat of 300 records in random order
//   menu                                    wait until the main menu shows
//   keys 1b5b3c                             bytes, in hex, as the terminal sends them
//   sleep 20                                milliseconds
//   resize 70 25
//   signal 10
//   exits                                   the program must have ended by itself (Quit)
//
// Lines starting with # are comments. After the last step a program still running is
// ended by SIGTERM.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

struct SessionStep {
  enum class Kind { kMenu, kKeys, kSleep, kResize, kSignal, kExits };
  Kind kind = Kind::kMenu;
  std::string bytes;  // kKeys
  int a = 0, b = 0;   // kSleep: ms; kResize: columns, rows; kSignal: the number
};

struct SessionCase {
  int columns = 80, rows = 25;
  std::string term = "xterm-256color";
  std::string locale = "C.UTF-8";
  std::vector<std::pair<std::string, std::string>> environment;
  int list_records = 0;
  std::vector<SessionStep> steps;
};

// Nothing when `text` is no case; `error` then says why.
std::optional<SessionCase> ParseSessionCase(const std::string& text, std::string& error);
std::string SessionCaseText(const SessionCase& c);

// Runs the case on `program` in the current directory. Empty when the program behaved:
// it ended, with a status a shell expects (0, the code of a runtime error, 130 from the
// size notice, or 128 + a signal sent to it), the terminal given back (no alternate
// screen, cursor shown, no mouse reports, the line modes of a shell), no sanitizer report
// on the screen, and the list of whole records with no message in it. Otherwise what went
// wrong, one line for each.
std::string RunSessionCase(const SessionCase& c, const std::string& program);

}  // namespace e2e
