// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <optional>
#include <string>

#include "dos/transfer_all.h"
#include "netsubs/list_in_use.h"
#include "netsubs/netsub_file.h"
#include "netsubs/record_sort.h"
#include "netsubs/script_steps.h"

namespace netsubs {

int SortListStep() {
  EnsureNetSubFile();
  const std::optional<std::int32_t> sorted = SortNetSubList();
  if (!sorted) EndListInUse();
  const std::string line = SortCountLine(*sorted) + "\n";
  // The list is sorted by now: a reader of standard output that has gone changes nothing.
  std::signal(SIGPIPE, SIG_IGN);
  dos::WriteAll(STDOUT_FILENO, line);
  return 0;
}

}  // namespace netsubs
