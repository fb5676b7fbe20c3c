// Document scripts over the real form: the Document and Field objects of
// the script runtime in documents opened in the program (getField and its
// names, values by kind, items, delay, information, paths), the field
// events of a real form, form data out and in, submission after one
// question, and fields created for scripts.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QImage>
#include <QLineEdit>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <iterator>
#include <string>
#include <vector>

#include "api/IGlobalWnd.h"
#include "api/IJS_Context.h"
#include "api/IJS_Runtime.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "app/core/module_table.h"
#include "app/shell/CPE_App.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_ConsentService.h"
#include "app/shell/CPE_MultiDocTemplate.h"
#include "engine/doc/CPDF_AAction.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CFDF_Document.h"
#include "forms/CBF_InterForm.h"
#include "forms/CBF_Widget.h"
#include "forms/tests/forms_test_support.h"
#include "forms/widget_appearance.h"
#include "js/document/CJS_Document.h"
#include "js/runtime/CJS_Module.h"
#include "platform/ui/CDialogEx.h"
#include "platform/ui/win_ui_types.h"
#include "testing/CannedHttpServer.h"
#include "testing/needs.h"
#include "testing/test_paths.h"
#include "testing/ui/OnNextModal.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"

using fvtest::U8;
using fvtest::W;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The rows of an FDF file as the engine's parser reads them: full name
// (partial names of Kids joined by ".") and value text; "<unreadable>"
// when the file is no FDF.
std::map<std::string, std::string> FdfRows(const std::string& path) {
  std::map<std::string, std::string> rows;
  std::unique_ptr<CFDF_Document> pFDF = CFDF_Document::ParseFile(path.c_str());
  CPDF_Dictionary* pFDFDict = pFDF ? pFDF->GetFDFDict() : nullptr;
  if (!pFDFDict) {
    rows["<unreadable>"] = "";
    return rows;
  }
  std::function<void(CPDF_Array*, const std::string&)> walk = [&](CPDF_Array* pFields, const std::string& prefix) {
    for (DWORD i = 0; pFields && i < pFields->GetCount(); ++i) {
      CPDF_Dictionary* pField = pFields->GetDict(i);
      if (!pField)
        continue;
      const std::string name = prefix + U8(pField->GetUnicodeText("T"));
      if (CPDF_Array* pKids = pField->GetArray("Kids"))
        walk(pKids, name + ".");
      else
        rows[name] = pField->KeyExist("V") ? U8(pField->GetUnicodeText("V")) : "<no V>";
    }
  };
  walk(pFDFDict->GetArray("Fields"), "");
  return rows;
}

// The outline titles qpdf reads (depth first, "depth:title"); empty when
// the file has none or qpdf cannot read it. Its warnings follow the JSON.
std::vector<std::string> QpdfOutlineTitles(const std::string& path) {
  std::vector<std::string> titles;
  const fvtest::ToolResult r = fvtest::RunTool({"qpdf", "--json=2", "--json-key=outlines", path});
  if (r.status != 0 && r.status != 3)
    return titles;
  QByteArray bytes = QByteArray::fromStdString(r.output);
  QJsonParseError error{};
  QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
  if (error.error == QJsonParseError::GarbageAtEnd)
    json = QJsonDocument::fromJson(bytes.left(error.offset), &error);
  std::function<void(const QJsonArray&, int)> walk = [&](const QJsonArray& items, int depth) {
    for (const QJsonValue& item : items) {
      const QJsonObject o = item.toObject();
      titles.push_back(std::to_string(depth) + ":" + o["title"].toString().toStdString());
      walk(o["kids"].toArray(), depth + 1);
    }
  };
  walk(json.object()["outlines"].toArray(), 0);
  return titles;
}

const char kDA[] = " /DA (/Helv 10 Tf 0 g) ";

std::string Box(const std::string& body, int y) {
  return "<< " + body + " /Rect [50 " + std::to_string(y) + " 250 " + std::to_string(y + 18) + "]" + kDA + ">>";
}

// Every kind the value rules tell apart.
std::string ValuesPdf() {
  return fvtest::FormPdf({
      Box("/FT /Tx /T (num) /V (0.1)", 740),
      Box("/FT /Tx /T (big) /V (16777217)", 715),
      Box("/FT /Tx /T (amt) /V (1234.56)", 690),
      Box("/FT /Tx /T (words) /V (12 34)", 665),
      Box("/FT /Tx /T (empty)", 640),
      Box("/FT /Tx /Ff 8192 /T (secret) /V (pw)", 615),
      Box("/FT /Btn /T (cb) /V /Off /AS /Off", 590),
      Box("/FT /Ch /Ff 2097152 /T (list) /Opt [(a) (b) (c)] /V [(a) (b)] /I [0 1]", 565),
      Box("/FT /Ch /Ff 131072 /T (combo) /Opt [(x) [(2) (two)]]", 540),
      Box("/FT /Ch /T (one) /Opt [(5) (6) (7)] /V (6) /I [1]", 515),
  });
}

class DocumentScripts : public fvtest::FormsTest {
 protected:
  // A table row: a script to run first (empty: none), then an expression
  // and its text ("ERR": the expression fails).
  struct MemberCase {
    const char* script;
    const char* expr;
    const char* result;
  };
  // Runs the rows in order; bScriptsSucceed: each row's script must run
  // without an error (otherwise a refused write is allowed).
  template <size_t N>
  void ExpectMembers(IPDE_PEDocument* pDoc, const MemberCase (&cases)[N], bool bScriptsSucceed) {
    for (const MemberCase& c : cases) {
      SCOPED_TRACE(c.script);
      const std::string failure = *c.script ? Run(pDoc, std::string(c.script) + ";") : "";
      if (bScriptsSucceed)
        EXPECT_EQ(failure, "");
      const std::string got = Eval(pDoc, c.expr);
      if (std::string(c.result) == "ERR")
        EXPECT_EQ(got.rfind("ERR", 0), 0u) << got;
      else
        EXPECT_EQ(got, c.result);
    }
  }
  void SetUp() override {
    fvtest::FormsTest::SetUp();
    SetModuleFactory("JavaScript", &CJS_Module::Create);
  }
  void TearDown() override {
    fvtest::FormsTest::TearDown();
    SetModuleFactory("JavaScript", nullptr);
  }

  // Runs the script as an external script of the document; the failure's
  // text, or "" on success.
  static std::string Run(IPDE_PEDocument* pDoc, const std::string& script) {
    IJS_Runtime* pRuntime = pDoc->GetJSContext();
    if (!pRuntime)
      return "no runtime";
    IJS_Context* pContext = pRuntime->NewContext();
    pContext->OnExternalExec();
    CFX_WideString info;
    const int ok = pContext->RunScriptAlt(W(script), info);
    pRuntime->ReleaseContext(pContext);
    return ok ? std::string() : (U8(info).empty() ? "failed" : U8(info));
  }
  // The expression's value as text, or "ERR " and the failure.
  static std::string Eval(IPDE_PEDocument* pDoc, const std::string& expr) {
    const std::string failure = Run(pDoc, "throw '=' + (" + expr + ");");
    const size_t at = failure.find("] : =");
    return at == std::string::npos ? "ERR " + failure : failure.substr(at + 5);
  }
  static std::string Value(IPDE_PEDocument* pDoc, const char* name) {
    CPDF_FormField* pField = Form(pDoc)->GetInterForm()->GetFieldByFullName(W(name));
    return pField ? U8(pField->GetValue()) : "<none>";
  }
};

}  // namespace

TEST_F(DocumentScripts, FieldValuesReadByKindNumbersAsDoubles) {
  IPDE_PEDocument* pDoc = Open("values.pdf", ValuesPdf());
  ASSERT_NE(pDoc, nullptr);
  ASSERT_NE(pDoc->GetJSContext(), nullptr);
  struct Case {
    const char* expr;
    const char* result;
  };
  const Case cases[] = {
      {"typeof getField('num').value + ' ' + getField('num').value", "number 0.1"},
      // Every digit a double holds: no single-precision rounding.
      {"getField('big').value", "16777217"},
      {"getField('amt').value * 100", "123456"},
      {"typeof getField('words').value", "string"},
      {"'[' + getField('empty').value + ']'", "[]"},
      {"getField('cb').value", "Off"},
      {"getField('cb').valueAsString", "Off"},
      {"getField('list').value.length + ':' + getField('list').value.join('|')", "2:a|b"},
      {"getField('list').valueAsString.length", "0"},
      {"getField('one').value + 1", "7"},
      {"getField('one').currentValueIndices", "1"},
      {"getField('list').currentValueIndices.join()", "0,1"},
      {"getField('combo').numItems", "2"},
      {"getField('combo').getItemAt(1) + getField('combo').getItemAt(1, false)", "2two"},
      {"'[' + getField('combo').getItemAt(2) + ']' + getField('combo').getItemAt(7)", "[]2"},
      {"getField('secret').type + getField('cb').type + getField('list').type", "textcheckboxlistbox"},
      {"getField('num').name", "num"},
      {"getField('num').doc.numFields", "10"},
      {"this.numFields + ' ' + this.numPages + ' ' + getNthFieldName(2)", "10 1 amt"},
      {"getField('num').valueAsString = 'x'", "ERR "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expr);
    const std::string got = Eval(pDoc, c.expr);
    if (std::string(c.result) == "ERR ")
      EXPECT_EQ(got.rfind("ERR ", 0), 0u) << got;
    else
      EXPECT_EQ(got, c.result);
  }
  EXPECT_NE(Eval(pDoc, "getField('num').valueAsString = 'x'").find("Field.valueAsString"), std::string::npos);
}

