#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_FormNotify.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/doc/tests/DocFixtures.h"
#include "engine/doc/tests/FormFixtures.h"

namespace {

std::string Utf8(const CFX_WideString& text) {
  return text.UTF8Encode().ToStdString();
}

// The FDF of the fixture form, byte for byte: push buttons are left out,
// dotted names nest as Kids, buttons write names, several list selections
// an array, text strings in PDFDocEncoding or UTF-16BE.
const char kGoldenAll[] =
    "%FDF-1.2\n%\xE2\xE3\xCF\xD3\n1 0 obj\n"
    "<</FDF<</F<</Type/Filespec/F(/tmp/f.pdf)/UF(/tmp/f.pdf)>>/Fields["
    "<</T(name)/V(Alice)>>"
    "<</T(agree)/V/Yes>>"
    "<</T(choice)/V/b>>"
    "<</T(addr)/Kids[<</T(city)/V(Paris)>><</T(langs)/V[(fr) (de)]>>]>>"
    "<</T(size)/V(M)>>"
    "]>>>>\nendobj\ntrailer\n<</Root 1 0 R>>\n%%EOF\n";

TEST(Fdf, ExportMatchesGoldenBytes) {
  auto opened = doctest::Open(doctest::FormBodies());
  ASSERT_TRUE(opened);
  CPDF_InterForm form(opened.doc);
  CFX_ByteString fdf;
  ASSERT_TRUE(form.ExportToFDF(u"/tmp/f.pdf", fdf));
  EXPECT_EQ(fdf.ToStdString(), kGoldenAll);

  // A field list, a simple file specification, a Unicode value, and a
  // required field without value (left out).
  CPDF_FormField* pCity = form.GetFieldByFullName(u"addr.city");
  pCity->SetValue(u"K\u00f6ln \u4e2d");
  form.GetFieldByFullName(u"name")->SetValue(u"");
  std::vector<CPDF_FormField*> fields{pCity, form.GetFieldByFullName(u"name")};
  ASSERT_TRUE(form.ExportToFDF(u"f.pdf", fields, TRUE, fdf, TRUE));
  EXPECT_EQ(fdf.ToStdString(),
            "%FDF-1.2\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<</FDF<</F(f.pdf)/Fields["
            "<</T(addr)/Kids[<</T(city)/V(\xFE\xFF\\000K\\000\xF6\\000l\\000n\\000 N-)>>]>>"
            "]>>>>\nendobj\ntrailer\n<</Root 1 0 R>>\n%%EOF\n");
}

TEST(Fdf, ImportReadsBackTheSameValuesWithNotifyBrackets) {
  auto source = doctest::Open(doctest::FormBodies());
  ASSERT_TRUE(source);
  CPDF_InterForm sourceForm(source.doc);
  sourceForm.GetFieldByFullName(u"name")->SetValue(u"Zo\u00eb \u00e9t\u00e9");
  sourceForm.GetFieldByFullName(u"agree")->SetValue(u"Off");
  sourceForm.GetFieldByFullName(u"choice")->SetValue(u"a");
  sourceForm.GetFieldByFullName(u"addr.langs")->SetItemSelection(0, TRUE);
  sourceForm.GetFieldByFullName(u"size")->SetValue(u"custom (size)");
  CFX_ByteString fdf;
  ASSERT_TRUE(sourceForm.ExportToFDF(u"x.pdf", fdf));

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
  ASSERT_TRUE(form.ImportFromFDF(fdf.GetPtr(), fdf.GetLength(), TRUE));
  EXPECT_EQ(notify.calls.front(), "before");
  EXPECT_EQ(notify.calls.back(), "after");
  EXPECT_EQ(std::count(notify.calls.begin(), notify.calls.end(), "value"), 3);  // name, city, size

  for (DWORD i = 0; i < sourceForm.CountFields(); ++i) {
    CPDF_FormField* pSource = sourceForm.GetField(i);
    CPDF_FormField* pTarget = form.GetFieldByFullName(pSource->GetFullName());
    ASSERT_NE(pTarget, nullptr);
    EXPECT_EQ(Utf8(pTarget->GetValue()), Utf8(pSource->GetValue())) << Utf8(pSource->GetFullName());
    EXPECT_EQ(pTarget->CountSelectedItems(), pSource->CountSelectedItems()) << Utf8(pSource->GetFullName());
  }
  EXPECT_TRUE(form.GetFieldByFullName(u"choice")->GetControl(0)->IsChecked());
  EXPECT_EQ(form.GetFieldByFullName(u"addr.langs")->CountSelectedItems(), 3);

  // A refusal of the import changes nothing.
  struct Refuse : CPDF_FormNotify {
    int BeforeFormImportData(CPDF_InterForm*) override { return -1; }
  } refuse;
  auto third = doctest::Open(doctest::FormBodies());
  CPDF_InterForm thirdForm(third.doc);
  thirdForm.SetFormNotify(&refuse);
  EXPECT_FALSE(thirdForm.ImportFromFDF(fdf.GetPtr(), fdf.GetLength(), TRUE));
  EXPECT_EQ(Utf8(thirdForm.GetFieldByFullName(u"name")->GetValue()), "Alice");
}

TEST(Fdf, ImportRefusesWhatIsNotFdf) {
  auto opened = doctest::Open(doctest::FormBodies());
  ASSERT_TRUE(opened);
  CPDF_InterForm form(opened.doc);
  const std::string notFdf = "hello world, this is not a form data file";
  EXPECT_FALSE(form.ImportFromFDF(reinterpret_cast<const BYTE*>(notFdf.data()), notFdf.size()));
  const std::string pdf = doctest::BuildPdf({"<< /Type /Catalog >>"});
  EXPECT_FALSE(form.ImportFromFDF(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()));
  const std::string noFields = "%FDF-1.2\n1 0 obj\n<< /FDF << >> >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n";
  EXPECT_TRUE(form.ImportFromFDF(reinterpret_cast<const BYTE*>(noFields.data()), noFields.size()));
  EXPECT_EQ(Utf8(form.GetFieldByFullName(u"name")->GetValue()), "Alice");
}

}  // namespace
