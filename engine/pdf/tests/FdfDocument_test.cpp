/*
 * Checks reading and writing of FDF form data through CFDF_Document. Input goes in as literal text
 * or as a file written by the test, and the results are read from the dictionary that GetFDFDict
 * returns. The write tests close the loop: what the document writes is parsed again and compared
 * with the values that went in. ASSERT guards the pointers that later lines dereference, EXPECT
 * the plain values.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/pdf/CFDF_Document.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/pdf/CPDF_String.h"
#include "engine/pdf/tests/PdfFixtures.h"
#include "testing/ScopedTempDir.h"

namespace {

std::unique_ptr<CFDF_Document> Parse(const std::string& text) {
  return CFDF_Document::ParseMemory(reinterpret_cast<const BYTE*>(text.data()), static_cast<DWORD>(text.size()));
}

}  // namespace

TEST(FdfDocument, ParsesFieldsWithReferencesAndFileSpec) {
  // The text has no cross-reference table, so the objects must be found without offsets. The
  // second V is a reference to object 3, which lies outside the FDF dictionary. The file itself
  // holds the octal escapes \374 (0xFC, ü) and \056 (0x2E, a full stop).
  const std::string text =
      "%FDF-1.2\r\n1 0 obj\r\n<</FDF<</Fields[<</T(name)/V(J\\374rgen)>><</T(age)/V 3 0 R>>]"
      "/F<</Type/Filespec/F(old.pdf)/UF(form\\056pdf)>>>>>>\r\nendobj\r\n3 0 obj\r\n(42)\r\nendobj\r\n"
      "trailer\r\n<</Root 1 0 R>>\r\n%%EOF\r\n";
  auto fdf = Parse(text);
  ASSERT_TRUE(fdf);
  CPDF_Array* fields = fdf->GetFDFDict()->GetArray("Fields");
  ASSERT_NE(fields, nullptr);
  ASSERT_EQ(fields->GetCount(), 2u);
  EXPECT_EQ(fields->GetDict(0)->GetUnicodeText("V"), u"J\u00fcrgen");
  EXPECT_EQ(fields->GetDict(1)->GetString("V"), "42");
  // UF wins over F when both are there: form.pdf, not old.pdf.
  EXPECT_EQ(fdf->GetWin32Path(), u"form.pdf");
}

TEST(FdfDocument, RejectsFilesThatAreNotFdf) {
  EXPECT_FALSE(Parse(pdftest::OnePagePdf()));
  EXPECT_FALSE(Parse(""));
  // A valid header line is not enough without objects and a trailer.
  EXPECT_FALSE(Parse("%FDF-1.2\r\ngarbage only\r\n"));
  EXPECT_FALSE(CFDF_Document::ParseFile("/nonexistent/file.fdf"));
}

// The PDF parser takes "%PDF-" as where a file starts: in an FDF value
// that text moved every offset, and such a file (the program's own export
// of such a value too) did not read.
TEST(FdfDocument, ValuesHoldingAPdfHeaderReadAndWriteBack) {
  for (const std::string value : {"%PDF-1.7", "see %PDF-1.4 and %PDF-1.5"}) {
    SCOPED_TRACE(value);
    const std::string text = "%FDF-1.2\r\n1 0 obj\r\n<</FDF<</Fields[<</T(name)/V(" + value +
                             ")>>]>>>>\r\nendobj\r\ntrailer\r\n<</Root 1 0 R>>\r\n%%EOF\r\n";
    auto fdf = Parse(text);
    ASSERT_TRUE(fdf);
    EXPECT_EQ(fdf->GetFDFDict()->GetArray("Fields")->GetDict(0)->GetString("V"), value.c_str());
    // The written string is a temporary that dies with this statement, so the lines below read the
    // new document after its source bytes are gone.
    auto again = Parse(fdf->WriteToString());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetFDFDict()->GetArray("Fields")->GetDict(0)->GetString("V"), value.c_str());
  }
}

TEST(FdfDocument, NewDocument_WritesAndReadsBack) {
  auto fdf = CFDF_Document::CreateNewDoc();
  ASSERT_TRUE(fdf);
  CPDF_Dictionary* dict = fdf->GetFDFDict();
  ASSERT_NE(dict, nullptr);
  dict->SetAtString("F", CFX_ByteString("doc (1).pdf"));
  auto* fields = new CPDF_Array;
  auto* field = new CPDF_Dictionary;
  field->SetAtString("T", CFX_ByteString("comment"));
  // These two characters have no single-byte PDF text code, so the value must survive as Unicode.
  field->SetAtString("V", CFX_WideString(u"\u65e5\u672c"));
  fields->Add(field);
  dict->SetAt("Fields", fields);
  auto* script = new CPDF_Stream;
  const std::string js = "app.alert('x');";
  script->SetData(reinterpret_cast<const BYTE*>(js.data()), static_cast<DWORD>(js.size()));
  auto* js_dict = new CPDF_Dictionary;
  // PDF streams have to be indirect objects, so the script is added to the document first and the
  // dictionary gets a reference to its number.
  js_dict->SetAtReference("Before", fdf->GetIndirectObjects(), fdf->AddIndirectObject(script));
  dict->SetAt("JavaScript", js_dict);

  const std::string text = fdf->WriteToString();
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(text.rfind("%FDF-1.2\r\n", 0), 0u);
  EXPECT_NE(text.find("/F (doc \\(1\\).pdf)"), std::string::npos) << text;
  EXPECT_NE(text.find("trailer\r\n<</Root "), std::string::npos);
  CFX_ByteTextBuf buf;
  ASSERT_TRUE(fdf->WriteBuf(buf));

  fvtest::ScopedTempDir dir;
  const std::string path = dir.Child("out.fdf");
  ASSERT_TRUE(fdf->WriteFile(path.c_str()));
  EXPECT_EQ(pdftest::ReadFile(path), text);
  auto reread = CFDF_Document::ParseFile(path.c_str());
  ASSERT_TRUE(reread);
  // Only F was set, so the path comes from there, with its escaped parentheses restored.
  EXPECT_EQ(reread->GetWin32Path(), u"doc (1).pdf");
  CPDF_Dictionary* readField = reread->GetFDFDict()->GetArray("Fields")->GetDict(0);
  EXPECT_EQ(readField->GetUnicodeText("V"), u"\u65e5\u672c");
  CPDF_Stream* before = reread->GetFDFDict()->GetDict("JavaScript")->GetStream("Before");
  ASSERT_NE(before, nullptr);
  CPDF_StreamAcc acc;
  ASSERT_TRUE(acc.LoadAllData(before));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize()), js);
}
