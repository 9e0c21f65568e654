// SPDX-License-Identifier: MIT
// netsubs.dat held by another program (another instance sorting, saving, printing or
// exporting, or a cron job's import): not a fault of the list or of the user's rights, so
// it is told as what it is, apart from access denied. A step for a script ends with a
// status of its own; the menu waits a while and then says so and goes on.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "dos/dos_error.h"
#include "ui/toolkit.h"

namespace netsubs {

// The status a step for a script ends with when the list stays in use: DOS's sharing
// violation.
inline constexpr dos::ErrorCode kListInUseStatus = dos::kSharingViolation;

// How long the menu's sort and print wait for a list in use before they say so.
inline constexpr std::chrono::milliseconds kMenuListWait = std::chrono::seconds(10);

// "netsubs.dat is in use by another program", the list named as it is on disk.
std::string ListInUseText();

// For a step without the screen: "tessaringovale: netsubs.dat is in use by another
// program" on standard error and kListInUseStatus.
[[noreturn]] void EndListInUse();

// Runs `step`, which gives false when it found the list in use and did nothing, letting
// it wait up to `bound` for the list; row 25 says so while it waits. When the list stays
// in use, row 25 says that until a key is pressed, and the menu goes on.
void RunWaitingForList(ui::Toolkit& toolkit, const std::function<bool()>& step,
                       std::chrono::milliseconds bound = kMenuListWait);

}  // namespace netsubs
