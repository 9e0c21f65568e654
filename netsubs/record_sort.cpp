// The sort keeps nothing of the file in memory but the two records of the pair at hand:
// every comparison reads both afresh and every exchange writes both back, so the cost is
// exactly two positioned reads per comparison and two positioned writes per exchange,
// plus the two signal-mask calls that fence each exchange.
//
// The fence: between the two writes of an exchange one record stands in the file twice
// and the other not at all. A terminating signal is held across that moment and acted on
// right after it; a failing write is undone before the program ends. So the file holds a
// permutation of its records whenever the program can stop.
//
// Counters are 32 bits wide, so lists of more than 32767 records sort whole.
#include "netsubs/record_sort.h"

#include <signal.h>

#include <climits>
#include <string>
#include <string_view>

#include "dos/dos_error.h"
#include "dos/record_file.h"
#include "dos/runtime_error.h"
#include "netsubs/netsub_file.h"

namespace netsubs {
namespace {

constexpr std::string_view kOperation = "SortNetSubs";
constexpr std::string_view kCountLineTail = " records sorted ";
constexpr int kCountLineColumn = 30, kCountLineRow = 20;

[[noreturn]] void Fail(int code) { dos::RuntimeError(code, dos::PlaceOf(kOperation, NetSubFileName())); }

void Check(int code) {
  if (code != dos::kNoError) Fail(code);
}

// Zero-based record number of the algorithm's record j.
std::int32_t FileNumberOf(std::int32_t j) { return j - 1; }

sigset_t TerminatingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&set, signal_number);
  return set;
}

// Holds the terminating signals for its lifetime; one that arrived is delivered when the
// previous mask comes back.
class SignalFence {
 public:
  SignalFence() {
    static const sigset_t held = TerminatingSignals();
    sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalFence() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalFence(const SignalFence&) = delete;
  SignalFence& operator=(const SignalFence&) = delete;

 private:
  sigset_t previous_;
};

// Puts `record` back where a failed write may have left part of another; best effort, as
// the program is about to end with the first failure's code.
void PutBackIfTouched(SortFile& file, const dos::IoResult& failed, std::int32_t number,
                      const NetSubRecord& record) {
  if (failed.count > 0) file.WriteRecord(number, record);
}

std::string CountLine(std::int32_t count) { return " " + ui::NumberText(count) + std::string(kCountLineTail); }

}  // namespace

void ReadNetSubPair(SortFile& file, std::int32_t j, std::int32_t k, NetSubRecord& a, NetSubRecord& b) {
  Check(file.ReadRecord(FileNumberOf(j), a).error);
  Check(file.ReadRecord(FileNumberOf(k), b).error);
}

void WriteNetSubPair(SortFile& file, std::int32_t j, std::int32_t k, const NetSubRecord& first,
                     const NetSubRecord& second) {
  const SignalFence fence;
  const dos::IoResult at_j = file.WriteRecord(FileNumberOf(j), first);
  if (!at_j.ok()) {
    PutBackIfTouched(file, at_j, FileNumberOf(j), second);
    Fail(at_j.error);
  }
  const dos::IoResult at_k = file.WriteRecord(FileNumberOf(k), second);
  if (!at_k.ok()) {
    PutBackIfTouched(file, at_k, FileNumberOf(k), first);
    file.WriteRecord(FileNumberOf(j), second);
    Fail(at_k.error);
  }
}

void SortNetSubRecords(ui::Toolkit& toolkit, SortFile& file, std::int32_t count) {
  toolkit.PutText(kCountLineColumn, kCountLineRow, ui::kWhite, ui::kBlue, CountLine(count));
  NetSubRecord a, b;
  for (std::int32_t gap = count / 2; gap > 0; gap /= 2) {
    for (std::int32_t i = gap + 1; i <= count; ++i) {
      for (std::int32_t j = i - gap; j > 0; j -= gap) {
        const std::int32_t k = j + gap;
        ReadNetSubPair(file, j, k, a, b);
        if (a.NetId <= b.NetId) break;
        WriteNetSubPair(file, j, k, b, a);
      }
    }
  }
}

void SortNetSubs(ui::Toolkit& toolkit) {
  auto list = dos::RecordFile::OpenExisting(NetSubFileName(), dos::RecordFile::Mode::kReadWrite);
  Check(list.OpenError());
  const dos::IoResult size = list.Size();
  Check(size.error);
  const std::int64_t records = size.count / static_cast<std::int64_t>(kNetSubRecordSize);
  RecordSortFile file(list);
  SortNetSubRecords(toolkit, file, records > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(records));
  Check(list.Close());
}

}  // namespace netsubs
