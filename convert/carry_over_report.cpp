// SPDX-License-Identifier: MIT
#include "convert/carry_over_report.h"

#include "convert/glyph_text.h"

namespace convert {
namespace {

// Collects what each record lost, grouped by kind, and turns it into the closing report. `Add`
// takes whole records and `AddPartialRecord` the tail of the list; both raise the per-kind counts
// and one total that `Text` reads afterwards.
struct KindText {
  std::string_view heading;  // before " (N users):"
  std::string_view one;      // what is counted, one of them
  std::string_view many;
};

// Indexed by the `LossKind` value, as `kinds_` is, so the rows must stay in the enum's order.
constexpr std::array<KindText, kLossKinds> kKindTexts = {{
    {"Dates not carried over", "user", "users"},
    {"Texts cut to their fields", "user", "users"},
    {"Values clamped or wrapped", "user", "users"},
    {"Records not whole", "record", "records"},
}};

std::string Counted(std::int64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count).append(" ").append(count == 1 ? one : many);
}

}  // namespace

void CarryOverReport::Add(std::int64_t number, std::string_view name, const RecordLosses& losses) {
  if (!losses.Any()) return;
  // Once per record, however many kinds it lost: the headings' counts can add up to more than this
  // total.
  ++needing_a_look_;
  for (std::size_t k = 0; k < kLossKinds; ++k) {
    if (!losses.Has(static_cast<LossKind>(k))) continue;
    Kind& kind = kinds_[k];
    ++kind.records;
    if (!described_[k]) continue;
    // The 20th record sets this to false (20 < 20) but still gets its line below; the 21st is only
    // counted.
    described_[k] = kind.records < static_cast<std::int64_t>(kShownRecords);
    std::string line = "User #" + std::to_string(number);
    line.append(" ").append(name).append(": ").append(losses.Of(static_cast<LossKind>(k)));
    kind.shown.push_back(std::move(line));
  }
}

// Shown even when `described_` is already off for this kind. The record adds to those needing a
// look but not to `summary.users`.
void CarryOverReport::AddPartialRecord(std::int64_t number, std::string_view detail) {
  ++needing_a_look_;
  Kind& kind = kinds_[static_cast<std::size_t>(LossKind::kRecordNotWhole)];
  ++kind.records;
  kind.shown.push_back("Record #" + std::to_string(number) + ": " + std::string(detail));
}

std::string CarryOverReport::Text(const Summary& summary) const {
  if (Empty()) return {};
  std::string text(summary.program);
  text.append(": what did not carry over from ").append(summary.list).append(":\n");
  for (std::size_t k = 0; k < kLossKinds; ++k) {
    const Kind& kind = kinds_[k];
    if (kind.records == 0) continue;
    const KindText& names = kKindTexts[k];
    text.append(names.heading)
        .append(" (")
        .append(Counted(kind.records, names.one, names.many))
        .append("):\n");
    for (const std::string& line : kind.shown) text.append("  ").append(GlyphsOf(line)).append("\n");
    // With 25 records and 20 lines kept, this gives "and 5 more users".
    const std::int64_t more = kind.records - static_cast<std::int64_t>(kind.shown.size());
    if (more > 0)
      text.append("  and ")
          .append(std::to_string(more))
          .append(" more ")
          .append(more == 1 ? names.one : names.many)
          .append("\n");
  }
  text.append(summary.program).append(": ").append(Counted(summary.users, "user", "users"));
  text.append(summary.checked ? " checked, none written; " : " converted; ");
  text.append(std::to_string(needing_a_look_)).append(needing_a_look_ == 1 ? " needs" : " need");
  return text.append(" a look\n");
}

}  // namespace convert