TEST_F(DocumentScripts, GetFieldNamesAndWidgetIndexes) {
  IPDE_PEDocument* pDoc = Open("names.pdf", ValuesPdf());
  ASSERT_NE(pDoc, nullptr);
  struct Case {
    const char* expr;
    const char* result;
  };
  const Case cases[] = {
      {"getField('num') === getField('num')", "true"},     // one object per name
      {"getField('num') === getField('num.0')", "false"},
      {"getField('num.0').name", "num"},                   // widget 0 of num
      {"getField('num. 0').name", "num"},
      {"getField('num.1')", "null"},                       // num has one widget
      {"getField('nobody.0')", "null"},
      {"getField('num.x')", "null"},
      {"getField('num.00')", "null"},
      {"getField('nobody')", "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expr);
    EXPECT_EQ(Eval(pDoc, c.expr), c.result);
  }
  EXPECT_NE(Eval(pDoc, "getField()").find("Document.getField"), std::string::npos);
  EXPECT_NE(Eval(pDoc, "this.numPages = 3").find("Document.numPages"), std::string::npos);
}

TEST_F(DocumentScripts, WritesReachTheFormAndDelayHoldsThemBack) {
  IPDE_PEDocument* pDoc = Open("writes.pdf", ValuesPdf());
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(Run(pDoc, "getField('words').value = ['a', 'b']; getField('one').currentValueIndices = 5;"), "");
  EXPECT_EQ(Value(pDoc, "words"), "a");
  EXPECT_EQ(Eval(pDoc, "getField('one').currentValueIndices"), "-1");
  // An empty list changes nothing.
  EXPECT_EQ(Run(pDoc, "getField('words').value = [];"), "");
  EXPECT_EQ(Value(pDoc, "words"), "a");
  // The widget shows the new value.
  CPDF_Dictionary* pAP = Widget(pDoc, "words")->GetAnnotDict()->GetDict("AP");
  ASSERT_NE(pAP, nullptr);

  // A Field object's delay: nothing until it ends; an object for a widget
  // does not flush the whole field's changes.
  EXPECT_EQ(Run(pDoc, "var f = getField('amt'); f.delay = true; f.value = '7'; f.value = '8';"
                      "var w = getField('num.0'); w.delay = true; w.value = '9'; w.delay = false;"), "");
  EXPECT_EQ(Value(pDoc, "amt"), "1234.56");
  EXPECT_EQ(Run(pDoc, "getField('amt').delay = false;"), "");  // the cached object: same flag
  EXPECT_EQ(Value(pDoc, "amt"), "8");                          // the later change wins
  // The Document's delay applies every pending change, in order; true
  // discards them.
  EXPECT_EQ(Run(pDoc, "var g = getField('words'); g.delay = true; g.value = 'p'; this.delay = false;"), "");
  EXPECT_EQ(Value(pDoc, "words"), "p");
  EXPECT_EQ(Run(pDoc, "var h = getField('words'); h.delay = true; h.value = 'q'; this.delay = true;"
                      "h.delay = false; this.delay = false;"), "");
  EXPECT_EQ(Value(pDoc, "words"), "p");

  // Items of a combo box.
  EXPECT_EQ(Run(pDoc, "var c = getField('combo'); c.insertItemAt('y'); c.insertItemAt('y');"), "");
  EXPECT_EQ(Eval(pDoc, "getField('combo').numItems + getField('combo').value"), "3y");
  EXPECT_EQ(Run(pDoc, "getField('combo').setItems(['z', ['w', '4']]);"), "");
  EXPECT_EQ(Eval(pDoc, "getField('combo').getItemAt(1) + getField('combo').getItemAt(1, false)"), "4w");
  EXPECT_EQ(Run(pDoc, "getField('combo').deleteItemAt(0);"), "");
  EXPECT_EQ(Eval(pDoc, "getField('combo').numItems"), "4");
  EXPECT_EQ(Run(pDoc, "getField('combo').clearItems();"), "");
  EXPECT_EQ(Eval(pDoc, "getField('combo').numItems"), "0");
}

TEST_F(DocumentScripts, InformationPathsAndPlainProperties) {
  IPDE_PEDocument* pDoc = Open("info.pdf", ValuesPdf());
  ASSERT_NE(pDoc, nullptr);
  const std::string path = dir_.Child("info.pdf");
  EXPECT_EQ(Eval(pDoc, "this.path"), path);
  EXPECT_EQ(Eval(pDoc, "this.URL"), "file://" + path);
  EXPECT_EQ(Eval(pDoc, "this.documentFileName"), "info.pdf");
  EXPECT_EQ(Eval(pDoc, "this.filesize"), std::to_string(ReadAll(path).size()));
  EXPECT_EQ(Eval(pDoc, "this.securityHandler"), "null");
  EXPECT_EQ(Eval(pDoc, "this.ADBE + ' ' + this.external + ' ' + this.dynamicXFAForm"), "null false false");
  EXPECT_EQ(Eval(pDoc, "(this.baseURL = 'http://x/', this.URL)"), "http://x/");
  EXPECT_EQ(Eval(pDoc, "(this.calculate = false, this.calculate)"), "false");
  EXPECT_EQ(Eval(pDoc, "this.info === this.info"), "false");
  EXPECT_EQ(Eval(pDoc, "this.dataObjects.length"), "0");
  // Information in PDFDocEncoding, or FE FF and UTF-16BE; the Info object
  // reads what the Document wrote.
  if (!pDoc->GetPDFDocument()->GetInfo()) {
    auto* pInfo = new CPDF_Dictionary;
    pDoc->GetPDFDocument()->AddIndirectObject(pInfo);
    pDoc->GetPDFDocument()->SetInfoObjNum(pInfo->GetObjNum());
  }
  EXPECT_EQ(Run(pDoc, "this.title = 'Caf\\u00e9'; this.subject = '\\u65e5\\u672c';"), "");
  CPDF_Dictionary* pInfo = pDoc->GetPDFDocument()->GetInfo();
  ASSERT_NE(pInfo, nullptr);
  EXPECT_EQ(std::string(pInfo->GetString("Title").c_str(), pInfo->GetString("Title").GetLength()), "Caf\xE9");
  EXPECT_EQ(std::string(pInfo->GetString("Subject").c_str(), pInfo->GetString("Subject").GetLength()),
            std::string("\xFE\xFF\x65\xE5\x67\x2C", 6));
  EXPECT_EQ(Eval(pDoc, "this.info.Subject == this.subject"), "true");
  EXPECT_EQ(Eval(pDoc, "typeof this.info.Title"), "undefined");
  EXPECT_TRUE(pDoc->IsModified());
  const std::string saved = Save(pDoc, "info-saved.pdf");
  const fvtest::ToolResult info = fvtest::RunTool({"pdfinfo", saved});
  EXPECT_NE(info.output.find("Café"), std::string::npos) << info.output;

  // The path rules: drive letters as pure functions, POSIX paths unchanged.
  EXPECT_EQ(U8(FilePathToPdfPath(u"c:\\dir\\a.pdf")), "/c/dir/a.pdf");
  EXPECT_EQ(U8(PdfPathToFilePath(u" /c/forms/data.fdf\t")), "c:\\forms\\data.fdf");
  EXPECT_EQ(U8(PdfPathToFilePath(u"out.fdf")), "out.fdf");
  EXPECT_EQ(U8(SysPathToPDFPath(u"/home/u/a.pdf")), "/home/u/a.pdf");
  EXPECT_EQ(U8(SysPathToPDFPath(u"")), "/");
  EXPECT_EQ(U8(PDFPathToSysPath(u" /d/out.fdf ")), "/d/out.fdf");
}

TEST_F(DocumentScripts, FormDataOutAndInAfterTheUsersWord) {
  IPDE_PEDocument* pDoc = Open("data.pdf", ValuesPdf());
  ASSERT_NE(pDoc, nullptr);
  const std::string out = dir_.Child("out.fdf");
  // Refused: nothing written, no script error.
  modal_.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Run(pDoc, "exportAsFDF(true, true, null, false, '" + out + "');"), "");
  EXPECT_TRUE(ReadAll(out).empty());
  // Allowed: every field but the password one, empty ones with an empty
  // value.
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Run(pDoc, "exportAsFDF(true, true, null, false, '" + out + "');"), "");
  std::map<std::string, std::string> rows = FdfRows(out);
  EXPECT_EQ(rows["amt"], "1234.56");
  EXPECT_EQ(rows["big"], "16777217");
  EXPECT_EQ(rows["empty"], "");
  EXPECT_EQ(rows.count("secret"), 0u);
  EXPECT_EQ(rows.count("<unreadable>"), 0u);
  // Without the all-fields flag empty fields stay out; a name list
  // chooses (the password field too without the no-password flag); a
  // string is no list.
  const struct {
    const char* args;
    const char* names;
  } cases[] = {
      {"false, true, null", "amt big cb list num one words"},
      {"true, false, ['secret']", "secret"},
      {"true, false, ['secret', 'empty']", "empty secret"},
      {"true, true, 'amt'", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    modal_.QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(Run(pDoc, std::string("exportAsFDF(") + c.args + ", false, '" + out + "');"), "");
    std::string names;
    for (const auto& row : FdfRows(out))
      names += (names.empty() ? "" : " ") + row.first;
    EXPECT_EQ(names, c.names);
  }
  // Into a missing folder: the script's error.
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_NE(Run(pDoc, "exportAsFDF(true, true, null, false, '" + dir_.Child("no/such/x.fdf") + "');")
                .find("Document.exportAsFDF"),
            std::string::npos);

  // Back in: the values return after a reset.
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Run(pDoc, "exportAsFDF(true, true, null, false, '" + out + "');"), "");
  EXPECT_EQ(Run(pDoc, "resetForm(['amt', 'words']);"), "");
  EXPECT_EQ(Value(pDoc, "amt"), "");
  EXPECT_EQ(Value(pDoc, "num"), "0.1");
  modal_.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Run(pDoc, "importAnFDF('" + out + "');"), "");
  EXPECT_EQ(Value(pDoc, "amt"), "");
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Run(pDoc, "importAnFDF('" + out + "');"), "");
  EXPECT_EQ(Value(pDoc, "amt"), "1234.56");
  EXPECT_EQ(Value(pDoc, "words"), "12 34");
  // A string is no list: nothing is reset.
  EXPECT_EQ(Run(pDoc, "resetForm('amt');"), "");
  EXPECT_EQ(Value(pDoc, "amt"), "1234.56");
}

