// SPDX-License-Identifier: MIT
#include "netsubs/list_in_use.h"

#include "dos/lock_wait.h"
#include "dos/runtime_error.h"
#include "netsubs/help_line.h"
#include "netsubs/netsub_file.h"

namespace netsubs {
namespace {
constexpr std::string_view kProgram = "tessaringovale";
}  // namespace

std::string ListInUseText() { return NetSubFileOnDisk() + " is in use by another program"; }

void EndListInUse() {
  std::string line(kProgram);
  line.append(": ").append(ListInUseText());
  // This call must not return: EndListInUse is declared [[noreturn]], so running off its end would
  // be undefined behaviour.
  dos::EndWithMessage(kListInUseStatus, line);
}

void RunWaitingForList(ui::Toolkit& toolkit, const std::function<bool()>& step,
                       std::chrono::milliseconds bound) {
  bool done = false;
  {
    const dos::LockWait wait(bound, [&toolkit] {
      ShowHelpLine(toolkit, ListInUseText() + " - waiting ...");
      // The step has not returned yet, so the waiting text is sent to the terminal from here.
      toolkit.Present();
    });
    done = step();
  }
  // The block above has already destroyed the wait, so this message comes after its notice.
  if (!done) ShowListInUse(toolkit);
}

}  // namespace netsubs
