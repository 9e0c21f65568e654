// SPDX-License-Identifier: MIT
#include <cstdint>
#include <optional>
#include <string>

#include "dos/dos_error.h"
#include "dos/runtime_error.h"
#include "dos/signals.h"
#include "netsubs/list_backup.h"
#include "netsubs/list_in_use.h"
#include "netsubs/netsub_file.h"
#include "netsubs/record_sort.h"
#include "netsubs/script_steps.h"
#include "netsubs/text_output.h"

namespace netsubs {

int SortListStep() {
  NetSubList netsubs;
  FindBulkStepNamesWith(netsubs);
  EnsureNetSubFile(netsubs);
  const std::optional<std::int32_t> sorted = SortNetSubList(netsubs);
  if (!sorted) EndListInUse();
  const std::string line = SortCountLine(*sorted) + "\n";
  // The list is sorted by now; a line that cannot be written still fails the step, with
  // its own message rather than by SIGPIPE.
  dos::IgnoreBrokenPipeSignal();
  const dos::IoResult written = WriteStandardOutput(line);
  dos::EndIfFailed(written, "SortNetSubs", StandardOutputPlace(written.error));
  return 0;
}

}  // namespace netsubs