TEST_F(DocumentScripts, SubmitFormAsksOnceAndGoesOnAfterAFailedSending) {
  IPDE_PEDocument* pDoc = Open("Order.pdf", fvtest::FormPdf({
      Box("/FT /Tx /T (name) /V (Ann & Bob)", 700),
      Box("/FT /Tx /T (qty) /V (50%)", 670),
      Box("/FT /Tx /T (note)", 640),
  }));
  ASSERT_NE(pDoc, nullptr);
  fvtest::CannedHttpServer server(fvtest::CannedHttpServer::Ok("thanks", "text/plain"));
  const std::string url = server.Url("/order");
  struct Case {
    std::string call;
    const char* start;
  };
  const Case cases[] = {
      {"submitForm('" + url + "')", "%FDF-"},
      {"submitForm('" + url + "', false)", "name=Ann+%26+Bob&qty=50%25"},
      {"submitForm({cURL: '" + url + "', bFDF: false})", "name=Ann+%26+Bob&qty=50%25"},
      {"submitForm({cURL: '" + url + "', cSubmitAs: 'XFDF'})", "<?xml"},
      {"submitForm({cURL: '" + url + "', cSubmitAs: 'xfdf'})", "%FDF-"},
  };
  int requests = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    const size_t asked = Messages().size();
    modal_.QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(Run(pDoc, c.call + ";"), "");
    EXPECT_EQ(server.RequestCount(), ++requests);
    EXPECT_EQ(server.LastBody().rfind(c.start, 0), 0u) << server.LastBody().substr(0, 120);
    // One question, naming the server and the path.
    ASSERT_EQ(Messages().size(), asked + 1);
    EXPECT_NE(Messages().back().find(url.substr(0, url.size() - 6) + "\n/order"), std::string::npos)
        << Messages().back();
  }
  // XFD sends nothing; a refusal sends nothing and is no error.
  EXPECT_EQ(Run(pDoc, "submitForm({cURL: '" + url + "', cSubmitAs: 'XFD'});"), "");
  modal_.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Run(pDoc, "submitForm('" + url + "');"), "");
  EXPECT_EQ(server.RequestCount(), requests);
  // A sending that fails is no script error: the script goes on.
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Run(pDoc, "submitForm('http://127.0.0.1:1/x'); 'after'"), "");
}

// A submission without a URL sends nothing and asks nothing, yet runs to
// its end: a static XFA form loses its XFA as after any submission, and
// the saved file shows it. A refused target ends the call before that.
TEST_F(DocumentScripts, SubmitFormWithoutAUrlStillDropsTheStaticXfa) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  struct Case {
    const char* call;
    int answer;  // 0: no question expected
    bool xfaKept;
  };
  const Case cases[] = {
      {"submitForm('')", 0, false},
      {"submitForm({cURL: '', bEmpty: true})", 0, false},
      {"submitForm({cURL: '', cSubmitAs: 'XFDF', aFields: ['name']})", 0, false},
      {"submitForm('http://127.0.0.1:1/x')", IDNO, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    const std::string name = "xfa" + std::to_string(++n);
    IPDE_PEDocument* pDoc = Open(name + ".pdf", fvtest::FormPdf({Box("/FT /Tx /T (name) /V (Ann)", 700)},
                                                                "/XFA (<xdp:xdp/>)"));
    ASSERT_NE(pDoc, nullptr);
    ASSERT_EQ(pDoc->GetDocumentKind(), 2);
    const size_t asked = Messages().size();
    if (c.answer)
      modal_.QueueMessageBoxAnswer(c.answer);
    EXPECT_EQ(Run(pDoc, std::string(c.call) + ";"), "");
    EXPECT_EQ(Messages().size(), asked + (c.answer ? 1 : 0));
    EXPECT_EQ(pDoc->GetDocumentKind(), c.xfaKept ? 2 : 0);
    const std::string saved = Save(pDoc, name + "-saved.pdf");
    EXPECT_EQ(fvtest::RunTool({"qpdf", "--check", saved}).status, 0);
    const std::string plain = saved + ".qdf";
    ASSERT_EQ(fvtest::RunTool({"qpdf", "--qdf", "--object-streams=disable", saved, plain}).status, 0);
    EXPECT_EQ(ReadAll(plain).find("/XFA") != std::string::npos, c.xfaKept);
  }
}

TEST_F(DocumentScripts, AddFieldThroughTheFormsFieldService) {
  IPDE_PEDocument* pDoc = Open("add.pdf", ValuesPdf());
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(Eval(pDoc, "addField('made', 'text', 0, [100, 200, 50, 150]).type"), "text");
  EXPECT_EQ(Eval(pDoc, "addField('tick', 'checkbox', 0, [10.5, 60, 30, 40]).type"), "checkbox");
  EXPECT_NE(Eval(pDoc, "addField('x', 'Text', 0, [1, 2, 3, 4])").find("Document.addField"), std::string::npos);
  EXPECT_NE(Eval(pDoc, "addField('x', 'signature', 0, [1, 2, 3, 4])").find("Document.addField"), std::string::npos);
  CPDF_FormField* pMade = Form(pDoc)->GetInterForm()->GetFieldByFullName(u"made");
  ASSERT_NE(pMade, nullptr);
  const CFX_FloatRect rect = pMade->GetControl(0)->GetRect();
  EXPECT_EQ(rect.left, 50);
  EXPECT_EQ(rect.right, 100);
  EXPECT_EQ(rect.bottom, 150);
  EXPECT_EQ(rect.top, 200);
  // A coordinate that is no whole number counts 0.
  CPDF_FormField* pTick = Form(pDoc)->GetInterForm()->GetFieldByFullName(u"tick");
  ASSERT_NE(pTick, nullptr);
  EXPECT_EQ(pTick->GetControl(0)->GetRect().left, 0);
  EXPECT_EQ(Eval(pDoc, "(getField('made').value = 'hello', getField('made').value)"), "hello");
  const std::string saved = Save(pDoc, "add-saved.pdf");
  const auto values = fvtest::QpdfFieldValues(saved);
  bool bMade = false, bTick = false;
  for (const auto& v : values) {
    bMade |= v.first == "made" && v.second == "hello";
    bTick |= v.first == "tick";
  }
  EXPECT_TRUE(bMade);
  EXPECT_TRUE(bTick);
  EXPECT_EQ(fvtest::RunTool({"qpdf", "--check", saved}).status, 0);
  // removeField takes the field and its widget away.
  EXPECT_EQ(Run(pDoc, "removeField('made');"), "");
  EXPECT_EQ(Eval(pDoc, "getField('made')"), "null");
  EXPECT_EQ(Form(pDoc)->GetInterForm()->GetFieldByFullName(u"made"), nullptr);
}

TEST_F(DocumentScripts, RealFormKeystrokeValidateCalculateFormat) {
  const std::string dir = fvtest::CorpusDir();
  const std::string corpus = dir + "/pdfjs/160F-2019.pdf";
  if (dir.empty() || ReadAll(corpus).empty())
    GTEST_SKIP() << "no corpus";
  IPDE_PEDocument* pDoc = OpenFile(corpus);
  ASSERT_NE(pDoc, nullptr);
  CBF_InterForm* pForm = Form(pDoc);
  ASSERT_NE(pForm, nullptr);
  CPDF_InterForm* pEngine = pForm->GetInterForm();
  // The form filler's commit: keystroke, validate, then the value with
  // notifications (calculate and format follow).
  auto commit = [&](const char* name, const char* text) {
    CPDF_FormField* pField = pEngine->GetFieldByFullName(W(name));
    if (!pField)
      return -2;
    int bRc = 1;
    pForm->OnKeyStrokeCommit(pField, W(text), bRc);
    if (!bRc)
      return 0;
    CFX_WideString value = W(text);
    pForm->OnValidate(pField, value, bRc);
    if (!bRc)
      return 0;
    pField->SetValue(value, TRUE);
    return 1;
  };
  // An amount field with a number keystroke script refuses letters.
  const std::string before = Value(pDoc, "T.21");
  EXPECT_EQ(commit("T.21", "abc"), 0);
  EXPECT_EQ(Value(pDoc, "T.21"), before);
  EXPECT_EQ(commit("N.REM1", "1000"), 1);
  EXPECT_EQ(commit("N.REM2", "234.5"), 1);
  EXPECT_EQ(Value(pDoc, "T.TOTREM"), "1234.5");
  EXPECT_EQ(Eval(pDoc, "this.getField('T.TOTREM').value"), "1234.5");
  // The display text comes from its format script.
  CFX_WideString shown;
  int bFormatted = 0;
  FormatFieldValue(shown, pDoc->GetJSContext(), pEngine->GetFieldByFullName(u"T.TOTREM"), 0, bFormatted, pDoc);
  EXPECT_EQ(bFormatted, 1);
  EXPECT_NE(U8(shown).find("234"), std::string::npos) << U8(shown);
  EXPECT_NE(U8(shown), "1234.5");
  EXPECT_EQ(Eval(pDoc, "this.numPages > 0 && this.path.length > 0"), "true");
  const std::string saved = Save(pDoc, "160F-filled.pdf");
  EXPECT_EQ(fvtest::RunTool({"qpdf", "--check", saved}).status, 0);
  for (const auto& v : fvtest::QpdfFieldValues(saved)) {
    if (v.first == "T.TOTREM" || v.first == "N.REM1") {
      EXPECT_EQ(v.second, v.first == "N.REM1" ? "1000" : "1234.5");
    }
  }
}

