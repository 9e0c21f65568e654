// SPDX-License-Identifier: MIT
// The two converters: what differs between them is all here.
#include "convert/banners.h"
#include "convert/conversion_run.h"
#include "convert/lsd_user.h"
#include "convert/telegard_user.h"

namespace convert {
namespace {

// The record sizes in this text are typed by hand, so a change to a size constant has to be
// repeated here.
constexpr dos::ProgramHelp kTelegardHelp{
    "telegard-convert",
    "Converts a Telegard 2.5 user list to a Korvanta v1.37 user file.\n"
    "\n"
    "Files, in the current directory (any case):\n"
    "  USER.LST  read: the Telegard list, 893-byte records; never written\n"
    "  USERSNEW  written: one 1013-byte user record for each whole record of the\n"
    "            list; an existing USERSNEW is replaced\n"
    "Then rename USERSNEW to USERS and copy it to your Korvanta directory.\n"};

constexpr dos::ProgramHelp kLsdHelp{
    "lsd-convert",
    "Converts an LSD 1.27 user list to a Korvanta v1.37 user file.\n"
    "\n"
    "Files, in the current directory (any case):\n"
    "  USERS     read: the LSD list, 1202-byte records; never written\n"
    "  USERSNEW  written: one 1013-byte user record for each whole record of the\n"
    "            list; an existing USERSNEW is replaced\n"
    "Then keep the old USERS in a safe place and rename USERSNEW as USERS.\n"};

// The run passes a span whose length is known only at run time, while the builder takes one of
// fixed size. first<N>() needs at least N bytes, which holds because the table below gives the
// same constant as the record size.
void BuildFromTelegard(std::span<const std::uint8_t> source, UserRecordBytes& user) {
  BuildTelegardUser(source.first<kTelegardRecordSize>(), user);
}

void BuildFromLsd(std::span<const std::uint8_t> source, UserRecordBytes& user) {
  BuildLsdUser(source.first<kLsdRecordSize>(), user);
}

}  // namespace

const Conversion kTelegardConversion{kTelegardHelp,     kTelegardBanner, "USER.LST",    kTelegardRecordSize,
                                     BuildFromTelegard, false,           "Telegard 2.5"};
// The true adds a line break after the last record. EndOpenLine then finds the cursor at a line
// start and adds none, so only a list without whole records shows an extra blank line.
const Conversion kLsdConversion{kLsdHelp,     kLsdBanner, "USERS",   kLsdRecordSize,
                                BuildFromLsd, true,       "LSD 1.27"};

}  // namespace convert
