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
  // Starts a record; `described` says of which kinds the details will be shown. Of the
  // others a loss is only counted, and no text is made for it.
  void Clear(const std::array<bool, kLossKinds>& described);
  bool Describes(LossKind kind) const { return described_[static_cast<std::size_t>(kind)]; }
  // A loss of `kind`, told by `make_detail()`, code page 437 text (the source's own bytes
  // may be in it), which is called only when the kind is described.
  template <typename MakeDetail>
  void Note(LossKind kind, MakeDetail make_detail) {
    if (Describes(kind))
      Add(kind, make_detail());
    else
      Mark(kind);
  }
  bool Any() const { return any_; }
  bool Has(LossKind kind) const { return has_[static_cast<std::size_t>(kind)]; }
  // The details of one kind, "; " between them; empty when the record lost nothing of it
  // or the kind is not described.
  const std::string& Of(LossKind kind) const { return details_[static_cast<std::size_t>(kind)]; }

  // A text longer than `capacity`: `label "TEXT" stored as "TEX"`.
  void NoteTextCut(std::string_view label, std::string_view text, std::size_t capacity);

 private:
  void Add(LossKind kind, std::string_view detail);
  void Mark(LossKind kind);

  std::array<std::string, kLossKinds> details_;
  std::array<bool, kLossKinds> has_{};
  std::array<bool, kLossKinds> described_{true, true, true, true};
  bool any_ = false;
};

// `"TEXT"`: the text between double quotes, as the report shows what a record said.
std::string Quoted(std::string_view text);

}  // namespace convert