// One calculation run writes several widgets whose streams other widgets
// share: t1 and t2 share 11, t3 and t4 share 12, and t1..t3 are totals of
// src. Each written widget that still shares gets a stream of its own, the
// last user of 11 (t2) is written in place, and t4 keeps its look.
TEST_F(DocumentScripts, OneCalculationRunKeepsSharedStreamsApart) {
  const std::string total = " /AA << /C << /S /JavaScript /JS (AFSimple_Calculate\\(\"SUM\", [\"src\"]\\);) >> >>";
  const std::string stream = "<< /Type /XObject /Subtype /Form /BBox [0 0 200 18] /Length 8 >>stream\n0 0 m S\n\nendstream";
  IPDE_PEDocument* pDoc = Open("shared-run.pdf", fvtest::FormPdf({
      Box("/FT /Tx /T (src) /V (1)", 740),
      Box("/FT /Tx /T (t1) /AP << /N 11 0 R >>" + total, 715),
      Box("/FT /Tx /T (t2) /AP << /N 11 0 R >>" + total, 690),
      Box("/FT /Tx /T (t3) /AP << /N 12 0 R >>" + total, 665),
      Box("/FT /Tx /T (t4) /V (keep) /AP << /N 12 0 R >>", 640),
  }, "/CO [7 0 R 8 0 R 9 0 R]", {stream, stream}));
  ASSERT_NE(pDoc, nullptr);
  auto normal = [&](const char* name) { return GetWidgetAppearanceStream(Widget(pDoc, name)->GetAnnotDict(), "N", ""); };
  auto text = [](CPDF_Stream* pStream) {
    CPDF_StreamAcc acc;
    acc.LoadAllData(pStream);
    return std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize());
  };
  const std::string kept = text(normal("t4"));
  // The value as the form filler commits it: calculations follow.
  Form(pDoc)->GetInterForm()->GetFieldByFullName(u"src")->SetValue(u"7", TRUE);
  for (const char* name : {"t1", "t2", "t3"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Value(pDoc, name), "7");
    EXPECT_NE(text(normal(name)).find("(7) Tj"), std::string::npos);
  }
  EXPECT_NE(normal("t1")->GetObjNum(), 11u);
  EXPECT_EQ(normal("t2")->GetObjNum(), 11u);
  EXPECT_NE(normal("t3")->GetObjNum(), 12u);
  EXPECT_EQ(normal("t4")->GetObjNum(), 12u);
  EXPECT_EQ(text(normal("t4")), kept);
}

// buttonImportIcon with the image chooser answered by script: the common
// dialogs' chooser when that module is there, else the file dialog.
// Cancelled gives 1, a file that is no image -1 (nothing written), an
// image 0 with the icon as the button's normal icon.
TEST_F(DocumentScripts, ButtonImportIconAnswersCancelNoImageAndImage) {
  IPDE_PEDocument* pDoc = Open("import.pdf", fvtest::FormPdf({Box("/FT /Btn /Ff 65536 /T (b) /MK << >>", 700)}));
  ASSERT_NE(pDoc, nullptr);
  const std::string noImage = WriteFile("no-image.png", "plain text, no picture");
  QImage picture(8, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const std::string image = WriteFile("red.png", "");
  ASSERT_TRUE(picture.save(QString::fromStdString(image), "PNG"));
  const bool bChooser = GetGlobalWnd(pDoc->GetApp()) != nullptr;
  // Runs the member with the chooser answering `path` ("" cancels).
  auto import = [&](const std::string& path) {
    if (!bChooser) {
      if (path.empty())
        modal_.QueueCancel();
      else
        modal_.QueueOpenFiles({W(path)});
      return Eval(pDoc, "getField('b').buttonImportIcon()");
    }
    fvtest::OnNextModal driver([&](QWidget* dialog) {
      auto* pDialog = static_cast<QDialog*>(dialog);
      QLineEdit* pEdit = pDialog->findChild<QLineEdit*>();
      if (path.empty() || !pEdit) {
        pDialog->reject();
        return;
      }
      pEdit->setText(QString::fromStdString(path));
      static_cast<platform::CDialogEx*>(dialog)->OnOK();
    });
    const std::string result = Eval(pDoc, "getField('b').buttonImportIcon()");
    EXPECT_TRUE(driver.Ran());
    return result;
  };
  CPDF_Dictionary* pMK = Widget(pDoc, "b")->GetAnnotDict()->GetDict("MK");
  ASSERT_NE(pMK, nullptr);
  EXPECT_EQ(import(""), "1");
  EXPECT_EQ(import(noImage), "-1");
  EXPECT_FALSE(pMK->KeyExist("I"));
  EXPECT_EQ(import(image), "0");
  CPDF_Stream* pIcon = Widget(pDoc, "b")->GetAnnotDict()->GetDict("MK")->GetStream("I");
  ASSERT_NE(pIcon, nullptr);
  EXPECT_EQ(pIcon->GetDict()->GetString("Subtype"), "Form");
}

// A run that cannot ask (no screen, a quiet run) opens no chooser that
// nobody would close: the choice counts as cancelled.
TEST_F(DocumentScripts, ButtonImportIconWithoutAScreenCountsAsCancelled) {
  IPDE_PEDocument* pDoc = Open("import.pdf", fvtest::FormPdf({Box("/FT /Btn /Ff 65536 /T (b) /MK << >>", 700)}));
  ASSERT_NE(pDoc, nullptr);
  app_->GetHost()->GetConsent()->SetInteractive(false);
  fvtest::OnNextModal driver([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
  EXPECT_EQ(Eval(pDoc, "getField('b').buttonImportIcon()"), "1");
  EXPECT_FALSE(driver.Ran());
  EXPECT_TRUE(modal_.FileDialogCalls().empty());
}

// Every scripted corpus form (its field scripts call AF functions,
// getField or event members) runs each field's calculate and format
// script, as the form's own events do, without a script error.
TEST_F(DocumentScripts, CorpusFormScriptsRunWithoutErrors) {
  const std::string dir = fvtest::CorpusDir();
  if (dir.empty())
    GTEST_SKIP() << "no corpus";
  const char* const kScripted[] = {"160F-2019.pdf", "bug1889122.pdf", "bug1934157.pdf", "issue14307.pdf",
                                   "issue15096.pdf", "issue15753.pdf", "issue15815.pdf", "issue17540.pdf"};
  int ran = 0;
  for (const char* name : kScripted) {
    SCOPED_TRACE(name);
    const std::string path = dir + "/pdfjs/" + name;
    if (ReadAll(path).empty())
      continue;
    IPDE_PEDocument* pDoc = OpenFile(path);
    ASSERT_NE(pDoc, nullptr);
    IJS_Runtime* pRuntime = pDoc->GetJSContext();
    ASSERT_NE(pRuntime, nullptr);
    pRuntime->SetReaderDocument(pDoc);
    CPDF_InterForm* pForm = Form(pDoc)->GetInterForm();
    for (DWORD i = 0; i < pForm->CountFields(); ++i) {
      CPDF_FormField* pField = pForm->GetField(i);
      const CPDF_AAction aa = pField->GetAdditionalAction();
      for (CPDF_AAction::AActionType trigger : {CPDF_AAction::Calculate, CPDF_AAction::Format}) {
        if (!aa.GetDict() || !aa.ActionExist(trigger))
          continue;
        const CFX_WideString script = aa.GetAction(trigger).GetJavaScript();
        if (script.IsEmpty())
          continue;
        IJS_Context* pContext = pRuntime->NewContext();
        CFX_WideString value = pField->GetValue();
        int bRc = 1;
        if (trigger == CPDF_AAction::Calculate)
          pContext->OnFieldCalculate(nullptr, pField, value, bRc);
        else
          pContext->OnFieldFormat(0, pField, value, 1);
        CFX_WideString info;
        const int ok = pContext->RunScriptAlt(script, info);
        pRuntime->ReleaseContext(pContext);
        // The console's members come with the application object, which
        // is built on its own; a script stopped there is not this check's.
        if (!ok && U8(info).find("console.") != std::string::npos)
          continue;
        EXPECT_TRUE(ok) << U8(pField->GetFullName()) << ": " << U8(info);
        ++ran;
      }
    }
  }
  if (ran == 0)
    GTEST_SKIP() << "no scripted corpus form";
}

// For every corpus file with an outline, the titles walked from
// bookmarkRoot (depth first) equal those of qpdf's outlines.
TEST_F(DocumentScripts, CorpusOutlineTitlesMatchTheOutsideTool) {
  const std::string dir = fvtest::CorpusDir();
  if (dir.empty())
    GTEST_SKIP() << "no corpus";
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  const std::string walk =
      "(function walk(b, depth, out) { var kids = b.children || []; for (var i = 0; i < kids.length; ++i) {"
      " out.push(depth + ':' + kids[i].name); walk(kids[i], depth + 1, out); } return out; })"
      "(bookmarkRoot, 0, []).join('\\u0001')";
  int compared = 0;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir + "/pdfjs")) {
    if (entry.path().extension() == ".pdf")
      files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  for (const std::string& path : files) {
    const std::vector<std::string> expected = QpdfOutlineTitles(path);
    if (expected.empty())
      continue;
    SCOPED_TRACE(path);
    IPDE_PEDocument* pDoc = OpenFile(path);
    if (!pDoc)
      continue;  // a file the editor does not open (a password)
    std::string joined;
    for (size_t i = 0; i < expected.size(); ++i)
      joined += (i ? "\x01" : "") + expected[i];
    EXPECT_EQ(Eval(pDoc, walk), joined);
    ++compared;
    Template()->CloseAllDocuments();
  }
  if (compared == 0)
    GTEST_SKIP() << "no corpus file with an outline";
}

// radiosInUnison sets the flag and names each control's on state by its
// export value ("Opt"), so radios with equal values turn on together.
TEST_F(DocumentScripts, RadiosInUnisonNamesOnStatesByExportValue) {
  const std::string kid = "/Parent 6 0 R /Type /Annot /Subtype /Widget /P 3 0 R /MK << >>";
  IPDE_PEDocument* pDoc = Open("unison.pdf", fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [7 0 R 8 0 R 9 0 R] >>",
      "<< /Fields [6 0 R] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 5 0 R >> >> >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      "<< /FT /Btn /Ff 49152 /T (r) /V /x /Opt [(same) (same) (other)] /Kids [7 0 R 8 0 R 9 0 R] >>",
      "<< " + kid + " /Rect [50 700 70 720] /AS /x /AP << /N << /x 10 0 R /Off 10 0 R >> >> >>",
      "<< " + kid + " /Rect [80 700 100 720] /AS /Off /AP << /N << /y 10 0 R /Off 10 0 R >> >> >>",
      "<< " + kid + " /Rect [110 700 130 720] /AS /Off /AP << /N << /other 10 0 R /Off 10 0 R >> >> >>",
      "<< /Length 0 >>stream\n\nendstream",
  }));
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(Eval(pDoc, "getField('r').radiosInUnison"), "false");
  EXPECT_EQ(Run(pDoc, "getField('r').radiosInUnison = true;"), "");
  EXPECT_EQ(Eval(pDoc, "getField('r').radiosInUnison"), "true");
  CPDF_FormField* pField = Form(pDoc)->GetInterForm()->GetFieldByFullName(u"r");
  ASSERT_NE(pField, nullptr);
  EXPECT_EQ(pField->GetFieldFlags() & 0x2000000u, 0x2000000u);
  const char* const kOn[] = {"same", "same", "other"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pField->GetControl(i)->GetOnStateName(), kOn[i]);
  }
  EXPECT_EQ(pField->GetControl(0)->GetWidget()->GetString("AS"), "same");
  EXPECT_EQ(pField->GetFieldDict()->GetString("V"), "same");
  EXPECT_EQ(Run(pDoc, "getField('r').radiosInUnison = false;"), "");
  EXPECT_EQ(pField->GetFieldFlags() & 0x2000000u, 0u);
}

