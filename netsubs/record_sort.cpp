// The sort keeps nothing of the file in memory but the two records of the pair at hand:
// every comparison reads both afresh and every exchange writes both back, so the cost is
// exactly two positioned reads per comparison and two positioned writes per exchange, and
// no other system call per step.
//
// Between the two writes of an exchange one record stands in the file twice and the other
// not at all. A failing write is undone before the program ends. SIGTERM, SIGHUP and
// SIGINT are caught for the length of the sort and only noted; between two steps the
// note is checked and a signal that came is handed to the handling it had before, at once.
// Masking the signals around each exchange would do the same at two more system calls an
// exchange, which costs about a quarter of the sort's time. So the file holds a
// permutation of its records whenever the program can stop.
//
// Counters are 32 bits wide, so lists of more than 32767 records sort whole.
#include "netsubs/record_sort.h"

#include <signal.h>

#include <csignal>
#include <iterator>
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

void Check(const dos::IoResult& result) { dos::EndIfFailed(result, kOperation, NetSubFileName()); }

// Zero-based record number of the algorithm's record j.
std::int32_t FileNumberOf(std::int32_t j) { return j - 1; }

volatile std::sig_atomic_t held_signal = 0;

extern "C" void HoldSignal(int signal_number) { held_signal = signal_number; }

// For its lifetime, a terminating signal is noted instead of acted on; DeliverHeld acts
// on a noted one. A signal that was ignored stays ignored.
class SignalHold {
 public:
  SignalHold() { Install(); }
  ~SignalHold() {
    Restore();
    RaiseHeld();
  }
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

  void DeliverHeld() {
    if (held_signal == 0) return;
    Restore();
    RaiseHeld();
    Install();  // for a handler that returned
  }

 private:
  static constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

  void Install() {
    struct sigaction hold {};
    hold.sa_handler = HoldSignal;
    hold.sa_flags = SA_RESTART;
    sigemptyset(&hold.sa_mask);
    for (int signal_number : kSignals) sigaddset(&hold.sa_mask, signal_number);
    for (std::size_t n = 0; n < std::size(kSignals); ++n) {
      sigaction(kSignals[n], nullptr, &previous_[n]);
      installed_[n] = previous_[n].sa_handler != SIG_IGN && sigaction(kSignals[n], &hold, nullptr) == 0;
    }
  }
  void Restore() {
    for (std::size_t n = 0; n < std::size(kSignals); ++n)
      if (installed_[n]) sigaction(kSignals[n], &previous_[n], nullptr);
  }
  static void RaiseHeld() {
    const int signal_number = held_signal;
    held_signal = 0;
    if (signal_number != 0) raise(signal_number);
  }

  struct sigaction previous_[std::size(kSignals)] {};
  bool installed_[std::size(kSignals)] {};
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
  Check(file.ReadRecord(FileNumberOf(j), a));
  Check(file.ReadRecord(FileNumberOf(k), b));
}

void WriteNetSubPair(SortFile& file, std::int32_t j, std::int32_t k, const NetSubRecord& first,
                     const NetSubRecord& second) {
  const dos::IoResult at_j = file.WriteRecord(FileNumberOf(j), first);
  if (!at_j.ok()) {
    PutBackIfTouched(file, at_j, FileNumberOf(j), second);
    Check(at_j);
  }
  const dos::IoResult at_k = file.WriteRecord(FileNumberOf(k), second);
  if (!at_k.ok()) {
    PutBackIfTouched(file, at_k, FileNumberOf(k), first);
    file.WriteRecord(FileNumberOf(j), second);
    Check(at_k);
  }
}

void SortNetSubRecords(ui::Toolkit& toolkit, SortFile& file, std::int32_t count) {
  toolkit.PutText(kCountLineColumn, kCountLineRow, ui::kWhite, ui::kBlue, CountLine(count));
  SignalHold hold;
  NetSubRecord a, b;
  for (std::int32_t gap = count / 2; gap > 0; gap /= 2) {
    for (std::int32_t i = gap + 1; i <= count; ++i) {
      for (std::int32_t j = i - gap; j > 0; j -= gap) {
        hold.DeliverHeld();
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
  const dos::IoResult size = list.Size();
  Check(size);
  RecordSortFile file(list);
  SortNetSubRecords(toolkit, file, NetSubCountOfSize(size.count));
  Check(list.Close());
}

}  // namespace netsubs
