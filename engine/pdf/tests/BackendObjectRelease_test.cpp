// The backend forgets the objects it parsed for pages that went (or all it
// parsed): they are read from the file again alike, pages draw the same
// bytes and saves write the same file; objects changed in memory, held by
// someone or structural stay; nothing goes while another thread has the
// document, and the request waits for the next call.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/fx_mupdf_document.h"
#include "engine/pdf/tests/PageTestSupport.h"
#include "testing/string_writer.h"

namespace {

using pagetest::StreamObject;

constexpr int kPages = 3;

// Catalog 1, pages 2, then per page: page, content, font, image, form, form
// content's own font, graphics state, annotation and its appearance.
std::vector<std::string> Bodies(bool wrongLengths) {
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (int p = 0; p < kPages; ++p) {
    const int base = static_cast<int>(bodies.size()) + 1;
    auto ref = [&](int k) { return std::to_string(base + k) + " 0 R"; };
    kids += ref(0) + " ";
    const std::string content = "q 0.2 0.4 0.8 rg 10 10 80 " + std::to_string(20 + 30 * p) +
                                " re f Q q /GS1 gs 60 0 0 60 100 20 cm /Im1 Do Q q 1 0 0 1 20 120 cm /Fm1 Do Q "
                                "BT /F1 18 Tf 20 170 Td (Page " + std::to_string(p + 1) + ") Tj ET";
    std::string image;
    for (int i = 0; i < 16; ++i) image += std::string{char(40 * p + 15 * i), char(255 - 12 * i), char(60 + 9 * i)};
    auto stream = [&](const std::string& dict, const std::string& data) {
      // A wrong /Length the backend's rebuild of a damaged file corrects.
      return wrongLengths ? "<< " + dict + " /Length 3 >>\nstream\n" + data + "\nendstream" : StreamObject(dict, data);
    };
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " + ref(1) +
                     " /Resources << /Font << /F1 " + ref(2) + " >> /XObject << /Im1 " + ref(3) + " /Fm1 " + ref(4) +
                     " >> /ExtGState << /GS1 " + ref(6) + " >> >> /Annots [" + ref(7) + "] >>");
    bodies.push_back(stream("", content));
    bodies.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    bodies.push_back(stream("/Type /XObject /Subtype /Image /Width 4 /Height 4 /ColorSpace /DeviceRGB "
                            "/BitsPerComponent 8",
                            image));
    bodies.push_back(stream("/Type /XObject /Subtype /Form /BBox [0 0 100 40] /Resources << /Font << /F2 " +
                                ref(5) + " >> >>",
                            "BT /F2 12 Tf 0 10 Td (Form " + std::to_string(p) + ") Tj ET 0 1 0 RG 0 0 100 40 re S"));
    bodies.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>");
    bodies.push_back("<< /Type /ExtGState /ca 0.5 >>");
    bodies.push_back("<< /Type /Annot /Subtype /Square /Rect [120 120 190 190] /P " + ref(0) +
                     " /Contents (Note " + std::to_string(p) + ") /AP << /N " + ref(8) + " >> >>");
    bodies.push_back(stream("/Type /XObject /Subtype /Form /BBox [0 0 70 70]", "1 0 0 rg 5 5 60 60 re f"));
  }
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>";
  return bodies;
}

std::string SavedWith(const std::string& bytes, DWORD flags) {
  auto parser = pagetest::Open(bytes);
  if (!parser) return {};
  fvtest::StringWriter writer;
  CPDF_Creator creator(parser->GetDocument());
  return creator.Create(&writer, flags) ? writer.bytes : std::string();
}

struct Variant {
  const char* name;
  std::string bytes;
};

std::vector<Variant> Variants() {
  const std::string plain = pdftest::BuildPdf(Bodies(false));
  const std::string wrong = pdftest::BuildPdf(Bodies(true));
  return {
      {"plain", plain},
      {"object streams", SavedWith(plain, FPDFCREATE_OBJECTSTREAM)},
      {"no table", plain.substr(0, plain.find("xref\n"))},
      {"no table, wrong stream lengths", wrong.substr(0, wrong.find("xref\n"))},
  };
}

// The page's pixels as drawn now (the page loaded and parsed afresh).
std::vector<BYTE> Pixels(CPDF_Document* doc, int index) {
  auto page = pagetest::LoadPage(doc, index);
  auto bitmap = page ? pagetest::Render(page.get()) : nullptr;
  if (!bitmap) return {};
  const BYTE* data = bitmap->GetBuffer();
  return std::vector<BYTE>(data, data + static_cast<size_t>(bitmap->GetPitch()) * bitmap->GetHeight());
}

std::string Save(CPDF_Document* doc, DWORD flags = 0) {
  fvtest::StringWriter writer;
  CPDF_Creator creator(doc);
  EXPECT_TRUE(creator.Create(&writer, flags)) << creator.GetLastError().c_str();
  return writer.bytes;
}

