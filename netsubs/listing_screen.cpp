#include "netsubs/listing_screen.h"

namespace netsubs {
void ListNetSubs(ui::Toolkit&) {}  // placeholder
}  // namespace netsubs
