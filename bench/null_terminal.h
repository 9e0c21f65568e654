// SPDX-License-Identifier: MIT
// A terminal that draws nothing and answers every wait with Esc, for benchmarks that run a
// screen's work without a screen.
#pragma once

#include "terminal/terminal.h"

namespace bench {

class NullTerminal : public ui::Terminal {
 public:
  ui::KeyEvent ReadKey(const ui::Screen&) override { return ui::KeyEvent::Key(ui::key::kEsc); }
  void Present(const ui::Screen&) override {}
  void Beep(int, int) override {}
  bool IsMonochrome() const override { return false; }
};

}  // namespace bench
