// Pages inserted from another document bring their form fields: fields and
// widgets of the same names in the target (read back by qpdf), a radio
// group across pages as one field, a signed signature left behind, choice
// options not doubled, text values applied once the insertion is done,
// references to pages mapped and no page pulled in beyond the inserted ones.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_POEventHandler.h"
#include "app/shell/CPE_App.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "forms/CBF_FiledsCopy.h"
#include "forms/CBF_InterForm.h"
#include "forms/CBF_Module.h"
#include "forms/tests/forms_test_support.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "testing/test_paths.h"

using fvtest::U8;
using fvtest::W;

namespace {

const std::string kWidget = " /Type /Annot /Subtype /Widget ";
const std::string kDa = " /DA (/Helv 10 Tf 0 g) ";

// Three pages. Page 1: "t1" (Hello, appearance 8 shared with "t2" and
// "t3"), "agree" checked, the combo box "city" (Paris, Rome; Rome), the
// first button of the radio group "pick", the signed "sig", the unsigned
// "sig2", the push button "go" (going to page 2, and on release to page
// 3), the list "fruits" (Banana chosen), the empty "t3". Page 2: the second
// button of "pick" (chosen), "t2" (Second).
std::string SourcePdf() {
  auto widget = [](const std::string& body, int page, int y) {
    return "<< " + body + kWidget + kDa + "/P " + std::to_string(page) + " 0 R /Rect [50 " + std::to_string(y) +
           " 250 " + std::to_string(y + 20) + "] >>";
  };
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R /AcroForm 7 0 R >>",                                   // 1
      "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",                               // 2
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
      "/Annots [10 0 R 11 0 R 12 0 R 13 0 R 15 0 R 16 0 R 17 0 R 18 0 R 19 0 R] >>",       // 3
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [14 0 R 20 0 R 23 0 R] >>",  // 4
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",                             // 5
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",   // 6
      "<< /Fields [10 0 R 11 0 R 12 0 R 9 0 R 15 0 R 16 0 R 17 0 R 18 0 R 19 0 R 20 0 R 23 0 R] "
      "/DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 6 0 R >> >> >>",                           // 7
      "<< /Type /XObject /Subtype /Form /BBox [0 0 200 20] /Resources << /Font << /Helv 6 0 R >> >> /Length 34 >>\n"
      "stream\nBT /Helv 10 Tf 2 5 Td (Hello) Tj ET\nendstream",                              // 8
      "<< /FT /Btn /Ff 49152 /T (pick) /V /b /Kids [13 0 R 14 0 R] >>",                      // 9
      widget("/FT /Tx /T (t1) /V (Hello) /AP << /N 8 0 R >>", 3, 700),                       // 10
      widget("/FT /Btn /T (agree) /V /Yes /AS /Yes /AP << /N << /Yes 21 0 R /Off 21 0 R >> >>", 3, 670),  // 11
      widget("/FT /Ch /Ff 131072 /T (city) /Opt [(Paris) (Rome)] /V (Rome)", 3, 640),       // 12
      widget("/Parent 9 0 R /AS /Off /AP << /N << /a 21 0 R /Off 21 0 R >> >>", 3, 610),     // 13
      widget("/Parent 9 0 R /AS /b /AP << /N << /b 21 0 R /Off 21 0 R >> >>", 4, 610),       // 14
      widget("/FT /Sig /T (sig) /V 22 0 R", 3, 580),                                         // 15
      widget("/FT /Sig /T (sig2)", 3, 550),                                                  // 16
      widget("/FT /Btn /Ff 65536 /T (go) /A << /S /GoTo /D [4 0 R /Fit] >> "
             "/AA << /U << /S /GoTo /D [5 0 R /Fit] >> >>", 3, 520),                         // 17
      widget("/FT /Ch /T (fruits) /Opt [(Apple) (Banana)] /V (Banana) /I [1]", 3, 400),      // 18
      widget("/FT /Tx /T (t3) /AP << /N 8 0 R >>", 3, 370),                                  // 19
      widget("/FT /Tx /T (t2) /V (Second) /AP << /N 8 0 R >>", 4, 700),                      // 20
      "<< /Type /XObject /Subtype /Form /BBox [0 0 20 20] /Length 0 >>\nstream\n\nendstream",  // 21
      "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached /Contents <00> /ByteRange [0 1 2 3] >>",
      widget("/FT /Tx /T (t4) /AP << /N 8 0 R >>", 4, 370),                                  // 23
  };
  return fvtest::MakePdfBytes(bodies);
}

