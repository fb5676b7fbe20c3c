// A document built in memory hands its objects to the backend and lets go
// of them: they read back alike (streams with their filters and stored
// bytes, kept out of memory), can be edited again, and the document saves
// as it would have; a document read from a file keeps the data of the
// streams it rewrites in memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/fx_mupdf_context.h"
#include "engine/pdf/fx_mupdf_document.h"
#include "engine/pdf/tests/PdfFixtures.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/string_writer.h"

namespace {

std::string RawOf(CPDF_Object* obj) {
  std::vector<BYTE> raw;
  EXPECT_TRUE(obj && obj->IsStream() && obj->AsStream()->GetRawData(&raw));
  return std::string(raw.begin(), raw.end());
}

// Bytes that no filter shrinks.
std::string Noise(size_t size) {
  std::mt19937 rng(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(rng());
  return bytes;
}

void ExpectQpdfClean(const std::string& path) {
  if (!fvtest::HasTool("qpdf")) return;
  const fvtest::ToolResult check = fvtest::QpdfCheck(path);
  EXPECT_EQ(check.status, 0) << check.output;
}

// A new document of one page: its content (hexadecimal, spaced as no
// encoder spaces it) and an image of `imageBytes` bytes of noise.
struct Built {
  CPDF_Document doc;
  DWORD page = 0, content = 0, image = 0;
  std::string contentBytes = "30 20 30  20 31 30 20\n31 30 20 72 65 20 66>";
  std::string imageBytes;
  explicit Built(size_t imageSize) : imageBytes(Noise(imageSize)) {
    EXPECT_TRUE(doc.CreateNewDoc());
    CPDF_Dictionary* pageDict = doc.CreateNewPage(0);
    page = pageDict->GetObjNum();
    auto* contentStream = new CPDF_Stream;
    contentStream->GetDict()->SetAtName("Filter", "ASCIIHexDecode");
    contentStream->SetData(reinterpret_cast<const BYTE*>(contentBytes.data()),
                           static_cast<DWORD>(contentBytes.size()), TRUE);
    content = doc.AddIndirectObject(contentStream);
    auto* imageStream = new CPDF_Stream;
    CPDF_Dictionary* dict = imageStream->GetDict();
    dict->SetAtName("Type", "XObject");
    dict->SetAtName("Subtype", "Image");
    dict->SetAtInteger("Width", static_cast<int>(imageSize / 3));
    dict->SetAtInteger("Height", 1);
    dict->SetAtName("ColorSpace", "DeviceRGB");
    dict->SetAtInteger("BitsPerComponent", 8);
    imageStream->SetData(reinterpret_cast<const BYTE*>(imageBytes.data()), static_cast<DWORD>(imageBytes.size()));
    image = doc.AddIndirectObject(imageStream);
    pageDict->SetAtReference("Contents", &doc, content);
    auto* xobjects = new CPDF_Dictionary;
    xobjects->SetAtReference("Im", &doc, image);
    auto* resources = new CPDF_Dictionary;
    resources->SetAt("XObject", xobjects);
    pageDict->SetAt("Resources", resources);
    auto* box = new CPDF_Array;
    for (int v : {0, 0, 100, 100}) box->AddInteger(v);
    pageDict->SetAt("MediaBox", box);
  }
};

TEST(FlushToBackend, ObjectsReadBackAlikeEditAgainAndSave) {
  Built built(300);
  CPDF_Document& doc = built.doc;
  EXPECT_GE(doc.FlushToBackend(), 3u);
  for (DWORD num : {built.page, built.content, built.image}) EXPECT_FALSE(doc.IsObjectLoaded(num)) << num;
  // The catalog stays, and leads to the page read back.
  ASSERT_EQ(doc.GetPageCount(), 1);
  CPDF_Dictionary* page = doc.GetPage(0);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetObjNum(), built.page);
  CPDF_Object* content = page->GetElementValue("Contents");
  EXPECT_EQ(RawOf(content), built.contentBytes);
  EXPECT_EQ(content->GetDict()->GetString("Filter"), "ASCIIHexDecode");
  EXPECT_EQ(content->GetDict()->GetInteger("Length"), static_cast<int>(built.contentBytes.size()));
  EXPECT_EQ(RawOf(doc.GetIndirectObject(built.image)), built.imageBytes);

  // Edited after it came back: the page and the content's new bytes are
  // what the file gets; the image keeps its own.
  page->SetAtInteger("Rotate", 90);
  const std::string replaced = "71 20 51>";
  content->AsStream()->SetData(reinterpret_cast<const BYTE*>(replaced.data()), static_cast<DWORD>(replaced.size()),
                               TRUE);
  EXPECT_GE(doc.FlushToBackend(), 2u);

  fvtest::ScopedTempDir dir;
  const std::string path = dir.Child("built.pdf");
  CPDF_Creator creator(&doc);
  ASSERT_TRUE(creator.Create(path.c_str())) << creator.GetLastError().c_str();
  ExpectQpdfClean(path);
  CPDF_Parser reread;
  ASSERT_EQ(reread.StartParse(path.c_str()), 0u);
  CPDF_Dictionary* saved = reread.GetDocument()->GetPage(0);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->GetInteger("Rotate"), 90);
  EXPECT_EQ(RawOf(saved->GetElementValue("Contents")), replaced);
  EXPECT_EQ(RawOf(saved->GetDict("Resources")->GetDict("XObject")->GetElementValue("Im")), built.imageBytes);
}

