// The 163 bytes of a net sub record as the editor writes a fresh one: the Net ID, each
// string's length byte and characters, zeros everywhere else.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

inline std::vector<std::uint8_t> RecordBytes(std::uint8_t id, const std::string& sub, const std::string& comment) {
  std::vector<std::uint8_t> bytes(163, 0);
  bytes[0] = id;
  bytes[1] = static_cast<std::uint8_t>(sub.size());
  std::copy(sub.begin(), sub.end(), bytes.begin() + 2);
  bytes[82] = static_cast<std::uint8_t>(comment.size());
  std::copy(comment.begin(), comment.end(), bytes.begin() + 83);
  return bytes;
}

}  // namespace e2e
