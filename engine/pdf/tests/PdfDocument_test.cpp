#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/fx_stream.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/pdf/CPDF_String.h"
#include "engine/pdf/tests/PdfFixtures.h"
#include "testing/ScopedTempDir.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "testing/test_paths.h"
#include "testing/needs.h"

namespace {

std::string Pages(CPDF_Document* doc) {
  std::string out;
  for (int i = 0; i < doc->GetPageCount(); ++i) {
    if (i) out += ",";
    out += doc->GetPage(i)->GetString("Label").ToStdString();
  }
  return out;
}

void ExpectQpdfClean(const std::string& path) {
  if (!fvtest::HasTool("qpdf")) return;
  fvtest::ToolResult r = fvtest::QpdfCheck(path);
  EXPECT_EQ(r.status, 0) << r.output;
}

// Writes everything to memory.
class MemoryWriter : public IFX_StreamWrite {
 public:
  BOOL WriteBlock(const void* data, size_t size) override {
    bytes.append(static_cast<const char*>(data), size);
    return TRUE;
  }
  std::string bytes;
};

class AlwaysPause : public IFX_Pause {
 public:
  BOOL NeedToPauseNow() override { return TRUE; }
};

}  // namespace

TEST(PdfDocument, NewDocument_PagesInsertDeleteAndSaveReopen) {
  fvtest::ScopedTempDir dir;
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  ASSERT_NE(doc.GetRoot(), nullptr);
  ASSERT_NE(doc.GetInfo(), nullptr);
  EXPECT_EQ(doc.GetPageCount(), 0);
  for (const char* label : {"b", "d"}) {
    CPDF_Dictionary* page = doc.CreateNewPage(99);
    ASSERT_NE(page, nullptr);
    page->SetAtString("Label", CFX_ByteString(label));
    page->SetAtRect("MediaBox", CFX_FloatRect(0, 0, 200, 300));
  }
  doc.CreateNewPage(0)->SetAtString("Label", CFX_ByteString("a"));
  doc.CreateNewPage(2)->SetAtString("Label", CFX_ByteString("c"));
  doc.CreateNewPage(1)->SetAtString("Label", CFX_ByteString("x"));
  EXPECT_EQ(Pages(&doc), "a,x,b,c,d");
  ASSERT_TRUE(doc.DeletePage(1));
  EXPECT_FALSE(doc.DeletePage(7));
  EXPECT_EQ(Pages(&doc), "a,b,c,d");
  EXPECT_EQ(doc.GetRoot()->GetDict("Pages")->GetInteger("Count"), 4);
  EXPECT_EQ(doc.GetPageIndex(doc.GetPage(2)), 2);
  doc.GetInfo()->SetAtString("Title", CFX_WideString(u"Caf\u00e9 \u65e5"));

  const std::string path = dir.Child("new.pdf");
  CPDF_Creator creator(&doc);
  ASSERT_TRUE(creator.Create(path.c_str())) << creator.GetLastError().c_str();
  ExpectQpdfClean(path);

  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(path.c_str()), 0u);
  CPDF_Document* reread = parser.GetDocument();
  EXPECT_EQ(Pages(reread), "a,b,c,d");
  EXPECT_EQ(reread->GetInfo()->GetUnicodeText("Title"), u"Caf\u00e9 \u65e5");
  EXPECT_FALSE(parser.IsEncrypted());
  EXPECT_EQ(parser.GetPermissions(), 0xFFFFFFFFu);
}

TEST(PdfDocument, PageTree_InheritsAttributesAndSurvivesCycles) {
  // Node 2 lists itself and page 4 twice; page 4 inherits from node 3.
  CPDF_Parser parser;
  std::string pdf = pdftest::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [2 0 R 3 0 R 4 0 R] /Count 2 /Rotate 90 /MediaBox [0 0 100 100] >>",
      "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R] /Count 2 /Resources << /Font << >> >> >>",
      "<< /Type /Page /Parent 3 0 R >>",
      "<< /Type /Page /Parent 3 0 R /Rotate 180 /MediaBox [0 0 50 60] >>",
  });
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  CPDF_Document* doc = parser.GetDocument();
  ASSERT_EQ(doc->GetPageCount(), 2);
  CPDF_Dictionary* first = doc->GetPage(0);
  EXPECT_EQ(first->GetObjNum(), 4u);
  EXPECT_EQ(CPDF_Document::GetPageAttr(first, "Rotate")->GetInteger(), 90);
  EXPECT_NE(CPDF_Document::GetPageAttr(first, "Resources"), nullptr);
  EXPECT_EQ(CPDF_Document::GetPageAttr(first, "CropBox"), nullptr);
  EXPECT_EQ(CPDF_Document::GetPageAttr(doc->GetPage(1), "Rotate")->GetInteger(), 180);
  EXPECT_EQ(doc->GetPageIndex(5), 1);
  EXPECT_EQ(doc->GetPageIndex(3), -1);
  EXPECT_EQ(doc->GetPage(2), nullptr);
  EXPECT_EQ(doc->GetPage(-1), nullptr);
}

TEST(PdfDocument, PageTree_NodesNotYetReadListTheSamePagesAndReadNodesAsChanged) {
  // Node 3 has no /Type but kids, page 5 a string type; the root also lists
  // a direct page (which other readers show: it becomes object 10 of its
  // own) and a number (skipped).
  CPDF_Parser parser;
  std::string pdf = pdftest::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 6 0 R << /Type /Page >> 9 0 R] /Count 4 /MediaBox [0 0 100 100] >>",
      "<< /Parent 2 0 R /Kids [4 0 R 5 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 3 0 R >>",
      "<< /Type (Page) /Parent 3 0 R >>",
      "<< /Type /Pages /Parent 2 0 R /Kids [7 0 R 8 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 6 0 R >>",
      "<< /Type /Page /Parent 6 0 R >>",
      "42",
  });
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  CPDF_Document* doc = parser.GetDocument();
  auto pages = [doc] {
    std::string list;
    for (int i = 0; i < doc->GetPageCount(); ++i)
      list += (i ? "," : "") + std::to_string(doc->GetPage(i)->GetObjNum());
    return list;
  };
  EXPECT_EQ(pages(), "4,5,7,8,10");
  // Read by the document and changed there (not yet in the file's objects):
  // the walk follows the document's node.
  CPDF_Dictionary* node = doc->GetIndirectObject(6)->GetDict();
  ASSERT_NE(node, nullptr);
  CPDF_Array* kids = node->GetArray("Kids");
  ASSERT_NE(kids, nullptr);
  kids->RemoveAt(0);
  kids->AddReference(doc, 7);
  doc->ResetPageList();
  EXPECT_EQ(pages(), "4,5,8,7,10");
}