// Flushed, the objects wait whole in the temporary file: the backend holds
// none of them but the catalog and the information dictionary, and the
// save copies them from there as they stand, but for what changed since:
// an object read back and changed in the backend itself, one replaced, one
// deleted. A name that is empty before a number keeps its space.
TEST(FlushToBackend, TheSaveCopiesWhatWaitsInTheFileAndWritesWhatChanged) {
  Built built(300);
  CPDF_Document& doc = built.doc;
  auto* odd = new CPDF_Dictionary;
  odd->SetAtInteger("", 5);
  odd->SetAtName("Kind", "Odd");
  const DWORD oddNum = doc.AddIndirectObject(odd);
  auto* gone = new CPDF_Array;
  gone->AddInteger(1);
  const DWORD goneNum = doc.AddIndirectObject(gone);
  doc.FlushToBackend();
  EXPECT_LE(doc.CountBackendObjects(), 2u);

  // The page changed in the backend after it was read back from there, the
  // content replaced through the document, the array deleted.
  pdf_document* backend = engine::detail::BackendOf(&doc);
  fz_context* ctx = engine::detail::GetMuPDFContext();
  pdf_obj* page = pdf_load_object(ctx, backend, static_cast<int>(built.page));
  pdf_dict_put_int(ctx, pdf_dict_get(ctx, page, PDF_NAME(Resources)), PDF_NAME(Count), 3);
  pdf_drop_obj(ctx, page);
  const std::string replaced = "71 20 51>";
  doc.GetIndirectObject(built.content)
      ->AsStream()
      ->SetData(reinterpret_cast<const BYTE*>(replaced.data()), static_cast<DWORD>(replaced.size()), TRUE);
  doc.DeleteIndirectObject(goneNum);

  fvtest::ScopedTempDir dir;
  const std::string path = dir.Child("built.pdf");
  CPDF_Creator creator(&doc);
  ASSERT_TRUE(creator.Create(path.c_str())) << creator.GetLastError().c_str();
  ExpectQpdfClean(path);
  // The save read none of the objects waiting there.
  EXPECT_LE(doc.CountBackendObjects(), 4u);
  CPDF_Parser reread;
  ASSERT_EQ(reread.StartParse(path.c_str()), 0u);
  CPDF_Document* saved = reread.GetDocument();
  CPDF_Dictionary* savedPage = saved->GetPage(0);
  ASSERT_NE(savedPage, nullptr);
  EXPECT_EQ(savedPage->GetDict("Resources")->GetInteger("Count"), 3);
  EXPECT_EQ(RawOf(savedPage->GetElementValue("Contents")), replaced);
  EXPECT_EQ(RawOf(savedPage->GetDict("Resources")->GetDict("XObject")->GetElementValue("Im")), built.imageBytes);
  CPDF_Object* savedOdd = saved->GetIndirectObject(oddNum);
  ASSERT_TRUE(savedOdd && savedOdd->IsDictionary());
  EXPECT_EQ(savedOdd->AsDictionary()->GetInteger(""), 5);
  EXPECT_EQ(savedOdd->AsDictionary()->GetString("Kind"), "Odd");
  EXPECT_EQ(saved->GetIndirectObject(goneNum), nullptr);
}

