/*
 * Writes small files and checks that the PDF, FDF and OLE probes find their marker only when it
 * lies whole within the first 20 bytes and before any zero byte.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "app/core/file_kind_probes.h"
#include "testing/ScopedTempDir.h"

namespace {

CFX_WideString Write(const fvtest::ScopedTempDir& dir, const std::string& name,
                     const std::string& bytes) {
  const std::string path = dir.Child(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return CFX_WideString::FromUTF8(path);
}

}  // namespace

TEST(FileKindProbes, MarkersAmongTheFirstBytes) {
  fvtest::ScopedTempDir dir;
  struct Case {
    // A string with its own length, because one case holds a zero byte: 4 letters, the zero and 8
    // more characters make the 13 given there.
    std::string bytes;
    int pdf, fdf, ole;
  } cases[] = {
      {"%PDF-1.7\n%\xE2\xE3", 1, 0, 0},
      {"   %PDF-1.4", 1, 0, 0},
      {std::string("abcd\0%PDF-1.4", 13), 0, 0, 0},  // cut at the zero byte
      {"0123456789012345%PDF", 1, 0, 0},              // ends at byte 20
      {"01234567890123456%PDF", 0, 0, 0},             // starts inside, ends past 20
      {"%FDF-1.2\n", 0, 1, 0},
      {"%DocumentOle:/x/a.pdf", 0, 0, 1},
      {"0123456789", 0, 0, 0},
      {"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    // One file name serves all cases, since each write replaces the earlier content.
    const CFX_WideString path = Write(dir, "probe", c.bytes);
    EXPECT_EQ(IsPdfFile(path), c.pdf) << c.bytes;
    EXPECT_EQ(IsFdfFile(path), c.fdf) << c.bytes;
    EXPECT_EQ(IsOleDocumentFile(path), c.ole) << c.bytes;
  }
  // Missing files, folders and pipes are no kind, and a pipe never blocks.
  const std::string fifo = dir.Child("pipe");
  // Opening a pipe for reading normally waits for a writer, and none ever comes here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {dir.Child("missing.pdf"), dir.path(), fifo})
    EXPECT_EQ(IsPdfFile(CFX_WideString::FromUTF8(path)), 0) << path;
}
