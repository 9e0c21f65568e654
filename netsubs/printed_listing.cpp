// SPDX-License-Identifier: MIT
// The listing goes to one of two sinks that fail differently: the printer gets each line
// as soon as it is built, so that a printer fault stops the run after the lines already
// on paper; netsubs.txt is a TextOutput, gathered into large writes.
//
// The list is only read here, so netsubs.dat is opened read-only: a read-only list prints.
// It is held open (with its shared lock) for the whole run.
// The record counter is as wide as the record file's own, so lists of more than 256
// records print whole.
#include "netsubs/printed_listing.h"

#include <cstdint>
#include <string_view>

#include "dos/dos_error.h"
#include "dos/record_file.h"
#include "dos/runtime_error.h"
#include "netsubs/netsub_file.h"
#include "netsubs/text_output.h"
#include "ui/toolkit.h"

namespace netsubs {
namespace {

constexpr std::string_view kOperation = "PrintNetSubs";
constexpr std::string_view kTitleLine = "List of general access KorvantaNet conferences\r\n";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kFieldGap = "  ";
constexpr std::string_view kFormFeed = "\f";

void Check(const dos::IoResult& result, std::string_view file) { dos::EndIfFailed(result, kOperation, file); }
void CheckList(NetSubList& netsubs, const dos::IoResult& result) {
  EndIfListStepFailed(netsubs, result, kOperation);
}

// Makes an empty list where none is, and opens it to read (checked, but for a list that
// another program holds): one search of the directory for both.
dos::RecordFile OpenList(NetSubList& netsubs) {
  EnsureNetSubFile(netsubs);
  dos::RecordFile list = netsubs.Open(dos::RecordFile::Mode::kReadOnly);
  if (!list.IsLockedElsewhere()) CheckList(netsubs, list.Opened());
  return list;
}

class ListingSink {
 public:
  virtual ~ListingSink() = default;
  virtual void Put(std::string_view text) = 0;
  virtual void Finish() = 0;
};

// The printer is open only while the listing goes to it.
class PrinterSink : public ListingSink {
 public:
  explicit PrinterSink(PrinterStream& printer) : printer_(printer), open_(printer) {}
  void Put(std::string_view text) override { Check(printer_.Write(text), printer_.DevicePath()); }
  void Finish() override { Check(printer_.Write(kFormFeed), printer_.DevicePath()); }

 private:
  PrinterStream& printer_;
  PrinterOpenForPrint open_;
};

// netsubs.txt, replaced on every run once the new listing is complete and flushed, so a
// failure keeps the old listing whole. Never when it is the list itself (a link to it),
// and never a FIFO or a device, which would take the listing and keep nothing.
class TextFileSink : public ListingSink {
 public:
  explicit TextFileSink(NetSubList& netsubs)
      : output_(TextOutput::ReplacedFile(kNetsubsTxtName, kOperation, netsubs)) {}
  void Put(std::string_view text) override { output_.Put(text); }
  void Finish() override { output_.Finish(); }

 private:
  TextOutput output_;
};

void WriteListing(ListingSink& sink, const dos::RecordFile& list, std::int32_t count) {
  sink.Put(kTitleLine);
  NetSubRecord record;
  ClearNetSub(record);
  for (std::int32_t r = 0; r < count; ++r) {
    ReadNetSubFrom(list, r, record);
    sink.Put(ListingLine(record));
  }
  sink.Finish();
}

}  // namespace

std::string ListingLine(const NetSubRecord& record) {
  std::string line = ui::NumberText(record.NetId);
  line += kFieldGap;
  line += record.NetSub.view();
  line += kFieldGap;
  line += record.Comment.view();
  line += kLineEnd;
  return line;
}

bool PrintNetSubs(ListingTarget target, PrinterStream& printer, NetSubList& netsubs) {
  netsubs.NewVisit();
  // The list stays open, and so locked against writers, until the last line is out: a
  // sort in another instance cannot reorder it under the listing. Its records are read
  // through that one open file.
  if (target == ListingTarget::kNetsubsTxt) FindOutputWith(netsubs, kNetsubsTxtName);
  dos::RecordFile list = OpenList(netsubs);
  if (list.IsLockedElsewhere()) return false;
  const dos::IoResult size = list.Size();
  CheckList(netsubs, size);
  const std::int32_t count = NetSubCountOfSize(size.count);
  if (target == ListingTarget::kPrinter) {
    PrinterSink sink(printer);
    WriteListing(sink, list, count);
  } else {
    TextFileSink sink(netsubs);
    WriteListing(sink, list, count);
  }
  CheckList(netsubs, list.Close());
  return true;
}

}  // namespace netsubs