TEST(PdfDocument, ParserResultCodes) {
  fvtest::ScopedTempDir dir;
  CPDF_Parser parser;
  EXPECT_EQ(parser.StartParse(dir.Child("missing.pdf").c_str()), static_cast<DWORD>(PDFPARSE_ERROR_FILE));
  EXPECT_EQ(parser.StartParse(dir.path().c_str()), static_cast<DWORD>(PDFPARSE_ERROR_FILE));  // a folder
  EXPECT_EQ(parser.StartParse(static_cast<IFX_FileRead*>(nullptr)), static_cast<DWORD>(PDFPARSE_ERROR_FILE));
  // A reader that claims more bytes than it can give.
  class Lying : public IFX_FileRead {
   public:
    FX_FILESIZE GetSize() override { return FX_FILESIZE(1) << 60; }
  } lying;
  EXPECT_EQ(parser.StartParse(&lying, FALSE, FALSE), static_cast<DWORD>(PDFPARSE_ERROR_FILE));
  const std::string text = "This is not a PDF file at all.\n";
  EXPECT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(text.data()), text.size()),
            static_cast<DWORD>(PDFPARSE_ERROR_FORMAT));
  EXPECT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(""), 0), static_cast<DWORD>(PDFPARSE_ERROR_FORMAT));
  EXPECT_EQ(parser.GetDocument(), nullptr);
  EXPECT_EQ(parser.GetEncryptDict(), nullptr);

  // Encryption dictionaries of handlers other than the standard one.
  const struct {
    const char* filter;
    DWORD code;
  } handlers[] = {{"/FOPN_foweb", PDFPARSE_ERROR_HANDLER}, {"/Adobe.PubSec", PDFPARSE_ERROR_CERT}};
  for (const auto& h : handlers) {
    std::string foreign = pdftest::BuildPdf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>",
         std::string("<< /Filter ") + h.filter + " /V 1 /R 2 /Length 40 /P -4 /O (x) /U (y) >>"},
        "/Encrypt 3 0 R /ID [<00112233445566778899aabbccddeeff> <00112233445566778899aabbccddeeff>]");
    EXPECT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(foreign.data()), foreign.size()), h.code)
        << h.filter;
    // The caller can still tell which handler the file wants.
    EXPECT_EQ(parser.GetSecurityFilter(), h.filter + 1);
    EXPECT_EQ(parser.GetDocument(), nullptr);
  }
}

TEST(PdfDocument, Parser_RepairsDamagedCrossReference) {
  std::string pdf = pdftest::OnePagePdf();
  // Shift every object by inserting bytes after the header: offsets go stale.
  pdf.insert(9, "% padding that moves every object\n");
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  EXPECT_EQ(parser.GetDocument()->GetPageCount(), 1);
  CPDF_Stream* contents = parser.GetDocument()->GetPage(0)->GetStream("Contents");
  ASSERT_NE(contents, nullptr);
  CPDF_StreamAcc acc;
  ASSERT_TRUE(acc.LoadAllData(contents));
  EXPECT_EQ(acc.GetSize(), 36u);
}

TEST(PdfDocument, Parser_RefusesAFileThatIsOnlyAHeader) {
  // The repair scan reads to the end and steps back: it must stay inside the
  // file's bytes.
  for (const char* bytes : {"%PDF-1.7", "%PDF-1", "%PDF-A1", "xx%PDF-A1", "%PDF-1.7\n1 0 obj"}) {
    CPDF_Parser parser;
    EXPECT_NE(parser.StartParse(reinterpret_cast<const BYTE*>(bytes), std::strlen(bytes)), 0u) << bytes;
    EXPECT_EQ(parser.GetDocument(), nullptr) << bytes;
  }
}

// Serves `data` but may claim a larger size; records the largest piece asked for.
class PieceReader : public IFX_FileRead {
 public:
  PieceReader(std::string data, FX_FILESIZE claimed) : m_data(std::move(data)), m_claimed(claimed) {}
  FX_FILESIZE GetSize() override { return m_claimed; }
  BOOL ReadBlock(void* buffer, FX_FILESIZE offset, size_t size) override {
    m_largest = std::max(m_largest, size);
    ++m_reads;
    if (offset < 0 || static_cast<size_t>(offset) > m_data.size() || size > m_data.size() - offset) return FALSE;
    memcpy(buffer, m_data.data() + offset, size);
    return TRUE;
  }
  std::string m_data;
  FX_FILESIZE m_claimed;
  size_t m_largest = 0;
  int m_reads = 0;
};

TEST(PdfDocument, FileReader_ClaimedSizeBeyondDataFailsWithoutHugeRequest) {
  PieceReader reader(pdftest::OnePagePdf(), FX_FILESIZE(1) << 60);
  CPDF_Parser parser;
  EXPECT_EQ(parser.StartParse(&reader, FALSE, FALSE), static_cast<DWORD>(PDFPARSE_ERROR_FILE));
  EXPECT_GT(reader.m_reads, 0);
  EXPECT_LE(reader.m_largest, size_t(16) << 20);  // never asked for (or allocated) the claimed size at once
  EXPECT_EQ(parser.GetDocument(), nullptr);
}

TEST(PdfDocument, FileReader_LargeFileReadInPiecesIsWhole) {
  // A content stream of ~300 KB makes the file span several pieces; one of
  // ~9 MB is read into memory of its own (in large pages). The page must
  // come back with its last byte intact.
  for (size_t length : {size_t(300) << 10, size_t(9) << 20}) {
    SCOPED_TRACE(length);
    std::string content(length, ' ');
    const std::string tail = "BT /F1 12 Tf 72 720 Td (End) Tj ET";
    content += tail;
    const std::string pdf = pdftest::BuildPdf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>",
         "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources << >> >>",
         "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"});
    PieceReader reader(pdf, static_cast<FX_FILESIZE>(pdf.size()));
    CPDF_Parser parser;
    ASSERT_EQ(parser.StartParse(&reader, FALSE, FALSE), 0u);
    EXPECT_GT(reader.m_reads, 1);
    // Read into one buffer of the file's size, not grown in doubling steps;
    // a large file into a mapped copy instead.
    const bool mapped = pdf.size() >= (size_t(8) << 20);
    EXPECT_EQ(parser.IsFileDataMapped() != FALSE, mapped);
    EXPECT_EQ(parser.GetReadBufferCapacity(), mapped ? 0u : pdf.size());
    CPDF_Document* doc = parser.GetDocument();
    ASSERT_NE(doc, nullptr);
    CPDF_Stream* stream = doc->GetPage(0)->GetStream("Contents");
    ASSERT_NE(stream, nullptr);
    CPDF_StreamAcc acc;
    acc.LoadAllData(stream);
    ASSERT_EQ(acc.GetSize(), content.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(acc.GetData()) + content.size() - tail.size(), tail.size()),
              tail);
  }
}

TEST(PdfDocument, FileReader_OpensLikeAPath) {
  const std::string pdf = pdftest::OnePagePdf();
  IFX_FileRead* reader = FX_CreateMemoryFileRead(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size());
  ASSERT_NE(reader, nullptr);
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reader), 0u);
  EXPECT_EQ(parser.GetDocument()->GetPageCount(), 1);
  EXPECT_EQ(parser.GetFileVersion(), 17);
  EXPECT_FALSE(parser.IsXRefStream());
  ASSERT_EQ(parser.GetRevisions().size(), 1u);
  EXPECT_EQ(parser.GetRevisions()[0].endOffset, static_cast<FX_FILESIZE>(pdf.size()));
  EXPECT_EQ(parser.GetObjectOffset(1), static_cast<FX_FILESIZE>(pdf.find("1 0 obj")));
}

