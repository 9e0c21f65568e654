// SPDX-License-Identifier: MIT
// What the screen logic needs from the machine: draw the cell buffer, wait for a key or
// mouse action, sound a beep. The ncurses backend is one implementation; tests script
// their own.
#pragma once

#include "terminal/key_event.h"
#include "terminal/screen.h"

namespace ui {

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Draws what changed on `screen` since the last wait, then waits for one key or mouse
  // action and returns it.
  virtual KeyEvent ReadKey(const Screen& screen) = 0;
  // Draws what changed on `screen` without waiting: before a step that may take long, so
  // that the terminal does not lag behind the work.
  virtual void Present(const Screen& screen) = 0;
  virtual void Beep(int hertz, int milliseconds) = 0;
  // A screen without colours: the PC's monochrome mode 7.
  virtual bool IsMonochrome() const = 0;
};

}  // namespace ui
