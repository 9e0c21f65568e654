// SPDX-License-Identifier: MIT
// What one source record could not carry over into its user record, by kind of loss. Each
// converter's auditor fills it from the source record and the record built from it; the
// run hands it to the report. It is made once and reused, so a record that loses nothing
// costs no allocation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace convert {

enum class LossKind : std::size_t {
  kDate,            // a date text that is no date, or one the user file cannot hold
  kTextCut,         // a text longer than its field
  kValueChanged,    // a value clamped or wrapped
  kRecordNotWhole,  // the bytes after the last whole record
};
inline constexpr std::size_t kLossKinds = 4;

class RecordLosses {
 public:
  void Clear();
  // `detail` is code page 437 text: the source's own bytes may be in it.
  void Add(LossKind kind, std::string_view detail);
  bool Any() const { return any_; }
  // The details of one kind, "; " between them; empty when the record lost nothing of it.
  const std::string& Of(LossKind kind) const { return details_[static_cast<std::size_t>(kind)]; }

  // A text longer than `capacity`: `label "TEXT" stored as "TEX"`.
  void NoteTextCut(std::string_view label, std::string_view text, std::size_t capacity);

 private:
  std::array<std::string, kLossKinds> details_;
  bool any_ = false;
};

// `"TEXT"`: the text between double quotes, as the report shows what a record said.
std::string Quoted(std::string_view text);

}  // namespace convert
