// The record editor: one net sub at a time in a form window.
#pragma once

#include <cstdint>

#include "ui/toolkit.h"

namespace netsubs {

// start < 0: the new, blank record after the last one.
void EditNetSubs(ui::Toolkit& toolkit, std::int32_t start);

}  // namespace netsubs