TEST_F(DocumentScripts, ItemAndExportValueChangesTellTheForm) {
  const std::string kIcon = "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length 0 >>stream\n\nendstream";
  IPDE_PEDocument* pDoc = Open("items.pdf", fvtest::FormPdf({
      Box("/FT /Ch /Ff 131072 /T (c) /Opt [(a)] /V (a)", 740),
      Box("/FT /Tx /T (n) /AA << /C << /S /JavaScript "
          "/JS (event.value = getField\\('c'\\).numItems + '/' + getField\\('l'\\).numItems;) >> >>", 715),
      Box("/FT /Ch /Ff 2097152 /T (l) /Opt [(1) (2) (3)] /V [(2) (3)] /I [1 2]", 690),
      Box("/FT /Btn /T (cb) /V /Yes /AS /Yes /AP << /N << /Yes 15 0 R /Off 15 0 R >> >>", 665),
      Box("/FT /Tx /T (sum) /AA << /C << /S /JavaScript /JS (AFSimple_Calculate\\('SUM', ['cb']\\);) >> >>", 640),
      Box("/FT /Ch /Ff 131072 /T (v) /AA << /V << /S /JavaScript /JS (event.rc = false;) >> >>", 615),
      Box("/FT /Btn /Ff 32768 /T (r) /Opt [(x)] /V /0 /AS /0 /AP << /N << /0 15 0 R /Off 15 0 R >> >>", 590),
      Box("/FT /Tx /Ff 33554432 /T (rt)", 565),
      Box("/FT /Btn /Ff 65536 /T (b) /MK << /I 15 0 R >>", 540),
  }, "/CO [7 0 R 10 0 R]", {kIcon}));
  ASSERT_NE(pDoc, nullptr);
  // Option changes go through the form: its calculation follows each, the
  // other selected options of a list keep their selection, and a Validate
  // action that refuses leaves the options alone.
  struct Case {
    const char* script;
    const char* expr;
    const char* result;
  };
  const Case cases[] = {
      {"getField('c').insertItemAt('b')", "getField('n').value", "2/3"},
      {"getField('c').setItems(['d'])", "getField('n').value", "3/3"},
      {"getField('l').deleteItemAt(0)",
       "getField('n').value + ' ' + getField('l').currentValueIndices + ' ' + getField('l').value", "3/2 0,1 2,3"},
      {"getField('c').clearItems()", "getField('n').value", "0/2"},
      {"getField('v').insertItemAt('x')", "getField('v').numItems", "0"},
      // Export values: a checked box stays checked under its new value, and
      // the calculation that reads it runs again; a field with options
      // keeps them there.
      {"getField('cb').exportValues = ['5']",
       "getField('cb').isBoxChecked(0) + ' ' + getField('cb').value + ' ' + getField('sum').value", "true 5 5"},
      {"getField('r').exportValues = ['p']", "getField('r').exportValues + ' ' + getField('r').value", "p p"},
      {"getField('r').checkThisBox(0, false)", "getField('r').value", "Off"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(Run(pDoc, std::string(c.script) + ";"), "");
    EXPECT_EQ(Eval(pDoc, c.expr), c.result);
  }
  // A long rich value is written as a stream.
  const std::string rich = "Rich text long enough to need a stream of its own, over sixty-four bytes.";
  EXPECT_EQ(Run(pDoc, "getField('rt').value = '" + rich + "';"), "");
  CPDF_FormField* pRich = Form(pDoc)->GetInterForm()->GetFieldByFullName(u"rt");
  ASSERT_NE(pRich->GetFieldDict()->GetStream("RV"), nullptr);
  EXPECT_EQ(U8(pRich->GetRichTextString()), rich);
  // The icon of a face that has none takes the icon away.
  EXPECT_EQ(Run(pDoc, "getField('b').buttonSetIcon(getField('b').buttonGetIcon(1));"), "");
  EXPECT_FALSE(Widget(pDoc, "b")->GetAnnotDict()->GetDict("MK")->KeyExist("I"));
  // An Icon without a picture cannot be named in the document's icon list.
  EXPECT_NE(Run(pDoc, "addIcon('none', getField('b').buttonGetIcon(1));"), "");
  const std::string saved = Save(pDoc, "items-saved.pdf");
  EXPECT_EQ(fvtest::RunTool({"qpdf", "--check", saved}).status, 0);
}

TEST_F(DocumentScripts, AppearanceMembersWriteTheWidgetsAndTheFields) {
  IPDE_PEDocument* pDoc = Open("looks.pdf", fvtest::FormPdf({
      Box("/FT /Tx /T (t) /V (-5) /F 4 /AA << /F << /S /JavaScript /JS (AFNumber_Format\\(2, 0, 1, 0, \"\", true\\);) >> >>", 700),
      Box("/FT /Btn /T (box) /V /Off /AS /Off /AP << /N << /Yes 9 0 R /Off 9 0 R >> >>", 670),
      Box("/FT /Tx /T (p.b) /V (b)", 640),
      Box("/FT /Tx /T (p.a) /V (a)", 610),
      Box("/FT /Tx /T (neg) /V (-5) /AA << /F << /S /JavaScript /JS (AFNumber_Format\\(2, 0, 3, 0, \"\", true\\);) >> >>", 580),
  }, "", {"<< /Length 0 >>stream\n\nendstream"}));
  ASSERT_NE(pDoc, nullptr);
  CPDF_Dictionary* pWidget = Widget(pDoc, "t")->GetAnnotDict();
  struct Case {
    const char* script;
    const char* expr;
    const char* result;
  };
  const Case cases[] = {
      {"getField('t').hidden = true", "getField('t').hidden + ' ' + getField('t').display", "true 1"},
      {"getField('t').display = display.noPrint", "getField('t').hidden + ' ' + getField('t').print", "false false"},
      {"getField('t').display = display.visible", "getField('t').print", "true"},
      {"getField('t').fillColor = ['RGB', 1, 0]", "getField('t').fillColor.join()", "RGB,1,0,0"},
      {"getField('t').strokeColor = color.blue", "getField('t').strokeColor.join()", "RGB,0,0,1"},
      {"getField('t').lineWidth = 3", "getField('t').lineWidth", "3"},
      {"getField('t').borderStyle = 'dashed'", "getField('t').borderStyle", "dashed"},
      {"getField('t').borderStyle = 'wavy'", "getField('t').borderStyle", "dashed"},
      {"getField('t').rect = [300, 100, 200, 80]", "getField('t').rect.join()", "200,100,300,80"},
      // Whole numbers only (others count 0), either corner order, held to
      // the page (612 x 792); wholly outside the page changes nothing.
      {"getField('t').rect = [10, 650, 200, 700]", "getField('t').rect.join()", "10,700,200,650"},
      {"getField('t').rect = [200, 700, 10, 650]", "getField('t').rect.join()", "10,700,200,650"},
      {"getField('t').rect = [10.5, 650, 200, '700']", "getField('t').rect.join()", "0,650,200,0"},
      {"getField('t').rect = [500, 700, 700, 760]", "getField('t').rect.join()", "500,760,612,700"},
      {"getField('t').rect = [700, 800, 900, 900]", "getField('t').rect.join()", "500,760,612,700"},
      {"getField('t').rect = [-20, -5, 60, 40]", "getField('t').rect.join()", "0,40,60,0"},
      // The text colour passes through a device colour: it reads back as RGB
      // (p.a: t's format script sets its colour).
      {"getField('p.a').textColor = ['G', 0.5]",
       "(function (c) { return c[0] + ' ' + (c[1] == c[2] && c[2] == c[3]) + ' ' + (Math.abs(c[1] - 0.5) < 0.01); })"
       "(getField('p.a').textColor)",
       "RGB true true"},
      {"getField('p.a').textColor = ['CMYK', 0, 1, 1, 0]", "getField('p.a').textColor.join()", "RGB,1,0,0"},
      {"getField('p.a').textColor = ['T']", "getField('p.a').textColor.join()", "T"},
      {"getField('p.a').textColor = ['RGB', 0, 0, 1]", "getField('p.a').textColor.join()", "RGB,0,0,1"},
      // Control colours are written from the device colour in their type.
      {"getField('p.a').fillColor = ['G', 0.5]",
       "(function (c) { return c[0] + ' ' + (Math.abs(c[1] - 127 / 255) < 0.001); })(getField('p.a').fillColor)",
       "G true"},
      {"getField('p.a').strokeColor = ['CMYK', 0, 0, 0, 1]", "getField('p.a').strokeColor.join()", "CMYK,0,0,0,1"},
      {"getField('p.a').fillColor = ['T']", "getField('p.a').fillColor.join()", "T"},
      {"getField('t').userName = 'Total'", "getField('t').userName", "Total"},
      {"getField('t').charLimit = 5", "getField('t').charLimit", "5"},
      {"getField('t').comb = true", "getField('t').comb + ' ' + getField('t').doNotScroll", "true true"},
      {"getField('t').multiline = true", "getField('t').multiline", "true"},
      {"getField('box').checkThisBox(0)", "getField('box').isBoxChecked(0) + ' ' + getField('box').value", "true Yes"},
      {"getField('box').checkThisBox(0, false)", "getField('box').isBoxChecked(0) + ' ' + getField('t').isBoxChecked(0)",
       "false false"},
      {"", "getField('p').getArray().map(function (f) { return f.name; }).join()", "p.a,p.b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    if (*c.script) {
      EXPECT_EQ(Run(pDoc, std::string(c.script) + ";"), "");
    }
    EXPECT_EQ(Eval(pDoc, c.expr), c.result);
  }
  EXPECT_EQ(pWidget->GetInteger("F") & 4, 4);
  EXPECT_EQ(pWidget->GetDict("MK")->GetArray("BG")->GetCount(), 3u);
  EXPECT_EQ(pWidget->GetDict("BS")->GetInteger("W"), 3);
  EXPECT_EQ(U8(Form(pDoc)->GetInterForm()->GetFieldByFullName(u"t")->GetAlternateName()), "Total");
  // In delay mode nothing changes until the field leaves it.
  EXPECT_EQ(Run(pDoc, "var f = getField('t'); f.delay = true; f.hidden = true;"), "");
  EXPECT_EQ(pWidget->GetInteger("F") & 2, 0);
  EXPECT_EQ(Run(pDoc, "getField('t').delay = false;"), "");
  EXPECT_EQ(pWidget->GetInteger("F") & 2, 2);

  // A negative number's format turns the text red, a positive one black.
  CPDF_FormField* pField = Form(pDoc)->GetInterForm()->GetFieldByFullName(u"t");
  auto format = [&] {
    CFX_WideString shown;
    int bFormatted = 0;
    FormatFieldValue(shown, pDoc->GetJSContext(), pField, 0, bFormatted, pDoc);
    return U8(shown);
  };
  // Style 1: red, without the minus.
  EXPECT_EQ(format(), "5.00");
  EXPECT_EQ(Eval(pDoc, "getField('t').textColor.join()"), "RGB,1,0,0");
  pField->SetValue(u"5", FALSE);
  EXPECT_EQ(format(), "5.00");
  EXPECT_EQ(Eval(pDoc, "getField('t').textColor.join()"), "RGB,0,0,0");
  // Style 3: red in parentheses, black again once positive.
  pField = Form(pDoc)->GetInterForm()->GetFieldByFullName(u"neg");
  EXPECT_EQ(format(), "(5.00)");
  EXPECT_EQ(Eval(pDoc, "getField('neg').textColor.join()"), "RGB,1,0,0");
  pField->SetValue(u"5", FALSE);
  EXPECT_EQ(format(), "5.00");
  EXPECT_EQ(Eval(pDoc, "getField('neg').textColor.join()"), "RGB,0,0,0");
  // A colour change shows: the middle of p.b's rectangle ([50 640 250 658])
  // drawn from the saved file before and after differs.
  auto middle = [&](const std::string& name) {
    const std::string path = Save(pDoc, name);
    std::unique_ptr<CFX_FxgeDevice> pDevice = fvtest::DrawPageWidgets(path, 612, 792, 72);
    return pDevice->GetBitmap()->GetPixel(150, 792 - 649) & 0xFFFFFF;
  };
  const FX_ARGB before = middle("looks-before.pdf");
  EXPECT_EQ(Run(pDoc, "getField('p.b').fillColor = color.red;"), "");
  const FX_ARGB after = middle("looks-after.pdf");
  EXPECT_NE(before, after);
  EXPECT_EQ(after, 0xFF0000u);
  const std::string saved = Save(pDoc, "looks-saved.pdf");
  EXPECT_EQ(fvtest::RunTool({"qpdf", "--check", saved}).status, 0);
}

// The annotation flags that display and hidden write from the flags a
// widget has; hiding a whole field takes the keyboard focus away, hiding
// one of its widgets does not.
TEST_F(DocumentScripts, DisplayWritesTheFlagsAndHidingTheFieldTakesTheFocus) {
  IPDE_PEDocument* pDoc = Open("flags.pdf", fvtest::FormPdf({
      Box("/FT /Tx /T (t) /V (x) /F 4", 700),
  }));
  ASSERT_NE(pDoc, nullptr);
  CPDF_Dictionary* pWidget = Widget(pDoc, "t")->GetAnnotDict();
  // Invisible 1, Hidden 2, Print 4, NoView 32.
  const struct {
    int before;
    const char* script;
    int after;
  } rows[] = {
      {0, "getField('t').display = display.hidden", 2 | 4},
      {1 | 32, "getField('t').display = display.hidden", 2 | 4},
      {1 | 4, "getField('t').display = display.noView", 1 | 4 | 32},
      {1 | 2 | 32, "getField('t').display = display.visible", 4},
      {1 | 2 | 4 | 32, "getField('t').display = display.noPrint", 0},
      {0, "getField('t').hidden = true", 2 | 4},
      {2 | 32, "getField('t').hidden = false", 4},
      {1 | 4, "getField('t').display = 7", 1 | 4},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.script);
    pWidget->SetAtInteger("F", row.before);
    EXPECT_EQ(Run(pDoc, std::string(row.script) + ";"), "");
    EXPECT_EQ(pWidget->GetInteger("F"), row.after);
  }

  pWidget->SetAtInteger("F", 4);
  ASSERT_NE(pDoc->SetFocusAnnot(Widget(pDoc, "t"), 0), 0);
  ASSERT_EQ(pDoc->GetFocusAnnot(), Widget(pDoc, "t"));
  EXPECT_EQ(Run(pDoc, "getField('t.0').display = display.hidden;"), "");
  EXPECT_EQ(pWidget->GetInteger("F"), 2 | 4);
  EXPECT_EQ(pDoc->GetFocusAnnot(), Widget(pDoc, "t"));
  pWidget->SetAtInteger("F", 4);
  EXPECT_EQ(Run(pDoc, "getField('t').display = display.hidden;"), "");
  EXPECT_EQ(pWidget->GetInteger("F"), 2 | 4);
  EXPECT_EQ(pDoc->GetFocusAnnot(), nullptr);

  // Once its field is gone, a Field object's fillColor fails; strokeColor
  // and textColor change nothing and raise nothing.
  EXPECT_EQ(Run(pDoc, "var f = getField('t'); removeField('t'); f.strokeColor = color.red; "
                      "f.textColor = color.red;"),
            "");
  EXPECT_NE(Run(pDoc, "f.fillColor = color.red;").find("Field.fillColor"), std::string::npos);
}

