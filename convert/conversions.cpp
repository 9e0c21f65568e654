// SPDX-License-Identifier: MIT
// The two converters: what differs between them is all here.
#include "convert/banners.h"
#include "convert/conversion_run.h"
#include "convert/lsd_user.h"
#include "convert/telegard_user.h"

namespace convert {
namespace {

// Describes each converter as one `Conversion` constant, which the shared run reads for its
// command line, banner, default list name and record size. For each whole record the run calls the
// constant's build function and then its loss function, both through small adapters that turn a
// span of run-time length into the fixed-size one the converter takes.
constexpr dos::CommandLineOption kTelegardOptions[] = {
    {"check", "", "tell what would not carry over, and write nothing"},
    {"input", "FILE", "the Telegard list to read (default USER.LST)"},
    {"output", "FILE", "the user file to write (default USERSNEW)"},
};

// `SettingsOf` compares these names literally, so a name changed only here would no longer set
// anything.
constexpr dos::CommandLineOption kLsdOptions[] = {
    {"check", "", "tell what would not carry over, and write nothing"},
    {"input", "FILE", "the LSD list to read (default USERS)"},
    {"output", "FILE", "the user file to write (default USERSNEW)"},
};

// Record sizes and file names are plain text here, not taken from the constants, so a change to
// those must be repeated by hand.
constexpr dos::ProgramHelp kTelegardHelp{
    "telegard-convert",
    "Converts a Telegard 2.5 user list to a Korvanta v1.37 user file.\n"
    "\n"
    "Files, in the current directory unless named (any case):\n"
    "  USER.LST      read: the Telegard list, 893-byte records; never written\n"
    "  USERSNEW      written: one 1013-byte user record for each whole record of\n"
    "                the list; an existing one is replaced\n"
    "  USERSNEW.BAK  the last USERSNEW, kept before it is replaced\n"
    "After the run, standard error tells what did not carry over (dates the user\n"
    "file cannot hold, texts cut, values changed, a record not whole), ending with\n"
    "\"N users converted; M need a look\"; nothing when everything carried over.\n"
    "Then rename USERSNEW to USERS and copy it to your Korvanta directory.\n",
    kTelegardOptions};

constexpr dos::ProgramHelp kLsdHelp{
    "lsd-convert",
    "Converts an LSD 1.27 user list to a Korvanta v1.37 user file.\n"
    "\n"
    "Files, in the current directory unless named (any case):\n"
    "  USERS         read: the LSD list, 1202-byte records; never written\n"
    "  USERSNEW      written: one 1013-byte user record for each whole record of\n"
    "                the list; an existing one is replaced\n"
    "  USERSNEW.BAK  the last USERSNEW, kept before it is replaced\n"
    "After the run, standard error tells what did not carry over (texts cut, a\n"
    "telephone number of more than ten characters, a record not whole), ending with\n"
    "\"N users converted; M need a look\"; nothing when everything carried over.\n"
    "Then keep the old USERS in a safe place and rename USERSNEW as USERS.\n",
    kLsdOptions};

// `first<N>()` requires at least N bytes; that holds because the same constant is this
// conversion's `source_record_size`, the length the run reads by.
void BuildFromTelegard(std::span<const std::uint8_t> source, UserRecordBytes& user) {
  BuildTelegardUser(source.first<kTelegardRecordSize>(), user);
}

// Compares against the built record, so it must run after `BuildFromTelegard` on the same source.
void NoteTelegard(std::span<const std::uint8_t> source, const UserRecordBytes& user, RecordLosses& losses) {
  NoteTelegardLosses(source.first<kTelegardRecordSize>(), user, losses);
}

void BuildFromLsd(std::span<const std::uint8_t> source, UserRecordBytes& user) {
  BuildLsdUser(source.first<kLsdRecordSize>(), user);
}

// LSD losses are judged from the source alone; the unused parameter keeps the signature that
// `note_losses` needs.
void NoteLsd(std::span<const std::uint8_t> source, const UserRecordBytes&, RecordLosses& losses) {
  NoteLsdLosses(source.first<kLsdRecordSize>(), losses);
}

}  // namespace

// Filled by position, in the field order of `Conversion`. The header's `extern` declaration gives
// this constant external linkage; a namespace-scope const would otherwise be local to its file.
const Conversion kTelegardConversion{kTelegardHelp,     kTelegardBanner, "USER.LST", kTelegardRecordSize,
                                     BuildFromTelegard, NoteTelegard,    false,      "Telegard 2.5"};
// `true` asks for a line break after the last record. The final text ends the message about
// left-over bytes: "another version than LSD 1.27".
const Conversion kLsdConversion{kLsdHelp,     kLsdBanner, "USERS", kLsdRecordSize,
                                BuildFromLsd, NoteLsd,    true,    "LSD 1.27"};

}  // namespace convert
