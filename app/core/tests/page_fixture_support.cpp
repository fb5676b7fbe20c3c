#include "app/core/tests/page_fixture.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Reference.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"

namespace fvtest {
namespace {

// Writes objects 1..n (bodies in order) as a PDF with a cross-reference table.
void WriteObjects(const std::string& path, const std::vector<std::string>& bodies) {
  std::ofstream(path, std::ios::binary) << fvtest::MakePdfBytes(bodies);
}

std::string Ref(int n) { return std::to_string(n) + " 0 R"; }

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \n\f\r\t");
  const size_t b = s.find_last_not_of(" \n\f\r\t");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

}  // namespace

// Ten pages "<word> N"; MediaBox, Resources (one font) and
// Rotate inherited from an inner Pages node; a link to page 5 on page 1, a
// GoTo action to page 8 on page 3, two bookmarks, a named destination, a
// text note and a two-widget field on page 2.
void WriteFixture(const std::string& path, const std::string& word) {
  const int kPage0 = 5, kContent0 = 15;
  std::vector<std::string> o(34);
  auto set = [&o](int n, const std::string& body) { o[static_cast<size_t>(n - 1)] = body; };
  set(1, "<< /Type /Catalog /Pages 2 0 R /Outlines 25 0 R /Names << /Dests 28 0 R >> /AcroForm << /Fields [29 0 R] >> >>");
  set(2, "<< /Type /Pages /Kids [3 0 R] /Count 10 >>");
  std::string kids;
  for (int i = 0; i < 10; ++i)
    kids += Ref(kPage0 + i) + " ";
  set(3, "<< /Type /Pages /Parent 2 0 R /Kids [" + kids + "] /Count 10 /MediaBox [0 0 612 792] "
         "/Resources << /Font << /F1 4 0 R >> >> /Rotate 0 >>");
  set(4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (int i = 0; i < 10; ++i) {
    std::string annots;
    if (i == 0)
      annots = " /Annots [32 0 R]";
    if (i == 1)
      annots = " /Annots [34 0 R 30 0 R 31 0 R]";
    if (i == 2)
      annots = " /Annots [33 0 R]";
    set(kPage0 + i, "<< /Type /Page /Parent 3 0 R /Contents " + Ref(kContent0 + i) + annots + " >>");
    const std::string text = "BT /F1 24 Tf 72 700 Td (" + word + " " + std::to_string(i + 1) + ") Tj ET";
    set(kContent0 + i, "<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream");
  }
  set(25, "<< /Type /Outlines /First 26 0 R /Last 27 0 R /Count 2 >>");
  set(26, "<< /Title (One) /Parent 25 0 R /Next 27 0 R /Dest [5 0 R /Fit] >>");
  set(27, "<< /Title (Seven) /Parent 25 0 R /Prev 26 0 R /Dest [11 0 R /Fit] >>");
  set(28, "<< /Names [(chap) [8 0 R /Fit]] >>");
  set(29, "<< /FT /Tx /T (name) /Kids [30 0 R 31 0 R] >>");
  set(30, "<< /Type /Annot /Subtype /Widget /Parent 29 0 R /P 6 0 R /Rect [100 100 200 120] >>");
  set(31, "<< /Type /Annot /Subtype /Widget /Parent 29 0 R /P 6 0 R /Rect [300 100 400 120] >>");
  set(32, "<< /Type /Annot /Subtype /Link /Rect [0 0 100 100] /P 5 0 R /Dest [9 0 R /XYZ 0 792 0] >>");
  set(33, "<< /Type /Annot /Subtype /Link /Rect [0 0 100 100] /P 7 0 R /A << /S /GoTo /D [12 0 R /Fit] >> >>");
  set(34, "<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /P 6 0 R /Contents (note) >>");
  WriteObjects(path, o);
}

// "P3" = "Page 3", "O5" = "Other 5".
std::vector<std::string> Order(const std::string& spec) {
  std::vector<std::string> out;
  std::istringstream in(spec);
  std::string item;
  while (in >> item)
    out.push_back((item[0] == 'P' ? "Page " : "Other ") + item.substr(1));
  return out;
}

// Checks a saved file as a reader sees it. Returns the failures.
std::vector<std::string> CheckSaved(const std::string& path, const std::vector<std::string>& order) {
  std::vector<std::string> bad;
  const ToolResult check = QpdfCheck(path);
  if (check.status != 0)
    bad.push_back("qpdf --check: " + check.output);
  const ToolResult info = PdfInfo(path);
  const size_t at = info.output.find("\nPages:");
  if (at == std::string::npos || std::atoi(info.output.c_str() + at + 7) != static_cast<int>(order.size()))
    bad.push_back("pdfinfo: " + info.output);
  for (size_t i = 0; i < order.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    const ToolResult text = RunTool({"pdftotext", "-f", n, "-l", n, path, "-"});
    if (Trim(text.output) != order[i])
      bad.push_back("page " + n + " shows '" + Trim(text.output) + "', not '" + order[i] + "'");
  }
  CPDF_Parser parser;
  if (parser.StartParse(path.c_str()) != 0) {
    bad.push_back("does not reopen");
    return bad;
  }
  CPDF_Document* pDoc = parser.GetDocument();
  auto checkDest = [&](CPDF_Object* pDest, const std::string& where) {
    CPDF_Array* pArray = pDest ? pDest->GetArray() : nullptr;
    if (!pArray || pArray->GetCount() == 0)
      return;
    CPDF_Object* pPage = pArray->GetElement(0);
    if (!pPage || pPage->IsNull() || pPage->IsNumber())
      return;
    CPDF_Reference* pRef = pPage->AsReference();
    if (!pRef || pRef->GetRefObjNum() == 0 || pDoc->GetPageIndex(pRef->GetRefObjNum()) < 0)
      bad.push_back(where + ": destination outside the page tree");
  };
  std::map<DWORD, int> annotOwner;
  for (int i = 0; i < pDoc->GetPageCount(); ++i) {
    CPDF_Dictionary* pPage = pDoc->GetPage(i);
    CPDF_Array* pAnnots = pPage->GetArray("Annots");
    for (DWORD k = 0; pAnnots && k < pAnnots->GetCount(); ++k) {
      CPDF_Dictionary* pAnnot = pAnnots->GetDict(k);
      if (!pAnnot)
        continue;
      const DWORD num = pAnnot->GetObjNum();
      if (annotOwner.count(num))
        bad.push_back("annotation " + std::to_string(num) + " on two pages");
      annotOwner[num] = i;
      if (pAnnot->KeyExist("P") && pAnnot->GetDict("P") != pPage)
        bad.push_back("annotation on page " + std::to_string(i) + " names another page");
      checkDest(pAnnot->GetElementValue("Dest"), "link");
      if (CPDF_Dictionary* pAction = pAnnot->GetDict("A"))
        checkDest(pAction->GetElementValue("D"), "action");
    }
  }
  CPDF_Dictionary* pOutlines = pDoc->GetRoot()->GetDict("Outlines");
  std::function<void(CPDF_Dictionary*, int)> walk = [&](CPDF_Dictionary* pItem, int depth) {
    for (int guard = 0; pItem && guard < 1000 && depth < 20; ++guard, pItem = pItem->GetDict("Next")) {
      checkDest(pItem->GetElementValue("Dest"), "bookmark");
      walk(pItem->GetDict("First"), depth + 1);
    }
  };
  if (pOutlines)
    walk(pOutlines->GetDict("First"), 0);
  if (CPDF_Dictionary* pNames = pDoc->GetRoot()->GetDict("Names")) {
    if (CPDF_Dictionary* pDests = pNames->GetDict("Dests")) {
      CPDF_Array* pList = pDests->GetArray("Names");
      for (DWORD k = 1; pList && k < pList->GetCount(); k += 2)
        checkDest(pList->GetElementValue(k), "named destination");
    }
  }
  return bad;
}

}  // namespace fvtest