// The document keeps the bytes it opened: another program that cuts its file
// short or rewrites it in place (as a build rewrites its output) changes
// nothing of what the document shows or saves, by path or through a reader.
// A large file is kept as a mapped private copy whose pages the document
// lets go and reads back: they come from the copy, not the changed file.
TEST(PdfDocument, KeepsTheBytesItOpenedWhenTheFileIsCutShortOrRewrittenInPlace) {
  for (const size_t padding : {size_t(64) << 10, size_t(9) << 20}) {
    SCOPED_TRACE(padding);
    const bool mapped = padding > (size_t(8) << 20);
    fvtest::ScopedTempDir dir;
    const std::string content = "BT /F1 12 Tf 72 720 Td (Last page) Tj ET\n" + std::string(padding, ' ') + "%end";
    const std::string pdf = pdftest::BuildPdf(
        {"<< /Type /Catalog /Pages 2 0 R >>",
         "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>",
         "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources << >> >>",
         "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"});
    const std::string path = dir.Child("in.pdf");
    auto contents = [&](CPDF_Parser& parser) {
      EXPECT_EQ(parser.IsFileDataMapped() != FALSE, mapped);
      parser.ForgetReadFileBytes();
      CPDF_StreamAcc acc;
      acc.LoadAllData(parser.GetDocument()->GetPage(0)->GetStream("Contents"));
      return std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize());
    };
    auto rewriteInPlace = [&] {
      FILE* f = std::fopen(path.c_str(), "r+b");
      ASSERT_NE(f, nullptr);
      const std::string other(pdf.size(), 'x');
      std::fwrite(other.data(), 1, other.size(), f);
      std::fclose(f);
    };

    ASSERT_TRUE(pdftest::WriteFile(path, pdf));
    IFX_FileRead* reader = FX_CreateFileRead(path.c_str());
    ASSERT_NE(reader, nullptr);
    CPDF_Parser byReader;
    ASSERT_EQ(byReader.StartParse(reader), 0u);  // releases the reader
    rewriteInPlace();
    EXPECT_EQ(contents(byReader), content);

    ASSERT_TRUE(pdftest::WriteFile(path, pdf));
    CPDF_Parser parser;
    ASSERT_EQ(parser.StartParse(path.c_str()), 0u);
    EXPECT_EQ(parser.GetFileSize(), static_cast<FX_FILESIZE>(pdf.size()));
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(pdf.find("stream") + 100)), 0);
    EXPECT_EQ(contents(parser), content);
    CPDF_Creator save(parser.GetDocument());
    const std::string out = dir.Child("out.pdf");
    ASSERT_TRUE(save.Create(out.c_str()));
    CPDF_Parser saved;
    ASSERT_EQ(saved.StartParse(out.c_str()), 0u);
    EXPECT_EQ(contents(saved), content);
  }
}

TEST(PdfDocument, SaveIncremental_KeepsEarlierBytesAndWritesOnlyChanges) {
  fvtest::ScopedTempDir dir;
  const std::string original = pdftest::OnePagePdf();
  const std::string path = dir.Child("in.pdf");
  ASSERT_TRUE(pdftest::WriteFile(path, original));

  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(path.c_str()), 0u);
  CPDF_Document* doc = parser.GetDocument();
  EXPECT_FALSE(doc->IsModified());
  doc->GetPage(0)->SetAtInteger("Rotate", 90);
  EXPECT_TRUE(doc->IsModified());

  const std::string out = dir.Child("out.pdf");
  CPDF_Creator creator(doc);
  ASSERT_TRUE(creator.Create(out.c_str(), FPDFCREATE_INCREMENTAL)) << creator.GetLastError().c_str();
  const std::string saved = pdftest::ReadFile(out);
  ASSERT_GT(saved.size(), original.size());
  EXPECT_EQ(saved.compare(0, original.size(), original), 0);
  const std::string update = saved.substr(original.size());
  EXPECT_NE(update.find("/Rotate 90"), std::string::npos);
  EXPECT_EQ(update.find("/Catalog"), std::string::npos);
  EXPECT_EQ(update.find("BT /F1"), std::string::npos);
  ExpectQpdfClean(out);

  CPDF_Parser reread;
  ASSERT_EQ(reread.StartParse(out.c_str()), 0u);
  EXPECT_EQ(reread.GetDocument()->GetPage(0)->GetInteger("Rotate"), 90);
  ASSERT_EQ(reread.GetRevisions().size(), 2u);
  EXPECT_EQ(reread.GetRevisions()[1].endOffset, static_cast<FX_FILESIZE>(original.size()));
}

TEST(PdfDocument, SaveIncremental_NeedsTheFileItWasReadFrom) {
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  MemoryWriter writer;
  CPDF_Creator creator(&doc);
  EXPECT_FALSE(creator.Create(&writer, FPDFCREATE_INCREMENTAL));
  EXPECT_TRUE(writer.bytes.empty());
}

TEST(PdfDocument, ReplacedStreamData_IsSavedAndDeletedObjectsAreGone) {
  fvtest::ScopedTempDir dir;
  const std::string pdf = pdftest::OnePagePdf();
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  CPDF_Document* doc = parser.GetDocument();
  CPDF_Stream* contents = doc->GetPage(0)->GetStream("Contents");
  ASSERT_NE(contents, nullptr);
  const std::string replaced = "q 1 0 0 RG 0 0 m 100 100 l S Q";
  ASSERT_TRUE(contents->SetDataFlate(reinterpret_cast<const BYTE*>(replaced.data()),
                                     static_cast<DWORD>(replaced.size())));
  auto* extra = new CPDF_Dictionary;
  extra->SetAtName("Type", "Scratch");
  DWORD extraNum = doc->AddIndirectObject(extra);
  doc->GetRoot()->SetAtReference("Scratch", doc, extraNum);
  doc->GetRoot()->RemoveAt("Scratch");
  doc->DeleteIndirectObject(extraNum);

  const std::string out = dir.Child("out.pdf");
  CPDF_Creator creator(doc);
  ASSERT_TRUE(creator.Create(out.c_str()));
  ExpectQpdfClean(out);
  CPDF_Parser reread;
  ASSERT_EQ(reread.StartParse(out.c_str()), 0u);
  CPDF_Stream* saved = reread.GetDocument()->GetPage(0)->GetStream("Contents");
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->GetDict()->GetString("Filter"), "FlateDecode");
  CPDF_StreamAcc acc;
  ASSERT_TRUE(acc.LoadAllData(saved));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize()), replaced);
  EXPECT_EQ(reread.GetDocument()->GetIndirectObject(extraNum), nullptr);
}

TEST(PdfDocument, ProgressiveSave_PausesAndResumesToTheSameBytes) {
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  CPDF_Dictionary* page = doc.CreateNewPage(0);
  page->SetAtRect("MediaBox", CFX_FloatRect(0, 0, 100, 100));
  // Incompressible-looking data large enough for several output steps.
  std::string big;
  uint32_t x = 1;
  for (int i = 0; i < 700000; ++i) {
    x = x * 1103515245u + 12345u;
    big.push_back(static_cast<char>(x >> 24));
  }
  auto* stream = new CPDF_Stream;
  stream->SetData(reinterpret_cast<const BYTE*>(big.data()), static_cast<DWORD>(big.size()));
  page->SetAtReference("PieceInfo", &doc, doc.AddIndirectObject(stream));

  MemoryWriter oneStep;
  CPDF_Creator first(&doc);
  ASSERT_TRUE(first.Create(&oneStep));

  MemoryWriter stepped;
  CPDF_Creator creator(&doc);
  ASSERT_TRUE(creator.Create(&stepped, FPDFCREATE_PROGRESSIVE));
  EXPECT_TRUE(stepped.bytes.empty());
  AlwaysPause pause;
  int steps = 0;
  int r;
  while ((r = creator.Continue(&pause)) == 1) ++steps;
  EXPECT_EQ(r, 0);
  EXPECT_GT(steps, 1);
  EXPECT_EQ(stepped.bytes, oneStep.bytes);
  EXPECT_EQ(creator.Continue(&pause), -1);  // nothing started
}

TEST(PdfDocument, FailingOutput_IsReportedAsError) {
  class Refusing : public IFX_StreamWrite {
   public:
    BOOL WriteBlock(const void*, size_t) override { return FALSE; }
  } refusing;
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  CPDF_Creator creator(&doc);
  EXPECT_FALSE(creator.Create(&refusing));
  ASSERT_TRUE(creator.Create(&refusing, FPDFCREATE_PROGRESSIVE));
  EXPECT_EQ(creator.Continue(nullptr), -1);

  fvtest::ScopedTempDir dir;
  const std::string target = dir.Child("no/such/folder/out.pdf");
  EXPECT_FALSE(creator.Create(target.c_str()));

  // Nothing to write: the start already fails.
  CPDF_Document empty;
  CPDF_Creator none(&empty);
  MemoryWriter writer;
  EXPECT_FALSE(none.Create(&writer, FPDFCREATE_PROGRESSIVE));
  EXPECT_FALSE(none.Create(dir.Child("empty.pdf").c_str()));
}

