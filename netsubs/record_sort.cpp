#include "netsubs/record_sort.h"

namespace netsubs {
void SortNetSubs(ui::Toolkit&) {}  // placeholder
}  // namespace netsubs
