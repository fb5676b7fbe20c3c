// The engine's view of a disk file, the locks that keep an open document's
// file from being written, and the small path and registry helpers.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "app/core/CPE_FileStream.h"
#include "app/core/document_paths.h"
#include "app/core/registry_routines.h"
#include "app/core/tests/core_test_env.h"
#include "platform/registry/registry.h"
#include "platform/ui/IModalService.h"

namespace {

CFX_WideString W(const std::string& s) { return CFX_WideString::FromUTF8(s); }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class FileStreamTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = env_.root() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  fvtest::CoreTestEnv env_;
};

TEST_F(FileStreamTest, ReadsWhatIsThereAndFailsShortReads) {
  const std::string path = Write("ten.bin", "0123456789");
  CPE_FileStream file(7, W(path), CPE_FileStream::kDocumentOpenFlags);
  ASSERT_TRUE(file.IsOpened());
  EXPECT_EQ(file.GetCreatorValue(), 7);
  EXPECT_EQ(file.GetSize(), 10);
  char buffer[16] = {};
  ASSERT_TRUE(file.ReadBlock(buffer, 0, 10));
  EXPECT_EQ(std::string(buffer, 10), "0123456789");
  ASSERT_TRUE(file.ReadBlock(buffer, 7, 3));
  EXPECT_EQ(std::string(buffer, 3), "789");
  // Past the end, or partly past it: a failure, never a partial success.
  EXPECT_FALSE(file.ReadBlock(buffer, 8, 3));
  EXPECT_FALSE(file.ReadBlock(buffer, 10, 1));
  EXPECT_FALSE(file.ReadBlock(buffer, -1, 1));
  // Sequential reading is not offered; a reader cannot write.
  EXPECT_EQ(file.ReadBlock(buffer, 4), 0u);
  EXPECT_FALSE(file.WriteBlock("x", 0, 1));
}

