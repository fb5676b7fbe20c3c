// The text export: the bytes of the text file, the proposed names, the
// command with its target checks, and what it refuses.

#include <gtest/gtest.h>

#include <sys/file.h>

#include <fcntl.h>
#include <unistd.h>

#include "print/export/export_text.h"
#include "export_fixture.h"

namespace {

using exporttest::ExportTest;
using exporttest::PageSpec;
using exporttest::U8;
using exporttest::W;

const std::string kStars = "***********************************";

std::string Separator(int page, bool first) {
  return std::string(first ? "" : "\r\n") + kStars + " Page " + std::to_string(page) + kStars + "\r\n\r\n";
}

CFX_ArrayTemplate<int> Indexes(std::initializer_list<int> list) {
  CFX_ArrayTemplate<int> pages;
  for (int i : list)
    pages.Add(i);
  return pages;
}

}  // namespace

TEST_F(ExportTest, TextFileBytesFollowTheLayout) {
  Open({{612, 792, {"A"}, "", ""},
        {612, 792, {"B"}, "", ""},
        {612, 792, {"C"}, "", ""},
        {612, 792, {}, "", ""}});
  module_->SetTextDocument(doc_.GetPDFDocument());
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    std::initializer_list<int> pages;
    std::string bytes;
  } cases[] = {
      // Pages 1 and 2: the first page's separator has no empty line above.
      {{0, 1}, bom + Separator(1, true) + "A\r\n" + Separator(2, false) + "B\r\n"},
      // Page 3 alone starts with an empty line.
      {{2}, bom + Separator(3, false) + "C\r\n"},
      // A page without text gives its separator only.
      {{3}, bom + Separator(4, false)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MakeTextFileBytes(module_->GetPagesText(Indexes(c.pages))), c.bytes);
  // A page the document does not have contributes nothing.
  EXPECT_TRUE(module_->GetPagesText(Indexes({9})).IsEmpty());
  // Lines that end in CR LF already keep one line end.
  EXPECT_EQ(MakeTextFileBytes(u"x\r\ny\n"), bom + "x\r\ny\r\n");
}

TEST_F(ExportTest, ExportedFilesAreNamedAfterTheDocument) {
  struct Case {
    const char16_t* path;
    const char* fileName;
    const char* textName;
  } cases[] = {
      {u"/d/report.v2.pdf", "report.v2.pdf", "report.v2.txt"},
      {u"", "Default.pdf", "Default.txt"},
      {u"/d/plain", "plain.", "plain.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(U8(GetDocumentFileName(c.path)), c.fileName);
    EXPECT_EQ(U8(ProposeExportName(c.path, u".txt")), c.textName);
  }
}

TEST_F(ExportTest, TheTextCommandWritesTheFileSaysWhereAndOpensIt) {
  Open({{612, 792, {"A"}, "", ""}, {612, 792, {"B"}, "", ""}}, "report.v2.pdf");
  const std::string target = Path("out.txt");
  modal_.QueueSaveFile(W(target));
  module_->ExecuteCommand(33371);
  ASSERT_EQ(modal_.FileDialogCalls().size(), 1u);
  EXPECT_EQ(U8(modal_.FileDialogCalls()[0].initialName), "report.v2.txt");
  EXPECT_EQ(U8(modal_.FileDialogCalls()[0].filter), "TXT (*.txt)|*txt||");
  EXPECT_EQ(Read(target), "\xEF\xBB\xBF" + Separator(1, true) + "A\r\n" + Separator(2, false) + "B\r\n");
  EXPECT_EQ(opened_, std::vector<std::string>{target});
  // Where the file went is said: the desktop may have no program for it.
  EXPECT_EQ(host_.ui.messages, std::vector<std::string>{"The text was saved to \"" + target + "\"."});
  host_.ui.messages.clear();

  // A target another program holds: message 33460, then another path.
  const int fd = open(target.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  const std::string other = Path("other.txt");
  modal_.QueueSaveFile(W(target));
  modal_.QueueSaveFile(W(other));
  host_.ui.answers = {IDOK};
  module_->ExecuteCommand(33371);
  flock(fd, LOCK_UN);
  close(fd);
  ASSERT_EQ(host_.ui.messages.size(), 2u);
  EXPECT_EQ(host_.ui.messages[0].rfind("Can not write to the file.", 0), 0u) << host_.ui.messages[0];
  EXPECT_FALSE(Read(other).empty());
  EXPECT_EQ(opened_.back(), other);

  // A file that cannot be written says so and is not opened.
  const std::string missing = Path("no/such/folder/x.txt");
  modal_.QueueSaveFile(W(missing));
  const size_t openedBefore = opened_.size();
  module_->ExecuteCommand(33371);
  EXPECT_EQ(host_.ui.messages.back(), "The file \"" + missing + "\" could not be written.");
  EXPECT_EQ(opened_.size(), openedBefore);
}

TEST_F(ExportTest, TextIsWrittenWithoutAProgressWindowAndEmptyTextWritesNoFile) {
  // Three pages are written in one go: no progress window to stop it.
  Open({{612, 792, {"A"}, "", ""}, {612, 792, {"B"}, "", ""}, {612, 792, {"C"}, "", ""}});
  host_.ui.cancelAfter = 0;
  const std::string target = Path("three.txt");
  modal_.QueueSaveFile(W(target));
  module_->ExecuteCommand(33371);
  EXPECT_TRUE(host_.ui.progress.empty());
  EXPECT_EQ(Read(target), "\xEF\xBB\xBF" + Separator(1, true) + "A\r\n" + Separator(2, false) + "B\r\n" +
                              Separator(3, false) + "C\r\n");
  EXPECT_EQ(opened_, std::vector<std::string>{target});
  // A document without pages has no text: no file, nothing opened.
  host_.ui.cancelAfter = -1;
  opened_.clear();
  const std::string empty = Path("empty.txt");
  Open({});
  modal_.QueueSaveFile(W(empty));
  module_->ExecuteCommand(33371);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(empty)));
  EXPECT_TRUE(opened_.empty());
}

TEST_F(ExportTest, CommandsNeedTheRightToCopyContent) {
  Open({{612, 792, {"A"}, "", ""}});
  doc_.permissions = 0xFFFFFFFF & ~16u;
  for (int command : {33371, 33388, 33365}) {
    module_->ExecuteCommand(command);
    ASSERT_FALSE(host_.ui.messages.empty()) << command;
    EXPECT_EQ(host_.ui.messages.back(), "You do not have sufficient permissions to perform this task.");
  }
  EXPECT_TRUE(modal_.FileDialogCalls().empty());
  EXPECT_TRUE(Files().size() == 1u);  // the document only
  // Ids of the menu that the module does not carry out do nothing.
  doc_.permissions = 0xFFFFFFFF;
  const size_t messages = host_.ui.messages.size();
  module_->ExecuteCommand(33370);
  module_->ExecuteCommand(33389);
  EXPECT_EQ(host_.ui.messages.size(), messages);
}
