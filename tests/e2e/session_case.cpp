// SPDX-License-Identifier: MIT
#include "tests/e2e/session_case.h"

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/e2e/tessaringovale_screen.h"
#include "tests/e2e/vterm_session.h"
#include "tests/support/temp_dir.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Replays a terminal session written as text and reports what the program did wrong.
// ParseSessionCase turns lines into settings and steps, SessionCaseText writes them back in the
// same words, and RunSessionCase plays the steps through a VtermSession and returns the faults as
// text, empty when it found none. Signals are noted as they are sent, because they widen the set
// of accepted exit statuses. The list is netsubs.dat in the current directory, made and later
// checked in records of this size.
constexpr std::size_t kRecordSize = 163;

// The loop variable is unsigned so that a byte from 0x80 up cannot become a negative index. The
// high half comes first: 0x1b gives "1b".
std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

std::optional<std::string> FromHex(const std::string& hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const std::string pair = hex.substr(i, 2);
    // Checked before std::stoi, which would accept a pair such as "+1" and throw on one such as
    // "zz".
    if (pair.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
    bytes += static_cast<char>(std::stoi(pair, nullptr, 16));
  }
  return bytes;
}

// netsubs.dat of `count` records whose Net IDs come in a fixed random order.
void WriteList(int count) {
  std::string list;
  std::uint32_t random = 4242;
  for (int n = 0; n < count; ++n) {
    // The arithmetic wraps at 32 bits and the seed is fixed, so a given count makes the same file
    // on each run. The Net ID is taken from the top byte because the low bits of such a generator
    // repeat after a short period.
    random = random * 1103515245u + 12345u;
    std::string record(kRecordSize, '\0');
    record[0] = static_cast<char>(random >> 24);
    const std::string sub = "Sub " + std::to_string(n);
    // A length byte comes before the text, and the rest of the record stays zero: "Sub 12" puts 6
    // in byte 1 and its text in bytes 2 to 7.
    record[1] = static_cast<char>(sub.size());
    record.replace(2, sub.size(), sub);
    list += record;
  }
  std::ofstream("netsubs.dat", std::ios::binary) << list;
}

bool IsRuntimeErrorCode(int status) {
  return status == 2 || status == 4 || status == 5 || status == 100 || status == 101 ||
         (status >= 150 && status <= 162);
}

bool ExpectedStatus(int status, const std::vector<int>& signals_sent) {
  // 130, which is 128 + SIGINT, passes even if the case sent no interrupt. Other signal statuses
  // pass only if that signal was sent: 143 needs a SIGTERM, and 139 from a crash is otherwise a
  // fault.
  if (status == 0 || status == 130 || IsRuntimeErrorCode(status)) return true;
  for (const int s : signals_sent)
    if (status == 128 + s) return true;
  return false;
}

// False when a step found the program misbehaving.
bool RunStep(VtermSession& s, const SessionStep& step, std::vector<int>& signals_sent) {
  switch (step.kind) {
    // The result is not looked at: a menu that does not show within two seconds is no fault, and
    // the next step follows.
    case SessionStep::Kind::kMenu: s.WaitUntil(MenuShown, 2s); break;
    case SessionStep::Kind::kKeys:
      // Before raw mode is on (start-up) the line discipline makes signals of these.
      if (step.bytes.find('\x03') != std::string::npos) signals_sent.push_back(SIGINT);
      if (step.bytes.find('\x1c') != std::string::npos) signals_sent.push_back(SIGQUIT);
      s.Send(step.bytes);
      break;
    case SessionStep::Kind::kSleep:
      // The condition never holds, which turns the wait into a pause of up to step.a milliseconds.
      s.WaitUntil([](const VtermSession&) { return false; }, std::chrono::milliseconds(step.a));
      break;
    case SessionStep::Kind::kResize: s.Resize(step.a, step.b); break;
    case SessionStep::Kind::kSignal:
      signals_sent.push_back(step.a);
      s.Signal(step.a);
      break;
    // The only step that can return false: the program must end within two seconds without further
    // help.
    case SessionStep::Kind::kExits: return s.WaitForExit(2s).has_value();
  }
  return true;
}

}  // namespace

