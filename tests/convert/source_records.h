// SPDX-License-Identifier: MIT
// Small builders of foreign user-list records for the converter tests: a zeroed record of
// the right size with the fields a test cares about set by offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace convert_testing {

using Bytes = std::vector<std::uint8_t>;

class SourceRecord {
 public:
  explicit SourceRecord(std::size_t size) : bytes_(size, 0) {}

  SourceRecord& Text(std::size_t offset, std::string_view text) {
    bytes_[offset] = static_cast<std::uint8_t>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) bytes_[offset + 1 + i] = static_cast<std::uint8_t>(text[i]);
    return *this;
  }
  SourceRecord& Byte(std::size_t offset, std::uint8_t value) {
    bytes_[offset] = value;
    return *this;
  }
  SourceRecord& Word(std::size_t offset, std::uint16_t value) {
    return Byte(offset, static_cast<std::uint8_t>(value))
        .Byte(offset + 1, static_cast<std::uint8_t>(value >> 8));
  }
  SourceRecord& Long(std::size_t offset, std::uint32_t value) {
    return Word(offset, static_cast<std::uint16_t>(value))
        .Word(offset + 2, static_cast<std::uint16_t>(value >> 16));
  }
  SourceRecord& Raw(std::size_t offset, const Bytes& raw) {
    for (std::size_t i = 0; i < raw.size(); ++i) bytes_[offset + i] = raw[i];
    return *this;
  }

  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

inline std::uint16_t WordAt(const Bytes& bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline std::uint32_t LongAt(const Bytes& bytes, std::size_t offset) {
  return WordAt(bytes, offset) | (static_cast<std::uint32_t>(WordAt(bytes, offset + 2)) << 16);
}

inline Bytes Slice(const Bytes& bytes, std::size_t offset, std::size_t size) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
               bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
}

// The characters of the text field whose length byte is at `offset`.
inline std::string_view TextOf(const Bytes& bytes, std::size_t offset) {
  return {reinterpret_cast<const char*>(bytes.data() + offset + 1), bytes[offset]};
}

// A list of records that hold only a name each, then `trailing_bytes` of a partial record.
inline Bytes ListOfNames(std::size_t record_size, const std::vector<std::string>& names,
                         std::size_t trailing_bytes = 0) {
  Bytes list;
  for (const std::string& name : names) {
    const Bytes record = SourceRecord(record_size).Text(0, name).bytes();
    list.insert(list.end(), record.begin(), record.end());
  }
  list.insert(list.end(), trailing_bytes, 0x41);
  return list;
}

// A Telegard list of users whose records carry over whole: each a name (at most 30
// characters for that), two dates that the user file holds and the sex letter M.
inline Bytes TelegardListOfNames(const std::vector<std::string>& names) {
  constexpr std::size_t kTelegardSize = 893;
  Bytes list;
  for (const std::string& name : names) {
    const Bytes record = SourceRecord(kTelegardSize)
                             .Text(0, name)
                             .Text(108, "05/15/82")
                             .Text(128, "01/02/95")
                             .Byte(736, 'M')
                             .bytes();
    list.insert(list.end(), record.begin(), record.end());
  }
  return list;
}

// A banner as the program prints it: each line with its line break.
inline std::string BannerText(std::span<const std::string_view> banner) {
  std::string text;
  for (std::string_view line : banner) text.append(line).append("\n");
  return text;
}

}  // namespace convert_testing
