// SPDX-License-Identifier: MIT
// The listing screen: the net subs ten to a page.
#pragma once

#include "netsubs/netsub_file.h"
#include "ui/toolkit.h"

namespace netsubs {

// `netsubs` is the list of this visit: its name is looked up at the first page and kept.
void ListNetSubs(ui::Toolkit& toolkit, NetSubList netsubs = NetSubList());

}  // namespace netsubs
