// SPDX-License-Identifier: MIT
// The run that both converters share: banner, the source list opened read-only, the last
// result kept as a backup, USERSNEW created, then one user record built and written for
// every whole source record, at the same record number, and what each record could not
// carry over noted for the report. Any failure stops the run with a message that names
// the file and the reason, and its DOS error code as the exit status; 0 means every whole
// source record was written and flushed, whatever the report says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "convert/carry_over_report.h"
#include "convert/progress_line.h"
#include "convert/record_losses.h"
#include "convert/user_record.h"
#include "dos/command_line.h"
#include "dos/dos_error.h"

namespace convert {

inline constexpr std::string_view kOutputName = "USERSNEW";

struct Conversion {
  dos::ProgramHelp help;  // the program's name and what --help says
  std::span<const std::string_view> banner;
  std::string_view source_name;  // as the banner spells it; found in any case
  std::size_t source_record_size;
  // Called with exactly `source_record_size` bytes.
  void (*build_user)(std::span<const std::uint8_t> source, UserRecordBytes& user);
  // What `user`, just built from `source`, could not keep of it.
  void (*note_losses)(std::span<const std::uint8_t> source, const UserRecordBytes& user,
                      RecordLosses& losses);
  bool line_break_at_end;
  std::string_view system;  // the board system and version whose records these are: "LSD 1.27"
};

extern const Conversion kTelegardConversion;
extern const Conversion kLsdConversion;

// Where a run reads and writes, and whether it writes at all.
struct RunSettings {
  std::string input;   // the list; empty: the list's own name in the current directory
  std::string output;  // empty: USERSNEW in the current directory
  bool check = false;  // report what would not carry over, and write nothing
};

struct RunResult {
  dos::ErrorCode error = dos::kNoError;  // also the exit status
  std::string message;                   // "USER.LST: file not found"; empty on success
  CarryOverReport report;                // what did not carry over, the partial record too
  std::int64_t users = 0;                // whole records read
  std::string list;                      // the list as messages show it
  bool ok() const { return error == dos::kNoError; }
};

// Converts (or checks) the files `settings` names, showing the run on `progress`. Names
// are looked up in any case, as on DOS.
RunResult RunConversion(const Conversion& conversion, ProgressLine& progress,
                        const RunSettings& settings = {});

// The whole program: the command line answered first; then standard output as the
// progress line, the message on standard error. The console is not a step the conversion may
// stop for: a closed or failing standard output (`| head`) leaves the run going.
int RunConverterProgram(const Conversion& conversion, int argc, const char* const* argv);

}  // namespace convert
