// SPDX-License-Identifier: MIT
// The listing screen: the net subs ten to a page.
#pragma once

#include "ui/toolkit.h"

namespace netsubs {

void ListNetSubs(ui::Toolkit& toolkit);

}  // namespace netsubs
