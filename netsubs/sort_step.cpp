// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <csignal>
#include <string>

#include "dos/transfer_all.h"
#include "netsubs/netsub_file.h"
#include "netsubs/record_sort.h"
#include "netsubs/script_steps.h"

namespace netsubs {

int SortListStep() {
  NetSubList netsubs;
  EnsureNetSubFile(netsubs);
  const std::string line = SortCountLine(SortNetSubList(netsubs)) + "\n";
  // The list is sorted by now: a reader of standard output that has gone changes nothing.
  std::signal(SIGPIPE, SIG_IGN);
  dos::WriteAll(STDOUT_FILENO, line);
  return 0;
}

}  // namespace netsubs
