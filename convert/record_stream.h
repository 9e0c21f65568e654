// SPDX-License-Identifier: MIT
// Sequential record input and output in large chunks. A conversion touches every record
// once, in order, so reading and writing a few hundred KiB per system call instead of one
// record per call is what keeps it at the speed of a plain file copy, with memory that
// does not grow with the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "dos/record_file.h"

namespace convert {

inline constexpr std::size_t kChunkBytes = 256 * 1024;

class RecordReader {
 public:
  // Reads records 0 .. count - 1 of `file` in order; `file` must outlive the reader.
  RecordReader(const dos::RecordFile& file, std::size_t record_size, std::int64_t count);

  // Reads the next record; after a successful Next, Record() shows it until the next call.
  dos::IoResult Next();
  std::span<const std::uint8_t> Record() const;

 private:
  const dos::RecordFile& file_;
  std::size_t record_size_;
  std::int64_t remaining_;        // records not yet read from the file
  std::int64_t next_offset_ = 0;  // file offset of the first record not yet read
  std::vector<std::uint8_t> chunk_;
  std::size_t chunk_fill_ = 0;
  std::size_t chunk_position_ = 0;  // just past the record Next brought
};

class RecordWriter {
 public:
  // Writes records from record 0 on into `file`, which must outlive the writer.
  RecordWriter(const dos::RecordFile& file, std::size_t record_size);

  // Queues one record; fails when the chunk it completed could not be written whole.
  dos::IoResult Append(std::span<const std::uint8_t> record);
  // Writes what is queued; the bytes the disk took stay written even on an error.
  dos::IoResult Flush();

 private:
  const dos::RecordFile& file_;
  std::vector<std::uint8_t> chunk_;
  std::size_t chunk_fill_ = 0;
  std::int64_t next_offset_ = 0;
};

}  // namespace convert