// A save to a path writes a file beside the target and renames it over the
// target: the result has the permissions of any new file (0666 less the
// umask), whether the target existed or not, and nothing else is left.
TEST(PdfDocument, SaveToPath_GivesNewFilePermissionsAndLeavesOnlyTheTarget) {
  fvtest::ScopedTempDir dir;
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  doc.CreateNewPage(0)->SetAtRect("MediaBox", CFX_FloatRect(0, 0, 200, 300));
  const std::string target = dir.Child("out.pdf");
  const mode_t before = ::umask(027);
  for (int round = 0; round < 2; ++round) {
    CPDF_Creator creator(&doc);
    ASSERT_TRUE(creator.Create(target.c_str())) << creator.GetLastError().c_str();
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "round " << round;
  }
  ::umask(before);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"out.pdf"});
  ExpectQpdfClean(target);
}

TEST(PdfDocument, ObjectStreamSave_PacksPlainObjectsButNotSignaturesOrStreams) {
  fvtest::ScopedTempDir dir;
  const std::string pdf = pdftest::OnePagePdf();
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  CPDF_Document* doc = parser.GetDocument();
  auto* sig = new CPDF_Dictionary;
  sig->SetAtName("Type", "Sig");
  sig->SetAtName("Filter", "Adobe.PPKLite");
  auto* range = new CPDF_Array;
  for (int v : {0, 10, 20, 30}) range->AddInteger(v);
  sig->SetAt("ByteRange", range);
  sig->SetAt("Contents", new CPDF_String(CFX_ByteString(std::string(8, '\0')), TRUE));
  DWORD sigNum = doc->AddIndirectObject(sig);
  doc->GetRoot()->SetAtReference("SigHolder", doc, sigNum);

  const std::string out = dir.Child("packed.pdf");
  CPDF_Creator creator(doc);
  ASSERT_TRUE(creator.Create(out.c_str(), FPDFCREATE_OBJECTSTREAM)) << creator.GetLastError().c_str();
  ExpectQpdfClean(out);
  const std::string bytes = pdftest::ReadFile(out);
  EXPECT_NE(bytes.find("/Contents <0000000000000000>"), std::string::npos);

  CPDF_Parser reread;
  ASSERT_EQ(reread.StartParse(out.c_str()), 0u);
  EXPECT_TRUE(reread.IsXRefStream());
  EXPECT_GE(reread.GetFileVersion(), 15);
  CPDF_Document* saved = reread.GetDocument();
  EXPECT_EQ(saved->GetPageCount(), 1);
  EXPECT_EQ(reread.GetObjectType(saved->GetRootObjNum()), 1);
  EXPECT_EQ(reread.GetObjectType(saved->GetPage(0)->GetObjNum()), 1);
  DWORD savedSig = saved->GetRoot()->GetElement("SigHolder")->AsReference()->GetRefObjNum();
  EXPECT_EQ(reread.GetObjectType(savedSig), 0);
  EXPECT_EQ(reread.GetObjectType(saved->GetPage(0)->GetStream("Contents")->GetObjNum()), 0);
  CPDF_StreamAcc acc;
  ASSERT_TRUE(acc.LoadAllData(saved->GetPage(0)->GetStream("Contents")));
  EXPECT_EQ(acc.GetSize(), 36u);
}

TEST(PdfDocument, PagesAndObjectsCanBeReadFromTwoThreads) {
  // Forty pages, each with its own content stream, read lazily by two threads.
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (int i = 0; i < 40; ++i) {
    int page = 3 + 2 * i;
    kids += std::to_string(page) + " 0 R ";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(page + 1) + " 0 R >>");
    std::string content = "% page " + std::to_string(i);
    bodies.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count 40 /MediaBox [0 0 10 10] >>";
  const std::string pdf = pdftest::BuildPdf(bodies);
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  CPDF_Document* doc = parser.GetDocument();
  std::atomic<int> good{0};
  auto reader = [&](bool backwards) {
    for (int n = 0; n < 40; ++n) {
      int i = backwards ? 39 - n : n;
      CPDF_Dictionary* page = doc->GetPage(i);  // the document locks itself
      CPDF_StreamAcc acc;
      if (page && acc.LoadAllData(page->GetStream("Contents")) &&
          std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize()) == "% page " + std::to_string(i))
        ++good;
    }
  };
  std::thread a(reader, false), b(reader, true);
  a.join();
  b.join();
  EXPECT_EQ(good.load(), 80);
  EXPECT_EQ(doc->GetPageCount(), 40);
}

TEST(PdfDocument, SaveIncremental_OfCrossReferenceStreamFileUsesOneToo) {
  fvtest::ScopedTempDir dir;
  const std::string pdf = pdftest::OnePagePdf();
  CPDF_Parser source;
  ASSERT_EQ(source.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  const std::string packed = dir.Child("packed.pdf");
  CPDF_Creator packer(source.GetDocument());
  ASSERT_TRUE(packer.Create(packed.c_str(), FPDFCREATE_OBJECTSTREAM));

  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(packed.c_str()), 0u);
  ASSERT_TRUE(parser.IsXRefStream());
  parser.GetDocument()->GetPage(0)->SetAtInteger("Rotate", 270);
  const std::string out = dir.Child("updated.pdf");
  CPDF_Creator creator(parser.GetDocument());
  ASSERT_TRUE(creator.Create(out.c_str(), FPDFCREATE_INCREMENTAL | FPDFCREATE_OBJECTSTREAM))
      << creator.GetLastError().c_str();
  const std::string original = pdftest::ReadFile(packed);
  const std::string saved = pdftest::ReadFile(out);
  EXPECT_EQ(saved.compare(0, original.size(), original), 0);
  EXPECT_EQ(saved.find("\ntrailer", original.size()), std::string::npos);
  ExpectQpdfClean(out);

  CPDF_Parser reread;
  ASSERT_EQ(reread.StartParse(out.c_str()), 0u);
  EXPECT_TRUE(reread.IsXRefStream());
  EXPECT_FALSE(reread.IsRepaired());
  ASSERT_EQ(reread.GetRevisions().size(), 2u);
  EXPECT_EQ(reread.GetRevisions()[1].endOffset, static_cast<FX_FILESIZE>(original.size()));
  EXPECT_EQ(reread.GetDocument()->GetPage(0)->GetInteger("Rotate"), 270);
  EXPECT_EQ(reread.GetDocument()->GetPageCount(), 1);
}

TEST(PdfDocument, Creator_WritesThroughAnEngineFileWriter) {
  fvtest::ScopedTempDir dir;
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  doc.CreateNewPage(0)->SetAtRect("MediaBox", CFX_FloatRect(0, 0, 300, 400));
  const std::string path = dir.Child("engine-writer.pdf");
  IFX_FileWrite* file = FX_CreateFileWrite(path.c_str());
  ASSERT_NE(file, nullptr);
  CPDF_Creator creator(&doc);
  EXPECT_TRUE(creator.Create(file, FPDFCREATE_OBJECTSTREAM));
  file->Release();
  ExpectQpdfClean(path);
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(path.c_str()), 0u);
  EXPECT_EQ(parser.GetDocument()->GetPageCount(), 1);
  EXPECT_EQ(parser.GetDocument()->GetPage(0)->GetRect("MediaBox").top, 400);
}