// The backend's parsed object `num`, or null.
pdf_obj* Parsed(CPDF_Document* doc, int num) {
  pdf_document* backend = engine::detail::BackendOf(doc);
  pdf_xref_entry* entry = num < pdf_xref_len(engine::detail::GetMuPDFContext(), backend)
                              ? pdf_get_xref_entry(engine::detail::GetMuPDFContext(), backend, num)
                              : nullptr;
  return entry ? entry->obj : nullptr;
}

TEST(BackendObjectRelease, PagesReadAgainDrawTheSameBytesAndSaveTheSameFile) {
  for (const Variant& variant : Variants()) {
    SCOPED_TRACE(variant.name);
    ASSERT_FALSE(variant.bytes.empty());
    auto parser = pagetest::Open(variant.bytes);
    auto control = pagetest::Open(variant.bytes);
    ASSERT_TRUE(parser && control);
    CPDF_Document* doc = parser->GetDocument();
    std::vector<std::vector<BYTE>> drawn;
    for (int p = 0; p < kPages; ++p) {
      drawn.push_back(Pixels(doc, p));
      ASSERT_FALSE(drawn.back().empty());
      EXPECT_EQ(drawn.back(), Pixels(control->GetDocument(), p));
    }
    // The first page's objects go (its content, fonts, image, form,
    // graphics state, and its annotation and appearance when the backend
    // parsed them: it draws the content alone, so it only reads them along
    // with others): the other pages', the pages themselves, the catalog
    // and the page tree stay.
    const size_t parsed = doc->CountBackendObjects();
    const int first = static_cast<int>(doc->GetPage(0)->GetObjNum());
    const int second = static_cast<int>(doc->GetPage(1)->GetObjNum());
    // In a rebuilt file only those that are no streams can go: its fonts,
    // graphics state and annotation.
    const std::vector<int> mayGo = parser->IsRepaired() ? std::vector<int>{2, 5, 6, 7}
                                                        : std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8};
    size_t ofPage = 0;
    for (int k : mayGo) ofPage += Parsed(doc, first + k) != nullptr;
    // At least those its content uses.
    EXPECT_GE(ofPage, parser->IsRepaired() ? 3u : 6u);
    const size_t dropped = doc->ReleaseBackendObjects({DWORD(first)});
    EXPECT_EQ(dropped, ofPage);
    for (int k : mayGo) EXPECT_EQ(Parsed(doc, first + k), nullptr) << k;
    EXPECT_EQ(doc->CountBackendObjects(), parsed - dropped);
    EXPECT_EQ(Parsed(doc, first + 2), nullptr);  // its font
    EXPECT_NE(Parsed(doc, second + 2), nullptr);
    for (int kept : {first, second, static_cast<int>(doc->GetRootObjNum()), 2}) EXPECT_NE(Parsed(doc, kept), nullptr);
    EXPECT_EQ(Pixels(doc, 0), drawn[0]);
    // Then everything: the catalog and the page tree stay.
    EXPECT_GT(doc->ReleaseBackendObjects({}, TRUE), 0u);
    EXPECT_NE(Parsed(doc, static_cast<int>(doc->GetRootObjNum())), nullptr);
    EXPECT_NE(Parsed(doc, 2), nullptr);
    for (int p = 0; p < kPages; ++p) EXPECT_EQ(Pixels(doc, p), drawn[static_cast<size_t>(p)]) << "page " << p;
    // The objects read again are the file's: a full save after the drop
    // writes what the document that kept them writes.
    doc->ReleaseBackendObjects({}, TRUE);
    const std::string saved = Save(doc);
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(saved, Save(control->GetDocument()));
  }
}