TEST_F(DocumentScripts, LayoutFontOrderButtonAndActionMembers) {
  IPDE_PEDocument* pDoc = Open("members.pdf", fvtest::FormPdf({
      Box("/FT /Tx /T (t) /V (x)", 700),
      Box("/FT /Tx /T (u) /V (y)", 670),
      Box("/FT /Btn /Ff 65536 /T (b) /MK << /CA (Go) >>", 640),
      Box("/FT /Btn /T (c) /V /Off /AS /Off /AP << /N << /Yes 10 0 R /Off 10 0 R >> >>", 610),
  }, "/CO [6 0 R]", {"<< /Length 0 >>stream\n\nendstream"}));
  ASSERT_NE(pDoc, nullptr);
  const MemberCase cases[] = {
      {"getField('t').alignment = 'center'", "getField('t').alignment", "center"},
      {"getField('t').alignment = 'Center'", "getField('t').alignment", "center"},
      {"getField('t').rotation = 90", "getField('t').rotation", "90"},
      {"getField('c').rotation = 90", "getField('c').rotation", "0"},
      {"getField('t').textSize = 14", "getField('t').textSize", "14"},
      {"getField('t').textFont = 'Helvetica-Bold'", "getField('t').textFont", "Helvetica-Bold"},
      {"getField('u').textFont = 'NoSuchFont'", "getField('u').textFont", "Helvetica"},
      {"getField('t').textFont = ''", "getField('t').textFont", "Helvetica-Bold"},
      {"getField('c').style = 'star'", "getField('c').style", "star"},
      {"getField('c').style = 'wobbly'", "getField('c').style", "check"},
      {"getField('b').highlight = 'push'", "getField('b').highlight", "push"},
      {"getField('t').highlight = 'push'", "typeof getField('t').highlight", "ERR"},
      {"getField('u').calcOrderIndex = 5", "getField('u').calcOrderIndex + ' ' + getField('t').calcOrderIndex", "1 0"},
      {"getField('t').calcOrderIndex = 1", "getField('t').calcOrderIndex", "0"},
      {"getField('b').buttonScaleWhen = scaleWhen.never", "getField('b').buttonScaleWhen", "1"},
      {"", "getField('b').buttonAlignX", "0"},
      {"getField('b').buttonAlignX = 1", "getField('b').buttonAlignX", "1"},
      {"getField('b').buttonPosition = position.iconTextV", "getField('b').buttonPosition", "2"},
      {"getField('b').buttonScaleHow = 1", "getField('b').buttonScaleHow", "1"},
      {"getField('b').buttonFitBounds = true", "getField('b').buttonFitBounds", "true"},
      {"getField('b').buttonSetCaption('Down', 1)", "getField('b').buttonGetCaption(1) + getField('b').buttonGetCaption()",
       "DownGo"},
      {"", "getField('b').buttonGetCaption(3)", "ERR"},
      {"", "getField('c').isBoxChecked(1)", "ERR"},
      {"getField('c').defaultIsChecked(0)", "getField('c').isDefaultChecked(0) + ' ' + getField('c').value", "true Yes"},
      {"", "getField('t').page.join()", "0"},
      {"", "getField('t').type + ' ' + getField('b').type + ' ' + getField('c').type", "text button checkbox"},
      {"getField('t').setAction('mouseup', 'x')", "1", "1"},
      {"getField('t').setAction('MouseUp', 'app.beep(0);')", "1", "1"},
      {"getField('t').setAction('Calculate', 'var aLongerScriptThanSixtyFourBytes = 1; aLongerScriptThanSixtyFourBytes += 1;')",
       "1", "1"},
      {"getField('b').buttonSetIcon({})", "1", "1"},
      {"getField('b').buttonSetIcon(null)", "getField('b').buttonGetIcon().name", ""},
      {"var i = createIcon('0 0 1 rg 0 0 20 10 re f', 20, 10); getField('b').buttonSetIcon(i); addIcon('blue', i)",
       "getIcon('blue').name + ' ' + icons[0].name", "blue blue"},
      {"", "typeof getField('t').defaultStyle", "ERR"},
      {"", "getField('t').source + ' ' + getField('t').signatureSign()", "null undefined"},
  };
  // Refused writes are the script's error; the rows above that refuse
  // leave the value as it was.
  ExpectMembers(pDoc, cases, false);
  EXPECT_NE(Run(pDoc, "getField('t').setAction('mouseup', 'x');"), "");
  EXPECT_NE(Run(pDoc, "getField('b').buttonSetIcon({});"), "");
  EXPECT_NE(Run(pDoc, "getField('t').textFont = '';"), "");
  // The size a control already has, on one without a font, changes nothing.
  Widget(pDoc, "c")->GetAnnotDict()->SetAtString("DA", CFX_ByteString("0 g"));
  EXPECT_EQ(Run(pDoc, "getField('c').textSize = 0;"), "");
  EXPECT_EQ(Widget(pDoc, "c")->GetAnnotDict()->GetString("DA"), "0 g");

  // Everything lands in the file as the PDF names it.
  const std::string saved = Save(pDoc, "members-saved.pdf");
  EXPECT_EQ(fvtest::RunTool({"qpdf", "--check", saved}).status, 0);
  const fvtest::ToolResult json = fvtest::RunTool({"qpdf", "--json=2", "--json-stream-data=none", saved});
  ASSERT_EQ(json.status, 0);
  CPDF_Dictionary* pT = Widget(pDoc, "t")->GetAnnotDict();
  EXPECT_EQ(pT->GetInteger("Q"), 1);
  EXPECT_EQ(pT->GetDict("MK")->GetInteger("R"), 90);
  EXPECT_NE(std::string(pT->GetString("DA").c_str()).find(" 14 Tf"), std::string::npos);
  EXPECT_TRUE(pT->GetDict("AA")->GetDict("U") != nullptr);
  EXPECT_EQ(pT->GetDict("AA")->GetDict("U")->GetString("S"), "JavaScript");
  // A long script goes into a stream.
  CPDF_Dictionary* pTField = Form(pDoc)->GetInterForm()->GetFieldByFullName(u"t")->GetFieldDict();
  EXPECT_TRUE(pTField->GetDict("AA")->GetDict("C")->GetStream("JS") != nullptr);
  CPDF_Dictionary* pDR = Form(pDoc)->GetInterForm()->GetFormDict()->GetDict("DR")->GetDict("Font");
  EXPECT_NE(json.output.find("/Helvetica-Bold"), std::string::npos);
  EXPECT_GE(pDR->GetCount(), 2u);
  CPDF_Dictionary* pB = Widget(pDoc, "b")->GetAnnotDict();
  EXPECT_EQ(pB->GetDict("MK")->GetString("AC"), "Down");
  EXPECT_EQ(pB->GetDict("MK")->GetInteger("TP"), 2);
  EXPECT_EQ(pB->GetDict("MK")->GetDict("IF")->GetString("SW"), "N");
  EXPECT_EQ(pB->GetString("H"), "P");
  CPDF_Stream* pIcon = pB->GetDict("MK")->GetStream("I");
  ASSERT_NE(pIcon, nullptr);
  CPDF_Array* pBBox = pIcon->GetDict()->GetArray("BBox");
  ASSERT_NE(pBBox, nullptr);
  EXPECT_EQ(pBBox->GetInteger(2), 20);
  EXPECT_EQ(pBBox->GetInteger(3), 10);
  EXPECT_EQ(Widget(pDoc, "c")->GetAnnotDict()->GetDict("MK")->GetString("CA"), "4");
  CPDF_Array* pCO = Form(pDoc)->GetInterForm()->GetFormDict()->GetArray("CO");
  ASSERT_NE(pCO, nullptr);
  EXPECT_EQ(pCO->GetCount(), 2u);
}

