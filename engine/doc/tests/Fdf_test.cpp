/*
 * Checks form data on its way out of a form and back in. The export test compares the written FDF
 * bytes with fixed strings; the round trip exports from one document, parses the bytes and imports
 * them into a fresh copy; the last test imports FDF that fits the form only in part. Each test
 * opens the fixture form anew, so values set in one document cannot show up in another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_FormNotify.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/doc/tests/DocFixtures.h"
#include "engine/doc/tests/FormFixtures.h"
#include "engine/pdf/CFDF_Document.h"

namespace {

// Gives gtest a std::string that it can compare with plain literals and print on failure.
std::string Utf8(const CFX_WideString& text) {
  return text.UTF8Encode().ToStdString();
}

// The FDF of the fixture form, byte for byte: push buttons are left out,
// dotted names nest as Kids, buttons write names, several list selections
// an array, text strings in PDFDocEncoding or UTF-16BE.
const char kGoldenAll[] =
    "%FDF-1.2\r\n3 0 obj\r\n"
    "<</FDF <</F <</Type /Filespec/F (/tmp/f.pdf)/UF (/tmp/f.pdf)>>/Fields ["
    "<</T (name)/V (Alice)>> "
    "<</T (agree)/V /Yes>> "
    "<</T (choice)/V /b>> "
    "<</T (addr)/Kids [<</T (city)/V (Paris)>> <</T (langs)/V [(fr) (de)]>>]>> "
    "<</T (size)/V (M)>>"
    "]>>>>\r\nendobj\r\ntrailer\r\n<</Root 3 0 R>>\r\n%%EOF\r\n";

TEST(Fdf, ExportMatchesGoldenBytes) {
  auto opened = doctest::Open(doctest::FormBodies());
  ASSERT_TRUE(opened);
  CPDF_InterForm form(opened.doc);
  std::unique_ptr<CFDF_Document> pFDF = form.ExportToFDF(u"/tmp/f.pdf");
  ASSERT_NE(pFDF, nullptr);
  EXPECT_EQ(pFDF->WriteToString(), kGoldenAll);

  // A field list, a simple file spec, a Unicode value, and a
  // required field without value (left out).
  CPDF_FormField* pCity = form.GetFieldByFullName(u"addr.city");
  pCity->SetValue(u"K\u00f6ln \u4e2d");
  // Field "name" carries the required flag (Ff 2), so emptying it makes it the listed field that
  // the export skips.
  form.GetFieldByFullName(u"name")->SetValue(u"");
  std::vector<CPDF_FormField*> fields{pCity, form.GetFieldByFullName(u"name")};
  pFDF = form.ExportToFDF(u"f.pdf", fields, TRUE, TRUE);
  ASSERT_NE(pFDF, nullptr);
  // The value holds U+4E2D, which PDFDocEncoding lacks, so the whole string becomes UTF-16BE after
  // the mark FE FF. Each zero byte is written as \000: "K" gives \000K, U+00F6 gives \000 and F6,
  // and U+4E2D is the bytes 4E 2D, seen here as "N-".
  EXPECT_EQ(pFDF->WriteToString(),
            "%FDF-1.2\r\n3 0 obj\r\n<</FDF <</F (f.pdf)/Fields ["
            "<</T (addr)/Kids [<</T (city)/V (\xFE\xFF\\000K\\000\xF6\\000l\\000n\\000 N-)>>]>>"
            "]>>>>\r\nendobj\r\ntrailer\r\n<</Root 3 0 R>>\r\n%%EOF\r\n");
}

TEST(Fdf, ImportReadsBackTheSameValuesWithNotifyBrackets) {
  auto source = doctest::Open(doctest::FormBodies());
  ASSERT_TRUE(source);
  CPDF_InterForm sourceForm(source.doc);
  sourceForm.GetFieldByFullName(u"name")->SetValue(u"Zo\u00eb \u00e9t\u00e9");
  sourceForm.GetFieldByFullName(u"agree")->SetValue(u"Off");
  sourceForm.GetFieldByFullName(u"choice")->SetValue(u"a");
  sourceForm.GetFieldByFullName(u"addr.langs")->SetItemSelection(0, TRUE);
  // This text is none of the options S, M and L, and it holds parentheses, the delimiters of a PDF
  // string, so it tests both free combo text and string writing.
  sourceForm.GetFieldByFullName(u"size")->SetValue(u"custom (size)");
  std::unique_ptr<CFDF_Document> pExported = sourceForm.ExportToFDF(u"x.pdf");
  ASSERT_NE(pExported, nullptr);
  // Through bytes, as a file would carry them.
  const std::string fdf = pExported->WriteToString();
  std::unique_ptr<CFDF_Document> pFDF =
      CFDF_Document::ParseMemory(reinterpret_cast<const BYTE*>(fdf.data()), static_cast<DWORD>(fdf.size()));
  ASSERT_NE(pFDF, nullptr);

  // The target still holds the fixture's values, so a match below can come only from the import,
  // except where the source was left unchanged.
  auto target = doctest::Open(doctest::FormBodies());
  ASSERT_TRUE(target);
  CPDF_InterForm form(target.doc);
  struct Brackets : CPDF_FormNotify {
    std::vector<std::string> calls;
    int BeforeFormImportData(CPDF_InterForm*) override {
      calls.push_back("before");
      return 0;
    }
    int AfterFormImportData(CPDF_InterForm*) override {
      calls.push_back("after");
      return 0;
    }
    int AfterValueChange(CPDF_FormField*) override {
      calls.push_back("value");
      return 0;
    }
  } notify;
  form.SetFormNotify(&notify);
  ASSERT_TRUE(form.ImportFromFDF(pFDF.get(), TRUE));
  EXPECT_EQ(notify.calls.front(), "before");
  EXPECT_EQ(notify.calls.back(), "after");
  // City is counted although its value is "Paris" on both sides: an equal value is still set and
  // notified. The buttons and the list do not report through AfterValueChange.
  EXPECT_EQ(std::count(notify.calls.begin(), notify.calls.end(), "value"), 3);  // name, city, size

  // Fields are paired by full name. The push button "go" is not in the FDF, yet it compares equal
  // because both documents start from the same bodies.
  for (DWORD i = 0; i < sourceForm.CountFields(); ++i) {
    CPDF_FormField* pSource = sourceForm.GetField(i);
    CPDF_FormField* pTarget = form.GetFieldByFullName(pSource->GetFullName());
    ASSERT_NE(pTarget, nullptr);
    EXPECT_EQ(Utf8(pTarget->GetValue()), Utf8(pSource->GetValue())) << Utf8(pSource->GetFullName());
    EXPECT_EQ(pTarget->CountSelectedItems(), pSource->CountSelectedItems()) << Utf8(pSource->GetFullName());
  }
  EXPECT_TRUE(form.GetFieldByFullName(u"choice")->GetControl(0)->IsChecked());
  // The fixture selects fr and de; the source added en.
  EXPECT_EQ(form.GetFieldByFullName(u"addr.langs")->CountSelectedItems(), 3);

  // A refusal of the import changes nothing.
  struct Refuse : CPDF_FormNotify {
    // A negative answer stops the import before the first value is written, so "name" below keeps
    // "Alice" although the FDF carries another text.
    int BeforeFormImportData(CPDF_InterForm*) override { return -1; }
  } refuse;
  auto third = doctest::Open(doctest::FormBodies());
  CPDF_InterForm thirdForm(third.doc);
  thirdForm.SetFormNotify(&refuse);
  EXPECT_FALSE(thirdForm.ImportFromFDF(pFDF.get(), TRUE));
  EXPECT_EQ(Utf8(thirdForm.GetFieldByFullName(u"name")->GetValue()), "Alice");
}

TEST(Fdf, ImportWithoutFdfDataChangesNothing) {
  auto opened = doctest::Open(doctest::FormBodies());
  ASSERT_TRUE(opened);
  CPDF_InterForm form(opened.doc);
  EXPECT_FALSE(form.ImportFromFDF(nullptr));
  // Fields that name no field of the form, a value on a nameless level, and
  // Kids that loop back are passed over.
  const std::string odd =
      "%FDF-1.2\n1 0 obj\n<< /FDF << /Fields [<< /T (nobody) /V (x) >> 2 0 R] >> >>\nendobj\n"
      "2 0 obj\n<< /T (addr) /Kids [2 0 R << /T (city) /V (Rome) >>] >>\nendobj\n"
      "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
  std::unique_ptr<CFDF_Document> pFDF =
      CFDF_Document::ParseMemory(reinterpret_cast<const BYTE*>(odd.data()), static_cast<DWORD>(odd.size()));
  ASSERT_NE(pFDF, nullptr);
  // The import succeeds although "nobody" fits no field. Object 2 lists itself among its Kids;
  // that entry is dropped, and the walk still goes on to the next kid, which sets addr.city to
  // Rome.
  EXPECT_TRUE(form.ImportFromFDF(pFDF.get()));
  EXPECT_EQ(Utf8(form.GetFieldByFullName(u"name")->GetValue()), "Alice");
  EXPECT_EQ(Utf8(form.GetFieldByFullName(u"addr.city")->GetValue()), "Rome");
}

}  // namespace
