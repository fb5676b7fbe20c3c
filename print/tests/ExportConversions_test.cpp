// The conversions to Office, RTF and HTML files and Save As other types,
// with a recording converter: saving first, targets another program holds,
// failures, the Save-As handler's items, pages and text without a
// converter.

#include <gtest/gtest.h>

#include <fstream>

#include <sys/file.h>

#include <fcntl.h>
#include <unistd.h>

#include "engine/pdf/CPDF_Dictionary.h"
#include "print/export/CExport_SaveAsTypeHander.h"
#include "export_fixture.h"

namespace {

using exporttest::ExportTest;
using exporttest::PageSpec;
using exporttest::RecordingConverter;
using exporttest::U8;
using exporttest::W;

}  // namespace

TEST_F(ExportTest, ConversionsSaveFirstAndRetryWhenTheTargetIsHeld) {
  RecordingConverter converter;
  host_.converter = &converter;
  Open({{612, 792, {"A"}, "", ""}, {612, 792, {"B"}, "", ""}});
  // A modified document is saved on Yes; the proposed name takes the
  // target's extension.
  doc_.modified = 1;
  host_.ui.answers = {IDYES};
  const std::string target = Path("report.docx");
  modal_.QueueSaveFile(W(target));
  module_->ExecuteCommand(33365);
  EXPECT_EQ(doc_.saves, 1);
  EXPECT_EQ(doc_.modified, 0);
  ASSERT_EQ(modal_.FileDialogCalls().size(), 1u);
  EXPECT_EQ(U8(modal_.FileDialogCalls()[0].initialName), "report.docx");
  EXPECT_EQ(U8(modal_.FileDialogCalls()[0].filter), "Word Document(*.docx)|*docx||");
  ASSERT_EQ(converter.calls.size(), 1u);
  EXPECT_EQ(converter.calls[0], "7 " + target + " [] en,");
  // No: nothing is converted.
  doc_.modified = 1;
  host_.ui.answers = {IDNO};
  module_->ExecuteCommand(33365);
  EXPECT_EQ(converter.calls.size(), 1u);
  doc_.modified = 0;
  // A target another program locks: 33460, then another path.
  { QFile file(QString::fromStdString(target)); ASSERT_TRUE(file.open(QIODevice::WriteOnly)); }
  const int fd = open(target.c_str(), O_RDWR);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  const std::string other = Path("other.html");
  modal_.QueueSaveFile(W(target));
  modal_.QueueSaveFile(W(other));
  host_.ui.messages.clear();
  host_.ui.answers = {IDOK};
  converter.result = 0;
  module_->ExecuteCommand(33373);
  flock(fd, LOCK_UN);
  close(fd);
  ASSERT_EQ(host_.ui.messages.size(), 2u);
  EXPECT_EQ(host_.ui.messages[0].rfind("Can not write to the file.", 0), 0u);
  // The converter failed: the message names the format.
  EXPECT_EQ(host_.ui.messages[1], "Failed to convert to html format. Please check.");
  EXPECT_EQ(converter.calls.back(), "1 " + other + " [] en,");
  // Without a converter the command says so.
  host_.converter = nullptr;
  module_->ExecuteCommand(33368);
  EXPECT_EQ(host_.ui.messages.back(), "No conversion engine is installed: the document cannot be converted.");
}

TEST_F(ExportTest, SaveAsItemsNameTheirTypes) {
  CExport_SaveAsTypeHander* pHandler = module_->GetFileTypeHandler();
  ASSERT_NE(pHandler, nullptr);
  ASSERT_EQ(pHandler->CountItems(), 8);
  struct Case {
    int index;
    const char* item;
    const char* extension;
    int type;
    const char* word;
  } cases[] = {{0, "HTML files(*.html)|*.html", "html", 1, "html"},
               {2, "Word 97-2003 files(*.doc)|*.doc", "doc", -1, "word"},
               {3, "Word files(*.docx)|*.docx", "docx", 7, "word"},
               {4, "Excel 97-2003 files(*.xls)|*.xls", "xls", 2, "excel"},
               {5, "Excel files(*.xlsx)|*.xlsx", "xlsx", 8, "excel"},
               {7, "TXT files(*.txt)|*.txt", "txt", 4, "text"}};
  for (const Case& c : cases) {
    const CFX_ByteString item = pHandler->GetItem(c.index);
    EXPECT_EQ(std::string(item.c_str()), c.item);
    EXPECT_EQ(U8(pHandler->GetItemExtension(item)), c.extension);
    EXPECT_EQ(pHandler->GetTargetType(), c.type);
    EXPECT_EQ(U8(pHandler->GetFormatWord()), c.word);
  }
  EXPECT_TRUE(pHandler->GetItem(8).IsEmpty());
  EXPECT_TRUE(pHandler->GetItemExtension("Images(*.png)|*.png").IsEmpty());
  EXPECT_EQ(pHandler->SaveAs("Images(*.png)|*.png", u"/x.png"), 0);
}

