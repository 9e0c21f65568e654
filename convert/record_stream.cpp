// SPDX-License-Identifier: MIT
#include "convert/record_stream.h"

#include <algorithm>

namespace convert {
namespace {

// Whole records only, and never less than one.
std::size_t ChunkSizeFor(std::size_t record_size) {
  return std::max<std::size_t>(1, kChunkBytes / record_size) * record_size;
}

}  // namespace

RecordReader::RecordReader(const dos::RecordFile& file, std::size_t record_size, std::int64_t count)
    : file_(file), record_size_(record_size), remaining_(count), chunk_(ChunkSizeFor(record_size)) {}

dos::IoResult RecordReader::Next() {
  if (chunk_position_ == chunk_fill_) {
    const std::int64_t records_per_chunk = static_cast<std::int64_t>(chunk_.size() / record_size_);
    const std::int64_t records = std::min(remaining_, records_per_chunk);
    const std::size_t bytes = static_cast<std::size_t>(records) * record_size_;
    const dos::IoResult result = file_.ReadAt(next_offset_, std::span(chunk_).first(bytes));
    // ReadAt reports a list that shrank under us as a short read; asking past the count
    // is the caller's fault, but is refused the same way rather than read.
    if (!result.ok()) return result;
    if (bytes == 0) return {dos::kDiskReadError, 0};
    remaining_ -= records;
    next_offset_ += static_cast<std::int64_t>(bytes);
    chunk_fill_ = bytes;
    chunk_position_ = 0;
  }
  chunk_position_ += record_size_;
  return {dos::kNoError, static_cast<std::int64_t>(record_size_)};
}

std::span<const std::uint8_t> RecordReader::Record() const {
  return std::span<const std::uint8_t>(chunk_).subspan(chunk_position_ - record_size_, record_size_);
}

RecordWriter::RecordWriter(const dos::RecordFile& file, std::size_t record_size)
    : file_(file), chunk_(ChunkSizeFor(record_size)) {}

dos::IoResult RecordWriter::Append(std::span<const std::uint8_t> record) {
  std::copy(record.begin(), record.end(), chunk_.begin() + static_cast<std::ptrdiff_t>(chunk_fill_));
  chunk_fill_ += record.size();
  if (chunk_fill_ + record.size() > chunk_.size()) return Flush();
  return {};
}

dos::IoResult RecordWriter::Flush() {
  if (chunk_fill_ == 0) return {};
  const dos::IoResult result = file_.WriteAt(next_offset_, std::span(chunk_).first(chunk_fill_));
  next_offset_ += result.count;
  chunk_fill_ = 0;
  return result;
}

}  // namespace convert
