#include "netsubs/main_menu.h"

#include "netsubs/netsub_file.h"

namespace netsubs {
// Placeholder until the main menu lands.
int RunTessaringovale(ui::Toolkit&, PrinterStream&, std::uint8_t, std::uint8_t) {
  EnsureNetSubFile();
  return 0;
}
}  // namespace netsubs