// A button property written with the value a control already has, stored or
// by default, changes nothing in the control; "TP" is read as stored.
TEST_F(DocumentScripts, ButtonFitWritesOnlyWhatChanges) {
  IPDE_PEDocument* pDoc = Open("button-fit.pdf", fvtest::FormPdf({
      Box("/FT /Btn /Ff 65536 /T (b) /MK << /CA (Go) >>", 640),
      Box("/FT /Btn /Ff 65536 /T (n) /MK << /CA (No) /IF << /SW /N >> >>", 600),
  }));
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(Run(pDoc, "var b = getField('b'); b.buttonScaleWhen = scaleWhen.always; b.buttonFitBounds = false; "
                      "b.buttonScaleHow = 0; b.buttonPosition = 0;"),
            "");
  CPDF_Dictionary* pMK = Widget(pDoc, "b")->GetAnnotDict()->GetDict("MK");
  EXPECT_FALSE(pMK->KeyExist("IF"));
  EXPECT_FALSE(pMK->KeyExist("TP"));
  EXPECT_EQ(Run(pDoc, "getField('n').buttonScaleWhen = scaleWhen.never;"), "");
  EXPECT_EQ(Widget(pDoc, "n")->GetAnnotDict()->GetDict("MK")->GetDict("IF")->GetCount(), 1u);
  EXPECT_EQ(Run(pDoc, "b.buttonPosition = 9; if (b.buttonPosition != 9) throw 'read ' + b.buttonPosition;"), "");
  EXPECT_EQ(pMK->GetInteger("TP"), 9);
}

namespace {

// Five pages: 0 with text, 1 with Rotate 450, the tree with Rotate 90, 4
// with two ideographs and two letters in one text object; an outline of two
// items whose Next chain loops back.
std::string PagesPdf() {
  const std::string content =
      "BT /F1 12 Tf 72 700 Td (Hello  world) Tj ET BT /F1 12 Tf 72 680 Td (a\\tb) Tj ET "
      "BT /F1 12 Tf 72 660 Td (   ) Tj ET BT /F1 12 Tf 72 640 Td [(Last)-200( one)] TJ ET";
  const std::string ideographs = "BT /F2 12 Tf 72 700 Td (\\001\\002ab) Tj ET";
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap "
      "/CMapName /Ideographs def 1 begincodespacerange <00> <FF> endcodespacerange "
      "4 beginbfchar <01> <4E2D> <02> <6587> <61> <0061> <62> <0062> endbfchar "
      "endcmap CMapName currentdict /CMap defineresource pop end end";
  return fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R /Outlines 9 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R 7 0 R] /Count 5 /Rotate 90 /MediaBox [0 0 612 792] >>",
      "<< /Type /Page /Parent 2 0 R /Contents 8 0 R /Resources << /Font << /F1 12 0 R >> >> >>",
      "<< /Type /Page /Parent 2 0 R /Rotate 450 >>",
      "<< /Type /Page /Parent 2 0 R >>",
      "<< /Type /Page /Parent 2 0 R >>",
      "<< /Type /Page /Parent 2 0 R /Contents 13 0 R /Resources << /Font << /F2 14 0 R >> >> >>",
      "<< /Length " + std::to_string(content.size()) + " >>stream\n" + content + "\nendstream",
      "<< /Type /Outlines /First 10 0 R /Last 11 0 R /Count 2 >>",
      "<< /Title (One\\tTwo) /Parent 9 0 R /Next 11 0 R >>",
      "<< /Title (Three) /Parent 9 0 R /Next 10 0 R >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      "<< /Length " + std::to_string(ideographs.size()) + " >>stream\n" + ideographs + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 15 0 R >>",
      "<< /Length " + std::to_string(cmap.size()) + " >>stream\n" + cmap + "\nendstream",
  });
}

int PdfPages(const std::string& path) {
  const fvtest::ToolResult r = fvtest::RunTool({"pdfinfo", path});
  const size_t at = r.output.find("Pages:");
  return r.status == 0 && at != std::string::npos ? std::atoi(r.output.c_str() + at + 6) : -1;
}

}  // namespace

// Default values, the flag properties of text, combo and button fields,
// export values written past the array's end, and the file a file-select
// field submits.
TEST_F(DocumentScripts, DefaultValuesFlagsAndFileToSubmit) {
  IPDE_PEDocument* pDoc = Open("flags.pdf", fvtest::FormPdf({
      Box("/FT /Tx /T (t) /V (x)", 700),
      Box("/FT /Tx /T (e)", 670),
      Box("/FT /Ch /Ff 131072 /T (co) /Opt [(a) (b)]", 640),
      Box("/FT /Btn /Ff 65536 /T (b)", 610),
      Box("/FT /Btn /T (c) /V /Off /AS /Off /AP << /N << /Yes 10 0 R /Off 10 0 R >> >>", 580),
      Box("/FT /Tx /Ff 1048576 /T (f)", 550),
  }, "", {"<< /Length 0 >>stream\n\nendstream"}));
  ASSERT_NE(pDoc, nullptr);
  const MemberCase cases[] = {
      // A default value becomes the value only of a field empty or equal to it.
      {"getField('t').defaultValue = 'd'", "getField('t').defaultValue + ' ' + getField('t').value", "d x"},
      {"getField('e').defaultValue = 'd'", "getField('e').defaultValue + ' ' + getField('e').value", "d d"},
      {"", "getField('b').defaultValue", "ERR"},
      {"getField('t').doNotSpellCheck = true", "getField('t').doNotSpellCheck", "true"},
      {"getField('co').doNotSpellCheck = true", "getField('co').doNotSpellCheck", "true"},
      {"", "getField('b').doNotSpellCheck", "ERR"},
      {"getField('co').editable = true", "getField('co').editable", "true"},
      {"", "getField('t').editable", "ERR"},
      {"getField('t').fileSelect = true", "getField('t').fileSelect", "true"},
      {"getField('t').fileSelect = false", "getField('t').fileSelect", "false"},
      {"", "getField('co').fileSelect", "ERR"},
      // required refuses a push button's read but writes its flag.
      {"getField('b').required = true", "getField('b').required", "ERR"},
      {"getField('t').required = true", "getField('t').required", "true"},
      {"getField('c').exportValues = []", "getField('c').exportValues.join()", "undefined"},
      {"", "getField('t').exportValues", "ERR"},
  };
  ExpectMembers(pDoc, cases, true);
  EXPECT_NE(Run(pDoc, "getField('co').fileSelect = true;"), "");
  EXPECT_EQ(Form(pDoc)->GetInterForm()->GetFieldByFullName(u"b")->GetFieldFlags() & 2, 2u);

  // The file dialog for a file-select field: its path becomes the value; a
  // cancel changes nothing and succeeds; other text fields refuse.
  modal_.QueueOpenFiles({u"/tmp/data/form.pdf"});
  EXPECT_EQ(Run(pDoc, "getField('f').browseForFileToSubmit();"), "");
  EXPECT_EQ(Value(pDoc, "f"), "/tmp/data/form.pdf");
  ASSERT_FALSE(modal_.FileDialogCalls().empty());
  const platform::FileDialogOptions& options = modal_.FileDialogCalls().back();
  EXPECT_EQ(U8(options.filter), "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||");
  EXPECT_EQ(U8(options.defaultExt), "pdf");
  EXPECT_EQ(U8(options.initialName), "*.pdf");
  modal_.QueueCancel();
  EXPECT_EQ(Run(pDoc, "getField('f').browseForFileToSubmit();"), "");
  EXPECT_EQ(Value(pDoc, "f"), "/tmp/data/form.pdf");
  EXPECT_NE(Run(pDoc, "getField('e').browseForFileToSubmit();").find("Field.browseForFileToSubmit"),
            std::string::npos);

  // setFocus makes the field's widget the document's focus annotation, as
  // soon as the view takes the posted change.
  EXPECT_EQ(Run(pDoc, "getField('e').setFocus();"), "");
  QCoreApplication::processEvents();
  EXPECT_EQ(static_cast<void*>(pDoc->GetFocusAnnot()), static_cast<void*>(Widget(pDoc, "e")));
  EXPECT_EQ(Run(pDoc, "getField('t').setFocus();"), "");
  QCoreApplication::processEvents();
  EXPECT_EQ(static_cast<void*>(pDoc->GetFocusAnnot()), static_cast<void*>(Widget(pDoc, "t")));
}