// Two pages; page 1 holds the combo box "city" (Paris, Oslo; Oslo), the
// signature "sig2" and the list box "fruits" (Banana, Cherry; Cherry), each
// a field and its widget in one.
std::string TargetPdf() {
  return fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R /AcroForm 5 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [6 0 R 7 0 R 9 0 R] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
      "<< /Fields [6 0 R 7 0 R 9 0 R] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 8 0 R >> >> >>",
      "<< /FT /Ch /Ff 131072 /T (city) /Opt [(Paris) (Oslo)] /V (Oslo)" + kWidget + kDa +
          "/P 3 0 R /Rect [300 700 500 720] >>",
      "<< /FT /Sig /T (sig2)" + kWidget + "/P 3 0 R /Rect [300 600 500 640] >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      "<< /FT /Ch /T (fruits) /Opt [(Banana) (Cherry)] /V (Cherry) /I [1]" + kWidget + kDa +
          "/P 3 0 R /Rect [300 500 500 560] >>",
  });
}

QJsonObject QpdfJson(const std::string& path) {
  const fvtest::ToolResult r = fvtest::RunTool({"qpdf", "--json=2", path});
  EXPECT_EQ(r.status, 0) << r.output.substr(0, 400);
  return QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object();
}

// The field entries qpdf lists (one per widget) by full name.
std::multimap<std::string, QJsonObject> Fields(const QJsonObject& json) {
  std::multimap<std::string, QJsonObject> fields;
  for (const QJsonValue& value : json["acroform"].toObject()["fields"].toArray())
    fields.emplace(value.toObject()["fullname"].toString().toStdString(), value.toObject());
  return fields;
}

QJsonObject Object(const QJsonObject& json, const QString& ref) {
  return json["qpdf"].toArray()[1].toObject()["obj:" + ref].toObject()["value"].toObject();
}

int PageObjects(const QJsonObject& json) {
  int pages = 0;
  const QJsonObject objects = json["qpdf"].toArray()[1].toObject();
  for (auto it = objects.begin(); it != objects.end(); ++it) {
    const QJsonObject value = it.value().toObject()["value"].toObject();
    pages += value["/Type"].toString() == "/Page" ? 1 : 0;
  }
  return pages;
}

std::string Value(const QJsonObject& field) {
  QString value = field["value"].toString();
  return (value.startsWith("u:") ? value.mid(2) : value).toStdString();
}

// Records the value of "t1" in the editor's form at each insertion event
// (registered after the forms module, it sees what the module did).
class Watcher : public IReader_POEventHandler {
 public:
  explicit Watcher(IPDE_PEDocument* pDoc) : m_pDoc(pDoc) {}
  void OnPagesImported(CPDF_Document*, int, CPDF_Document*, const PageList*, int) override { log.push_back("imported:" + T1()); }
  void OnDidInsertPages(IPDE_PEDocument*, int, int) override { log.push_back("did-insert:" + T1()); }
  std::vector<std::string> log;

 private:
  std::string T1() {
    auto* pForm = dynamic_cast<CBF_InterForm*>(m_pDoc->GetFormHandler());
    CPDF_FormField* pField = pForm ? pForm->GetInterForm()->GetFieldByFullName(u"t1") : nullptr;
    return pField ? "[" + U8(pField->GetValue()) + "]" : "none";
  }
  IPDE_PEDocument* m_pDoc;
};

