#include "netsubs/netsub_file.h"

#include <climits>
#include <cstring>

#include "dos/name_lookup.h"
#include "dos/record_file.h"

namespace netsubs {
namespace {

std::string bound_name = "Netsubs.dat";

// The spelling a newly created list gets.
constexpr std::string_view kNewFileName = "netsubs.dat";

}  // namespace

void BindNetSubFile(std::string_view name) { bound_name = std::string(name); }

const std::string& NetSubFileName() { return bound_name; }

std::string NetSubFileOnDisk() {
  return dos::FileExists(bound_name) ? dos::ResolveName(bound_name) : std::string(kNewFileName);
}

void EnsureNetSubFile(std::string_view name) {
  BindNetSubFile(name);
  // Created exclusively: should the search have missed a file of that name, it is kept.
  if (!dos::FileExists(bound_name)) dos::RecordFile::CreateNew(kNewFileName).Close();
}

std::int32_t NetSubCount() {
  const auto file = dos::RecordFile::OpenExisting(bound_name, dos::RecordFile::Mode::kReadOnly);
  const dos::IoResult size = file.Size();
  if (!size.ok()) return 0;
  return NetSubCountOfSize(size.count);
}

void ReadNetSub(std::int32_t n, NetSubRecord& record) {
  if (n < 0) return;
  ReadNetSubFrom(dos::RecordFile::OpenExisting(bound_name, dos::RecordFile::Mode::kReadOnly), n, record);
}

void ReadNetSubFrom(const dos::RecordFile& list, std::int32_t n, NetSubRecord& record) {
  if (n < 0 || !list.IsOpen()) return;
  // A read into a scratch copy, so that only the bytes that arrived reach the record.
  NetSubRecord scratch;
  const dos::IoResult read = list.ReadAt(NetSubOffset(n), BytesOf(scratch));
  if (read.count > 0) std::memcpy(&record, &scratch, static_cast<std::size_t>(read.count));
}

namespace {

// The write of a save on the open list, then its flush: a save the editor acknowledges
// is on the disk, not only in the cache.
dos::IoResult WriteAndFlush(dos::RecordFile& file, std::int32_t n, const NetSubRecord& record) {
  const dos::IoResult written = file.WriteAt(NetSubOffset(n), BytesOf(record));
  if (!written.ok()) return written;
  if (const dos::IoResult flushed = file.SyncData(); !flushed.ok()) return flushed;
  return file.Close();
}

}  // namespace

dos::IoResult WriteNetSub(std::int32_t n, const NetSubRecord& record) {
  if (n < 0) return {dos::kGeneralFailure, 0};
  auto file = dos::RecordFile::OpenExisting(bound_name, dos::RecordFile::Mode::kReadWrite);
  return WriteAndFlush(file, n, record);
}

dos::IoResult AppendNetSub(const NetSubRecord& record, std::int32_t& n) {
  auto file = dos::RecordFile::OpenExisting(bound_name, dos::RecordFile::Mode::kReadWrite);
  const dos::IoResult size = file.Size();
  if (!size.ok()) return size;
  const std::int32_t end = NetSubCountOfSize(size.count);
  const dos::IoResult saved = WriteAndFlush(file, end, record);
  if (saved.ok()) n = end;
  return saved;
}

dos::IoResult AppendNetSubs(std::span<const NetSubRecord> records, std::int32_t& first) {
  const auto file = dos::RecordFile::OpenExisting(bound_name, dos::RecordFile::Mode::kReadWrite);
  const dos::IoResult size = file.Size();
  if (!size.ok()) return size;
  const std::int64_t count = size.count / static_cast<std::int64_t>(kNetSubRecordSize);
  if (count + static_cast<std::int64_t>(records.size()) > INT32_MAX) return {dos::kDiskWriteError, 0};
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(records.data()),
                                            records.size_bytes());
  std::int64_t at = 0;
  const dos::IoResult saved = file.AppendRecords(kNetSubRecordSize, bytes, at);
  if (saved.ok()) first = static_cast<std::int32_t>(at);
  return saved;
}

void ClearNetSub(NetSubRecord& record) { std::memset(&record, 0, sizeof record); }

}  // namespace netsubs