TEST_F(DocumentScripts, PagesWordsBookmarksAndLinks) {
  IPDE_PEDocument* pDoc = Open("five.pdf", PagesPdf());
  ASSERT_NE(pDoc, nullptr);
  const struct {
    const char* expr;
    const char* result;
  } rows[] = {
      {"getPageNumWords(0)", "5"},
      {"'[' + getPageNthWord(0, 0, false) + ']'", "[Hello  ]"},
      {"getPageNthWord(0, 0) + '|' + getPageNthWord(0, 1)", "Hello|world"},
      {"getPageNthWord(0, 2).length", "3"},
      {"getPageNthWord(0, 3) + getPageNthWord(0, 4)", "Lastone"},
      {"'[' + getPageNthWord(0, 99) + '][' + getPageNthWord(0, -1, false) + ']'", "[][]"},
      {"getPageNumWords(1)", "0"},
      // An ideograph is a word of its own and ends the word before it.
      {"getPageNumWords(4)", "3"},
      {"getPageNthWord(4, 0) + '|' + getPageNthWord(4, 1) + '|' + getPageNthWord(4, 2)", "\u4e2d|\u6587|ab"},
      {"typeof getPageNumWords(5)", "ERR"},
      {"getPageRotation(0) + ' ' + getPageRotation(1)", "90 450"},
      {"typeof getPageRotation(-1)", "ERR"},
      {"bookmarkRoot.name + ' ' + bookmarkRoot.children.map(function (b) { return b.name; }).join()",
       "Root One Two,Three"},
      {"bookmarkRoot.children[0].parent.children.length + ' ' + bookmarkRoot.parent", "2 null"},
      {"bookmarkRoot.doc.numPages + ' ' + typeof bookmarkRoot.color", "5 undefined"},
      {"typeof getDataObject('a') + ' ' + dataObjects.length + ' ' + icons", "undefined 0 null"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.expr);
    const std::string got = Eval(pDoc, row.expr);
    if (std::string(row.result) == "ERR") {
      EXPECT_EQ(got.rfind("ERR", 0), 0u) << got;
    } else {
      EXPECT_EQ(got, row.result);
    }
  }

  // Links: made, changed, and refused once the annotation is gone.
  EXPECT_EQ(Run(pDoc, "var l = addLink(0, [10, 20, 110, 5]);"), "");
  EXPECT_EQ(Eval(pDoc, "l.rect.join() + ' ' + l.borderWidth + ' ' + l.highlightMode + ' ' + l.borderColor.join()"),
            "10,20,110,5 0 Invert RGB,0,0,0");
  EXPECT_EQ(Run(pDoc, "l.borderColor = ['RGB', 1]; l.highlightMode = 'push'; l.rect = [10, 100, 200, 50];"), "");
  EXPECT_EQ(Eval(pDoc, "l.borderColor.join() + ' ' + l.highlightMode + ' ' + l.rect.join()"),
            "RGB,1,0,0 Invert 10,100,200,50");
  EXPECT_NE(Run(pDoc, "l.borderColor = ['G', 0.5];"), "");
  EXPECT_NE(Run(pDoc, "l.rect = [1, 2, 3];"), "");
  EXPECT_EQ(Run(pDoc, "l.setAction('app.beep(0);');"), "");
  CPDF_Dictionary* pPage0 = pDoc->GetPDFDocument()->GetPage(0);
  CPDF_Array* pAnnots = pPage0->GetArray("Annots");
  ASSERT_NE(pAnnots, nullptr);
  CPDF_Dictionary* pLink = pAnnots->GetDict(pAnnots->GetCount() - 1);
  EXPECT_EQ(pLink->GetDict("A")->GetString("S"), "JavaScript");
  IPDE_PEPage* pPage = pDoc->GetPage(0);
  ASSERT_NE(pPage, nullptr);
  pPage->DeleteAnnot(pPage->GetAnnotByDict(pLink));
  EXPECT_NE(Run(pDoc, "l.borderWidth;"), "");
  EXPECT_NE(Run(pDoc, "l.borderColor = ['RGB', 0, 0, 1];"), "");

  // Page operations: the gate for paths, page counts, clamps.
  const std::string part = dir_.Child("part.pdf");
  modal_.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Run(pDoc, "extractPages({nStart: 1, nEnd: 2, cPath: '" + part + "'});"), "");
  EXPECT_EQ(PdfPages(part), -1);
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Run(pDoc, "extractPages({nStart: 1, nEnd: 2, cPath: '" + part + "'});"), "");
  EXPECT_EQ(PdfPages(part), 2);
  EXPECT_EQ(fvtest::RunTool({"qpdf", "--check", part}).status, 0);
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_NE(Run(pDoc, "extractPages(0, 0, '" + dir_.Child("no/such/x.pdf") + "');"), "");
  EXPECT_NE(Run(pDoc, "extractPages(0, 0, '   ');"), "");
  EXPECT_NE(Run(pDoc, "deletePages(0, 4);"), "");
  EXPECT_EQ(Run(pDoc, "deletePages({nStart: 1.5, nEnd: 1});"), "");
  EXPECT_EQ(pDoc->GetPageCount(), 3);
  EXPECT_NE(Run(pDoc, "insertPages({nPage: 0});"), "");
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Run(pDoc, "insertPages(-1, '" + part + "', 0, 99);"), "");
  EXPECT_EQ(pDoc->GetPageCount(), 5);
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Run(pDoc, "replacePages(3, '" + part + "', 1);"), "");
  EXPECT_EQ(pDoc->GetPageCount(), 5);
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_NE(Run(pDoc, "insertPages(0, '" + dir_.Child("missing.pdf") + "');"), "");
  const std::string saved = Save(pDoc, "five-saved.pdf");
  EXPECT_EQ(PdfPages(saved), 5);
  EXPECT_EQ(fvtest::RunTool({"qpdf", "--check", saved}).status, 0);
  // An nPage at the integer limit appends: the first page stays first.
  CPDF_Dictionary* pFirst = pDoc->GetPDFDocument()->GetPage(0);
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Run(pDoc, "insertPages(2147483647, '" + part + "');"), "");
  EXPECT_EQ(pDoc->GetPageCount(), 6);
  EXPECT_EQ(pDoc->GetPDFDocument()->GetPage(0), pFirst);
}

// A document whose opening script asks for another local file: the file
// opens only after the user's Yes; a No, or a run that cannot ask, opens
// nothing.
TEST_F(DocumentScripts, OpenActionOpensAnotherFileOnlyWithTheUsersWord) {
  Start();
  const std::string other = CopySample("other.pdf");
  const std::string bytes = fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R /OpenAction << /S /JavaScript /JS (app.openDoc\\('" + other + "'\\);) >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
  });
  struct Case {
    const char* what;
    bool bInteractive;
    int answer;
    size_t questions;
    size_t documents;
  } cases[] = {
      {"refused", true, IDNO, 1, 1},
      {"no screen to ask on", false, IDYES, 0, 1},
      {"allowed", true, IDYES, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app_->GetHost()->GetConsent()->SetInteractive(c.bInteractive);
    if (c.bInteractive)
      modal_.QueueMessageBoxAnswer(c.answer);
    const size_t before = Messages().size();
    auto* pJS = dynamic_cast<CJS_Module*>(app_->GetHost()->GetModuleByName("JavaScript"));
    ASSERT_NE(pJS, nullptr);
    pJS->ClearConsole();
    ASSERT_NE(Open(std::string("opener-") + c.what + ".pdf", bytes), nullptr);
    // The script has run once it opened the file or said it was refused.
    EXPECT_TRUE(fvtest::WaitFor([&] {
      return Template()->GetDocuments().size() > 1 || pJS->GetConsoleText().Find(u"not allowed") >= 0;
    }));
    fvtest::RunEvents(50);
    ASSERT_EQ(Messages().size(), before + c.questions);
    if (c.questions) {
      EXPECT_NE(Messages().back().find(other), std::string::npos) << Messages().back();
    }
    EXPECT_EQ(Template()->GetDocuments().size(), c.documents);
    app_->GetPDFTemplate()->CloseAllDocuments();
    fvtest::RunEvents(1);
  }
}
