// SPDX-License-Identifier: MIT
#include "convert/record_losses.h"

namespace convert {

void RecordLosses::Clear(const std::array<bool, kLossKinds>& described) {
  described_ = described;
  if (!any_) return;
  for (std::string& details : details_) details.clear();
  has_ = {};
  any_ = false;
}

void RecordLosses::Add(LossKind kind, std::string_view detail) {
  std::string& details = details_[static_cast<std::size_t>(kind)];
  if (!details.empty()) details.append("; ");
  details.append(detail);
  Mark(kind);
}

void RecordLosses::Mark(LossKind kind) {
  has_[static_cast<std::size_t>(kind)] = true;
  any_ = true;
}

void RecordLosses::NoteTextCut(std::string_view label, std::string_view text, std::size_t capacity) {
  if (text.size() <= capacity) return;
  Note(LossKind::kTextCut, [&] {
    std::string detail(label);
    return detail.append(" ")
        .append(Quoted(text))
        .append(" stored as ")
        .append(Quoted(text.substr(0, capacity)));
  });
}

std::string Quoted(std::string_view text) {
  std::string quoted("\"");
  return quoted.append(text).append("\"");
}

}  // namespace convert
