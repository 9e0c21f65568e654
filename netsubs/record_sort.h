// The in-place sort of netsubs.dat by NetId.
#pragma once

#include "ui/toolkit.h"

namespace netsubs {

// Every failing step ends the program with its runtime error.
void SortNetSubs(ui::Toolkit& toolkit);

}  // namespace netsubs
