#include "netsubs/record_editor.h"

namespace netsubs {
void EditNetSubs(ui::Toolkit&, std::int32_t) {}  // placeholder
}  // namespace netsubs
