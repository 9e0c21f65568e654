// SPDX-License-Identifier: MIT
// The Telegard 2.5 user list, USER.LST: 893-byte records, of which the converter reads the
// fields named here and no other byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "convert/record_losses.h"
#include "convert/user_record.h"

namespace convert {

inline constexpr std::size_t kTelegardRecordSize = 893;

namespace telegard_offset {
inline constexpr std::size_t kName = 0;
inline constexpr std::size_t kText37 = 37;
inline constexpr std::size_t kText74 = 74;
inline constexpr std::size_t kPhone = 95;
inline constexpr std::size_t kDateText108 = 108;
inline constexpr std::size_t kDateText128 = 128;
inline constexpr std::size_t kText325 = 325;
inline constexpr std::size_t kSexLetter = 736;
inline constexpr std::size_t kLong737 = 737;  // signed, becomes the 6-byte real
inline constexpr std::size_t kLong743 = 743;
inline constexpr std::size_t kLong749 = 749;
inline constexpr std::size_t kWord755 = 755;
inline constexpr std::size_t kWord757 = 757;
inline constexpr std::size_t kWord759 = 759;
inline constexpr std::size_t kWord763 = 763;
inline constexpr std::size_t kWord771 = 771;  // signed
inline constexpr std::size_t kByte775 = 775;
inline constexpr std::size_t kByte778 = 778;
inline constexpr std::size_t kByte779 = 779;
static_assert(kByte779 < kTelegardRecordSize);
}  // namespace telegard_offset

// Fills every field of `user` except Block518 from the Telegard record and the defaults.
void BuildTelegardUser(std::span<const std::uint8_t, kTelegardRecordSize> source, UserRecordBytes& user);

// What `user`, built from `source`, could not keep of it: texts longer than their fields,
// date texts that are no date or a date outside 1980 to 2107 (with what was stored), a sex
// letter other than M or F (stored as F's 1).
void NoteTelegardLosses(std::span<const std::uint8_t, kTelegardRecordSize> source,
                        const UserRecordBytes& user, RecordLosses& losses);

}  // namespace convert
