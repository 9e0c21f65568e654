// SPDX-License-Identifier: MIT
// The report of what a run could not carry over, told after the run: for each kind of
// loss how many records and which, the first `kShownRecords` of them by record number
// and user name and then a count, and a last line of how many users were converted and
// how many records need a look. Nothing is told when everything carried over. Memory does
// not grow with the list: only the shown lines are kept.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/record_losses.h"

namespace convert {

inline constexpr std::size_t kShownRecords = 20;

class CarryOverReport {
 public:
  // Record `number` (counted from 1), whose user is `name`, lost `losses`.
  void Add(std::int64_t number, std::string_view name, const RecordLosses& losses);
  // The part of a record after the last whole one, record `number`.
  void AddPartialRecord(std::int64_t number, std::string_view detail);

  // Of which kinds a record's losses are still shown (the others are only counted).
  const std::array<bool, kLossKinds>& Described() const { return described_; }

  bool Empty() const { return needing_a_look_ == 0; }
  std::int64_t NeedingALook() const { return needing_a_look_; }
  std::int64_t RecordsOf(LossKind kind) const { return kinds_[static_cast<std::size_t>(kind)].records; }

  struct Summary {
    std::string_view program;  // "telegard-convert"
    std::string_view list;     // the list as it is to be shown: "USER.LST"
    std::int64_t users;        // whole records read
    bool checked;              // --check: nothing was written
  };
  // The report's lines, each with its line break, in the locale's encoding: what came
  // from the list is shown as glyphs. Empty when nothing was lost.
  std::string Text(const Summary& summary) const;

 private:
  struct Kind {
    std::int64_t records = 0;
    std::vector<std::string> shown;  // "User #3 NAME: ..."
  };
  std::array<Kind, kLossKinds> kinds_;
  std::array<bool, kLossKinds> described_{true, true, true, true};
  std::int64_t needing_a_look_ = 0;
};

}  // namespace convert
