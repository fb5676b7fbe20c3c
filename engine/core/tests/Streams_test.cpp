/*
 * Exercises the byte streams made by the FX_Create factories: memory streams that allocate, borrow
 * or take over a block, a reader over caller bytes, and files on disk. Data moves through
 * ReadBlock and WriteBlock in two forms. With an offset, a read must find its whole range or it
 * fails; without one, a read continues from the current position and may return fewer bytes, and a
 * write appends. The file tests prepare and check their files with standard library streams in a
 * temporary folder, so the code under test does not vouch for itself.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CFX_MemoryStream.h"
#include "engine/core/fx_stream.h"
#include "testing/ScopedTempDir.h"

namespace {

// Lets std::unique_ptr give up a stream through Release() instead of delete, so a failed ASSERT
// that leaves the test early still releases it.
template <typename T>
struct Releaser {
  void operator()(T* p) const {
    if (p) p->Release();
  }
};
template <typename T>
using Owned = std::unique_ptr<T, Releaser<T>>;

// The file is closed on return, so a caller can open it at once and find all the bytes. Binary
// mode keeps line ends as they are.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(MemoryStream, AppendsGrowTheBlockAndKeepEveryByte) {
  Owned<IFX_MemoryStream> stream(FX_CreateMemoryStream());
  ASSERT_TRUE(stream);
  std::vector<BYTE> expected;
  for (int i = 0; i < 5000; ++i) {
    BYTE chunk[37];
    // Each chunk starts 7 higher than the one before, modulo 256, so a lost or swapped neighbour
    // shows up in the comparison of all 5000 * 37 = 185000 bytes.
    for (size_t j = 0; j < sizeof(chunk); ++j) chunk[j] = static_cast<BYTE>(i * 7 + j);
    ASSERT_TRUE(stream->WriteBlock(chunk, sizeof(chunk)));
    expected.insert(expected.end(), chunk, chunk + sizeof(chunk));
  }
  ASSERT_EQ(stream->GetSize(), static_cast<FX_FILESIZE>(expected.size()));
  // The memcmp below walks the full size from one pointer, which needs the data in a single block.
  ASSERT_TRUE(stream->IsConsecutive());
  EXPECT_EQ(0, std::memcmp(stream->GetBuffer(), expected.data(), expected.size()));

  std::vector<BYTE> back(100);
  // Offset 1000 is 27 * 37 + 1, so the read starts inside a chunk and runs across several others.
  ASSERT_TRUE(stream->ReadBlock(back.data(), 1000, back.size()));
  EXPECT_EQ(0, std::memcmp(back.data(), expected.data() + 1000, back.size()));
}

TEST(MemoryStream, WriteAfterTheEndZeroFillsTheGap) {
  CFX_MemoryStream stream;
  ASSERT_TRUE(stream.WriteBlock("ab", 0, 2));
  // The data ends at 2 and this write starts at 6, so offsets 2 to 5 are filled with zeros and the
  // size becomes 6 + 1 = 7.
  ASSERT_TRUE(stream.WriteBlock("z", 6, 1));
  ASSERT_EQ(stream.GetSize(), 7);
  EXPECT_EQ(0, std::memcmp(stream.GetBuffer(), "ab\0\0\0\0z", 7));
  // An overwrite inside the data changes nothing else.
  ASSERT_TRUE(stream.WriteBlock("XY", 1, 2));
  EXPECT_EQ(0, std::memcmp(stream.GetBuffer(), "aXY\0\0\0z", 7));
  EXPECT_EQ(stream.GetSize(), 7);
}

TEST(MemoryStream, ReadsOutsideTheDataFail) {
  CFX_MemoryStream stream;
  ASSERT_TRUE(stream.WriteBlock("0123456789", 10));
  char buf[16] = {};
  // 6 + 4 = 10 is exactly the size, the last position at which four bytes still fit.
  EXPECT_TRUE(stream.ReadBlock(buf, 6, 4));
  EXPECT_FALSE(stream.ReadBlock(buf, 7, 4));   // one byte short
  EXPECT_FALSE(stream.ReadBlock(buf, -1, 1));  // negative offset
  // In size_t arithmetic 2 + SIZE_MAX wraps to 1, which would look like a valid end; the call has
  // to fail all the same.
  EXPECT_FALSE(stream.ReadBlock(buf, 2, SIZE_MAX));
  EXPECT_FALSE(stream.WriteBlock("x", -5, 1));
  EXPECT_FALSE(stream.WriteBlock("x", INT64_MAX, 2));  // end overflows

  // Sequential reading returns what is left and then nothing.
  BYTE bytes[] = {'a', 'b', 'c', 'd', 'e'};
  CFX_MemoryStream seq(bytes, sizeof(bytes), FALSE);
  // An empty read at offset 0 succeeds, and the sequential reads after it take the five bytes as
  // three and then two.
  ASSERT_TRUE(seq.ReadBlock(buf, 0, 0));
  EXPECT_EQ(seq.ReadBlock(buf, 3), 3u);
  EXPECT_EQ(seq.ReadBlock(buf, 10), 2u);
  EXPECT_EQ(std::string(buf, 2), "de");
  EXPECT_TRUE(seq.IsEOF());
  EXPECT_EQ(seq.ReadBlock(buf, 10), 0u);
}

TEST(MemoryStream, CallerBufferIsUsedInPlaceAndNeverGrows) {
  BYTE block[8] = {'h', 'e', 'l', 'l', 'o', '!', '!', '!'};
  // Without the third argument the block is borrowed. It lives on the stack here, so releasing the
  // stream must not free it, and its whole length counts as data from the start.
  Owned<IFX_MemoryStream> stream(FX_CreateMemoryStream(block, sizeof(block)));
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->GetSize(), 8);
  ASSERT_TRUE(stream->WriteBlock("J", 0, 1));
  EXPECT_EQ(block[0], 'J');
  // 7 + 3 = 10 exceeds 8, and the write is refused as a whole: even the byte at 7, which would
  // fit, keeps its value.
  EXPECT_FALSE(stream->WriteBlock("xyz", 7, 3));  // would pass the block's end
  EXPECT_EQ(block[7], '!');
  EXPECT_EQ(stream->GetSize(), 8);
  stream->DetachBuffer();
  EXPECT_EQ(stream->GetSize(), 0);
}

TEST(MemoryStream, TakenOverBufferMayGrow) {
  BYTE* block = static_cast<BYTE*>(std::malloc(4));
  std::memcpy(block, "abcd", 4);
  // TRUE hands the malloc block to the stream, so the test does not free it. Growing may move the
  // data, which is why the result is read through GetBuffer and no longer through block.
  Owned<IFX_MemoryStream> stream(FX_CreateMemoryStream(block, 4, TRUE));
  ASSERT_TRUE(stream->WriteBlock("efgh", 4));
  ASSERT_EQ(stream->GetSize(), 8);
  EXPECT_EQ(0, std::memcmp(stream->GetBuffer(), "abcdefgh", 8));
}

TEST(MemoryFileRead, ReadsTheCallerBytesOnly) {
  static const BYTE kData[] = {1, 2, 3, 4};
  Owned<IFX_FileRead> file(FX_CreateMemoryFileRead(kData, sizeof(kData)));
  BYTE out[4] = {};
  // Offset 1 with three bytes ends exactly at the size of 4, so out[2] holds the last byte;
  // starting at 2 would need a fifth.
  EXPECT_TRUE(file->ReadBlock(out, 1, 3));
  EXPECT_EQ(out[2], 4);
  EXPECT_FALSE(file->ReadBlock(out, 2, 3));
  EXPECT_EQ(file->GetSize(), 4);
}

TEST(FileStream, ShortReadIsAFailure) {
  fvtest::ScopedTempDir dir;
  std::string path = dir.Child("ten.bin");
  WriteFile(path, "0123456789");
  Owned<IFX_FileRead> file(FX_CreateFileRead(path.c_str()));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->GetSize(), 10);
  char buf[16] = {};
  EXPECT_TRUE(file->ReadBlock(buf, 5, 5));
  EXPECT_EQ(std::string(buf, 5), "56789");
  // Five bytes are left at offset 5, so a request for eight fails instead of reporting a partial
  // read.
  EXPECT_FALSE(file->ReadBlock(buf, 5, 8));
  EXPECT_FALSE(file->ReadBlock(buf, 11, 1));
  EXPECT_FALSE(file->ReadBlock(buf, -1, 1));
}

TEST(FileStream, FactoriesReturnNullForWhatCannotBeOpened) {
  fvtest::ScopedTempDir dir;
  std::string missing = dir.Child("missing.pdf");
  EXPECT_EQ(FX_CreateFileRead(missing.c_str()), nullptr);
  EXPECT_EQ(FX_CreateFileStream(missing.c_str(), FX_FILEMODE_ReadOnly), nullptr);
  // POSIX systems let a folder be opened read-only, so a successful open is not enough to accept a
  // path.
  EXPECT_EQ(FX_CreateFileRead(dir.path().c_str()), nullptr);
  EXPECT_EQ(FX_CreateFileWrite(dir.Child("no/such/folder.pdf").c_str()), nullptr);
  EXPECT_EQ(FX_CreateFileRead(static_cast<const char*>(nullptr)), nullptr);
  EXPECT_EQ(FX_CreateFileRead(u"\xD800.pdf"), nullptr);  // unpaired surrogate
}

TEST(FileStream, ReadWholeFileTakesRegularFilesOnly) {
  fvtest::ScopedTempDir dir;
  WriteFile(dir.Child("ten.bin"), "0123456789");
  mkfifo(dir.Child("pipe").c_str(), 0600);
  symlink("/dev/zero", dir.Child("zero").c_str());
  struct Case {
    std::string path;
    size_t limit;
    bool ok;
    std::string reason;
  };
  // The limit is inclusive: ten bytes pass with 10 and fail with 9. The text for the missing file
  // is the system's own message for ENOENT.
  const Case cases[] = {
      {dir.Child("ten.bin"), SIZE_MAX, true, ""},
      {dir.Child("ten.bin"), 10, true, ""},
      {dir.Child("ten.bin"), 9, false, "it is too large"},
      {dir.path(), SIZE_MAX, false, "it is a folder"},
      {dir.Child("zero"), SIZE_MAX, false, "it is not a regular file"},  // never read to its end
      {dir.Child("pipe"), SIZE_MAX, false, "it is not a regular file"},  // never waits for a writer
      {dir.Child("missing"), SIZE_MAX, false, "No such file or directory"},
      {"", SIZE_MAX, false, "no file is named"},
  };
  for (const Case& c : cases) {
    // The vector starts with one byte so that a failing call is seen to empty it rather than leave
    // it alone.
    std::vector<BYTE> bytes = {1};
    std::string reason;
    EXPECT_EQ(FX_ReadWholeFile(c.path.c_str(), &bytes, &reason, c.limit), c.ok ? TRUE : FALSE) << c.path;
    EXPECT_EQ(reason, c.reason) << c.path;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.ok ? "0123456789" : "") << c.path;
  }
}

TEST(FileStream, WriteTruncatesAndStreamModeKeepsBytes) {
  fvtest::ScopedTempDir dir;
  std::string path = dir.Child("out.bin");
  WriteFile(path, "old contents");
  {
    // Each stream gets its own block, so it is released before the file is inspected or opened
    // again.
    Owned<IFX_FileWrite> file(FX_CreateFileWrite(path.c_str()));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetSize(), 0);
    ASSERT_TRUE(file->WriteBlock("abc", 3));
    ASSERT_TRUE(file->WriteBlock("def", 3));  // appends
    // A write with an offset overwrites in place: abcdef becomes Xbcdef and the length stays 6.
    ASSERT_TRUE(file->WriteBlock("X", 0, 1));
    EXPECT_TRUE(file->Flush());
  }
  EXPECT_EQ(ReadFile(path), "Xbcdef");
  {
    // Mode 0 keeps the six existing bytes, and the first write without an offset lands after them.
    Owned<IFX_FileStream> file(FX_CreateFileStream(path.c_str(), 0));
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->WriteBlock("!", 1));
  }
  EXPECT_EQ(ReadFile(path), "Xbcdef!");
  {
    Owned<IFX_FileStream> file(FX_CreateFileStream(path.c_str(), FX_FILEMODE_Truncate));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetSize(), 0);
  }
  Owned<IFX_FileStream> readOnly(FX_CreateFileStream(path.c_str(), FX_FILEMODE_ReadOnly));
  ASSERT_TRUE(readOnly);
  EXPECT_FALSE(readOnly->WriteBlock("no", 2));
}

TEST(FileStream, OffsetsBeyondFourGigabytesWork) {
  fvtest::ScopedTempDir dir;
  std::string path = dir.Child("sparse.bin");
  Owned<IFX_FileStream> file(FX_CreateFileStream(path.c_str(), FX_FILEMODE_Truncate));
  ASSERT_TRUE(file);
  // The offset is 4294967312. Cut to 32 bits it would be 16, and the size would come out as 20.
  // The shift is done in FX_FILESIZE because 1 << 32 does not fit an int.
  const FX_FILESIZE offset = (FX_FILESIZE{1} << 32) + 16;
  if (!file->WriteBlock("tail", offset, 4))
    GTEST_SKIP() << "file system without large sparse files";
  EXPECT_EQ(file->GetSize(), offset + 4);
  char buf[4] = {};
  ASSERT_TRUE(file->ReadBlock(buf, offset, 4));
  EXPECT_EQ(std::string(buf, 4), "tail");
  // These two bytes lie in the gap before the tail, which was not written and reads as zero.
  ASSERT_TRUE(file->ReadBlock(buf, offset - 2, 2));
  EXPECT_EQ(buf[0], 0);
  EXPECT_FALSE(file->ReadBlock(buf, offset + 1, 4));
}

TEST(FileStream, WideFileNamesAreUTF8OnDisk) {
  fvtest::ScopedTempDir dir;
  std::string path = dir.Child("\xC3\xA9t\xC3\xA9.txt");  // "été.txt"
  WriteFile(path, "summer");
  std::u16string wide;
  // Widening byte by byte gives the right text as long as the temporary path is ASCII. The cast
  // through unsigned char keeps bytes from 0x80 up from being sign-extended. Child("") has to end
  // with the separator, since the file name is appended directly.
  for (char c : dir.Child("")) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
  wide += u"\u00E9t\u00E9.txt";
  Owned<IFX_FileRead> file(FX_CreateFileRead(wide.c_str()));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->GetSize(), 6);
}

}  // namespace
