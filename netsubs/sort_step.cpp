// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <string>

#include "dos/signals.h"
#include "dos/transfer_all.h"
#include "netsubs/netsub_file.h"
#include "netsubs/record_sort.h"
#include "netsubs/script_steps.h"

namespace netsubs {

int SortListStep() {
  EnsureNetSubFile();
  const std::string line = SortCountLine(SortNetSubList()) + "\n";
  // The list is sorted by now: a reader of standard output that has gone changes nothing.
  dos::IgnoreBrokenPipeSignal();
  dos::WriteAll(STDOUT_FILENO, line);
  return 0;
}

}  // namespace netsubs