class FieldsCopy : public fvtest::FormsTest {
 protected:
  // Inserts the source file's pages at the position of the target.
  int Insert(IPDE_PEDocument* pTarget, const std::string& sourcePath, int nPosition, const std::vector<int>& pages) {
    m_Parser = std::make_unique<CPDF_Parser>();
    EXPECT_EQ(m_Parser->StartParse(sourcePath.c_str()), 0u);
    PDE_InsertPagesRequest request;
    request.nPosition = nPosition;
    request.pSource = m_Parser->GetDocument();
    for (int page : pages)
      request.pages.Add(static_cast<WORD>(page));
    return pTarget->InsertPagesFromFile(request);
  }
  std::unique_ptr<CPDF_Parser> m_Parser;
};

}  // namespace

TEST_F(FieldsCopy, InsertedPagesBringTheirFieldsValuesAndAppearances) {
  IPDE_PEDocument* pDoc = Open("target.pdf", TargetPdf());
  ASSERT_NE(pDoc, nullptr);
  Watcher watcher(pDoc);
  pDoc->GetApp()->RegisterPOEventHandler(&watcher);
  const std::string source = WriteFile("source.pdf", SourcePdf());
  EXPECT_EQ(Insert(pDoc, source, 1, {0, 1}), 1);
  pDoc->GetApp()->UnregisterPOEventHandler(&watcher);
  // The text value comes after the insertion, with its appearance.
  EXPECT_EQ(watcher.log, std::vector<std::string>({"imported:[]", "did-insert:[Hello]"}));
  EXPECT_TRUE(PendingFieldValues().empty());

  const std::string saved = Save(pDoc, "merged.pdf");
  EXPECT_EQ(fvtest::QpdfCheck(saved).status, 0) << fvtest::QpdfCheck(saved).output;
  const QJsonObject json = QpdfJson(saved);
  EXPECT_EQ(json["pages"].toArray().size(), 4);
  EXPECT_EQ(PageObjects(json), 4);  // no source page came along
  const auto fields = Fields(json);
  std::set<std::string> names;
  for (const auto& [name, field] : fields)
    names.insert(name);
  EXPECT_EQ(names,
            std::set<std::string>({"agree", "city", "fruits", "go", "pick", "sig2", "t1", "t2", "t3", "t4"}));
  // Where each widget is, and the values.
  struct Expected {
    const char* name;
    std::vector<int> pages;
    const char* value;
  };
  const Expected expected[] = {
      {"t1", {2}, "Hello"},    {"t2", {3}, "Second"},   {"t3", {2}, ""},       {"agree", {2}, "/Yes"},
      {"pick", {2, 3}, "/b"},  {"city", {1, 2}, "Rome"}, {"fruits", {1, 2}, "Banana"}, {"sig2", {1}, ""},
      {"go", {2}, ""},         {"t4", {3}, ""},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    std::vector<int> pages;
    std::set<QString> parents;
    for (auto [it, end] = fields.equal_range(e.name); it != end; ++it) {
      pages.push_back(it->second["pageposfrom1"].toInt());
      // A widget of a field with several: qpdf names the field its parent.
      parents.insert(it->second["parent"].isString() && e.pages.size() > 1 ? it->second["parent"].toString()
                                                                          : it->second["object"].toString());
      EXPECT_EQ(Value(it->second), e.value);
    }
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(pages, e.pages);
    EXPECT_EQ(parents.size(), 1u) << QJsonDocument(json["acroform"].toObject()).toJson().toStdString();  // one field
  }
  // The options of the combo box are not doubled.
  const QJsonArray choices = fields.find("city")->second["choices"].toArray();
  std::vector<std::string> options;
  for (const QJsonValue& choice : choices)
    options.push_back(choice.toString().toStdString());
  EXPECT_EQ(options, std::vector<std::string>({"Paris", "Oslo", "Rome"}));
  // The list box takes the source's value, an option it had already, and
  // the option it lacked.
  options.clear();
  for (const QJsonValue& choice : fields.find("fruits")->second["choices"].toArray())
    options.push_back(choice.toString().toStdString());
  EXPECT_EQ(options, std::vector<std::string>({"Banana", "Cherry", "Apple"}));
  // Several widgets of one new field: the appearances are to be made.
  EXPECT_TRUE(json["acroform"].toObject()["needappearances"].toBool());

  // The push button's destinations: page 2 of the source is page 3 here;
  // page 3 was not inserted.
  const QJsonObject go = Object(json, fields.find("go")->second["annotation"].toObject()["object"].toString());
  const QString page3 = json["pages"].toArray()[2].toObject()["object"].toString();
  const QJsonObject action = go["/A"].toString().isEmpty() ? go["/A"].toObject()
                                                           : Object(json, go["/A"].toString());
  EXPECT_EQ(action["/D"].toArray()[0].toString(), page3);
  const QJsonObject additional =
      go["/AA"].toString().isEmpty() ? go["/AA"].toObject() : Object(json, go["/AA"].toString());
  EXPECT_TRUE(additional["/U"].toObject()["/D"].toArray()[0].isNull());
  // One appearance stream shared by the empty text fields, copied once
  // (those of t1 and t2 were made anew when their values came in).
  auto normal = [&](const char* name) {
    const QJsonObject widget = Object(json, fields.find(name)->second["annotation"].toObject()["object"].toString());
    return widget["/AP"].toObject()["/N"].toString();
  };
  EXPECT_EQ(normal("t3"), normal("t4"));
  EXPECT_NE(normal("t2"), normal("t3"));
  // What a reader sees on the inserted page.
  EXPECT_NE(fvtest::NoSpaces(fvtest::RunTool({"pdftotext", "-f", "2", "-l", "2", saved, "-"}).output).find("Hello"),
            std::string::npos);
}

