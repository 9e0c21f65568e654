// SPDX-License-Identifier: MIT
// The one open file the sort works through: whole records read and written at a record
// number (counted from 0), each call one positioned read or write, and the flush at the
// end. It is an interface so that tests and the benchmark can count the calls and make
// them fail (tests/support/counting_sort_file.h).
#pragma once

#include <cstdint>

#include "dos/record_file.h"
#include "netsubs/netsub_record.h"

namespace netsubs {

class SortFile {
 public:
  virtual ~SortFile() = default;
  virtual dos::IoResult ReadRecord(std::int32_t number, NetSubRecord& into) = 0;
  // On failure `count` tells how many bytes the file took, so that a caller can undo them.
  virtual dos::IoResult WriteRecord(std::int32_t number, const NetSubRecord& from) = 0;
  // Flushes what was written to the disk.
  virtual dos::IoResult SyncData() = 0;
};

class RecordSortFile final : public SortFile {
 public:
  explicit RecordSortFile(const dos::RecordFile& file) : file_(file) {}
  dos::IoResult ReadRecord(std::int32_t number, NetSubRecord& into) override {
    return file_.ReadAt(NetSubOffset(number), BytesOf(into));
  }
  dos::IoResult WriteRecord(std::int32_t number, const NetSubRecord& from) override {
    return file_.WriteAt(NetSubOffset(number), BytesOf(from));
  }
  dos::IoResult SyncData() override { return file_.SyncData(); }

 private:
  const dos::RecordFile& file_;
};

}  // namespace netsubs
