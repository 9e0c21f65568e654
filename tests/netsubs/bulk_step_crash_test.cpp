// SPDX-License-Identifier: MIT
// A crash at every point of a bulk step: at every write of the step and before every flush
// of a file or of the directory, the directory is taken as a crash would leave it, in four
// ways: names as the directory's last flush saw them or as they are, and each file's bytes
// as its last flush left them or as they are (a kill -9 keeps both as they are; a power
// cut, in the worst case, only what was flushed). Each such directory then goes through
// the next start's put-back, after which the list must be the old one or the step's
// result, byte for byte.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dos/record_file.h"
#include "netsubs/list_backup.h"
#include "netsubs/netsub_file.h"
#include "netsubs/record_sort.h"
#include "netsubs/script_steps.h"
#include "netsubs/sort_file.h"
#include "tests/netsubs/data_sync_probe.h"
#include "tests/support/netsub_records.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::DataSyncProbe;
using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;
using Bytes = std::vector<std::uint8_t>;
using Directory = std::map<std::string, Bytes>;  // regular files by name

// Through /proc, as the descriptor may be open for writing only.
Bytes BytesOfFd(int fd) { return ReadFileBytes("/proc/self/fd/" + std::to_string(fd)); }

// The current directory's regular files: name to inode.
std::map<std::string, ino_t> Entries() {
  std::map<std::string, ino_t> entries;
  DIR* dir = opendir(".");
  while (dirent* entry = readdir(dir)) {
    struct stat info;
    if (lstat(entry->d_name, &info) == 0 && S_ISREG(info.st_mode)) entries[entry->d_name] = info.st_ino;
  }
  closedir(dir);
  return entries;
}

// What the disk holds as far as flushes go, and the directories a crash would leave.
class CrashModel {
 public:
  CrashModel() {
    entries_ = Entries();
    for (const auto& [name, inode] : entries_) flushed_[inode] = ReadFileBytes(name);
    DataSyncProbe::Reset();
    DataSyncProbe& probe = DataSyncProbe::Get();
    probe.on_call = [this, &probe] {
      Crash();
      struct stat info;
      if (fstat(probe.fd, &info) == 0) flushed_[info.st_ino] = BytesOfFd(probe.fd);
    };
    probe.on_directory_sync = [this] {
      Crash();
      entries_ = Entries();
    };
  }
  ~CrashModel() { DataSyncProbe::Reset(); }
  // Takes no more crashes: the put-backs that follow flush too.
  void Stop() { DataSyncProbe::Reset(); }

  // A crash now, in each of the four ways.
  void Crash() {
    const std::map<std::string, ino_t> now = Entries();
    std::map<ino_t, Bytes> current;
    for (const auto& [name, inode] : now) current[inode] = ReadFileBytes(name);
    for (const bool names_now : {false, true}) {
      for (const bool bytes_now : {false, true}) {
        Directory left;
        for (const auto& [name, inode] : names_now ? now : entries_) {
          if (bytes_now && current.contains(inode))
            left[name] = current[inode];
          else if (flushed_.contains(inode))
            left[name] = flushed_[inode];
          else
            left[name] = {};
        }
        crashes.push_back(std::move(left));
      }
    }
  }

  std::vector<Directory> crashes;

 private:
  std::map<std::string, ino_t> entries_;  // as of the directory's last flush
  std::map<ino_t, Bytes> flushed_;        // each file's bytes as of its last flush
};

// A sort file that takes a crash before each write, or before every `every`-th on average,
// at random.
class CrashingSortFile : public netsubs::SortFile {
 public:
  CrashingSortFile(netsubs::SortFile& inner, CrashModel& model, unsigned every = 1)
      : inner_(inner), model_(model), every_(every) {}
  dos::IoResult ReadRecord(std::int32_t number, netsubs::NetSubRecord& into) override {
    return inner_.ReadRecord(number, into);
  }
  dos::IoResult WriteRecord(std::int32_t number, const netsubs::NetSubRecord& from) override {
    if (random_() % every_ == 0) model_.Crash();
    return inner_.WriteRecord(number, from);
  }
  dos::IoResult SyncData() override { return inner_.SyncData(); }

 private:
  netsubs::SortFile& inner_;
  CrashModel& model_;
  unsigned every_;
  std::mt19937 random_{2000};
};