TEST_F(FieldsCopy, PagesOfTheCorpusFormKeepTheirFields) {
  const std::string source =
      fvtest::CorpusDir().empty() ? std::string() : fvtest::CorpusDir() + "/pdfjs/prefilled_f1040.pdf";
  if (source.empty())
    GTEST_SKIP() << "no corpus";
  IPDE_PEDocument* pDoc = Open("blank.pdf", fvtest::MakeBlankPagesPdfBytes(1));
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(Insert(pDoc, source, 1, {0, 1}), 1);
  const std::string saved = Save(pDoc, "f1040.pdf");
  EXPECT_EQ(fvtest::QpdfCheck(saved).status, 0);
  const QJsonObject original = QpdfJson(source);
  const QJsonObject merged = QpdfJson(saved);
  EXPECT_EQ(merged["pages"].toArray().size(), 3);
  EXPECT_EQ(PageObjects(merged), 3);
  const auto before = Fields(original);
  const auto after = Fields(merged);
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [name, field] : before) {
    SCOPED_TRACE(name);
    auto it = after.find(name);
    ASSERT_NE(it, after.end());
    // An unset check box reads as off.
    const bool bButton = field["fieldtype"].toString() == "/Btn";
    EXPECT_EQ(Value(it->second), bButton && Value(field).empty() ? "/Off" : Value(field));
    EXPECT_EQ(it->second["pageposfrom1"].toInt(), field["pageposfrom1"].toInt() + 1);
    EXPECT_EQ(it->second["fieldtype"].toString(), field["fieldtype"].toString());
  }
  EXPECT_EQ(Value(after.find("topmostSubform[0].Page2[0].p2-t124[0]")->second), "foobar");
}