TEST(PdfDocument, FileNeedingRepairIsRepairedAtOpenSoChangesAreSaved) {
  // The table points into the middle of the content stream object: the file
  // opens, and reading that object makes the backend rebuild its objects.
  std::string pdf = pdftest::OnePagePdf();
  const size_t at = pdf.find("4 0 obj");
  char wrong[32];
  char right[32];
  std::snprintf(right, sizeof right, "%010zu 00000 n", at);
  std::snprintf(wrong, sizeof wrong, "%010zu 00000 n", at + 9);
  const size_t entry = pdf.find(right);
  ASSERT_NE(entry, std::string::npos);
  pdf.replace(entry, std::strlen(right), wrong);

  fvtest::ScopedTempDir dir;
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  EXPECT_TRUE(parser.IsRepaired());
  CPDF_Document* doc = parser.GetDocument();
  ASSERT_EQ(doc->GetPageCount(), 1);
  doc->CreateNewPage(1)->SetAtRect("MediaBox", CFX_FloatRect(0, 0, 50, 50));
  const std::string out = dir.Child("out.pdf");
  CPDF_Creator creator(doc);
  ASSERT_TRUE(creator.Create(out.c_str())) << creator.GetLastError().c_str();
  CPDF_Parser reread;
  ASSERT_EQ(reread.StartParse(out.c_str()), 0u);
  EXPECT_EQ(reread.GetDocument()->GetPageCount(), 2);
  CPDF_StreamAcc acc;
  ASSERT_TRUE(acc.LoadAllData(reread.GetDocument()->GetPage(0)->GetStream("Contents")));
  EXPECT_EQ(acc.GetSize(), 36u);
  ExpectQpdfClean(out);
}

// How the file is opened depends on its table: one that points at the
// start of every object (white space and comments may come first) is read
// as its objects are needed, and whole before the first change; one that
// points at another object is repaired at once. Either way an edit is
// saved with every object.
TEST(PdfDocument, TablesThatFindEveryObjectAreReadAsNeededOthersAreRepairedAtOpen) {
  struct Case {
    const char* name;
    const char* before4;  // bytes between where the table points and "4 0 obj"
    bool wrongPlace;      // the table points object 4 at object 3
    bool repaired;
  };
  const Case cases[] = {
      {"at each header", "", false, false},
      {"white space and a comment first", "\n% a note\n  ", false, false},
      {"at another object", "", true, true},
  };
  const std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
      "<< /Length 16 >>\nstream\n0 0 100 100 re f\nendstream"};
  fvtest::ScopedTempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string pdf = "%PDF-1.7\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < bodies.size(); ++i) {
      offsets.push_back(pdf.size());
      if (i == 3) pdf += c.before4;
      pdf += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
    }
    if (c.wrongPlace) offsets[3] = offsets[2];
    const size_t xref = pdf.size();
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (size_t at : offsets) {
      char entry[24];
      std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", at);
      pdf += entry;
    }
    pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";

    CPDF_Parser parser;
    ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
    EXPECT_EQ(parser.IsRepaired() != FALSE, c.repaired);
    CPDF_Document* doc = parser.GetDocument();
    ASSERT_EQ(doc->GetPageCount(), 1);
    doc->GetPage(0)->SetAtRect("MediaBox", CFX_FloatRect(0, 0, 300, 300));
    const std::string out = dir.Child(std::string("out-") + std::to_string(&c - cases) + ".pdf");
    CPDF_Creator creator(doc);
    ASSERT_TRUE(creator.Create(out.c_str())) << creator.GetLastError().c_str();
    ExpectQpdfClean(out);
    CPDF_Parser reread;
    ASSERT_EQ(reread.StartParse(out.c_str()), 0u);
    EXPECT_EQ(reread.GetDocument()->GetPage(0)->GetRect("MediaBox").top, 300);
    CPDF_StreamAcc acc;
    ASSERT_TRUE(acc.LoadAllData(reread.GetDocument()->GetPage(0)->GetStream("Contents")));
    EXPECT_EQ(acc.GetSize(), 16u);
  }
}

// A file whose table finds every object is not read whole before its
// first change: reading its objects afterwards, damaged bodies among them,
// rebuilds nothing (an object may be read past its damage), so the changes
// stay and are saved.
TEST(PdfDocument, ChangesToAFileReadAsNeededSurviveReadingItsDamagedObjects) {
  const char* const damaged[] = {
      "<< /A 1 /B [1 2 >>",                         // an array left open
      "<< /A 1 >> >> ] ) junk",                      // tokens after the object
      "<< /Length 500 >>\nstream\nabc\nendstream",  // a stream longer than its data
      "<< /Length 3 >>\nstream\nabc\n",             // a stream without its end
      "",                                           // nothing
      "<< /A (open string >>",
  };
  fvtest::ScopedTempDir dir;
  for (const char* body : damaged) {
    SCOPED_TRACE(body);
    const std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R /X 4 0 R >>",
                                             "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>", body};
    const std::string pdf = pdftest::BuildPdf(bodies);

    CPDF_Parser parser;
    ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
    ASSERT_FALSE(parser.IsRepaired());
    CPDF_Document* doc = parser.GetDocument();
    doc->GetRoot()->SetAtName("PageLayout", "SinglePage");
    auto* pNew = new CPDF_Dictionary;
    pNew->SetAtName("Made", "Here");
    doc->GetRoot()->SetAtReference("Made", doc, doc->AddIndirectObject(pNew));
    ASSERT_TRUE(doc->SyncToBackendForDrawing());
    doc->GetIndirectObject(4);
    doc->GetRoot()->GetElementValue("X");
    EXPECT_FALSE(parser.IsRebuilt());
    const std::string out = dir.Child("out.pdf");
    CPDF_Creator creator(doc);
    ASSERT_TRUE(creator.Create(out.c_str())) << creator.GetLastError().c_str();
    CPDF_Parser reread;
    ASSERT_EQ(reread.StartParse(out.c_str()), 0u);
    EXPECT_EQ(reread.GetDocument()->GetRoot()->GetString("PageLayout"), "SinglePage");
    CPDF_Dictionary* pMade = reread.GetDocument()->GetRoot()->GetDict("Made");
    ASSERT_NE(pMade, nullptr);
    EXPECT_EQ(pMade->GetString("Made"), "Here");
  }
}

namespace {

// The trailer ID of a full save of `pdf`, as two byte strings.
std::vector<std::string> FullSaveId(const std::string& pdf, const std::string& path) {
  CPDF_Parser parser;
  if (parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()) != 0) return {};
  CPDF_Creator creator(parser.GetDocument());
  if (!creator.Create(path.c_str())) return {};
  CPDF_Parser reread;
  if (reread.StartParse(path.c_str()) != 0) return {};
  std::vector<std::string> id;
  CPDF_Array* array = reread.GetIDArray();
  for (DWORD i = 0; array && i < array->GetCount(); ++i) {
    CPDF_Object* item = array->GetElementValue(i);
    id.push_back(item && item->IsString() ? item->GetString().ToStdString() : std::string("<not a string>"));
  }
  return id;
}

}  // namespace

TEST(PdfDocument, FullSave_ReplacesMalformedIdWithSameFreshOneEachTime) {
  fvtest::ScopedTempDir dir;
  for (const char* id : {"/ID 77777777777777777", "/ID [<0102030405060708>]", "/ID [(a) (b) (c)]", "/ID [1 2]"}) {
    const std::string pdf = pdftest::BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"}, id);
    const std::vector<std::string> first = FullSaveId(pdf, dir.Child("a.pdf"));
    ASSERT_EQ(first.size(), 2u) << id;
    EXPECT_EQ(first[0].size(), 16u) << id;
    EXPECT_NE(first[1], "<not a string>") << id;
    const std::vector<std::string> second = FullSaveId(pdf, dir.Child("b.pdf"));
    ASSERT_EQ(second.size(), 2u) << id;
    EXPECT_EQ(first[0], second[0]) << id << ": the same document gets the same ID";
    if (fvtest::HasTool("qpdf")) {
      fvtest::ToolResult r = fvtest::QpdfCheck(dir.Child("a.pdf"));
      EXPECT_EQ(r.status, 0) << id << ": " << r.output;
    }
  }
  // A well-formed ID keeps its first entry.
  const std::string pdf = pdftest::BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"},
                                            "/ID [<00112233445566778899AABBCCDDEEFF> <00112233445566778899AABBCCDDEEFF>]");
  const std::vector<std::string> kept = FullSaveId(pdf, dir.Child("c.pdf"));
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0], std::string("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xAA\xBB\xCC\xDD\xEE\xFF", 16));
}