// The other writes of such a document (packed into object streams,
// encrypted, into memory) read what waits in the temporary file and write it
// as the plain one does.
TEST(FlushToBackend, EveryKindOfSaveWritesWhatWaitsInTheFile) {
  const struct {
    const char* name;
    DWORD flags;
    int security;
    bool toMemory;
  } saves[] = {{"object streams", FPDFCREATE_OBJECTSTREAM, 0, false},
               {"AES-256", 0, FPDFCREATE_SECURITY_AES_256, false},
               {"RC4-128", 0, FPDFCREATE_SECURITY_RC4_128, false},
               {"into memory", 0, 0, true}};
  for (const auto& save : saves) {
    SCOPED_TRACE(save.name);
    Built built(300);
    built.doc.FlushToBackend();
    ASSERT_LE(built.doc.CountBackendObjects(), 2u);
    fvtest::ScopedTempDir dir;
    const std::string path = dir.Child("built.pdf");
    CPDF_Creator creator(&built.doc);
    if (save.security)
      ASSERT_TRUE(creator.SetStandardSecurity(save.security, "user", "owner", 0xFFFFFFFC));
    if (save.toMemory) {
      fvtest::StringWriter bytes;
      ASSERT_TRUE(creator.Create(&bytes, save.flags)) << creator.GetLastError().c_str();
      ASSERT_TRUE(pdftest::WriteFile(path, bytes.bytes));
    } else {
      ASSERT_TRUE(creator.Create(path.c_str(), save.flags)) << creator.GetLastError().c_str();
    }
    if (!save.security) {
      ExpectQpdfClean(path);
    } else if (fvtest::HasTool("qpdf")) {
      const fvtest::ToolResult check = fvtest::RunTool({"qpdf", "--password=user", "--check", path});
      EXPECT_EQ(check.status, 0) << check.output;
    }
    CPDF_Parser reread;
    if (save.security)
      reread.SetPassword("user");
    ASSERT_EQ(reread.StartParse(path.c_str()), 0u);
    CPDF_Dictionary* page = reread.GetDocument()->GetPage(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(RawOf(page->GetElementValue("Contents")), built.contentBytes);
    EXPECT_EQ(RawOf(page->GetDict("Resources")->GetDict("XObject")->GetElementValue("Im")), built.imageBytes);
  }
}

// An object holding an integer beyond 32 bits stays in the backend's memory
// when the others go (the temporary file would hold it cut to 32 bits), and
// the save that copies the others from there writes it whole.
TEST(FlushToBackend, AnObjectWithAWideIntegerStaysInMemoryAndSavesWhole) {
  Built built(300);
  CPDF_Document& doc = built.doc;
  auto* wide = new CPDF_Dictionary;
  wide->SetAt("Big", new CPDF_Number(int64_t{163312838540}));
  wide->SetAtInteger("Small", 7);
  const DWORD wideNum = doc.AddIndirectObject(wide);
  doc.FlushToBackend();
  EXPECT_FALSE(doc.IsObjectLoaded(wideNum));
  EXPECT_LE(doc.CountBackendObjects(), 3u);
  fvtest::ScopedTempDir dir;
  const std::string path = dir.Child("built.pdf");
  CPDF_Creator creator(&doc);
  ASSERT_TRUE(creator.Create(path.c_str())) << creator.GetLastError().c_str();
  ExpectQpdfClean(path);
  if (fvtest::HasTool("qpdf")) {
    const std::string shown = fvtest::RunTool({"qpdf", "--show-object=" + std::to_string(wideNum), path}).output;
    EXPECT_NE(shown.find("/Big 163312838540"), std::string::npos) << shown;
  }
  CPDF_Parser reread;
  ASSERT_EQ(reread.StartParse(path.c_str()), 0u);
  CPDF_Object* saved = reread.GetDocument()->GetIndirectObject(wideNum);
  ASSERT_TRUE(saved && saved->IsDictionary());
  CPDF_Object* big = saved->AsDictionary()->GetElementValue("Big");
  ASSERT_TRUE(big && big->AsNumber());
  EXPECT_EQ(big->AsNumber()->GetInteger64(), 163312838540LL);
  EXPECT_EQ(RawOf(reread.GetDocument()->GetIndirectObject(built.image)), built.imageBytes);
}

TEST(FlushToBackend, StreamDataLeaveMemory) {
  constexpr size_t kImage = 8 << 20;
  Built built(kImage);
  const size_t before = engine::detail::GetMuPDFHeapBytes();
  ASSERT_GE(built.doc.FlushToBackend(), 3u);
  // The backend holds the objects, not the image's bytes.
  EXPECT_LT(engine::detail::GetMuPDFHeapBytes(), before + kImage / 4);
  EXPECT_EQ(RawOf(built.doc.GetIndirectObject(built.image)), built.imageBytes);
}

TEST(FlushToBackend, ManySmallStreamsReadBackInAnyOrder) {
  // Small streams lie many to a piece of the temporary file read at once;
  // each reads back as its own bytes whichever was read before, forwards,
  // backwards or across pieces, and after more data were written.
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  std::vector<std::pair<DWORD, std::string>> streams;
  auto add = [&](int count) {
    for (int i = 0; i < count; ++i) {
      const std::string bytes = Noise(static_cast<size_t>(1 + (streams.size() * 977) % 3000)) + std::to_string(i);
      auto* stream = new CPDF_Stream;
      stream->SetData(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), TRUE);
      streams.emplace_back(doc.AddIndirectObject(stream), bytes);
    }
    doc.FlushToBackend();
  };
  add(200);
  std::vector<size_t> order(streams.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::mt19937 rng(11);
  for (int round = 0; round < 3; ++round) {
    if (round == 1) std::reverse(order.begin(), order.end());
    if (round == 2) std::shuffle(order.begin(), order.end(), rng);
    for (size_t i : order) {
      EXPECT_EQ(RawOf(doc.GetIndirectObject(streams[i].first)), streams[i].second) << "stream " << i;
      doc.FlushToBackend();
    }
  }
  add(50);
  for (size_t i = streams.size(); i-- > 0;) {
    EXPECT_EQ(RawOf(doc.GetIndirectObject(streams[i].first)), streams[i].second) << "stream " << i;
    doc.FlushToBackend();
  }
}

TEST(FlushToBackend, ADocumentReadFromAFileKeepsItsRewrittenStreamsInMemory) {
  const std::string pdf = pdftest::OnePagePdf();
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  CPDF_Document* doc = parser.GetDocument();
  CPDF_Object* content = doc->GetPage(0)->GetElementValue("Contents");
  ASSERT_TRUE(content && content->IsStream());
  const DWORD contentNum = content->GetObjNum();
  const std::string replaced = "0 0 5 5 re f";
  content->AsStream()->SetData(reinterpret_cast<const BYTE*>(replaced.data()), static_cast<DWORD>(replaced.size()));
  EXPECT_GE(doc->FlushToBackend(), 1u);
  EXPECT_FALSE(doc->IsObjectLoaded(contentNum));
  EXPECT_EQ(RawOf(doc->GetIndirectObject(contentNum)), replaced);

  fvtest::ScopedTempDir dir;
  const std::string path = dir.Child("read.pdf");
  CPDF_Creator creator(doc);
  ASSERT_TRUE(creator.Create(path.c_str())) << creator.GetLastError().c_str();
  ExpectQpdfClean(path);
  CPDF_Parser reread;
  ASSERT_EQ(reread.StartParse(path.c_str()), 0u);
  EXPECT_EQ(RawOf(reread.GetDocument()->GetPage(0)->GetElementValue("Contents")), replaced);
}

}  // namespace
