#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/core/CFX_CRTFileStream.h"
#include "engine/core/CFX_MappedFile.h"
#include "engine/core/fx_stream.h"
#include "testing/ScopedTempDir.h"

namespace {

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
  return bytes;
}

}  // namespace

TEST(MappedFile, MapsRegularFilesOnly) {
  fvtest::ScopedTempDir dir;
  const std::string path = dir.Child("a.bin");
  const std::string bytes = Pattern(10000);
  WriteFile(path, bytes);
  auto file = CFX_MappedFile::MapPath(path.c_str());
  ASSERT_TRUE(file);
  ASSERT_EQ(file->size(), bytes.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file->data()), file->size()), bytes);
  EXPECT_FALSE(file->WasCutShort());

  // Nothing to map: the caller reads these itself.
  WriteFile(dir.Child("empty"), "");
  EXPECT_FALSE(CFX_MappedFile::MapPath(dir.Child("empty").c_str()));
  EXPECT_FALSE(CFX_MappedFile::MapPath(dir.path().c_str()));
  EXPECT_FALSE(CFX_MappedFile::MapPath(dir.Child("missing").c_str()));
  ASSERT_EQ(mkfifo(dir.Child("fifo").c_str(), 0600), 0);
  EXPECT_FALSE(CFX_MappedFile::MapPath(dir.Child("fifo").c_str()));
  EXPECT_FALSE(CFX_MappedFile::Map(-1));
}

// Another program cuts the file short while it is mapped: the pages it lost
// read as zeros (no SIGBUS), the rest as before, and the mapping says so.
// A save that renames a new file over the path leaves the mapping as it was.
TEST(MappedFile, FileCutShortOrReplacedWhileMapped) {
  fvtest::ScopedTempDir dir;
  const std::string path = dir.Child("a.bin");
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const std::string bytes = Pattern(page * 8 + 100);
  WriteFile(path, bytes);

  auto replaced = CFX_MappedFile::MapPath(path.c_str());
  ASSERT_TRUE(replaced);
  WriteFile(dir.Child("new.bin"), "new");
  ASSERT_EQ(rename(dir.Child("new.bin").c_str(), path.c_str()), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(replaced->data()), replaced->size()), bytes);
  EXPECT_FALSE(replaced->WasCutShort());

  WriteFile(path, bytes);
  auto file = CFX_MappedFile::MapPath(path.c_str());
  ASSERT_TRUE(file);
  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(page * 2)), 0);
  const BYTE* data = file->data();
  EXPECT_EQ(data[page * 8 + 99], 0);  // the last byte, first
  EXPECT_EQ(data[page * 5], 0);
  EXPECT_EQ(data[page * 2 + 1], 0);
  EXPECT_EQ(data[page * 2 - 1], static_cast<BYTE>(bytes[page * 2 - 1]));
  EXPECT_EQ(data[0], static_cast<BYTE>('a'));
  EXPECT_TRUE(file->WasCutShort());
  // Another mapping is not affected by this one's loss.
  EXPECT_FALSE(replaced->WasCutShort());
}

// A SIGBUS about anything else ends the process as it would without the
// guard.
TEST(MappedFileDeathTest, OtherBusErrorsStillEndTheProcess) {
  fvtest::ScopedTempDir dir;
  WriteFile(dir.Child("a.bin"), "abc");
  auto file = CFX_MappedFile::MapPath(dir.Child("a.bin").c_str());  // installs the guard
  ASSERT_TRUE(file);
  EXPECT_EXIT(raise(SIGBUS), testing::KilledBySignal(SIGBUS), "");
}

// Readers lend their descriptor for mapping only when they read a plain file
// that is not written through them.
TEST(MappedFile, FileStreamsLendTheirDescriptorForReadingOnly) {
  fvtest::ScopedTempDir dir;
  const std::string path = dir.Child("a.bin");
  WriteFile(path, "abc");
  CFX_CRTFileStream* reader = CFX_CRTFileStream::Open(path.c_str(), FX_FILEMODE_ReadOnly);
  ASSERT_NE(reader, nullptr);
  EXPECT_GE(reader->GetPlainFileDescriptor(), 0);
  auto file = CFX_MappedFile::Map(reader->GetPlainFileDescriptor());
  reader->Release();
  ASSERT_TRUE(file);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file->data()), file->size()), "abc");

  // The mapping holds no lock of the lender's: closed, its lock goes.
  const int lender = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(lender, 0);
  ASSERT_EQ(flock(lender, LOCK_SH), 0);
  auto held = CFX_MappedFile::Map(lender);
  ASSERT_TRUE(held);
  close(lender);
  const int other = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);

  CFX_CRTFileStream* writer = CFX_CRTFileStream::Open(path.c_str(), 0);
  ASSERT_NE(writer, nullptr);
  EXPECT_EQ(writer->GetPlainFileDescriptor(), -1);
  writer->Release();
}