TEST(PdfDocument, MalformedId_UpdateStillCarriesTheOriginalEntry) {
  fvtest::ScopedTempDir dir;
  const std::string pdf = pdftest::BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"},
                                            "/ID 77777777777777777");
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  CPDF_Creator full(parser.GetDocument());
  ASSERT_TRUE(full.Create(dir.Child("full.pdf").c_str()));
  // The full save mended only its own output: the document keeps what it read.
  CPDF_Object* id = parser.GetTrailer()->GetElementValue("ID");
  ASSERT_NE(id, nullptr);
  EXPECT_TRUE(id->IsNumber());
}

// A damaged file that opens saves in full: the object missing from its
// object stream is left out (read as null), everything readable is kept, and
// a later update does not carry the null.
TEST(PdfDocument, FullSave_OfDamagedFileKeepsReadableObjectsOnly) {
  const std::string path = fvtest::CorpusDir() + "/pdfjs/issue18823.pdf";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "corpus file missing";
  fvtest::ScopedTempDir dir;
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(path.c_str()), 0u);
  CPDF_Document* doc = parser.GetDocument();
  const DWORD last = doc->GetLastObjNum();
  std::vector<DWORD> readable;
  for (DWORD n = 1; n < last; ++n) {
    CPDF_Object* obj = doc->GetIndirectObject(n);
    CPDF_Dictionary* dict = obj ? obj->GetDict() : nullptr;
    // Object and cross-reference streams are structure the writer rebuilds.
    if (obj && !(dict && (dict->GetString("Type") == "ObjStm" || dict->GetString("Type") == "XRef"))) readable.push_back(n);
  }
  EXPECT_EQ(doc->GetIndirectObject(20), nullptr);
  CPDF_Creator creator(doc);
  ASSERT_TRUE(creator.Create(dir.Child("full.pdf").c_str())) << creator.GetLastError().c_str();
  CPDF_Parser reread;
  ASSERT_EQ(reread.StartParse(dir.Child("full.pdf").c_str()), 0u);
  for (DWORD n : readable) EXPECT_NE(reread.GetDocument()->GetIndirectObject(n), nullptr) << n;
  EXPECT_EQ(reread.GetDocument()->GetPageCount(), doc->GetPageCount());

  doc->GetRoot()->SetAtString("Lang", CFX_ByteString("x-update"));
  CPDF_Creator appender(doc);
  ASSERT_TRUE(appender.Create(dir.Child("update.pdf").c_str(), FPDFCREATE_INCREMENTAL | FPDFCREATE_OBJECTSTREAM));
  const std::string original = pdftest::ReadFile(path);
  const std::string update = pdftest::ReadFile(dir.Child("update.pdf")).substr(original.size());
  EXPECT_EQ(update.find("\n20 0 obj"), std::string::npos);
  if (fvtest::HasTool("qpdf")) {
    for (const char* name : {"full.pdf", "update.pdf"}) {
      fvtest::ToolResult r = fvtest::QpdfCheck(dir.Child(name));
      EXPECT_EQ(r.status, 0) << name << ": " << r.output;
    }
  }
}

namespace {

// The number N of each page's "(Page N)" text, in page order; "-" for a page
// whose content is gone.
std::string PageNumbers(CPDF_Document* doc) {
  std::string out;
  for (int i = 0; i < doc->GetPageCount(); ++i) {
    if (i) out += ",";
    CPDF_Stream* contents = doc->GetPage(i)->GetStream("Contents");
    CPDF_StreamAcc acc;
    std::string text;
    if (contents && acc.LoadAllData(contents))
      text.assign(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize());
    const size_t at = text.find("(Page ");
    out += at == std::string::npos ? "-" : text.substr(at + 6, text.find(')', at) - at - 6);
  }
  return out;
}

std::string Range(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += (out.empty() ? "" : ",") + std::to_string(i);
  return out;
}

}  // namespace

TEST(PdfDocument, TruncatedFile_PagesWhoseTreeIsLostAreFoundInFileOrder) {
  // Cut to 45 %: the 23 page objects are left, most contents, no page tree,
  // no catalog, no cross-reference table.
  const std::string whole = fvtest::MakeTreeLastPdfBytes(23, 400);
  const std::string cut = whole.substr(0, whole.size() * 45 / 100);
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(cut.data()), cut.size()), 0u);
  EXPECT_TRUE(parser.IsRepaired());
  CPDF_Document* doc = parser.GetDocument();
  ASSERT_EQ(doc->GetPageCount(), 23);
  // The pages are in order; those whose content was cut off are blank.
  const std::string numbers = PageNumbers(doc);
  const std::string head = numbers.substr(0, numbers.find('-'));
  const int kept = static_cast<int>(std::count(head.begin(), head.end(), ','));
  ASSERT_GT(kept, 0);
  std::string expected = Range(1, kept);
  for (int i = kept; i < 23; ++i) expected += ",-";
  EXPECT_EQ(numbers, expected);
  for (int i = 0; i < 23; ++i) EXPECT_EQ(doc->GetPage(i)->GetObjNum(), static_cast<DWORD>(i + 1));

  // Saved, the file is whole and others read the same pages.
  fvtest::ScopedTempDir dir;
  const std::string out = dir.Child("saved.pdf");
  CPDF_Creator creator(doc);
  ASSERT_TRUE(creator.Create(out.c_str())) << creator.GetLastError().c_str();
  ExpectQpdfClean(out);
  if (fvtest::HasTool("pdfinfo")) {
    EXPECT_NE(fvtest::PdfInfo(out).output.find("Pages:           23"), std::string::npos);
  }
}

TEST(PdfDocument, RepairedFile_LostNodeGivesItsPagesBackInItsPlace) {
  struct Case {
    const char* name;
    // Object 2 (the root) lists nodes 3 and 4; pages 5-6 under 3, 7-8 under 4.
    const char* node3;
    const char* kidsOfRoot;
    const char* expected;  // object numbers of the pages in order
  };
  const Case cases[] = {
      // Node 3 is gone: its pages come back where it stood.
      {"lost node", "null", "[3 0 R 4 0 R]", "5,6,7,8"},
      // Node 3 is there but no longer lists page 6 (deleted): it stays out.
      {"deleted page", "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R] /Count 1 >>", "[3 0 R 4 0 R]", "5,7,8"},
      // Node 3 is there but the root no longer lists it: its pages stay out.
      {"deleted node", "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 6 0 R] /Count 2 >>", "[4 0 R]", "7,8"},
  };
  for (const Case& c : cases) {
    const std::string page = " /MediaBox [0 0 100 100] >>";
    std::string pdf = pdftest::BuildPdf(
        {"<< /Type /Catalog /Pages 2 0 R >>",
         std::string("<< /Type /Pages /Kids ") + c.kidsOfRoot + " /Count 4 >>", c.node3,
         "<< /Type /Pages /Parent 2 0 R /Kids [7 0 R 8 0 R] /Count 2 >>",
         "<< /Type /Page /Parent 3 0 R" + page, "<< /Type /Page /Parent 3 0 R" + page,
         "<< /Type /Page /Parent 4 0 R" + page, "<< /Type /Page /Parent 4 0 R" + page});
    // Stale offsets make the table be rebuilt from the objects.
    pdf.insert(9, "% padding that moves every object\n");
    CPDF_Parser parser;
    ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u) << c.name;
    ASSERT_TRUE(parser.IsRepaired()) << c.name;
    CPDF_Document* doc = parser.GetDocument();
    std::string order;
    for (int i = 0; i < doc->GetPageCount(); ++i)
      order += (i ? "," : "") + std::to_string(doc->GetPage(i)->GetObjNum());
    EXPECT_EQ(order, c.expected) << c.name;
  }
}

