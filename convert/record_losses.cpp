// SPDX-License-Identifier: MIT
#include "convert/record_losses.h"

namespace convert {

void RecordLosses::Clear() {
  if (!any_) return;
  for (std::string& details : details_) details.clear();
  any_ = false;
}

void RecordLosses::Add(LossKind kind, std::string_view detail) {
  std::string& details = details_[static_cast<std::size_t>(kind)];
  if (!details.empty()) details.append("; ");
  details.append(detail);
  any_ = true;
}

void RecordLosses::NoteTextCut(std::string_view label, std::string_view text, std::size_t capacity) {
  if (text.size() <= capacity) return;
  std::string detail(label);
  detail.append(" ").append(Quoted(text)).append(" stored as ").append(Quoted(text.substr(0, capacity)));
  Add(LossKind::kTextCut, detail);
}

std::string Quoted(std::string_view text) {
  std::string quoted("\"");
  return quoted.append(text).append("\"");
}

}  // namespace convert