std::optional<SessionCase> ParseSessionCase(const std::string& text, std::string& error) {
  SessionCase c;
  std::istringstream lines(text);
  std::string line;
  bool have_terminal = false;
  for (int number = 1; std::getline(lines, line); ++number) {
    std::istringstream words(line);
    std::string word;
    // Blank lines and # comments are skipped but still counted, so the number in an error matches
    // the text.
    if (!(words >> word) || word[0] == '#') continue;
    SessionStep step;
    bool ok = true;
    if (word == "terminal") {
      ok = static_cast<bool>(words >> c.columns >> c.rows >> c.term >> c.locale);
      have_terminal = ok;
      // Settings lines go on to the next line here; only steps reach the push_back at the end of
      // the loop.
      if (ok) continue;
    } else if (word == "env") {
      std::string name, value;
      ok = static_cast<bool>(words >> name >> value);
      if (ok) c.environment.emplace_back(name, value);
      if (ok) continue;
    } else if (word == "list") {
      ok = static_cast<bool>(words >> c.list_records);
      if (ok) continue;
    } else if (word == "menu") {
      step.kind = SessionStep::Kind::kMenu;
    } else if (word == "exits") {
      step.kind = SessionStep::Kind::kExits;
    } else if (word == "keys") {
      std::string hex;
      // "keys" without digits is refused, as are an odd number of digits and a character that is
      // not hexadecimal.
      const std::optional<std::string> bytes = (words >> hex) ? FromHex(hex) : std::nullopt;
      ok = bytes.has_value();
      step.kind = SessionStep::Kind::kKeys;
      if (ok) step.bytes = *bytes;
    } else if (word == "sleep") {
      step.kind = SessionStep::Kind::kSleep;
      ok = static_cast<bool>(words >> step.a);
    } else if (word == "resize") {
      step.kind = SessionStep::Kind::kResize;
      ok = static_cast<bool>(words >> step.a >> step.b) && step.a > 0 && step.b > 0;
    } else if (word == "signal") {
      step.kind = SessionStep::Kind::kSignal;
      // Signal 0 is refused because kill only probes the process with it and sends nothing.
      ok = static_cast<bool>(words >> step.a) && step.a > 0;
    } else {
      ok = false;
    }
    if (!ok) {
      error = "line " + std::to_string(number) + ": " + line;
      return std::nullopt;
    }
    c.steps.push_back(step);
  }
  if (!have_terminal) {
    error = "no terminal line";
    return std::nullopt;
  }
  return c;
}

// Settings come first and steps keep their order, so comments and blank lines of a parsed text are
// not kept. A list of zero records gets no line.
std::string SessionCaseText(const SessionCase& c) {
  std::ostringstream text;
  text << "terminal " << c.columns << ' ' << c.rows << ' ' << c.term << ' ' << c.locale << '\n';
  for (const auto& [name, value] : c.environment) text << "env " << name << ' ' << value << '\n';
  if (c.list_records > 0) text << "list " << c.list_records << '\n';
  for (const SessionStep& step : c.steps) {
    switch (step.kind) {
      case SessionStep::Kind::kMenu: text << "menu\n"; break;
      case SessionStep::Kind::kKeys: text << "keys " << Hex(step.bytes) << '\n'; break;
      case SessionStep::Kind::kSleep: text << "sleep " << step.a << '\n'; break;
      case SessionStep::Kind::kResize: text << "resize " << step.a << ' ' << step.b << '\n'; break;
      case SessionStep::Kind::kSignal: text << "signal " << step.a << '\n'; break;
      case SessionStep::Kind::kExits: text << "exits\n"; break;
    }
  }
  return text.str();
}

std::string RunSessionCase(const SessionCase& c, const std::string& program) {
  if (c.list_records > 0) WriteList(c.list_records);
  VtermSession::Options options;
  options.columns = c.columns;
  options.rows = c.rows;
  options.term = c.term;
  options.locale = c.locale;
  options.environment = c.environment;
  VtermSession s(program, options);
  std::vector<int> signals_sent;
  std::string faults;
  // A fault does not stop the case; the remaining steps still run.
  for (const SessionStep& step : c.steps)
    if (!RunStep(s, step, signals_sent)) faults += "did not end by itself\n";

  std::optional<int> status = s.WaitForExit(200ms);
  if (!status) {
    // Noted before the status is judged, so that 143 is accepted. A stopped process acts on
    // SIGTERM only once it is continued, which is why SIGCONT follows.
    signals_sent.push_back(SIGTERM);
    s.Signal(SIGTERM);
    s.Signal(SIGCONT);  // as `kill %1` does, for a program the case left stopped
    status = s.WaitForExit(5s);
  }
  if (!status) return "did not end on SIGTERM\n";
  if (!ExpectedStatus(*status, signals_sent)) faults += "exit status " + std::to_string(*status) + "\n";
  faults += WhatIsNotGivenBack(s);
  // The match depends on case: UBSan writes "runtime error:", while the program's own "Runtime
  // error 5 at" has a capital and no colon there, and is not taken for a report.
  if (s.Output().find("Sanitizer") != std::string::npos ||
      s.Output().find("runtime error:") != std::string::npos)
    faults += "sanitizer report\n";
  const std::string list = testing_support::ReadFileText("netsubs.dat");
  if (list.size() % kRecordSize != 0) faults += "netsubs.dat not whole records\n";
  // The size check alone would miss a message that overwrote bytes inside a record and left the
  // length a multiple of 163.
  if (list.find("Runtime error") != std::string::npos) faults += "a message in netsubs.dat\n";
  return faults;
}

}  // namespace e2e