// The empty name is a key like any other: "/ 6 0 R" keeps its space when
// written, in a full save, with object streams and in an update, for keys
// read from the file and keys added by an edit, in dictionaries and arrays
// (the update also carries the trailer's).
TEST(PdfDocument, EmptyNameKey_KeepsItsValueWhenSaved) {
  fvtest::ScopedTempDir dir;
  const std::string text = "BT /F1 24 Tf 20 100 Td (Hello there) Tj ET";
  const std::string path = dir.Child("in.pdf");
  ASSERT_TRUE(pdftest::WriteFile(
      path, pdftest::BuildPdf({"<< /Type /Catalog /Pages 2 0 R / 6 0 R /A << / 1 >> /B [/ 2 / true] >>",
                               "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R "
                               "/Resources << /Font << /F1 5 0 R >> >> >>",
                               "<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream",
                               "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>", "<< /X (y) / (z) >>"},
                              "/ 6 0 R")));
  const std::pair<const char*, DWORD> saves[] = {
      {"full", 0}, {"objstm", FPDFCREATE_OBJECTSTREAM}, {"update", FPDFCREATE_INCREMENTAL}};
  for (const auto& [name, flags] : saves) {
    SCOPED_TRACE(name);
    CPDF_Parser parser;
    ASSERT_EQ(parser.StartParse(path.c_str()), 0u);
    CPDF_Document* doc = parser.GetDocument();
    // An edit adds one more on the page.
    doc->GetPage(0)->SetAtInteger("", 7);
    const std::string out = dir.Child(std::string(name) + ".pdf");
    CPDF_Creator creator(doc);
    ASSERT_TRUE(creator.Create(out.c_str(), flags)) << creator.GetLastError().c_str();
    ExpectQpdfClean(out);
    if (fvtest::HasTool("pdftotext")) {
      fvtest::ToolResult r = fvtest::RunTool({"pdftotext", out, "-"});
      EXPECT_NE(r.output.find("Hello there"), std::string::npos) << r.output;
    }

    CPDF_Parser reread;
    ASSERT_EQ(reread.StartParse(out.c_str()), 0u);
    CPDF_Dictionary* root = reread.GetDocument()->GetRoot();
    ASSERT_NE(root, nullptr);
    CPDF_Object* ref = root->GetElement("");
    ASSERT_NE(ref, nullptr);
    ASSERT_TRUE(ref->IsReference());
    EXPECT_EQ(ref->AsReference()->GetRefObjNum(), 6u);
    EXPECT_EQ(root->GetDict("A")->GetInteger(""), 1);
    CPDF_Array* b = root->GetArray("B");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->GetCount(), 4u);
    EXPECT_EQ(b->GetElement(0)->GetString(), "");
    EXPECT_EQ(b->GetInteger(1), 2);
    EXPECT_EQ(reread.GetDocument()->GetIndirectObject(6)->GetDict()->GetString(""), "z");
    EXPECT_EQ(reread.GetDocument()->GetPage(0)->GetInteger(""), 7);
  }
}

// Generations end at 65535: the head of the free list is written with it,
// never one past it.
TEST(PdfDocument, FullSave_FreeListHeadKeepsTheLastGeneration) {
  fvtest::ScopedTempDir dir;
  const std::string pdf = pdftest::OnePagePdf();
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  const std::string out = dir.Child("out.pdf");
  CPDF_Creator creator(parser.GetDocument());
  ASSERT_TRUE(creator.Create(out.c_str())) << creator.GetLastError().c_str();
  const std::string saved = pdftest::ReadFile(out);
  EXPECT_NE(saved.find("\n0000000000 65535 f"), std::string::npos);
  EXPECT_EQ(saved.find("65536"), std::string::npos);
  ExpectQpdfClean(out);
}