// Large reads are split among threads: every byte lands in its place, at
// any offset and length (parts of uneven size too), and a read that runs
// past the end still fails whole.
TEST_F(FileStreamTest, LargeReadsGiveEveryByteInItsPlace) {
  std::string bytes(9 * 1024 * 1024 + 7, '\0');
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
  const std::string path = Write("large.bin", bytes);
  CPE_FileStream file(0, W(path), CPE_FileStream::kDocumentOpenFlags);
  ASSERT_TRUE(file.IsOpened());
  struct Case {
    size_t offset;
    size_t size;
    bool ok;
  } cases[] = {
      {0, bytes.size(), true},
      {3, 5 * 1024 * 1024 + 1, true},
      {bytes.size() - 4 * 1024 * 1024, 4 * 1024 * 1024, true},
      {bytes.size() - 4 * 1024 * 1024, 4 * 1024 * 1024 + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    std::string buffer(c.size, '\x5a');
    ASSERT_EQ(file.ReadBlock(buffer.data(), static_cast<FX_FILESIZE>(c.offset), c.size) != FALSE, c.ok);
    if (c.ok) {
      EXPECT_TRUE(buffer == bytes.substr(c.offset, c.size));
    }
  }
}

TEST_F(FileStreamTest, OffsetsBeyondFourGigabytesWork) {
  const std::string path = Write("sparse.bin", "");
  ASSERT_EQ(::truncate(path.c_str(), (5LL << 30) + 4), 0);
  {
    CPE_FileStream writer(0, W(path), CPE_FileStream::modeReadWrite | CPE_FileStream::typeBinary);
    ASSERT_TRUE(writer.IsOpened());
    ASSERT_TRUE(writer.WriteBlock("tail", 5LL << 30, 4));
    EXPECT_TRUE(writer.Flush());
  }
  CPE_FileStream reader(0, W(path), CPE_FileStream::kDocumentOpenFlags);
  EXPECT_EQ(reader.GetSize(), (5LL << 30) + 4);
  char buffer[4];
  ASSERT_TRUE(reader.ReadBlock(buffer, 5LL << 30, 4));
  EXPECT_EQ(std::string(buffer, 4), "tail");
  ::unlink(path.c_str());
}

TEST_F(FileStreamTest, WritesAtOffsetsAndAppendsAtTheCurrentLength) {
  const std::string path = env_.root() + "/new.bin";
  CPE_FileStream file(0, W(path), CPE_FileStream::modeCreate | CPE_FileStream::modeReadWrite);
  ASSERT_TRUE(file.IsOpened());
  ASSERT_TRUE(file.WriteBlock("abcdef", 0, 6));
  ASSERT_TRUE(file.WriteBlock("XY", 2, 2));
  ASSERT_TRUE(file.WriteBlock("0123456789", 10));  // appended
  EXPECT_EQ(file.GetSize(), 16);
  EXPECT_TRUE(file.Flush());
  EXPECT_EQ(ReadAll(path), "abXYef0123456789");
}

TEST_F(FileStreamTest, FailedOpenFailsEveryOperation) {
  for (const std::string& path : {env_.root() + "/missing.pdf", env_.root(), std::string()}) {
    CPE_FileStream file(0, W(path), CPE_FileStream::kDocumentOpenFlags);
    EXPECT_FALSE(file.IsOpened()) << path;
    char buffer[4];
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_FALSE(file.ReadBlock(buffer, 0, 1));
    EXPECT_FALSE(file.WriteBlock("x", 0, 1));
    EXPECT_FALSE(file.Flush());
  }
  // A pipe never blocks the open: only regular files are opened.
  const std::string fifo = env_.root() + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  CPE_FileStream pipe(0, W(fifo), CPE_FileStream::kDocumentOpenFlags);
  EXPECT_FALSE(pipe.IsOpened());
}

TEST_F(FileStreamTest, AnOpenDocumentDeniesWritersUntilItLetsGo) {
  const std::string path = Write("doc.pdf", "original bytes");
  auto document = std::make_unique<CPE_FileStream>(0, W(path), CPE_FileStream::kDocumentOpenFlags);
  ASSERT_TRUE(document->IsOpened());
  EXPECT_EQ(IsFileWriteDenied(W(path)), 1);
  // A writer of ours (also one that would create and truncate) is refused
  // and leaves the file whole.
  CPE_FileStream writer(0, W(path), CPE_FileStream::modeCreate | CPE_FileStream::modeWrite);
  EXPECT_FALSE(writer.IsOpened());
  EXPECT_EQ(ReadAll(path), "original bytes");
  // A second reader that also denies writing shares the file.
  CPE_FileStream reader(0, W(path), CPE_FileStream::kDocumentOpenFlags);
  EXPECT_TRUE(reader.IsOpened());
  reader.CloseFile();

  document->CloseFile();
  EXPECT_EQ(IsFileWriteDenied(W(path)), 0);
  {
    CPE_FileStream writer2(0, W(path), CPE_FileStream::modeCreate | CPE_FileStream::modeWrite);
    ASSERT_TRUE(writer2.IsOpened());
    // While a writer holds the file, the document cannot take it back.
    EXPECT_EQ(document->ReopenFile(W(path)), 0);
    ASSERT_TRUE(writer2.WriteBlock("new", 0, 3));
  }
  EXPECT_EQ(document->ReopenFile(W(path)), 1);
  EXPECT_EQ(IsFileWriteDenied(W(path)), 1);
  char buffer[3];
  ASSERT_TRUE(document->ReadBlock(buffer, 0, 3));
  EXPECT_EQ(std::string(buffer, 3), "new");
  document.reset();
  EXPECT_EQ(IsFileWriteDenied(W(path)), 0);
  EXPECT_EQ(IsFileWriteDenied(W(env_.root() + "/missing.pdf")), 0);
}

TEST(PathHelpers, SeparatorsSwapBothWays) {
  EXPECT_EQ(SwapPathSeparators(CFX_WideString(u"C:\\dir/sub\\f.pdf")),
            CFX_WideString(u"C:/dir\\sub/f.pdf"));
  EXPECT_EQ(SwapPathSeparators(CFX_WideString()), CFX_WideString());
}

TEST(PathHelpers, FileDialogsStartInTheDocumentsFolderWithANameMadeFromIt) {
  struct Case {
    const char16_t* path;
    const char16_t* suffix;
    const char16_t* folder;
    const char16_t* name;
  } cases[] = {
      {u"/docs/report.pdf", u"", u"/docs", u"report.pdf"},
      {u"/docs/scan.final.PDF", u" (page 2)", u"/docs", u"scan.final (page 2).pdf"},
      {u"/report", u" (printed)", u"/", u"report (printed).pdf"},
      // A document of the program's own (no file yet) keeps the dialog's start.
      {u"Combine1.pdf", u"", u"", u"Combine1.pdf"},
      {u"", u"", u"", u""},
  };
  for (const Case& c : cases) {
    platform::FileDialogOptions options;
    StartFileDialogAtDocument(c.path, c.suffix, &options);
    EXPECT_EQ(options.initialDir, CFX_WideString(c.folder)) << CFX_WideString(c.path).UTF8Encode().c_str();
    EXPECT_EQ(options.initialName, CFX_WideString(c.name)) << CFX_WideString(c.path).UTF8Encode().c_str();
  }
}

TEST_F(FileStreamTest, RegistryValuesReadWithDefaultsAndWriteFourBytes) {
  const CFX_WideString key(u"Software\\Corvalis\\Folivane\\Addons\\OCR");
  // Missing key: created, default copied, 0.
  DWORD pos = 0xDEADBEEF;
  EXPECT_EQ(ReadRegistryValue(&pos, sizeof(pos), key, platform::HKEY_CURRENT_USER,
                              CFX_WideString(), CFX_WideString(u"CurPos")),
            0);
  EXPECT_EQ(pos, 0u);
  platform::HKEY hKey = nullptr;
  ASSERT_EQ(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, key.c_str(), 0,
                                   platform::KEY_READ, &hKey),
            ERROR_SUCCESS);
  platform::RegCloseKey(hKey);

  WriteRegistryDword(CFX_WideString(u"CurPos"), 4096, platform::REG_DWORD, nullptr, key);
  EXPECT_EQ(ReadRegistryValue(&pos, sizeof(pos), key, platform::HKEY_CURRENT_USER,
                              CFX_WideString(), CFX_WideString(u"CurPos")),
            1);
  EXPECT_EQ(pos, 4096u);
  // A value of another type, or too big for the buffer, gives the default.
  WriteRegistryString(platform::HKEY_CURRENT_USER, key, CFX_WideString(u"Name"),
                      CFX_WideString(u"a long text value"));
  char16_t text[4];
  EXPECT_EQ(ReadRegistryValue(text, sizeof(text), key, platform::HKEY_CURRENT_USER,
                              CFX_WideString(u"dflt"), CFX_WideString(u"Name")),
            0);
  EXPECT_EQ(std::u16string(text, 3), u"dfl");
}

}  // namespace