// The next starts run in one directory, on a memory file system where there is one: the
// put-backs' flushes cost nothing there, and a thousand of them take a moment.
class NextStartDirectory {
 public:
  NextStartDirectory() : previous_(std::filesystem::current_path()) {
    std::string pattern =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm/tsv-crash-XXXXXX" : "/tmp/tsv-crash-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~NextStartDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  void Hold(const Directory& files) const {
    for (const auto& entry : std::filesystem::directory_iterator(path_))
      std::filesystem::remove(entry.path());
    for (const auto& [name, bytes] : files) WriteFileBytes(name, bytes);
  }

 private:
  std::filesystem::path previous_, path_;
};

// Every crash of `model` put back at a next start gives `before` or `after`.
void ExpectEveryCrashPutBack(CrashModel& model, const Bytes& before, const Bytes& after) {
  model.Stop();
  ASSERT_FALSE(model.crashes.empty());
  const std::set<Directory> crashes(model.crashes.begin(), model.crashes.end());
  int old_ones = 0, new_ones = 0;
  const NextStartDirectory next_start;
  for (const Directory& crash : crashes) {
    next_start.Hold(crash);
    netsubs::PutBackInterruptedStep();
    const Bytes list = ReadFileBytes("netsubs.dat");
    if (list == before) {
      ++old_ones;
    } else if (list == after) {
      ++new_ones;
    } else {
      ADD_FAILURE() << "a crash left a list of " << list.size() << " bytes that is neither, with "
                    << (crash.contains(std::string(netsubs::kBulkStepMarkName)) ? "a mark" : "no mark");
      return;
    }
    EXPECT_FALSE(std::filesystem::exists(netsubs::kBulkStepMarkName));
  }
  EXPECT_GT(old_ones, 0);
  EXPECT_GT(new_ones, 0);
  testing::Test::RecordProperty("crashes", static_cast<int>(model.crashes.size()));
  testing::Test::RecordProperty("distinct_directories", static_cast<int>(crashes.size()));
  testing::Test::RecordProperty("old_list", old_ones);
  testing::Test::RecordProperty("finished", new_ones);
}

std::vector<netsubs::NetSubRecord> ShuffledNetSubs(int count, unsigned seed) {
  std::vector<netsubs::NetSubRecord> records = testing_support::NumberedNetSubs(count);
  std::mt19937 random(seed);
  for (auto& record : records) record.NetId = static_cast<std::uint8_t>(random() % 50);
  return records;
}

Bytes SortedBytes(std::vector<netsubs::NetSubRecord> records) {
  // Shell's method with the same walk as the program, so that equal Net IDs end alike.
  const int n = static_cast<int>(records.size());
  for (int gap = n / 2; gap > 0; gap /= 2)
    for (int i = gap; i < n; ++i)
      for (int j = i - gap; j >= 0 && records[j].NetId > records[j + gap].NetId; j -= gap)
        std::swap(records[j], records[j + gap]);
  return testing_support::BytesOfRecords(records);
}

// The sort as the menu and --sort run it, with a crash before every `every`-th write.
void ExpectASortCrashedAnywherePutBack(int count, unsigned every) {
  ScopedTempDir dir;
  const std::vector<netsubs::NetSubRecord> records = ShuffledNetSubs(count, 26);
  const Bytes before = testing_support::BytesOfRecords(records);
  WriteFileBytes("netsubs.dat", before);
  // A backup from an earlier step, which the rotation moves down.
  WriteFileBytes("netsubs.bak", testing_support::BytesOfRecords(ShuffledNetSubs(3, 1)));
  CrashModel model;
  {
    auto list = dos::RecordFile::OpenExisting("Netsubs.dat", dos::RecordFile::Mode::kReadWrite);
    netsubs::BulkStep step(list, netsubs::kSortStep);
    ASSERT_TRUE(step.Started().ok());
    netsubs::RecordSortFile real(list);
    CrashingSortFile crashing(real, model, every);
    netsubs::SortNetSubRecords(crashing, count);
    ASSERT_TRUE(step.End().ok());
  }
  model.Crash();
  const Bytes after = ReadFileBytes("netsubs.dat");
  ASSERT_EQ(after, SortedBytes(records));
  EXPECT_GT(model.crashes.size(), 4u * 80) << "a crash at each write of the exchanges";
  ExpectEveryCrashPutBack(model, before, after);
}

TEST(BulkStepCrash, ASortCrashedAtEveryExchangeIsPutBackWhole) { ExpectASortCrashedAnywherePutBack(40, 1); }

TEST(BulkStepCrash, ALongerSortCrashedAtRandomWritesIsPutBackWhole) {
  ExpectASortCrashedAnywherePutBack(2000, 200);
}

TEST(BulkStepCrash, AnImportCrashedAtEveryFlushIsPutBackWhole) {
  ScopedTempDir dir;
  const Bytes before = testing_support::BytesOfRecords(ShuffledNetSubs(20, 3));
  WriteFileBytes("netsubs.dat", before);
  const std::string csv = "netid,netsub,comment\r\n2,Two,\r\n3,Three,\r\n";
  WriteFileBytes("in.csv", Bytes(csv.begin(), csv.end()));
  CrashModel model;
  ASSERT_EQ(netsubs::ImportListStep("in.csv"), 0);
  model.Crash();
  const Bytes after = ReadFileBytes("netsubs.dat");
  ASSERT_EQ(after.size(), before.size() + 2 * netsubs::kNetSubRecordSize);
  ExpectEveryCrashPutBack(model, before, after);
}

// A deletion as the editor's will be: the records after it move down one place each, one
// write apiece, and the list is cut by one record.
TEST(BulkStepCrash, ADeletionThroughTheBulkStepCrashedAtEveryWriteIsPutBackWhole) {
  ScopedTempDir dir;
  const std::vector<netsubs::NetSubRecord> records = ShuffledNetSubs(40, 28);
  const Bytes before = testing_support::BytesOfRecords(records);
  WriteFileBytes("netsubs.dat", before);
  CrashModel model;
  {
    auto list = dos::RecordFile::OpenExisting("Netsubs.dat", dos::RecordFile::Mode::kReadWrite);
    netsubs::BulkStep step(list, netsubs::kDeletionStep);
    ASSERT_TRUE(step.Started().ok());
    for (int k = 3; k + 1 < 40; ++k) {
      model.Crash();
      ASSERT_TRUE(list.WriteAt(netsubs::NetSubOffset(k), netsubs::BytesOf(records[k + 1])).ok());
    }
    model.Crash();
    ASSERT_EQ(ftruncate(list.Descriptor().Get(), netsubs::NetSubOffset(39)), 0);
    ASSERT_TRUE(step.End().ok());
  }
  model.Crash();
  std::vector<netsubs::NetSubRecord> kept = records;
  kept.erase(kept.begin() + 3);
  const Bytes after = ReadFileBytes("netsubs.dat");
  ASSERT_EQ(after, testing_support::BytesOfRecords(kept));
  ExpectEveryCrashPutBack(model, before, after);
}

}  // namespace