TEST(BackendObjectRelease, AnUnsavedEditSurvivesTheDropAndSaves) {
  for (const Variant& variant : Variants()) {
    SCOPED_TRACE(variant.name);
    auto parser = pagetest::Open(variant.bytes);
    auto control = pagetest::Open(variant.bytes);
    ASSERT_TRUE(parser && control);
    const std::string newContent = "0 0 1 rg 0 0 200 200 re f BT /F1 30 Tf 20 90 Td (Edited) Tj ET";
    // The same edits in both: the first page's content replaced, the note
    // of its annotation changed. The content now draws the edit.
    DWORD annot = 0;
    for (CPDF_Document* doc : {parser->GetDocument(), control->GetDocument()}) {
      CPDF_Dictionary* page = doc->GetPage(0);
      ASSERT_TRUE(page);
      CPDF_Stream* content = page->GetElementValue("Contents")->AsStream();
      ASSERT_TRUE(content);
      content->SetData(reinterpret_cast<const BYTE*>(newContent.data()), static_cast<DWORD>(newContent.size()));
      CPDF_Dictionary* note = page->GetArray("Annots")->GetDict(0);
      note->SetAtString("Contents", "Changed note");
      annot = note->GetObjNum();
    }
    CPDF_Document* doc = parser->GetDocument();
    const std::vector<BYTE> edited = Pixels(doc, 0);
    ASSERT_FALSE(edited.empty());
    // Drawing wrote the edits into the backend, where they are all it has.
    EXPECT_GT(doc->ReleaseBackendObjects({}, TRUE), 0u);
    EXPECT_NE(Parsed(doc, static_cast<int>(annot)), nullptr);
    EXPECT_EQ(Pixels(doc, 0), edited);
    EXPECT_EQ(Pixels(control->GetDocument(), 0), edited);
    for (DWORD flags : {DWORD{0}, DWORD{FPDFCREATE_INCREMENTAL}}) {
      SCOPED_TRACE(flags);
      // Incremental updates of rebuilt files are refused alike.
      if (flags == FPDFCREATE_INCREMENTAL && parser->IsRepaired()) continue;
      doc->ReleaseBackendObjects({}, TRUE);
      const std::string saved = Save(doc, flags);
      EXPECT_EQ(saved, Save(control->GetDocument(), flags));
      auto reopened = pagetest::Open(saved);
      ASSERT_TRUE(reopened);
      CPDF_Document* again = reopened->GetDocument();
      EXPECT_EQ(again->GetPage(0)->GetArray("Annots")->GetDict(0)->GetString("Contents"), "Changed note");
      EXPECT_EQ(Pixels(again, 0), edited);
    }
  }
}

TEST(BackendObjectRelease, AnObjectHeldElsewhereStays) {
  auto parser = pagetest::Open(Variants().front().bytes);
  ASSERT_TRUE(parser);
  CPDF_Document* doc = parser->GetDocument();
  ASSERT_FALSE(Pixels(doc, 0).empty());
  fz_context* ctx = engine::detail::GetMuPDFContext();
  const int font = static_cast<int>(doc->GetPage(0)->GetDict("Resources")->GetDict("Font")->GetElement("F1")
                                        ->AsReference()->GetRefObjNum());
  pdf_obj* held = Parsed(doc, font);
  ASSERT_NE(held, nullptr);
  pdf_keep_obj(ctx, held);
  doc->ReleaseBackendObjects({doc->GetPage(0)->GetObjNum()}, TRUE);
  EXPECT_EQ(Parsed(doc, font), held);
  pdf_drop_obj(ctx, held);
  doc->ReleaseBackendObjects({}, TRUE);
  EXPECT_EQ(Parsed(doc, font), nullptr);
}

// What the document reads for itself is parsed once: the backend lets its
// parse go again unless drawing (or anyone) had it before, and the
// document's copy still reads its stream data from the file.
TEST(BackendObjectRelease, TheDocumentsOwnReadsLeaveTheBackendAsTheyFoundIt) {
  for (const Variant& variant : Variants()) {
    SCOPED_TRACE(variant.name);
    auto parser = pagetest::Open(variant.bytes);
    ASSERT_TRUE(parser);
    CPDF_Document* doc = parser->GetDocument();
    CPDF_Dictionary* page = doc->GetPage(0);
    ASSERT_NE(page, nullptr);
    const DWORD annot = page->GetArray("Annots")->GetElement(0)->AsReference()->GetRefObjNum();
    const DWORD content = page->GetElement("Contents")->AsReference()->GetRefObjNum();
    const DWORD font = page->GetDict("Resources")->GetDict("Font")->GetElement("F1")->AsReference()->GetRefObjNum();
    // An object stream's objects were all parsed with the page: they stay.
    const bool annotParsed = Parsed(doc, static_cast<int>(annot)) != nullptr;
    const bool contentParsed = Parsed(doc, static_cast<int>(content)) != nullptr;
    const size_t parsed = doc->CountBackendObjects();
    ASSERT_NE(doc->GetIndirectObject(annot), nullptr);
    EXPECT_EQ(doc->GetIndirectObject(annot)->AsDictionary()->GetString("Contents"), "Note 0");
    EXPECT_EQ(Parsed(doc, static_cast<int>(annot)) != nullptr, annotParsed);
    CPDF_Object* stream = doc->GetIndirectObject(content);
    ASSERT_TRUE(stream && stream->IsStream());
    std::vector<BYTE> data;
    ASSERT_TRUE(stream->AsStream()->GetRawData(&data));
    EXPECT_NE(std::string(data.begin(), data.end()).find("(Page 1) Tj"), std::string::npos);
    // A rebuilt file's stream dictionaries stay: their lengths were measured.
    const bool rebuilt = std::string(variant.name).find("wrong") != std::string::npos;
    EXPECT_EQ(Parsed(doc, static_cast<int>(content)) != nullptr, contentParsed || rebuilt);
    EXPECT_EQ(doc->CountBackendObjects(), parsed + (rebuilt && !contentParsed ? 1 : 0));
    // Parsed for drawing first, an object stays parsed when the document
    // reads it too.
    ASSERT_FALSE(Pixels(doc, 0).empty());
    ASSERT_NE(Parsed(doc, static_cast<int>(font)), nullptr);
    ASSERT_NE(doc->GetIndirectObject(font), nullptr);
    EXPECT_NE(Parsed(doc, static_cast<int>(font)), nullptr);
  }
}

