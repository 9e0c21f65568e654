#include "ui/toolkit.h"

namespace ui {

// Placeholder until field input lands.
void Toolkit::EditText(int, int, int, std::string_view, int, std::string&) { LastKey = ReadKeyCode(); }
void Toolkit::EditNumber(int, int, int, std::string_view, int, std::uint8_t&, int, int) {
  LastKey = ReadKeyCode();
}

}  // namespace ui
