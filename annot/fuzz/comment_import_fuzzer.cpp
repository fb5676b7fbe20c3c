// Feeds comment files to the editor's comment import: the first byte picks
// XFDF (even) or FDF (odd), the rest is the file, imported into a fresh
// two-page document with a comment and a reply in the running program. The
// comments made are then drawn into the pages' appearance as the program
// does when it shows them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "annot/markup/CPDE_MarkupAnnotFDFMgr.h"
#include "api/IPDE_CommentsAnnot.h"
#include "engine/pdf/CFDF_Document.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "app/core/CPE_AppImpl.h"
#include "testing/fuzz/editor_host.h"
#include "testing/fuzz/fuzz_support.h"
#include "testing/pdf_bytes.h"

namespace {

// Object numbers follow the place in this list: the third string is object 3, so "/Kids [3 0 R 4 0
// R]" means the two pages and "/IRT 5 0 R" the square. An entry put in the middle shifts every
// reference after it. The second page is turned by 90 degrees and starts without annotations, so
// an import onto page index 1 meets a rotated, empty page.
std::string Document() {
  return fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Annots [5 0 R 6 0 R] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Rotate 90 >>",
      "<< /Type /Annot /Subtype /Square /Rect [100 600 200 700] /NM (sq1) /T (Ann) /Contents (Square) /C [1 0 0] "
      "/F 4 >>",
      "<< /Type /Annot /Subtype /Text /Rect [0 0 0 0] /IRT 5 0 R /NM (r1) /T (Bob) /Contents (Reply) >>",
  });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fvfuzz::UsePlainSchedule(argc, argv);
  fvfuzz::EditorHost::Get();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte is read as data[0] and the rest has size - 1 bytes, so an empty input must
  // leave here. The shift binds tighter than the comparison: 65536 bytes still pass, 65537 do not.
  if (size < 1 || size > 1 << 16) return 0;
  fvfuzz::EditorHost& host = fvfuzz::EditorHost::Get();
  IPDE_PEDocument* doc = host.OpenBytes(Document());
  IPDE_CommentsAnnot* comments = host.Host() ? host.Host()->GetCommentsAnnot() : nullptr;
  if (doc && comments) {
    const bool xfdf = data[0] % 2 == 0;
    // Both importers take a path, so the bytes after the first go to disk before either is called.
    // An input of one byte gives an empty file.
    const std::string path =
        host.Write(xfdf ? "in.xfdf" : "in.fdf", std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    if (xfdf)
      comments->ImportXFDF(doc, CFX_WideString::FromUTF8(path), 1);
    else {
      CPDE_MarkupAnnotFDFMgr fdf(host.Host(), 0);
      int created = 0;
      fdf.Import(doc, CFX_WideString::FromUTF8(path), &created);
    }
    // This walk runs whatever the import made of the file, so pages are also shown after a file
    // that was refused or read only in part.
    for (int i = 0; i < doc->GetPageCount(); ++i) {
      if (IPDE_PEPage* page = doc->GetPage(i)) {
        page->ParsePage();
        // The count is asked again on each turn, so the loop follows a list that changes while
        // annotations are being fetched. The returned object is dropped; the call is made for its
        // effect.
        for (int a = 0; a < page->CountAnnots(); ++a) page->GetAnnot(a);
      }
    }
  }
  // Stands outside the condition, so it also runs when the document did not open. Only inputs
  // turned away by size skip it, and those return before the host is touched.
  host.Finish();
  return 0;
}