TEST(BackendObjectRelease, AType3FontOnlyTheDocumentHoldsGoesAndLoadsAgain) {
  // Glyph "a": a filled square; "b": a triangle.
  const std::string bytes = pagetest::OnePage(
      "BT /T3 40 Tf 20 80 Td (abba) Tj ET", "<< /Font << /T3 5 0 R >> >>", "",
      {"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 10 10] /FontMatrix [0.1 0 0 0.1 0 0] /FirstChar 97 "
       "/LastChar 98 /Widths [10 10] /Encoding << /Differences [97 /a /b] >> /CharProcs << /a 6 0 R /b 7 0 R >> "
       "/Resources << >> >>",
       StreamObject("", "10 0 0 0 10 10 d1 1 1 8 8 re f"), StreamObject("", "10 0 0 0 10 10 d1 0 0 m 10 0 l 5 10 l f")});
  auto parser = pagetest::Open(bytes);
  ASSERT_TRUE(parser);
  CPDF_Document* doc = parser->GetDocument();
  pdf_document* backend = engine::detail::BackendOf(doc);
  fz_context* ctx = engine::detail::GetMuPDFContext();
  // Drawn by the backend alone (the engine's own fonts hold theirs).
  auto drawnNow = [&] {
    std::unique_ptr<CPDF_Page> page = std::make_unique<CPDF_Page>();
    if (!page->Load(doc, doc->GetPage(0))) return std::vector<BYTE>();
    auto bitmap = pagetest::Render(page.get());
    if (!bitmap) return std::vector<BYTE>();
    return std::vector<BYTE>(bitmap->GetBuffer(), bitmap->GetBuffer() + bitmap->GetPitch() * bitmap->GetHeight());
  };
  const std::vector<BYTE> drawn = drawnNow();
  ASSERT_FALSE(drawn.empty());
  ASSERT_EQ(backend->num_type3_fonts, 1);
  // Held by the store's font description: it stays.
  doc->ReleaseBackendObjects({}, TRUE);
  EXPECT_EQ(backend->num_type3_fonts, 1);
  // Once the store and the glyph cache let go of it, only the document
  // holds it: it goes, and the next drawing loads it again.
  fz_empty_store(ctx);
  fz_purge_glyph_cache(ctx);
  doc->ReleaseBackendObjects({});
  EXPECT_EQ(backend->num_type3_fonts, 0);
  EXPECT_EQ(drawnNow(), drawn);
  EXPECT_EQ(backend->num_type3_fonts, 1);
}

TEST(BackendObjectRelease, WaitsWhileAnotherThreadHasTheDocument) {
  auto parser = pagetest::Open(Variants().front().bytes);
  ASSERT_TRUE(parser);
  CPDF_Document* doc = parser->GetDocument();
  ASSERT_FALSE(Pixels(doc, 0).empty());
  const size_t parsed = doc->CountBackendObjects();
  const DWORD first = doc->GetPage(0)->GetObjNum();
  std::mutex lock;
  std::condition_variable changed;
  bool held = false;
  bool done = false;
  std::thread holder([&] {
    std::lock_guard<CPDF_DocumentMutex> document(doc->GetMutex());
    std::unique_lock<std::mutex> state(lock);
    held = true;
    changed.notify_all();
    changed.wait(state, [&] { return done; });
  });
  {
    std::unique_lock<std::mutex> state(lock);
    changed.wait(state, [&] { return held; });
  }
  EXPECT_EQ(doc->ReleaseBackendObjects({first}), 0u);
  {
    std::lock_guard<std::mutex> state(lock);
    done = true;
  }
  changed.notify_all();
  holder.join();
  // Nor while this thread holds the document for something else.
  {
    std::lock_guard<CPDF_DocumentMutex> document(doc->GetMutex());
    EXPECT_EQ(doc->ReleaseBackendObjects({}), 0u);
  }
  EXPECT_EQ(doc->CountBackendObjects(), parsed);
  // The next call does what waited.
  EXPECT_GT(doc->ReleaseBackendObjects({}), 0u);
  EXPECT_EQ(Parsed(doc, static_cast<int>(first) + 2), nullptr);
}

}  // namespace