namespace {

// A one-page file whose page's annotation is object 4 under generation 2;
// object 5, generation 1, is a free entry's old number reused. Offsets are
// computed so the cross-reference table is exact.
std::string GenerationTwoPdf() {
  const std::vector<std::pair<std::string, std::string>> objects = {
      {"1 0", "<< /Type /Catalog /Pages 2 0 R >>"},
      {"2 0", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
      {"3 0", "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [4 2 R] >>"},
      {"4 2", "<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /Contents (second generation) /NM 5 1 R >>"},
      {"5 1", "(annot name)"},
  };
  std::string out = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (const auto& [id, body] : objects) {
    offsets.push_back(out.size());
    out += id + " obj\n" + body + "\nendobj\n";
  }
  const size_t xref = out.size();
  out += "xref\n0 6\n0000000000 65535 f \n";
  const char* gens[] = {"00000", "00000", "00000", "00002", "00001"};
  for (size_t i = 0; i < offsets.size(); ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu %s n \n", offsets[i], gens[i]);
    out += line;
  }
  out += "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

}  // namespace

// Objects keep their generation in a full save, so the references that name
// it still find them; plain and packed saves alike.
TEST(PdfDocument, FullSave_KeepsGenerationsThatReferencesName) {
  const std::string pdf = GenerationTwoPdf();
  fvtest::ScopedTempDir dir;
  for (DWORD flags : {DWORD(0), DWORD(FPDFCREATE_OBJECTSTREAM)})
  for (bool bReplace : {false, true}) {
    SCOPED_TRACE(std::to_string(flags) + (bReplace ? " replaced" : " edited"));
    CPDF_Parser parser;
    ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
    CPDF_Document* doc = parser.GetDocument();
    ASSERT_EQ(doc->GetIndirectObject(4)->GetGenNum(), 2u);
    // The annotation changes in place, or a new dictionary takes its number.
    CPDF_Dictionary* annot4 = doc->GetIndirectObject(4)->AsDictionary();
    if (bReplace) annot4 = annot4->Clone()->AsDictionary();
    annot4->SetAtName("Name", "Note");
    if (bReplace) {
      ASSERT_TRUE(doc->ReplaceIndirectObject(4, annot4));
    }
    EXPECT_EQ(doc->GetIndirectObject(4)->GetGenNum(), 2u);
    const std::string out = dir.Child("gen" + std::to_string(flags) + std::to_string(bReplace) + ".pdf");
    CPDF_Creator creator(doc);
    ASSERT_TRUE(creator.Create(out.c_str(), flags)) << creator.GetLastError().c_str();
    ExpectQpdfClean(out);
    CPDF_Parser reread;
    ASSERT_EQ(reread.StartParse(out.c_str()), 0u);
    CPDF_Dictionary* page = reread.GetDocument()->GetPage(0);
    ASSERT_NE(page, nullptr);
    CPDF_Array* annots = page->GetArray("Annots");
    ASSERT_NE(annots, nullptr);
    CPDF_Dictionary* annot = annots->GetDict(0);
    ASSERT_NE(annot, nullptr);
    EXPECT_EQ(annot->GetString("Contents"), "second generation");
    EXPECT_EQ(annot->GetString("NM"), "annot name");
    EXPECT_EQ(annot->GetString("Name"), "Note");
    if (fvtest::HasTool("qpdf")) {
      const fvtest::ToolResult shown = fvtest::RunTool({"qpdf", "--show-object=4,2", out});
      EXPECT_NE(shown.output.find("second generation"), std::string::npos) << shown.output;
    }
  }
}

// Reads pdftest::OnePagePdf() (the parser keeps its own copy of the bytes):
// its page, null when it could not.
static CPDF_Dictionary* ParseOnePage(CPDF_Parser* parser) {
  const std::string bytes = pdftest::OnePagePdf();
  if (parser->StartParse(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()) != 0) return nullptr;
  return parser->GetDocument()->GetPage(0);
}

// A released object is read from the file again; one made, replaced or
// edited here (saved since or not, changed back or not) is never released.
TEST(PdfDocument, ReleasedObjectsAreReadAgainUnlessMadeOrEditedHere) {
  struct Case {
    const char* name;
    void (*change)(CPDF_Document* doc, CPDF_Dictionary* page);
    bool released;
  };
  const Case cases[] = {
      {"as read", [](CPDF_Document*, CPDF_Dictionary*) {}, true},
      {"edited", [](CPDF_Document*, CPDF_Dictionary* page) { page->SetAtInteger("Rotate", 90); }, false},
      {"edited and saved",
       [](CPDF_Document* doc, CPDF_Dictionary* page) {
         page->SetAtInteger("Rotate", 90);
         ASSERT_TRUE(doc->SyncToBackend());
       },
       false},
      {"edited back",
       [](CPDF_Document*, CPDF_Dictionary* page) {
         page->SetAtInteger("UserUnit", 2);
         page->RemoveAt("UserUnit");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPDF_Parser parser;
    CPDF_Dictionary* page = ParseOnePage(&parser);
    ASSERT_NE(page, nullptr);
    CPDF_Document* doc = parser.GetDocument();
    const DWORD objnum = page->GetObjNum();
    c.change(doc, page);
    const int rotate = page->GetInteger("Rotate");
    EXPECT_TRUE(doc->IsObjectLoaded(objnum));
    EXPECT_EQ(doc->ReleaseIndirectObject(objnum), c.released ? TRUE : FALSE);
    EXPECT_EQ(doc->IsObjectLoaded(objnum), c.released ? FALSE : TRUE);
    CPDF_Dictionary* again = doc->GetIndirectObject(objnum)->AsDictionary();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(doc->IsObjectLoaded(objnum));
    EXPECT_EQ(again->GetString("Type"), "Page");
    EXPECT_EQ(again->GetInteger("Rotate"), rotate);
    EXPECT_EQ(doc->GetPage(0), again);
    if (!c.released)
      EXPECT_EQ(again, page);
  }
  // Nothing loaded, nothing to release; a new object stays.
  CPDF_Parser parser;
  ASSERT_NE(ParseOnePage(&parser), nullptr);
  CPDF_Document* doc = parser.GetDocument();
  EXPECT_FALSE(doc->ReleaseIndirectObject(doc->GetLastObjNum() + 5));
  auto* pNew = new CPDF_Dictionary;
  const DWORD newNum = doc->AddIndirectObject(pNew);
  EXPECT_FALSE(doc->ReleaseIndirectObject(newNum));
  EXPECT_EQ(doc->GetIndirectObject(newNum), pNew);
  // Loaded: what was read or made, not what was only named or deleted.
  const DWORD contents = doc->GetPage(0)->GetElement("Contents")->AsReference()->GetRefObjNum();
  EXPECT_FALSE(doc->IsObjectLoaded(contents));
  EXPECT_TRUE(doc->IsObjectLoaded(newNum));
  doc->DeleteIndirectObject(newNum);
  EXPECT_FALSE(doc->IsObjectLoaded(newNum));
  EXPECT_FALSE(doc->IsObjectLoaded(0));
}

// Objects released while another thread has the document wait for it; one
// asked for again meanwhile stays, the others go at the next read.
TEST(PdfDocument, ReleasesAskedForWhileTheDocumentIsBusyWaitForIt) {
  CPDF_Parser parser;
  CPDF_Dictionary* page = ParseOnePage(&parser);
  ASSERT_NE(page, nullptr);
  CPDF_Document* doc = parser.GetDocument();
  const DWORD pageNum = page->GetObjNum();
  const DWORD rootNum = doc->GetRootObjNum();
  ASSERT_NE(doc->GetIndirectObject(rootNum), nullptr);
  const DWORD unread = page->GetElement("Contents")->AsReference()->GetRefObjNum();

  std::mutex m;
  std::condition_variable cv;
  bool held = false, done = false;
  std::thread holder([&] {
    std::lock_guard<CPDF_DocumentMutex> lock(doc->GetMutex());
    std::unique_lock<std::mutex> wait(m);
    held = true;
    cv.notify_all();
    cv.wait(wait, [&] { return done; });
  });
  {
    std::unique_lock<std::mutex> wait(m);
    cv.wait(wait, [&] { return held; });
  }
  doc->ReleaseIndirectObjects({pageNum, rootNum});  // returns without the document
  {
    std::lock_guard<std::mutex> wait(m);
    done = true;
  }
  cv.notify_all();
  holder.join();
  // The page is asked for again before anything is read: it stays.
  EXPECT_EQ(doc->GetIndirectObject(pageNum), page);
  ASSERT_NE(doc->GetIndirectObject(unread), nullptr);
  EXPECT_EQ(page->GetString("Type"), "Page");
  EXPECT_TRUE(doc->ReleaseIndirectObject(pageNum));
  // The catalog went with that read: nothing is left to release.
  EXPECT_FALSE(doc->ReleaseIndirectObject(rootNum));
  EXPECT_EQ(doc->GetIndirectObject(rootNum)->AsDictionary()->GetString("Type"), "Catalog");
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMallinfoCountsTheHeap = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMallinfoCountsTheHeap = false;
#else
constexpr bool kMallinfoCountsTheHeap = true;
#endif
#else
constexpr bool kMallinfoCountsTheHeap = true;
#endif

// A document closed while the program exits leaves its objects' memory to
// the process's end; once the exit's scope is over, a close frees them again.
TEST(PdfDocument, ClosingDuringTheExitLeavesTheObjectsAndOnlyThen) {
  const std::string file = fvtest::CaseFile("bug1978317.pdf");
  if (file.empty())
    GTEST_SKIP() << "no cases";
  // In-use heap freed by closing the file once its 32,768 links are read.
  auto freedByClose = [&](bool exiting) -> size_t {
    CPDF_Parser parser;
    EXPECT_EQ(parser.StartParse(file.c_str()), 0u);
    CPDF_Array* annots = parser.GetDocument()->GetPage(0)->GetArray("Annots");
    EXPECT_NE(annots, nullptr);
    if (!annots) return 0;
    for (DWORD i = 0; i < annots->GetCount(); ++i) EXPECT_NE(annots->GetDict(i), nullptr);
    const size_t before = mallinfo2().uordblks;
    {
      std::optional<CPDF_Document::ExitScope> scope;
      if (exiting) scope.emplace();
      EXPECT_EQ(CPDF_Document::ExitScope::IsActive(), exiting);
      parser.CloseParser();
    }
    EXPECT_FALSE(CPDF_Document::ExitScope::IsActive());
    const size_t after = mallinfo2().uordblks;
    return before > after ? before - after : 0;
  };
  const size_t freedWhenExiting = freedByClose(true);
  const size_t freedOtherwise = freedByClose(false);
  // A link is a dozen heap blocks of the document's own: more than 300 bytes.
  // A checking build's allocator does not report through mallinfo2.
  if (kMallinfoCountsTheHeap) {
    EXPECT_GT(freedOtherwise - std::min(freedOtherwise, freedWhenExiting), size_t{32768} * 300)
        << freedOtherwise << " freed against " << freedWhenExiting << " when exiting";
  }

  // Scopes nest: the exit lasts until the outer one ends.
  {
    CPDF_Document::ExitScope outer;
    { CPDF_Document::ExitScope inner; }
    EXPECT_TRUE(CPDF_Document::ExitScope::IsActive());
  }
  EXPECT_FALSE(CPDF_Document::ExitScope::IsActive());
}
