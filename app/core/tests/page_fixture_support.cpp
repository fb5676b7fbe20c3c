/*
 * Builds a ten-page PDF from hand-numbered objects and checks what becomes of such a document
 * after page operations. WriteFixture places a link, an action, bookmarks, a named destination and
 * form widgets so that they point at known pages. CheckSaved then runs outside tools on a saved
 * file, collects the page tree and the owner of each annotation from qpdf's JSON, and holds
 * outlines, destinations and fields against those two maps. ReferencesIntoOtherDocuments works on
 * the open document instead and walks its object graph. Both checks gather messages rather than
 * stop at the first, and an empty result means nothing was found.
 */
#include "app/core/tests/page_fixture.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Reference.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"

namespace fvtest {
namespace {

// Writes objects 1..n (bodies in order) as a PDF with a cross-reference table.
void WriteObjects(const std::string& path, const std::vector<std::string>& bodies) {
  // Binary mode keeps newlines as written; a translated newline would shift the byte offsets in
  // the cross-reference table. The temporary stream closes at the end of the statement, so a tool
  // can read the file straight afterwards.
  std::ofstream(path, std::ios::binary) << fvtest::MakePdfBytes(bodies);
}

std::string Ref(int n) { return std::to_string(n) + " 0 R"; }

// Form feed is in the set because pdftotext ends each page with one. Text of white space alone
// gives an empty string.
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
  // Page N is object 4 + N and its content stream object 14 + N, so page 5 is "9 0 R" and page 8
  // is "12 0 R". The literal references below rely on this numbering and must move with it.
  const int kPage0 = 5, kContent0 = 15;
  std::vector<std::string> o(34);
  // PDF object numbers start at 1, the vector at 0. Each of the 34 slots has to be filled, since
  // its position is its object number.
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
    // /Length counts this text alone, without the line breaks that set it off from the stream
    // keywords. CheckSaved compares the printed words exactly, so word must be "Page" or "Other"
    // to match what Order returns.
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
  // Items are split at white space, so "P3 O5" gives "Page 3" and "Other 5". Any first letter but
  // P reads as "Other".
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
  // The leading newline ties the match to the start of a line, so "Pages:" inside a title does not
  // count. The 7 skips "\nPages:", and atoi passes over the padding before the number.
  const size_t at = info.output.find("\nPages:");
  if (at == std::string::npos || std::atoi(info.output.c_str() + at + 7) != static_cast<int>(order.size()))
    bad.push_back("pdfinfo: " + info.output);
  for (size_t i = 0; i < order.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    const ToolResult text = RunTool({"pdftotext", "-f", n, "-l", n, path, "-"});
    if (Trim(text.output) != order[i])
      bad.push_back("page " + n + " shows '" + Trim(text.output) + "', not '" + order[i] + "'");
  }
  // The links, actions, bookmarks, named destinations, annotations and
  // field widgets as qpdf reads them.
  const ToolResult json = RunTool({"qpdf", "--json", "--json-key=pages", "--json-key=qpdf", path});
  // The second element of "qpdf" maps keys such as "obj:12 0 R" to objects. Output that does not
  // parse falls through these calls as empty values and ends up as an empty object map.
  const QJsonObject top = QJsonDocument::fromJson(QByteArray::fromStdString(json.output)).object();
  const QJsonObject objects = top.value("qpdf").toArray().at(1).toObject();
  // Without objects the walks below would have nothing to visit and would report nothing, so this
  // has to count as a failure of its own.
  if (objects.isEmpty()) {
    bad.push_back("qpdf --json: " + json.output.substr(0, 200));
    return bad;
  }
  // A reference ("12 0 R") to its dictionary (a stream's dictionary);
  // other values as they are.
  auto resolve = [&objects](const QJsonValue& value) -> QJsonValue {
    // Follows one reference only. An object that is not in the file gives an undefined value,
    // which the callers read as an empty array or dictionary.
    const QString ref = value.toString();
    if (!value.isString() || !ref.endsWith(" R"))
      return value;
    const QJsonObject entry = objects.value("obj:" + ref).toObject();
    if (entry.contains("stream"))
      return entry.value("stream").toObject().value("dict");
    return entry.value("value");
  };
  std::map<QString, int> pageIndex;
  const QJsonArray pages = top.value("pages").toArray();
  for (int i = 0; i < pages.size(); ++i)
    pageIndex[pages.at(i).toObject().value("object").toString()] = i;
  // Accepts a destination array, a reference to one, or a dictionary holding it under /D. Absent
  // destinations and names given as strings come out as an empty array and pass unchecked. A null
  // or a number in the page's place passes too; anything else must be the reference of a page in
  // the tree, such as "9 0 R".
  auto checkDest = [&](const QJsonValue& dest, const std::string& where) {
    QJsonValue value = resolve(dest);
    if (value.isObject())
      value = resolve(value.toObject().value("/D"));
    const QJsonArray array = value.toArray();
    if (array.isEmpty())
      return;
    const QJsonValue first = array.at(0);
    if (first.isNull() || first.isDouble())
      return;
    if (!pageIndex.count(first.toString()))
      bad.push_back(where + ": destination outside the page tree");
  };
  auto checkAction = [&](const QJsonValue& action, const std::string& where) {
    const QJsonObject dict = resolve(action).toObject();
    if (dict.value("/S").toString() == "/GoTo")
      checkDest(dict.value("/D"), where);
  };
  // Filled by the page loop and read by walkField, so the pages must be gone through before the
  // fields.
  std::map<QString, int> annotOwner;
  for (const auto& [pageRef, index] : pageIndex) {
    const QJsonArray annots = resolve(resolve(pageRef).toObject().value("/Annots")).toArray();
    for (const QJsonValue& item : annots) {
      const QString ref = item.toString();
      if (annotOwner.count(ref))
        bad.push_back("annotation " + ref.toStdString() + " on two pages");
      annotOwner[ref] = index;
      const QJsonObject annot = resolve(item).toObject();
      // /P is optional, so only a wrong one counts. The index in the message starts at 0, while
      // the page numbers in the text check start at 1.
      if (annot.contains("/P") && annot.value("/P").toString() != pageRef)
        bad.push_back("annotation on page " + std::to_string(index) + " names another page");
      checkDest(annot.value("/Dest"), "link");
      checkAction(annot.value("/A"), "action");
    }
  }
  const QJsonObject trailer = objects.value("trailer").toObject().value("value").toObject();
  const QJsonObject catalog = resolve(trailer.value("/Root")).toObject();
  // Siblings are followed in the loop and children by recursion, which is why the lambda needs a
  // named std::function. The limits of 1000 siblings and 20 levels keep a /Next or /First that
  // points back from running on forever.
  std::function<void(const QJsonValue&, int)> walkOutline = [&](const QJsonValue& first, int depth) {
    QJsonValue item = first;
    for (int guard = 0; !item.isUndefined() && !item.isNull() && guard < 1000 && depth < 20; ++guard) {
      const QJsonObject dict = resolve(item).toObject();
      checkDest(dict.value("/Dest"), "bookmark");
      checkAction(dict.value("/A"), "bookmark action");
      walkOutline(dict.value("/First"), depth + 1);
      item = dict.value("/Next");
    }
  };
  walkOutline(resolve(catalog.value("/Outlines")).toObject().value("/First"), 0);
  const QJsonObject names = resolve(catalog.value("/Names")).toObject();
  const QJsonArray dests = resolve(resolve(names.value("/Dests")).toObject().value("/Names")).toArray();
  // A /Names array alternates name and value, so the destinations sit at 1, 3, 5 and so on.
  for (int k = 1; k < dests.size(); k += 2)
    checkDest(dests.at(k), "named destination");
  // Every widget of every field is an annotation of a page.
  std::function<void(const QJsonValue&, int)> walkField = [&](const QJsonValue& node, int depth) {
    const QJsonObject dict = resolve(node).toObject();
    if (depth > 20)
      return;
    // A parent field has no /Subtype and is only passed through: in the fixture, object 29 leads
    // to the widgets 30 and 31, and these must have turned up in a page's /Annots.
    if (dict.value("/Subtype").toString() == "/Widget" && !annotOwner.count(node.toString()))
      bad.push_back("field widget " + node.toString().toStdString() + " sits on no page");
    for (const QJsonValue& kid : resolve(dict.value("/Kids")).toArray())
      walkField(kid, depth + 1);
  };
  const QJsonObject acroForm = resolve(catalog.value("/AcroForm")).toObject();
  for (const QJsonValue& field : resolve(acroForm.value("/Fields")).toArray())
    walkField(field, 0);
  return bad;
}

namespace {

// Depth-first walk that extends path at each step. A reference is tested for its document before
// its number is looked up in seen, because the same number in another document means a different
// object. A foreign one is recorded and not followed. An own one is entered once, which also ends
// cycles such as /Parent, so what it holds is reported under the first path that reached it.
void CollectForeign(CPDF_Document* pDoc, CPDF_Object* pObj, const std::string& path, std::set<DWORD>* seen,
                    std::vector<std::string>* out) {
  if (!pObj)
    return;
  if (CPDF_Reference* pRef = pObj->AsReference()) {
    const DWORD num = pRef->GetRefObjNum();
    if (pRef->GetReferencedDocument() != pDoc)
      out->push_back(path + " -> " + std::to_string(num));
    else if (seen->insert(num).second)
      CollectForeign(pDoc, pRef->GetTarget(), path + "->" + std::to_string(num), seen, out);
    return;
  }
  if (CPDF_Array* pArray = pObj->AsArray()) {
    for (DWORD i = 0; i < pArray->GetCount(); ++i)
      CollectForeign(pDoc, pArray->GetElement(i), path + "[" + std::to_string(i) + "]", seen, out);
    return;
  }
  // A stream is searched through its dictionary; numbers, names and other plain values have no
  // keys and end the walk here.
  CPDF_Dictionary* pDict = pObj->IsStream() ? pObj->GetDict() : pObj->AsDictionary();
  for (const CFX_ByteString& key : pDict ? pDict->GetKeys() : std::vector<CFX_ByteString>())
    CollectForeign(pDoc, pDict->GetElement(key.c_str()), path + "/" + key.c_str(), seen, out);
}

}  // namespace

std::vector<std::string> ReferencesIntoOtherDocuments(CPDF_Document* pDoc) {
  std::vector<std::string> found;
  std::set<DWORD> seen;
  for (CPDF_Dictionary* pStart : {pDoc->GetRoot(), pDoc->GetInfo()}) {
    // Entering the start object in seen keeps a reference back to the catalog from walking it
    // again. A document without an information dictionary just skips that round.
    if (pStart && seen.insert(pStart->GetObjNum()).second)
      CollectForeign(pDoc, pStart, std::to_string(pStart->GetObjNum()), &seen, &found);
  }
  return found;
}

}  // namespace fvtest
