// SPDX-License-Identifier: MIT
// A sort file that counts the calls made through it, for the sort's tests and its
// benchmark.
#pragma once

#include <cstdint>

#include "dos/dos_error.h"
#include "netsubs/netsub_record.h"
#include "netsubs/sort_file.h"

namespace testing_support {

// Passes every call on and counts it.
class CountingSortFile : public netsubs::SortFile {
 public:
  explicit CountingSortFile(netsubs::SortFile& inner) : inner_(inner) {}
  dos::IoResult ReadRecord(std::int32_t number, netsubs::NetSubRecord& into) override {
    ++reads;
    return inner_.ReadRecord(number, into);
  }
  dos::IoResult WriteRecord(std::int32_t number, const netsubs::NetSubRecord& from) override {
    ++writes;
    return inner_.WriteRecord(number, from);
  }
  dos::IoResult SyncData() override {
    ++syncs;
    writes_before_last_sync = writes;
    return inner_.SyncData();
  }

  std::int64_t reads = 0;
  std::int64_t writes = 0;
  std::int64_t syncs = 0;
  std::int64_t writes_before_last_sync = 0;

 private:
  netsubs::SortFile& inner_;
};

}  // namespace testing_support
