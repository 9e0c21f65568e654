// SPDX-License-Identifier: MIT
// The banners the two converters print before they convert, line by line; an empty line
// is a bare line break. The programs and their tests read them from here.
#pragma once

#include <string_view>

namespace convert {

inline constexpr std::string_view kTelegardBanner[] = {
    "This program converts a Telegard 2.5 userlist file to Korvanta v1.37 format.",
    "",
    "You must have the Telegard userlist \"USER.LST\" in the current directory.",
    "",
    "The resulting file will be called USERSNEW.  Rename it to USERS and copy it",
    "to your Korvanta directory.",
    "",
};

inline constexpr std::string_view kLsdBanner[] = {
    "This program converts an LSD 1.27 userlist to Korvanta v1.37 format.",
    "",
    "You must have the LSD userlist \"USERS\" in the current directory.",
    "",
    "The resulting file will be called USERSNEW.  Remove your USERS file to a safe",
    "place for backup, and rename USERSNEW as USERS.",
    "",
};

}  // namespace convert
