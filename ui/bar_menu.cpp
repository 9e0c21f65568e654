#include "ui/toolkit.h"

namespace ui {

// Placeholder until the bar menu lands.
void Toolkit::RunMenu(const MenuSpec&, bool, int& pick, int& code) {
  ReadKeyCode();
  code = kMenuChosen;
  (void)pick;
}

}  // namespace ui
