// SPDX-License-Identifier: MIT
// The listing screen: the net subs ten to a page.
#pragma once

#include "netsubs/netsub_file.h"
#include "ui/toolkit.h"

namespace netsubs {

// A visit of the listing on `netsubs` (NetSubList::NewVisit first).
void ListNetSubs(ui::Toolkit& toolkit, NetSubList& netsubs);
// The same on a list of its own.
inline void ListNetSubs(ui::Toolkit& toolkit) {
  NetSubList netsubs;
  ListNetSubs(toolkit, netsubs);
}

}  // namespace netsubs