TEST_F(ExportTest, SaveAsTextNeedsNoConverterAndTheOtherTypesSaySo) {
  Open({{612, 792, {"A"}, "", ""},
        {612, 792, {"B"}, "", ""},
        {612, 792, {"C"}, "", ""},
        {612, 792, {"D"}, "", ""},
        {612, 792, {"E"}, "", ""}});
  CExport_SaveAsTypeHander* pHandler = module_->GetFileTypeHandler();
  const CFX_ByteString text = pHandler->GetItem(7);
  const CFX_ByteString word = pHandler->GetItem(3);
  ASSERT_EQ(pHandler->CanSave(text, &doc_), 1);
  // Pages 2 to 4 of the settings: indexes 1, 2 and 3.
  pHandler->m_bAllPages = 0;
  pHandler->m_nFirstPage = 2;
  pHandler->m_nLastPage = 4;
  const std::string target = Path("saved.txt");
  EXPECT_EQ(pHandler->SaveAs(text, W(target)), 1);
  const std::string bytes = Read(target);
  EXPECT_NE(bytes.find(" Page 2*"), std::string::npos);
  EXPECT_NE(bytes.find(" Page 4*"), std::string::npos);
  EXPECT_EQ(bytes.find(" Page 5*"), std::string::npos);
  EXPECT_EQ(opened_, std::vector<std::string>{target});
  EXPECT_EQ(pHandler->m_bAllPages, 1);  // the choice is reset
  // Word without a converter says so and answers 0.
  EXPECT_EQ(pHandler->SaveAs(word, W(Path("saved.docx"))), 0);
  EXPECT_EQ(host_.ui.messages.back(),
            "No conversion engine is installed: the document cannot be saved as this type.");
  // With one, it converts the pages of the choice.
  RecordingConverter converter;
  host_.converter = &converter;
  pHandler->m_bAllPages = 0;
  pHandler->m_nFirstPage = 1;
  pHandler->m_nLastPage = 2;
  EXPECT_EQ(pHandler->SaveAs(word, W(Path("saved.docx"))), 1);
  EXPECT_EQ(converter.calls, std::vector<std::string>{"7 " + Path("saved.docx") + " [0,1] en,"});
  // Without the right to copy the content: 33456 and 0.
  doc_.permissions = 0;
  EXPECT_EQ(pHandler->SaveAs(word, W(Path("saved.docx"))), 0);
  EXPECT_EQ(host_.ui.messages.back(), "You do not have sufficient permissions to perform this task.");
}

TEST_F(ExportTest, SaveAsTextThatGivesNoTextSaysSoAndOpensNothing) {
  Open({{612, 792, {"A"}, "", ""}});
  CExport_SaveAsTypeHander* pHandler = module_->GetFileTypeHandler();
  const CFX_ByteString text = pHandler->GetItem(7);
  ASSERT_EQ(pHandler->CanSave(text, &doc_), 1);
  // Pages 3 to 4 of a one-page document: no page, no text.
  pHandler->m_bAllPages = 0;
  pHandler->m_nFirstPage = 3;
  pHandler->m_nLastPage = 4;
  const std::string target = Path("empty.txt");
  EXPECT_EQ(pHandler->SaveAs(text, W(target)), 1);
  EXPECT_FALSE(std::ifstream(target).good());
  EXPECT_TRUE(opened_.empty());
  ASSERT_FALSE(host_.ui.messages.empty());
  EXPECT_EQ(host_.ui.messages.back(), "The pages chosen give no text: nothing was written to \"" + target + "\".");
}

TEST_F(ExportTest, PortfoliosAreNotSavedAsOtherTypes) {
  Open({{612, 792, {"A"}, "", ""}});
  doc_.GetPDFDocument()->GetRoot()->SetAtName("Collection", "x");
  EXPECT_EQ(module_->GetFileTypeHandler()->CanSave(module_->GetFileTypeHandler()->GetItem(0), &doc_), 0);
}
