// SPDX-License-Identifier: MIT
#include "dos/transfer_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "dos/file_descriptor.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::ScopedTempDir;

std::string Pattern(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
  return text;
}

// Sizes around the read's own room (64 KiB) and the room a file's size gives, where a
// loop that stops one read early or one byte late shows.
TEST(ReadToEnd, AFileIsReadWholeAtEverySizeAroundTheRoom) {
  ScopedTempDir dir;
  for (const std::size_t size : {0UL, 1UL, 65535UL, 65536UL, 65537UL, 200001UL}) {
    const std::string text = Pattern(size);
    {
      const dos::FileDescriptor out(open("input", O_WRONLY | O_CREAT | O_TRUNC, 0600));
      ASSERT_TRUE(dos::WriteAll(out.Get(), text).complete(size));
    }
    const dos::FileDescriptor in(open("input", O_RDONLY));
    std::string read = "kept:";
    const dos::Transfer transfer = dos::ReadToEnd(in.Get(), read);
    EXPECT_EQ(transfer.errno_value, 0) << size;
    EXPECT_EQ(transfer.done, size);
    EXPECT_EQ(read, "kept:" + text) << size;
  }
}

// A pipe gives what was written in pieces, and its end only when the writer closes it.
TEST(ReadToEnd, APipeIsReadToItsWritersEnd) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string text = Pattern(150000);
  std::thread writer([&] {
    const dos::FileDescriptor out(ends[1]);
    for (std::size_t at = 0; at < text.size(); at += 7000)
      dos::WriteAll(out.Get(), std::string_view(text).substr(at, 7000));
  });
  const dos::FileDescriptor in(ends[0]);
  std::string read;
  const dos::Transfer transfer = dos::ReadToEnd(in.Get(), read);
  writer.join();
  EXPECT_EQ(transfer.errno_value, 0);
  EXPECT_EQ(read, text);
}

TEST(ReadToEnd, AFailedReadGivesItsErrno) {
  ScopedTempDir dir;
  const dos::FileDescriptor directory(open(".", O_RDONLY | O_DIRECTORY));
  std::string read;
  EXPECT_EQ(dos::ReadToEnd(directory.Get(), read).errno_value, EISDIR);
  EXPECT_EQ(read, "");
}

}  // namespace