TEST_F(FieldsCopy, PendingValuesWaitForTheDidInsertAndOnlyNonEmptyOnesApply) {
  IPDE_PEDocument* pDoc = Open("target.pdf", TargetPdf());
  ASSERT_NE(pDoc, nullptr);
  m_Parser = std::make_unique<CPDF_Parser>();
  ASSERT_EQ(m_Parser->StartParse(WriteFile("source.pdf", SourcePdf()).c_str()), 0u);
  CBF_InterForm* pForm = Form(pDoc);
  // Copied onto the target's second page directly (a form without
  // notifications): the text values wait in the table.
  CPDF_InterForm target(pDoc->GetPDFDocument(), FALSE);
  EXPECT_EQ(Module()->CopyFormFields(&target, 1, m_Parser->GetDocument(), 1, 1), 3);  // page 2: pick, t2, t4
  std::multiset<std::string> pending;
  for (const auto& [pField, value] : PendingFieldValues())
    pending.insert(U8(value));
  EXPECT_EQ(pending, std::multiset<std::string>({"", "Second"}));
  pForm->ReloadFields();
  CPDF_FormField* pT2 = pForm->GetInterForm()->GetFieldByFullName(u"t2");
  ASSERT_NE(pT2, nullptr);
  EXPECT_EQ(U8(pT2->GetValue()), "");
  // A will-insert forgets them; a did-insert applies them (with the form's
  // notifications: the widget gets its appearance).
  Module()->OnWillInsertPages(pDoc, 0, 1);
  EXPECT_TRUE(PendingFieldValues().empty());
  EXPECT_EQ(Module()->CopyFormFields(&target, 0, m_Parser->GetDocument(), 0, 1), 7);  // page 1, "sig" and "sig2" not
  pForm->ReloadFields();
  Module()->OnDidInsertPages(pDoc, 0, 1);
  EXPECT_TRUE(PendingFieldValues().empty());
  EXPECT_EQ(U8(pForm->GetInterForm()->GetFieldByFullName(u"t1")->GetValue()), "Hello");
  EXPECT_EQ(U8(pForm->GetInterForm()->GetFieldByFullName(u"t3")->GetValue()), "");
  EXPECT_EQ(U8(pForm->GetInterForm()->GetFieldByFullName(u"t2")->GetValue()), "");
}

// Deleting or replacing a page takes its fields out of the editor's form
// too, not only out of the saved field tree: a field whose last widget went
// is no longer found, one with a widget left keeps only that one.
TEST_F(FieldsCopy, FieldsOfADeletedOrReplacedPageLeaveTheForm) {
  struct Case {
    const char* name;
    bool replace;
  };
  for (const Case& c : {Case{"delete", false}, Case{"replace", true}}) {
    SCOPED_TRACE(c.name);
    IPDE_PEDocument* pDoc = Open(std::string(c.name) + ".pdf", SourcePdf());
    ASSERT_NE(pDoc, nullptr);
    CBF_InterForm* pForm = Form(pDoc);
    ASSERT_NE(pForm->GetInterForm()->GetFieldByFullName(u"t1"), nullptr);
    if (c.replace) {
      m_Parser = std::make_unique<CPDF_Parser>();
      ASSERT_EQ(m_Parser->StartParse(WriteFile("blank.pdf", fvtest::MakePdfBytes({
                                                   "<< /Type /Catalog /Pages 2 0 R >>",
                                                   "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
                                               }))
                                         .c_str()),
                0u);
      PDE_ReplacePagesRequest request;
      request.nFirstTarget = 0;
      request.pSource = m_Parser->GetDocument();
      request.pages.Add(0);
      ASSERT_EQ(pDoc->ReplacePages(request), 1);
    } else {
      ASSERT_EQ(pDoc->DeletePageRange(0, 1), 1);
    }
    CPDF_InterForm* pInter = pForm->GetInterForm();
    for (const char16_t* gone : {u"t1", u"agree", u"city", u"go", u"fruits", u"t3"})
      EXPECT_EQ(pInter->GetFieldByFullName(gone), nullptr) << U8(gone);
    CPDF_FormField* pPick = pInter->GetFieldByFullName(u"pick");
    ASSERT_NE(pPick, nullptr);
    EXPECT_EQ(pPick->CountControls(), 1);
    EXPECT_NE(pInter->GetFieldByFullName(u"t2"), nullptr);
    const std::string saved = Save(pDoc, std::string(c.name) + "-saved.pdf");
    EXPECT_EQ(fvtest::QpdfCheck(saved).status, 0) << fvtest::QpdfCheck(saved).output;
  }
}
