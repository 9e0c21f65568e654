// SPDX-License-Identifier: MIT
// The run that both converters share: banner, the source list opened read-only, USERSNEW
// created, then one user record built and written for every whole source record, at the
// same record number. Any failure stops the run with a message that names the file and
// the reason, and its DOS error code as the exit status; 0 means every whole source
// record was written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "convert/progress_line.h"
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
  bool line_break_at_end;
  std::string_view system;  // the board system and version whose records these are: "LSD 1.27"
};

extern const Conversion kTelegardConversion;
extern const Conversion kLsdConversion;

struct RunResult {
  dos::ErrorCode error = dos::kNoError;  // also the exit status
  std::string message;                   // "USER.LST: file not found"; empty on success
  // After a run whose list is not a whole number of records: the bytes left over, which
  // a list of another version of the system leaves. Empty otherwise.
  std::string notice;
  bool ok() const { return error == dos::kNoError; }
};

// Converts in the current directory, showing the run on `progress`.
RunResult RunConversion(const Conversion& conversion, ProgressLine& progress);

// The whole program: the command line answered first; then standard output as the
// progress line, the message on standard error. The console is not a step the conversion may
// stop for: a closed or failing standard output (`| head`) leaves the run going.
int RunConverterProgram(const Conversion& conversion, int argc, const char* const* argv);

}  // namespace convert