// Seeds: an XFDF file of every comment kind the editor reads (a note with
// its popup and a reply, highlight, square, line, ink, polygon, free text
// with rich text, stamp) and an FDF file with a reply named by text.
std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  // Bad values sit among the good ones: 1e40 is beyond the range of a float, "nan" is not finite,
  // the lone 5 has no second coordinate, and the last square names page 7 of a two-page document
  // with a three-number rectangle.
  const std::string xfdf =
      "X<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xfdf xmlns=\"http://ns.adobe.com/xfdf/\" xml:space=\"preserve\">"
      "<annots>"
      "<text page=\"0\" rect=\"10,10,30,30\" name=\"n1\" title=\"Ann\" color=\"#FF0000\" date=\"D:20260101120000Z\" "
      "icon=\"Comment\" opacity=\"0.5\" flags=\"print\"><contents>Note</contents>"
      "<popup page=\"0\" rect=\"40,40,200,120\" open=\"yes\"/></text>"
      "<text page=\"0\" rect=\"0,0,0,0\" name=\"n2\" inreplyto=\"n1\" title=\"Bob\" state=\"Accepted\" "
      "statemodel=\"Review\"><contents>Reply</contents></text>"
      "<highlight page=\"0\" rect=\"50,500,150,520\" coords=\"50,520,150,520,50,500,150,500\" name=\"h1\"/>"
      "<square page=\"0\" rect=\"100,100,200,200\" width=\"2\" style=\"dash\" dashes=\"3,2\" interior-color=\"#00FF00\" "
      "name=\"s1\"/>"
      "<line page=\"1\" rect=\"0,0,100,100\" start=\"10,10\" end=\"90,90\" head=\"OpenArrow\" tail=\"Circle\" "
      "leaderLength=\"5\" name=\"l1\"/>"
      "<ink page=\"0\" rect=\"300,300,400,400\" name=\"i1\"><inklist><gesture>300,300;350,380;400,300</gesture>"
      "<gesture>1e40,nan;5</gesture></inklist></ink>"
      "<polygon page=\"0\" rect=\"10,600,90,700\" name=\"p1\"><vertices>10,600;50,700;90,600</vertices></polygon>"
      "<freetext page=\"0\" rect=\"200,700,400,760\" name=\"f1\" justification=\"centered\">"
      "<defaultstyle>font: Helvetica 12pt; color:#0000FF</defaultstyle><contents-richtext><body "
      "xmlns=\"http://www.w3.org/1999/xhtml\"><p>Free <span style=\"font-weight:bold\">text</span></p></body>"
      "</contents-richtext></freetext>"
      "<stamp page=\"0\" rect=\"400,100,500,150\" icon=\"Approved\" name=\"st1\"/>"
      "<square page=\"7\" rect=\"1,2,3\" name=\"bad\"/>"
      "</annots><f href=\"doc.pdf\"/><ids original=\"0AFF\" modified=\"0AFF\"/></xfdf>";
  std::unique_ptr<CFDF_Document> fdf = CFDF_Document::CreateNewDoc();
  auto* annots = new CPDF_Array;
  fdf->GetFDFDict()->SetAt("Annots", annots);
  // Makes one annotation as an indirect object and returns it, so the caller can add further keys
  // afterwards. With listed false it stays out of "Annots" and can be reached only through another
  // object's reference, as the popup is.
  auto add = [&](const char* subtype, const char* name, int page, bool listed) {
    auto* d = new CPDF_Dictionary;
    d->SetAtName("Type", "Annot");
    d->SetAtName("Subtype", subtype);
    d->SetAtString("NM", CFX_ByteString(name));
    d->SetAtInteger("Page", page);
    d->SetAtRect("Rect", CFX_FloatRect(50, 50, 150, 150));
    d->SetAtString("T", CFX_ByteString("Ann"));
    const DWORD n = fdf->AddIndirectObject(d);
    if (listed) annots->AddReference(fdf->GetIndirectObjects(), n);
    return d;
  };
  CPDF_Dictionary* circle = add("Circle", "c1", 0, true);
  circle->SetAtString("Contents", CFX_ByteString("Circle"));
  CPDF_Dictionary* reply = add("Text", "c2", 0, true);
  reply->SetAtString("IRT", CFX_ByteString("c1"));
  CPDF_Dictionary* popup = add("Popup", "c3", 0, false);
  // The two references point at each other, so they can be set only once both dictionaries have
  // their object numbers from add.
  circle->SetAtReference("Popup", fdf->GetIndirectObjects(), popup->GetObjNum());
  popup->SetAtReference("Parent", fdf->GetIndirectObjects(), circle->GetObjNum());
  add("Ink", "c4", 1, true)->SetAtString("Contents", CFX_ByteString("Second page"));
  // Page index 9 does not exist in the two-page document, which has only 0 and 1.
  add("Square", "c5", 9, true);
  return {{"comments.xfdf", xfdf}, {"comments.fdf", "F" + fdf->WriteToString()}};
}
