// Placeholders until the screens land; each moves into its own file.
#include "netsubs/listing_screen.h"
#include "netsubs/printed_listing.h"
#include "netsubs/record_editor.h"
#include "netsubs/record_sort.h"

namespace netsubs {

// Empty bodies: the screen functions return at once without drawing or reading the list, the two
// openers return a value-initialised PrinterStream, moves carry nothing across, and Write ignores
// its text and returns 152 for each call.
void EditNetSubs(ui::Toolkit&, std::int32_t) {}
void ListNetSubs(ui::Toolkit&) {}
void PrintNetSubs(bool, PrinterStream&) {}
void SortNetSubs(ui::Toolkit&) {}

PrinterStream PrinterStream::OpenFirstPrinter() { return {}; }
PrinterStream PrinterStream::OpenDevice(const std::string&) { return {}; }
PrinterStream::PrinterStream(PrinterStream&&) noexcept {}
PrinterStream& PrinterStream::operator=(PrinterStream&&) noexcept { return *this; }
PrinterStream::~PrinterStream() {}
int PrinterStream::Write(std::string_view) { return 152; }

}  // namespace netsubs
