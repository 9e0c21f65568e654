// SPDX-License-Identifier: MIT
#include "netsubs/interrupted_step.h"

#include <unistd.h>

#include <string>

#include "dos/runtime_error.h"
#include "dos/transfer_all.h"
#include "netsubs/help_line.h"
#include "netsubs/list_backup.h"

namespace netsubs {
namespace {

constexpr std::string_view kOperation = "PutBackNetSubs";

// The put-back's outcome; a failure ends the program here.
PutBackAtStart PutBackOrEnd() {
  const PutBackAtStart found = PutBackInterruptedStep();
  if (found.outcome == PutBackAtStart::Outcome::kFailed)
    dos::RuntimeError(found.error, std::string(kOperation) + " (" + PutBackText(found) + ")");
  return found;
}

}  // namespace

void PutBackInterruptedStepForScript() {
  const PutBackAtStart found = PutBackOrEnd();
  if (found.outcome != PutBackAtStart::Outcome::kPutBack) return;
  std::string text = PutBackText(found);
  text[0] = 't';  // "The last sort..." within a line: "tessaringovale: the last sort..."
  dos::WriteAll(STDERR_FILENO, "tessaringovale: " + text + "\n");
}

void PutBackInterruptedStepOnScreen(ui::Toolkit& toolkit) {
  const PutBackAtStart found = PutBackOrEnd();
  if (found.outcome != PutBackAtStart::Outcome::kPutBack) return;
  ShowMessageUntilKey(toolkit, PutBackText(found) + " - press a key");
}

}  // namespace netsubs
