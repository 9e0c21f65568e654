// SPDX-License-Identifier: MIT
// The first thing every mode of tessaringovale does: a bulk step that a crash interrupted
// is put back (netsubs/list_backup.h), and the operator is told. A list that cannot be put
// back ends the program with its runtime error, before anything else reads or writes it.
#pragma once

#include "ui/toolkit.h"

namespace netsubs {

// For a step of a script: says so on standard error.
void PutBackInterruptedStepForScript();

// For the menu: says so on row 25 until a key.
void PutBackInterruptedStepOnScreen(ui::Toolkit& toolkit);

}  // namespace netsubs
