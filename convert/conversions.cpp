// The two converters: what differs between them is all here.
#include "convert/conversion_run.h"
#include "convert/lsd_user.h"
#include "convert/telegard_user.h"

namespace convert {
namespace {

constexpr std::string_view kTelegardBanner[] = {
    "This program converts a Telegard 2.5 userlist file to Korvanta v1.37 format.",
    "",
    "You must have the Telegard userlist \"USER.LST\" in the current directory.",
    "",
    "The resulting file will be called USERSNEW.  Rename it to USERS and copy it",
    "to your Korvanta directory.",
    "",
};

constexpr std::string_view kLsdBanner[] = {
    "This program converts an LSD 1.27 userlist to Korvanta v1.37 format.",
    "",
    "You must have the LSD userlist \"USERS\" in the current directory.",
    "",
    "The resulting file will be called USERSNEW.  Remove your USERS file to a safe",
    "place for backup, and rename USERSNEW as USERS.",
    "",
};

void BuildFromTelegard(std::span<const std::uint8_t> source, UserRecordBytes& user) {
  BuildTelegardUser(source.first<kTelegardRecordSize>(), user);
}

void BuildFromLsd(std::span<const std::uint8_t> source, UserRecordBytes& user) {
  BuildLsdUser(source.first<kLsdRecordSize>(), user);
}

}  // namespace

const Conversion kTelegardConversion{kTelegardBanner, "USER.LST", kTelegardRecordSize, BuildFromTelegard,
                                     false};
const Conversion kLsdConversion{kLsdBanner, "USERS", kLsdRecordSize, BuildFromLsd, true};

}  // namespace convert
