// Form data files written and read by the form object: XFDF and XML form
// data byte for byte (and well formed for xmllint), the tab-separated text
// file, URL-encoded data read back by Python, FDF, each imported into a
// reset copy of the form; the ImportData action by extension; failed
// writes.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "api/IPDE_PEDocument.h"
#include "api/IPDE_Undo.h"
#include "api/IPDE_UndoItem.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_String.h"
#include "forms/CBF_InterForm.h"
#include "forms/CBF_Module.h"
#include "forms/form_data_files.h"
#include "forms/tests/forms_test_support.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"

using fvtest::U8;
using fvtest::W;

namespace {

// Opens in binary mode, so the CR LF of the text export arrives unchanged. A file that can't be
// opened reads as an empty string, so a missing export shows up as a failed comparison.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The form of the exports: object 6 "Total", 7 a name and value with the
// five escaped characters, 8 the radio group "color" (widgets 9 to 11, green
// chosen), 12 "req" required and empty, 13 "hidden" not exported, 14
// "upload" a file select, 15 "rich" rich text, 16 "1st Name", 17
// "xml_data", 18 "#!?", 19 "empty", 20 the push button "press", 21 "addr"
// with the kids 22 "street" and 23 "zip"; 24 an appearance. The file
// identifiers hold the bytes 0A FF.
std::string DataPdf() {
  // Spaces on both sides let the default appearance be joined between two dictionary entries
  // without running into either.
  const std::string da = " /DA (/Helv 10 Tf 0 g) ";
  // Builds a text field merged with its widget in one object, 18 units high with its lower edge at
  // y: y 740 gives the Rect [50 740 250 758].
  auto text = [&](const std::string& entries, int y) {
    return "<< /FT /Tx " + entries + " /Rect [50 " + std::to_string(y) + " 250 " + std::to_string(y + 18) + "]" +
           da + "/Type /Annot /Subtype /Widget /P 3 0 R >>";
  };
  // A radio widget's name is its "on" appearance state. The widget for green has /AS /green to
  // agree with the group's /V /green, the other two have /AS /Off, and both states share the empty
  // appearance 24.
  auto radio = [&](const std::string& state, int x) {
    return "<< /Parent 8 0 R /AS /" + std::string(state == "green" ? "green" : "Off") + " /Rect [" +
           std::to_string(x) + " 700 " + std::to_string(x + 16) + " 716]" + da + "/AP << /N << /" + state +
           " 24 0 R /Off 24 0 R >> >> /Type /Annot /Subtype /Widget /P 3 0 R >>";
  };
  // An object's number is its position in this list, counted from 1, and the references are
  // written out by hand, so an entry added in the middle shifts the ones after it. The /Ff values
  // are PDF field flags: 2 is required, 4 no export, 65536 (bit 17) a push button, 1048576 (bit
  // 21) file select, 33554432 (bit 26) rich text, and 49152 is 16384 + 32768, a radio group that
  // can't be switched off by a click.
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [6 0 R 7 0 R 9 0 R 10 0 R 11 0 R 12 0 R "
      "13 0 R 14 0 R 15 0 R 16 0 R 17 0 R 18 0 R 19 0 R 20 0 R 22 0 R 23 0 R] >>",
      "<< /Fields [6 0 R 7 0 R 8 0 R 12 0 R 13 0 R 14 0 R 15 0 R 16 0 R 17 0 R 18 0 R 19 0 R 20 0 R 21 0 R] "
      "/DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 5 0 R >> >> >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      text("/T (Total) /V (5 & 6)", 740),                                       // 6
      text("/T (A&B<C>'D\") /V (x & <y> 'z' \"w\")", 760),                    // 7
      "<< /FT /Btn /Ff 49152 /T (color) /V /green /Kids [9 0 R 10 0 R 11 0 R] >>",  // 8
      radio("red", 50),                                                       // 9
      radio("green", 80),                                                     // 10
      radio("blue", 110),                                                     // 11
      text("/Ff 2 /T (req)", 660),                                            // 12
      text("/Ff 4 /T (hidden) /V (secret)", 640),                             // 13
      text("/Ff 1048576 /T (upload) /V (/tmp/x.txt)", 620),                   // 14
      text("/Ff 33554432 /T (rich) /V (Plain) /RV (<body><p>Plain</p></body>)", 600),  // 15
      text("/T (1st Name) /V (Ann)", 580),                                    // 16
      text("/T (xml_data) /V (42)", 560),                                     // 17
      text("/T (#!?) /V (odd)", 540),                                         // 18
      text("/T (empty)", 520),                                                // 19
      "<< /FT /Btn /Ff 65536 /T (press) /Rect [50 480 150 500]" + da +
          "/Type /Annot /Subtype /Widget /P 3 0 R >>",                        // 20
      "<< /T (addr) /Kids [22 0 R 23 0 R] >>",                               // 21
      "<< /FT /Tx /Parent 21 0 R /T (street) /V (Main St) /Rect [300 740 500 758]" + da +
          "/Type /Annot /Subtype /Widget /P 3 0 R >>",                        // 22
      "<< /FT /Tx /Parent 21 0 R /T (zip) /V (123) /Rect [300 720 500 738]" + da +
          "/Type /Annot /Subtype /Widget /P 3 0 R >>",                        // 23
      "<< /Type /XObject /Subtype /Form /BBox [0 0 16 16] /Length 0 >>\nstream\n\nendstream",  // 24
  };
  // The two identifiers differ in length, so the XFDF shows which became "original" (0AFF) and
  // which "modified" (0AFF0B). The leading zero of 0A has to survive the conversion to hex.
  return fvtest::MakePdfBytes(bodies, "/ID [<0AFF> <0AFF0B>]");
}

// Fields stand in the order of the form's /Fields array, with kids nested in their parent. "empty"
// is written as <value/>, while the equally empty "req", which is required, is missing altogether.
// The text ends at </xfdf> without a line break.
const char kExpectedXfdf[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xfdf xmlns=\"http://ns.adobe.com/xfdf/\" xml:space=\"preserve\">\n"
    "<f href=\"data.pdf\"/>\n"
    "<fields>\n"
    "<field name=\"Total\">\n<value>5 &amp; 6</value>\n</field>\n"
    "<field name=\"A&amp;B&lt;C&gt;&apos;D&quot;\">\n"
    "<value>x &amp; &lt;y&gt; &apos;z&apos; &quot;w&quot;</value>\n</field>\n"
    "<field name=\"color\">\n<value>green</value>\n</field>\n"
    "<field name=\"rich\">\n<value>Plain</value>\n</field>\n"
    "<field name=\"1st Name\">\n<value>Ann</value>\n</field>\n"
    "<field name=\"xml_data\">\n<value>42</value>\n</field>\n"
    "<field name=\"#!?\">\n<value>odd</value>\n</field>\n"
    "<field name=\"empty\">\n<value/>\n</field>\n"
    "<field name=\"addr\">\n"
    "<field name=\"street\">\n<value>Main St</value>\n</field>\n"
    "<field name=\"zip\">\n<value>123</value>\n</field>\n"
    "</field>\n"
    "</fields>\n"
    "<ids original=\"0AFF\" modified=\"0AFF0B\"/>\n"
    "</xfdf>";

// Characters that can't stand in an element name are dropped, and xfdf:original then keeps the
// full name: "1st Name" loses its leading digit and its space and becomes stName, and "#!?" has
// nothing left and gets the stand-by name tessaltag. Unlike in the XFDF, the field "empty" has no
// element here.
const char kExpectedXml[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<fields xmlns:xfdf=\"http://ns.adobe.com/xfdf-transition/\">\n"
    "<Total>5 &amp; 6</Total>\n"
    "<ABCD xfdf:original=\"A&amp;B&lt;C&gt;&apos;D&quot;\">x &amp; &lt;y&gt; &apos;z&apos; &quot;w&quot;</ABCD>\n"
    "<color>green</color>\n"
    "<rich>Plain</rich>\n"
    "<stName xfdf:original=\"1st Name\">Ann</stName>\n"
    "<_data xfdf:original=\"xml_data\">42</_data>\n"
    "<tessaltag xfdf:original=\"#!?\">odd</tessaltag>\n"
    "<addr><street>Main St</street>\n<zip>123</zip>\n</addr>\n"
    "</fields>\n";

// Ten names and ten values, matched by their column. The empty field still takes its column, hence
// the two tabs between "odd" and "Main St". Kids go by their full names, such as addr.zip, and no
// line break follows the values.
const char kExpectedText[] =
    "Total\tA&B<C>'D\"\tcolor\trich\t1st Name\txml_data\t#!?\tempty\taddr.street\taddr.zip\r\n"
    "5 & 6\tx & <y> 'z' \"w\"\tgreen\tPlain\tAnn\t42\todd\t\tMain St\t123";

// The fields no export takes: their values stay as the reset left them.
const std::vector<std::string> kNotExported = {"req", "hidden", "upload", "press"};

class FormDataFiles : public fvtest::FormsTest {
 protected:
  // The default name counts: the expected XFDF and FDF refer to the document as data.pdf.
  IPDE_PEDocument* OpenData(const std::string& name = "data.pdf") { return Open(name, DataPdf()); }
  static std::string Value(IPDE_PEDocument* pDoc, const std::string& name) {
    CPDF_FormField* pField = Form(pDoc)->GetInterForm()->GetFieldByFullName(W(name));
    return pField ? U8(pField->GetValue()) : "<none>";
  }
  // The lookup's result is used without a check, so the name must belong to a field of the form.
  static void SetValue(IPDE_PEDocument* pDoc, const std::string& name, const std::string& value) {
    Form(pDoc)->GetInterForm()->GetFieldByFullName(W(name))->SetValue(W(value), TRUE);
  }
  // A copy of the form with every field reset.
  IPDE_PEDocument* ResetCopy(const std::string& name) {
    // DataPdf gives no field a default value, so the reset leaves "Total" empty and a later import
    // has to supply its value.
    IPDE_PEDocument* pCopy = OpenData(name);
    Form(pCopy)->GetInterForm()->ResetForm(TRUE);
    return pCopy;
  }
  // Reads the saved file with an outside tool, so a round trip isn't judged by the same engine
  // that wrote it. Should a name come twice, the later value stays.
  static std::map<std::string, std::string> QpdfValues(const std::string& path) {
    std::map<std::string, std::string> values;
    for (const auto& [name, value] : fvtest::QpdfFieldValues(path))
      values[name] = value;
    return values;
  }
  // Builds the action in memory instead of in the PDF, with the file name as its /F entry. The
  // dictionary lives on the stack, so the action is usable just during this call. The result is
  // the module's own: 1 for an import, 0 for none.
  int RunAction(IPDE_PEDocument* pDoc, const std::string& file) {
    CPDF_Dictionary dict;
    dict.SetAtName("S", "ImportData");
    dict.SetAt("F", new CPDF_String(W(file)));
    return Module()->DoActionImportData(CPDF_Action(&dict), pDoc, nullptr);
  }
};

}  // namespace

TEST_F(FormDataFiles, XfdfAndXmlAreWrittenByteForByteAndAreWellFormed) {
  IPDE_PEDocument* pDoc = OpenData();
  ASSERT_NE(pDoc, nullptr);
  CBF_InterForm* pForm = Form(pDoc);
  const std::string xfdf = dir_.Child("data.xfdf");
  const std::string xml = dir_.Child("data.xml");
  // Both files go into the document's own folder, which is why the expected reference is the bare
  // data.pdf.
  ASSERT_EQ(pForm->ExportToXFDFFile(W(xfdf)), 1);
  ASSERT_EQ(pForm->ExportToXMLFile(W(xml)), 1);
  EXPECT_EQ(ReadAll(xfdf), kExpectedXfdf);
  EXPECT_EQ(ReadAll(xml), kExpectedXml);
  // The byte comparison ties the output to the constants; xmllint, which exits with 0 for
  // well-formed input, shows that those constants are XML to another parser as well.
  for (const std::string& path : {xfdf, xml}) {
    const fvtest::ToolResult r = fvtest::RunTool({"xmllint", "--noout", path});
    EXPECT_EQ(r.status, 0) << path << "\n" << r.output;
  }
  // Beside the document in another folder, the reference says how to get
  // there.
  std::filesystem::create_directories(dir_.Child("sub"));
  // The folder is created first because an export into a missing folder answers 0.
  ASSERT_EQ(pForm->ExportToXFDFFile(W(dir_.Child("sub/data.xfdf"))), 1);
  EXPECT_NE(ReadAll(dir_.Child("sub/data.xfdf")).find("<f href=\"../data.pdf\"/>\n"), std::string::npos);
}

TEST_F(FormDataFiles, FieldListsPickTheFieldsOfTheExport) {
  IPDE_PEDocument* pDoc = OpenData();
  ASSERT_NE(pDoc, nullptr);
  CBF_InterForm* pForm = Form(pDoc);
  CPDF_InterForm* pInterForm = pForm->GetInterForm();
  // One top-level field, one kid of a parent and one field flagged no export, so the list covers
  // nesting as well as the rule that the flag wins over the list.
  const std::vector<CPDF_FormField*> list = {pInterForm->GetFieldByFullName(u"Total"),
                                             pInterForm->GetFieldByFullName(u"addr.zip"),
                                             pInterForm->GetFieldByFullName(u"hidden")};
  const std::string path = dir_.Child("list.txt");
  // Included: the listed ones (never a no-export field).
  ASSERT_EQ(pForm->ExportFieldsToTextFile(W(path), list, 1), 1);
  // The last argument was 1, so the list names what to take. "hidden" is on the list and still
  // gets no column.
  EXPECT_EQ(ReadAll(path), "Total\taddr.zip\r\n5 & 6\t123");
  // Excluded: all others.
  ASSERT_EQ(pForm->ExportFieldsToTextFile(W(path), list, 0), 1);
  // With 0 the list names what to leave out: "Total" and addr.zip are gone, addr.street stays, and
  // "hidden" is absent either way.
  EXPECT_EQ(ReadAll(path),
            "A&B<C>'D\"\tcolor\trich\t1st Name\txml_data\t#!?\tempty\taddr.street\r\n"
            "x & <y> 'z' \"w\"\tgreen\tPlain\tAnn\t42\todd\t\tMain St");
  ASSERT_EQ(pForm->ExportFieldsToXFDFFile(W(dir_.Child("list.xfdf")), list, 1), 1);
  const std::string xfdf = ReadAll(dir_.Child("list.xfdf"));
  // The radio group isn't on the list, yet the XFDF has its element, without a value. Searching
  // for one unbroken run of text also pins that it follows "Total" directly.
  EXPECT_NE(xfdf.find("<fields>\n<field name=\"Total\">\n<value>5 &amp; 6</value>\n</field>\n"
                      "<field name=\"color\">\n</field>\n"),
            std::string::npos)
      << xfdf;
  // The parent "addr" is written for the sake of its listed kid. The kid "zip" comes right after
  // the parent's opening tag, so "street" can't be in between.
  EXPECT_NE(xfdf.find("<field name=\"addr\">\n<field name=\"zip\">\n<value>123</value>\n</field>\n</field>\n"
                      "</fields>\n"),
            std::string::npos)
      << xfdf;
  // The XML form of the same selection has no element for the radio group, but keeps <addr> around
  // <zip>.
  ASSERT_EQ(pForm->ExportFieldsToXMLFile(W(dir_.Child("list.xml")), list, 1), 1);
  EXPECT_EQ(ReadAll(dir_.Child("list.xml")),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<fields xmlns:xfdf=\"http://ns.adobe.com/xfdf-transition/\">\n"
            "<Total>5 &amp; 6</Total>\n<addr><zip>123</zip>\n</addr>\n</fields>\n");
}

TEST_F(FormDataFiles, TextFileHasTheNamesLineAndTheValuesLine) {
  IPDE_PEDocument* pDoc = OpenData();
  ASSERT_NE(pDoc, nullptr);
  const std::string path = dir_.Child("data.txt");
  ASSERT_EQ(Form(pDoc)->ExportToTextFile(W(path)), 1);
  EXPECT_EQ(ReadAll(path), kExpectedText);
}

TEST_F(FormDataFiles, EachFormatImportedIntoAResetCopyGivesTheValuesQpdfReads) {
  IPDE_PEDocument* pDoc = OpenData();
  ASSERT_NE(pDoc, nullptr);
  // The original is saved by the application too before qpdf reads it, so both sides of the later
  // comparison have taken the same road.
  const std::map<std::string, std::string> original = QpdfValues(Save(pDoc, "original.pdf"));
  // These two make sure the outside reader copes with the awkward name and the radio group before
  // anything is compared with its answers. A radio value is a PDF name, hence "/green" with the
  // slash.
  ASSERT_EQ(original.at("A&B<C>'D\""), "x & <y> 'z' \"w\"");
  ASSERT_EQ(original.at("color"), "/green");
  struct Case {
    const char* extension;
    // Null for FDF, whose export takes a second argument and so doesn't fit this pointer type; the
    // loop then calls it directly.
    int (CBF_InterForm::*exportTo)(const CFX_WideString&);
    // Plain function pointers, filled from lambdas that capture nothing, hide the extra argument
    // of the FDF import.
    int (*import)(CBF_InterForm*, const CFX_WideString&);
  };
  const Case cases[] = {
      {"xfdf", &CBF_InterForm::ExportToXFDFFile,
       [](CBF_InterForm* p, const CFX_WideString& f) { return p->ImportFromXFDFFile(f); }},
      {"xml", &CBF_InterForm::ExportToXMLFile,
       [](CBF_InterForm* p, const CFX_WideString& f) { return p->ImportFromXMLFile(f); }},
      {"txt", &CBF_InterForm::ExportToTextFile,
       [](CBF_InterForm* p, const CFX_WideString& f) { return p->ImportFromTextFile(f); }},
      {"fdf", nullptr, [](CBF_InterForm* p, const CFX_WideString& f) { return p->ImportFromFDFFile(f, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    const std::string file = dir_.Child(std::string("out.") + c.extension);
    const int written = c.exportTo ? (Form(pDoc)->*c.exportTo)(W(file)) : Form(pDoc)->ExportToFDFFile(W(file), 0);
    ASSERT_EQ(written, 1);
    IPDE_PEDocument* pCopy = ResetCopy(std::string("copy_") + c.extension + ".pdf");
    // Saved before the import, these values are what the fields outside the export must still have
    // afterwards.
    const std::map<std::string, std::string> reset = QpdfValues(Save(pCopy, "reset.pdf"));
    // Without this, a reset that did nothing would let every import pass.
    ASSERT_EQ(reset.at("Total"), "");
    ASSERT_EQ(c.import(Form(pCopy), W(file)), 1);
    const std::map<std::string, std::string> imported =
        QpdfValues(Save(pCopy, std::string("imported_") + c.extension + ".pdf"));
    // The loop looks names up with at(), which throws for an unknown one; a field lost on the way
    // is meant to fail here first.
    ASSERT_EQ(imported.size(), original.size());
    for (const auto& [name, value] : original) {
      // The engine's FDF keeps the file select's path.
      const bool bExported = (name == "upload" && std::string(c.extension) == "fdf") ||
                             std::find(kNotExported.begin(), kNotExported.end(), name) == kNotExported.end();
      // For "Total" the original "5 & 6" is expected back. For "hidden" it is whatever the reset
      // left, so an import that brought "secret" back would fail.
      EXPECT_EQ(imported.at(name), bExported ? value : reset.at(name)) << name;
    }
  }
}

TEST_F(FormDataFiles, FdfRoundTripAndAnFdfFoundBesideTheDocument) {
  IPDE_PEDocument* pDoc = OpenData();
  ASSERT_NE(pDoc, nullptr);
  const std::string fdf = dir_.Child("data.fdf");
  // With 0 as the last argument the reference to the document is the relative name; the export to
  // abs.fdf passes 1 for the full path.
  ASSERT_EQ(Form(pDoc)->ExportToFDFFile(W(fdf), 0), 1);
  const std::string bytes = ReadAll(fdf);
  // Searching backwards from position 0 can match only at the start, so this asks whether the file
  // begins with the header.
  EXPECT_EQ(bytes.rfind("%FDF-", 0), 0u);
  EXPECT_NE(bytes.find("/F (data.pdf)"), std::string::npos) << bytes;
  // The absolute reference is the document's path.
  ASSERT_EQ(Form(pDoc)->ExportToFDFFile(W(dir_.Child("abs.fdf")), 1), 1);
  EXPECT_NE(ReadAll(dir_.Child("abs.fdf")).find("/F (" + dir_.Child("data.pdf") + ")"), std::string::npos);
  // The selected fields only.
  const std::vector<CPDF_FormField*> list = {Form(pDoc)->GetInterForm()->GetFieldByFullName(u"addr.street")};
  ASSERT_EQ(Form(pDoc)->ExportFieldsToFDFFile(W(dir_.Child("one.fdf")), list, 1), 1);
  EXPECT_NE(ReadAll(dir_.Child("one.fdf")).find("Main St"), std::string::npos);
  // A value of a field not on the list must be absent; finding "Main St" alone would also be true
  // of a full export.
  EXPECT_EQ(ReadAll(dir_.Child("one.fdf")).find("5 & 6"), std::string::npos);

  // Changed values, then the relative name that only the document's folder
  // has.
  SetValue(pDoc, "Total", "changed");
  // Both a top-level field and a kid are changed, so the import has to resolve nested names to
  // restore them.
  SetValue(pDoc, "addr.zip", "999");
  const std::filesystem::path cwd = std::filesystem::current_path();
  ASSERT_NE(cwd, std::filesystem::path(dir_.Child("")));
  // A data.fdf in the working directory could be the one opened, and the search in the document's
  // folder would go untested.
  ASSERT_FALSE(std::filesystem::exists(cwd / "data.fdf"));
  EXPECT_EQ(Form(pDoc)->ImportFromFDFFile(u"data.fdf", 1), 1);
  EXPECT_EQ(Value(pDoc, "Total"), "5 & 6");
  EXPECT_EQ(Value(pDoc, "addr.zip"), "123");
  // A name found nowhere and an empty name both answer 0.
  EXPECT_EQ(Form(pDoc)->ImportFromFDFFile(u"missing.fdf", 1), 0);
  EXPECT_EQ(Form(pDoc)->ImportFromFDFFile(CFX_WideString(), 1), 0);
}

TEST_F(FormDataFiles, TextImportTakesPairsUpToTheShorterLine) {
  IPDE_PEDocument* pDoc = OpenData();
  ASSERT_NE(pDoc, nullptr);
  struct Case {
    const char* file;
    const char* total;
    const char* zip;
    const char* street;
    int result;
  };
  // In the first case three names meet one value: "Total" gets "7 & 8" and the other two keep
  // theirs. In the second, two names meet three values and "C" is dropped. An empty file counts as
  // a success, but a names line without any line break is refused.
  const Case cases[] = {
      {"Total\taddr.zip\taddr.street\r\n7 & 8", "7 & 8", "123", "Main St", 1},
      {"Total\taddr.zip\r\nA\tB\tC", "A", "B", "Main St", 1},
      {"addr.street\tnobody\tTotal\nS\tN\tT", "T", "123", "S", 1},  // LF only; unknown names ignored
      {"Total\rX", "X", "123", "Main St", 1},                           // CR only
      {"", "5 & 6", "123", "Main St", 1},                               // empty: nothing changes
      {"Total only", "5 & 6", "123", "Main St", 0},                     // no line break
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The cases share one document, so each starts from the same three values; otherwise
    // "unchanged" would mean whatever the case before had left.
    SetValue(pDoc, "Total", "5 & 6");
    SetValue(pDoc, "addr.zip", "123");
    SetValue(pDoc, "addr.street", "Main St");
    EXPECT_EQ(Form(pDoc)->ImportFromTextFile(W(WriteFile("in.txt", c.file))), c.result);
    EXPECT_EQ(Value(pDoc, "Total"), c.total);
    EXPECT_EQ(Value(pDoc, "addr.zip"), c.zip);
    EXPECT_EQ(Value(pDoc, "addr.street"), c.street);
  }
  // A missing file answers 0, unlike an empty one, which answers 1.
  EXPECT_EQ(Form(pDoc)->ImportFromTextFile(W(dir_.Child("missing.txt"))), 0);
}

TEST_F(FormDataFiles, MalformedOrForeignXmlImportsNothing) {
  IPDE_PEDocument* pDoc = OpenData();
  ASSERT_NE(pDoc, nullptr);
  // The second text is well formed; it differs from an accepted XFDF file by its root element.
  const char* xfdfFiles[] = {
      "<xfdf><fields><field name=\"Total\"><value>X</value></field>",  // cut short
      "<other><fields><field name=\"Total\"><value>X</value></field></fields></other>",
      "",
  };
  // Each text goes to both readers, and one check after the loop covers all six refusals.
  for (const char* text : xfdfFiles) {
    EXPECT_EQ(Form(pDoc)->ImportFromXFDFFile(W(WriteFile("bad.xfdf", text))), 0) << text;
    EXPECT_EQ(Form(pDoc)->ImportFromXMLFile(W(WriteFile("bad.xml", text))), 0) << text;
  }
  EXPECT_EQ(Value(pDoc, "Total"), "5 & 6");
  // Several values apply one after the other; names of no field are
  // ignored; an element other than "field" or "value" is skipped.
  EXPECT_EQ(Form(pDoc)->ImportFromXFDFFile(W(WriteFile(
                "several.xfdf", "<xfdf><fields><field name=\"Total\"><value>1</value><value>2</value><x/></field>"
                                "<field name=\"nobody\"><value>3</value></field></fields></xfdf>"))),
            1);
  // Of the values "1" and "2" the last one stands. The import still answers 1 although it met an
  // unknown field and an unknown element.
  EXPECT_EQ(Value(pDoc, "Total"), "2");
  // A field element without a name sets no field: a lookup with an empty
  // name would give the form's first field ("Total").
  EXPECT_EQ(Form(pDoc)->ImportFromXFDFFile(W(WriteFile(
                "nameless.xfdf", "<xfdf><fields><field><value>9</value></field>"
                                 "<field name=\"\"><value>8</value></field></fields></xfdf>"))),
            1);
  // Neither "9" (no name attribute) nor "8" (an empty one) reached the first field. Skipping them
  // isn't an error, so the import answers 1.
  EXPECT_EQ(Value(pDoc, "Total"), "2");
}

TEST_F(FormDataFiles, ImportDataActionGoesByTheExtension) {
  IPDE_PEDocument* pDoc = OpenData();
  ASSERT_NE(pDoc, nullptr);
  // The capital extension shows that the choice of the reader ignores case.
  WriteFile("in.XFDF",
            "<?xml version=\"1.0\"?><xfdf xmlns=\"http://ns.adobe.com/xfdf/\"><fields>"
            "<field name=\"Total\"><value>from xfdf</value></field></fields></xfdf>");
  // Neither an XML declaration nor a namespace is needed for the import.
  WriteFile("in.xml", "<fields><Total>from xml</Total></fields>");
  WriteFile("in.txt", "Total\r\nfrom text");
  // The content would do as a text import, so the refusal expected below comes from the extension
  // alone.
  WriteFile("in.csv", "Total\r\nfrom csv");
  // Compared whole, so the space at the end belongs to the message.
  const std::string message =
      "Form data file not found or could not be opened. Check if the file was moved, renamed, or deleted. ";
  struct Case {
    const char* file;
    int result;
    const char* total;
  };
  // The order matters: a failed import must leave the value of the case before it, so both
  // failures expect the "from text" that in.txt had set.
  const Case cases[] = {
      {"in.XFDF", 1, "from xfdf"},
      {"in.xml", 1, "from xml"},
      {"in.txt", 1, "from text"},
      {"in.csv", 0, "from text"},    // no data file kind: the message
      {"gone.xfdf", 0, "from text"},  // not there: the message
  };
  // The fixture's message list grows over the whole test, so each failure is checked against a
  // running count, which also catches a second message for the same failure.
  size_t messages = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(RunAction(pDoc, c.file), c.result);
    EXPECT_EQ(Value(pDoc, "Total"), c.total);
    if (!c.result) {
      ++messages;
      ASSERT_EQ(Messages().size(), messages);
      EXPECT_EQ(Messages().back(), message);
      EXPECT_EQ(modal_.MessageBoxCalls().back().type, 0x30u);
    }
  }
  // Two failures, two messages: the three successful imports said nothing.
  EXPECT_EQ(Messages().size(), 2u);
  // A successful import clears the document's undo stack; a failed one
  // leaves it.
  IPDE_Undo* pUndo = GetUndo(app_->GetHost());
  // The item is there only to make CanUndo answer non-zero. The failing import runs first, because
  // the successful one empties the stack.
  pUndo->AddItem(pDoc, new IPDE_UndoItem, 0);
  EXPECT_EQ(RunAction(pDoc, "in.csv"), 0);
  EXPECT_NE(pUndo->CanUndo(pDoc), 0);
  EXPECT_EQ(RunAction(pDoc, "in.txt"), 1);
  EXPECT_EQ(pUndo->CanUndo(pDoc), 0);
  // An FDF by its absolute path; an empty name does nothing and says
  // nothing.
  SetValue(pDoc, "Total", "before");
  const std::string fdf = dir_.Child("abs.fdf");
  ASSERT_EQ(Form(pDoc)->ExportToFDFFile(W(fdf), 1), 1);
  // The file holds "before", so a value changed after the export shows whether the import really
  // ran.
  SetValue(pDoc, "Total", "after");
  EXPECT_EQ(RunAction(pDoc, fdf), 1);
  EXPECT_EQ(Value(pDoc, "Total"), "before");
  EXPECT_EQ(RunAction(pDoc, ""), 0);
  // Two messages from the table and one from the in.csv run in the undo check; the empty name
  // added none.
  EXPECT_EQ(Messages().size(), 3u);
}

TEST_F(FormDataFiles, UrlEncodedValuesReadBackByPython) {
  const std::string da = " /DA (/Helv 10 Tf 0 g) ";
  // Each field tries one group of characters in its name or value: the separators & and =, a
  // space, a percent sign, a character beyond ASCII, the signs + @ ~ /, and no value at all. The
  // PDF escape \351 is octal for 233, the byte E9, an accented e.
  const std::vector<std::string> widgets = {
      "<< /FT /Tx /T (q&a=1) /V (a&b=c) /Rect [50 700 250 720]" + da + ">>",
      "<< /FT /Tx /T (x y) /V (x y) /Rect [50 670 250 690]" + da + ">>",
      "<< /FT /Tx /T (pct) /V (50%) /Rect [50 640 250 660]" + da + ">>",
      "<< /FT /Tx /T (accent) /V (\\351) /Rect [50 610 250 630]" + da + ">>",
      "<< /FT /Tx /T (plus) /V (1+1 @home ~/a) /Rect [50 580 250 600]" + da + ">>",
      "<< /FT /Tx /T (none) /Rect [50 550 250 570]" + da + ">>",
  };
  IPDE_PEDocument* pDoc = Open("url.pdf", fvtest::FormPdf(widgets));
  ASSERT_NE(pDoc, nullptr);
  const std::string path = dir_.Child("url.tmp");
  ASSERT_EQ(Form(pDoc)->ExportToHTMLFile(W(path)), 1);
  // A space becomes "+", so a real plus has to become %2B. The accented letter is written as its
  // single byte E9, not as the two bytes of UTF-8. A field without a value keeps its name and the
  // equals sign.
  EXPECT_EQ(ReadAll(path), "q%26a%3D1=a%26b%3Dc&x+y=x+y&pct=50%25&accent=%E9&plus=1%2B1+%40home+%7E%2Fa&none=");
  // strict_parsing turns a malformed pair into an error and so into a non-zero exit status, and
  // keep_blank_values keeps "none", which would otherwise be dropped. The escapes are decoded as
  // cp1252, where E9 is the accented e, and the answer is printed as UTF-8.
  const fvtest::ToolResult r = fvtest::RunTool(
      {"python3", "-c",
       "import sys, urllib.parse\n"
       "pairs = urllib.parse.parse_qsl(open(sys.argv[1], encoding='latin-1').read(), keep_blank_values=True,"
       " strict_parsing=True, encoding='cp1252')\n"
       "sys.stdout.buffer.write('\\n'.join(n + '=' + v for n, v in pairs).encode('utf-8'))\n",
       path});
  ASSERT_EQ(r.status, 0) << r.output;
  // Name and value are joined by "=", so the first line is the name "q&a=1" with the value
  // "a&b=c". The accented letter is now the UTF-8 pair C3 A9.
  EXPECT_EQ(r.output, "q&a=1=a&b=c\nx y=x y\npct=50%\naccent=\xC3\xA9\nplus=1+1 @home ~/a\nnone=");
  // The same encoding for an FDF converted to text (both callers, one
  // routine).
  ASSERT_EQ(Form(pDoc)->ExportToFDFFile(W(dir_.Child("url.fdf")), 0), 1);
  ASSERT_EQ(ConvertFDFFileToText(W(dir_.Child("url.fdf")), W(dir_.Child("url.txt"))), 1);
  const std::string text = ReadAll(dir_.Child("url.txt"));
  // The pairs are looked up one by one, so their order and the separators in the converted text
  // are left open here.
  for (const char* pair : {"q%26a%3D1=a%26b%3Dc", "x+y=x+y", "pct=50%25", "accent=%E9", "plus=1%2B1+%40home+%7E%2Fa"})
    EXPECT_NE(text.find(pair), std::string::npos) << pair << " in " << text;
  // Input that is no FDF answers 0, and the check after it makes sure that no output file was
  // begun.
  EXPECT_EQ(ConvertFDFFileToText(W(WriteFile("not.fdf", "no FDF")), W(dir_.Child("not.txt"))), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_.Child("not.txt")));
}

TEST_F(FormDataFiles, ExportsThatCannotWriteAnswerZeroAndKeepTheOldFile) {
  IPDE_PEDocument* pDoc = OpenData();
  ASSERT_NE(pDoc, nullptr);
  CBF_InterForm* pForm = Form(pDoc);
  struct Case {
    const char* extension;
    int (*write)(CBF_InterForm*, const CFX_WideString&);
  };
  // The two "fdf" rows cover two entry points: the export of the whole form, and the field export
  // with an empty list and 0, which excludes nothing.
  const Case cases[] = {
      {"xfdf", [](CBF_InterForm* p, const CFX_WideString& f) { return p->ExportToXFDFFile(f); }},
      {"xml", [](CBF_InterForm* p, const CFX_WideString& f) { return p->ExportToXMLFile(f); }},
      {"txt", [](CBF_InterForm* p, const CFX_WideString& f) { return p->ExportToTextFile(f); }},
      {"tmp", [](CBF_InterForm* p, const CFX_WideString& f) { return p->ExportToHTMLFile(f); }},
      {"fdf", [](CBF_InterForm* p, const CFX_WideString& f) { return p->ExportToFDFFile(f, 0); }},
      {"fdf", [](CBF_InterForm* p, const CFX_WideString& f) {
         return p->ExportFieldsToFDFFile(f, std::vector<CPDF_FormField*>(), 0);
       }},
  };
  ::signal(SIGXFSZ, SIG_IGN);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    // Into a folder that is not there.
    const std::string missing = dir_.Child(std::string("missing/data.") + c.extension);
    EXPECT_EQ(c.write(pForm, W(missing)), 0);
    // The export must not create the missing folder on its own.
    EXPECT_FALSE(std::filesystem::exists(dir_.Child("missing")));
    // A write cut short (as on a full disk) leaves the old file alone.
    const std::string path = WriteFile(std::string("old.") + c.extension, "old");
    // The limit holds for the whole process, so the old one is kept to be put back right after the
    // write.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Only the soft limit drops to 20 bytes, less than the names line of the text export alone.
    // The hard limit stays, because a process without privileges couldn't raise it again.
    rlimit limit{20, saved.rlim_max};
    // Going past this limit raises SIGXFSZ, which ends a process by default. As the signal is
    // ignored, the write itself fails with an error that the export can report.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The result is only stored here and checked once the limit is restored, so that the test's
    // own output isn't cut by it.
    const int result = c.write(pForm, W(path));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(result, 0);
    // "old" can survive only if the export doesn't empty its target before the new content is
    // complete.
    EXPECT_EQ(ReadAll(path), "old");
    // Nothing else is left in the folder.
    int files = 0;
    // Counts the names that begin with "old.", the target among them. A leftover named after the
    // target, such as old.xfdf with a suffix, would make it two.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Child("")))
      files += entry.path().filename().string().rfind("old.", 0) == 0 ? 1 : 0;
    EXPECT_EQ(files, 1);
    // Every case uses a name beginning with "old.", so a file left here would spoil the count of
    // the next round.
    std::filesystem::remove(path);
  }
}

TEST_F(FormDataFiles, NamesOfXmlElementsAndMailTargets) {
  struct Name {
    const char16_t* field;
    const char16_t* element;
    // What MakeXMLElementName returns: true if the field's name could be used as it is, false if
    // the element's name differs from it.
    bool valid;
  };
  // A leading "xml" is dropped in any case, so "XML" has nothing left and gets the stand-by name,
  // while "xm" is no such prefix and stays. A digit is fine after the first character, as in "_9".
  // Letters beyond ASCII are dropped, which leaves "t" of the last name.
  const Name names[] = {
      {u"Total", u"Total", true},     {u"1st Name", u"stName", false}, {u"xml_data", u"_data", false},
      {u"#!?", u"tessaltag", false},  {u"XML", u"tessaltag", false},   {u"xm", u"xm", true},
      {u"a:b-c.d_e", u"a:b-c.d_e", true}, {u"_9", u"_9", true},        {u"\u00e9t\u00e9", u"t", false},
  };
  for (const Name& n : names) {
    CFX_WideString element;
    EXPECT_EQ(MakeXMLElementName(element, n.field), n.valid) << U8(n.field);
    EXPECT_EQ(element, CFX_WideString(n.element)) << U8(n.field);
  }
  struct Target {
    const char16_t* address;
    int email;
  };
  // After "mailto:", in any case, something must follow, but it needs no @ sign. Without that
  // prefix an @ is required and still not enough: a web address, a path beginning with a slash and
  // a text with a space are refused although they contain one.
  const Target targets[] = {
      {u"mailto:a@b.c", 1}, {u"MAILTO:x", 1},   {u"mailto:", 0},          {u"a@b.c", 1},
      {u"http://a@b.c/", 0}, {u"/x@y", 0},      {u"http://example.com/", 0}, {u"a b@c", 0},
  };
  for (const Target& t : targets)
    EXPECT_EQ(IsEmailTarget(t.address), t.email) << U8(t.address);
}

TEST_F(FormDataFiles, OpeningADataFileFillsTheFormOfItsDocument) {
  Start();
  WriteFile("data.pdf", DataPdf());
  // Names its document by a relative reference, so data.pdf has to lie in the same folder.
  // "addr.street" is left out on purpose, for the check that it keeps its value.
  const std::string xfdf = WriteFile(
      "in.xfdf", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xfdf xmlns=\"http://ns.adobe.com/xfdf/\">"
                 "<f href=\"data.pdf\"/><fields><field name=\"Total\"><value>from xfdf</value></field>"
                 "<field name=\"addr\"><field name=\"zip\"><value>4711</value></field></field></fields></xfdf>\n");
  // Carries other values than the XFDF, so the result tells which file was read. The zip "0815"
  // would lose its leading zero if it were taken for a number.
  const std::string fdf = WriteFile("in.fdf",
                                    "%FDF-1.2\n1 0 obj\n<< /FDF << /F (data.pdf) /Fields [<< /T (Total) /V (from fdf) >> "
                                    "<< /T (addr) /Kids [<< /T (zip) /V (0815) >>] >>] >> >>\nendobj\n"
                                    "trailer\n<< /Root 1 0 R >>\n%%EOF\n");
  struct Case {
    const std::string* file;
    bool bFrame;  // the main frame's road (File > Open), else the document's (the command line)
    const char* total;
    const char* zip;
  };
  // Both kinds of file go down both roads, and the two roads must end in the same values.
  const Case cases[] = {
      {&xfdf, true, "from xfdf", "4711"},
      {&xfdf, false, "from xfdf", "4711"},
      {&fdf, true, "from fdf", "0815"},
      {&fdf, false, "from fdf", "0815"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.file + (c.bFrame ? " frame" : " document"));
    // Starts as null, so a frame that opens nothing is caught by the assertion below.
    CPE_Document* pDoc = nullptr;
    if (c.bFrame)
      Frame()->OpenFileByExtension(W(*c.file), &pDoc, 0, 1, 0, 1);
    else
      pDoc = app_->OpenDocumentFile(W(*c.file));
    ASSERT_NE(pDoc, nullptr);
    IPDE_PEDocument* pEditorDoc = pDoc->GetDocumentImpl();
    // The form may be filled only after the open call has returned, so this waits for the value,
    // at most 3000 ms. The comparison after it is there to print the actual value on a failure.
    EXPECT_TRUE(fvtest::WaitFor([&] { return Value(pEditorDoc, "Total") == c.total; }, 3000));
    EXPECT_EQ(Value(pEditorDoc, "Total"), c.total);
    EXPECT_EQ(Value(pEditorDoc, "addr.zip"), c.zip);
    // A field the data file doesn't mention keeps the value from the PDF.
    EXPECT_EQ(Value(pEditorDoc, "addr.street"), "Main St");
    // Closed in every round, so that the next one starts from data.pdf on disk and not from the
    // form just filled.
    pDoc->OnCloseDocument();
  }
  EXPECT_TRUE(Messages().empty());
}
