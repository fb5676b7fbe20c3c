// Numbers, booleans and the shared table's names that arrays and
// dictionaries hold in their own word read as the objects they stand for:
// through the typed readers, as objects made when first asked for (the same
// object at every later call, its edits seen by its document), in the change
// hash, in copies and comparisons, and written out in a save.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Boolean.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/pdf_object_text.h"
#include "engine/pdf/tests/PageTestSupport.h"
#include "testing/string_writer.h"

namespace {

// One value of each kind the word holds, and its neighbours that it does
// not (an integer past 61 bits, a name outside the table).
const char kBody[] =
    "<< /Type /Annot /I 7 /Neg -42 /Wide 1099511627776 /Huge 4611686018427387904 /R 0.25 /T true /F false "
    "/Own /NotInTheTable /A [1 -2.5 /Link false 3000000000] >>";

std::string PdfWith(const std::string& body) {
  return pdftest::BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /X 4 0 R >>", body});
}

std::string Saved(CPDF_Document* doc) {
  fvtest::StringWriter writer;
  CPDF_Creator creator(doc);
  EXPECT_TRUE(creator.Create(&writer, 0));
  return writer.bytes;
}

// What each key reads as, through the typed readers.
void ExpectValues(const CPDF_Dictionary* d) {
  EXPECT_EQ(d->GetString("Type"), "Annot");
  EXPECT_EQ(d->GetInteger("I"), 7);
  EXPECT_EQ(d->GetInteger("Neg"), -42);
  EXPECT_EQ(d->GetNumber("Wide"), 1099511627776.0f);
  EXPECT_EQ(d->GetInteger("Wide"), INT32_MAX);
  EXPECT_EQ(d->GetInteger("Huge"), INT32_MAX);
  EXPECT_EQ(d->GetNumber("R"), 0.25f);
  EXPECT_EQ(d->GetInteger("R"), 0);
  EXPECT_TRUE(d->GetBoolean("T"));
  EXPECT_FALSE(d->GetBoolean("F", TRUE));
  EXPECT_EQ(d->GetString("Own"), "NotInTheTable");
  EXPECT_EQ(d->GetUnicodeText("Type"), CFX_WideString(u"Annot"));
  // Readers of another type give their defaults.
  EXPECT_EQ(d->GetInteger("Type", 5), 5);
  EXPECT_EQ(d->GetNumber("T", 2.0f), 2.0f);
  EXPECT_FALSE(d->GetBoolean("I"));
  EXPECT_EQ(d->GetDict("I"), nullptr);
  EXPECT_EQ(d->GetArray("Type"), nullptr);
  const CPDF_Array* a = d->GetArray("A");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->GetInteger(0), 1);
  EXPECT_EQ(a->GetNumber(1), -2.5f);
  EXPECT_EQ(a->GetInteger(1), -2);
  EXPECT_EQ(a->GetString(2), "Link");
  EXPECT_EQ(a->GetInteger(3), 0);
  EXPECT_EQ(a->GetString(0), "1");
  EXPECT_EQ(a->GetElementType(2), PDFOBJ_NAME);
  EXPECT_EQ(a->GetElementType(3), PDFOBJ_BOOLEAN);
  EXPECT_EQ(a->GetElementType(4), PDFOBJ_NUMBER);
  EXPECT_EQ(a->GetElementType(99), PDFOBJ_INVALID);
  EXPECT_EQ(d->GetElementType("R"), PDFOBJ_NUMBER);
  EXPECT_EQ(d->GetElementType("Nothing"), PDFOBJ_INVALID);
}

}  // namespace

TEST(ValueSlots, ValuesInTheWordReadAsTheirObjectsBeforeAndAfterTheyAreMade) {
  const std::string pdf = PdfWith(kBody);
  auto parser = pagetest::Open(pdf);
  ASSERT_TRUE(parser);
  CPDF_Document* doc = parser->GetDocument();
  CPDF_Dictionary* d = doc->GetIndirectObject(4)->GetDict();
  ASSERT_TRUE(d);
  ExpectValues(d);
  const uint64_t hash = PDF_ObjectHash(d);
  std::string text;
  PDF_AppendObjectText(d, &text);
  std::unique_ptr<CPDF_Object> copy(d->Clone());
  EXPECT_TRUE(copy->IsIdentical(d));
  EXPECT_TRUE(d->IsIdentical(copy.get()));

  // Each value asked for as an object becomes one, of its type and value,
  // held by its container: the same object at every later call.
  struct Case {
    const char* key;
    int type;
    const char* text;
  };
  const Case cases[] = {{"Type", PDFOBJ_NAME, "Annot"},   {"I", PDFOBJ_NUMBER, "7"},
                        {"Neg", PDFOBJ_NUMBER, "-42"},    {"Wide", PDFOBJ_NUMBER, "1099511627776"},
                        {"Huge", PDFOBJ_NUMBER, "4611686018427387904"}, {"R", PDFOBJ_NUMBER, "0.25"},
                        {"T", PDFOBJ_BOOLEAN, "true"},    {"Own", PDFOBJ_NAME, "NotInTheTable"}};
  for (const Case& c : cases) {
    CPDF_Object* obj = d->GetElement(c.key);
    ASSERT_TRUE(obj) << c.key;
    EXPECT_EQ(obj->GetType(), c.type) << c.key;
    EXPECT_EQ(obj->GetString(), c.text) << c.key;
    EXPECT_EQ(d->GetElement(c.key), obj) << c.key;
    EXPECT_EQ(obj->GetHolderDocument(), doc) << c.key;
  }
  CPDF_Array* a = d->GetArray("A");
  CPDF_Object* link = a->GetElement(2);
  ASSERT_TRUE(link && link->IsName());
  EXPECT_EQ(a->GetElement(2), link);
  EXPECT_EQ(a->GetElementValue(0)->AsNumber()->GetInteger64(), 1);
  EXPECT_FALSE(a->GetElement(3)->AsBoolean()->GetValue());

  // Made or not, the values read, hash, write and compare the same.
  ExpectValues(d);
  EXPECT_EQ(PDF_ObjectHash(d), hash);
  std::string after;
  PDF_AppendObjectText(d, &after);
  EXPECT_EQ(after, text);
  EXPECT_TRUE(copy->IsIdentical(d));
  ExpectValues(copy->GetDict());

  // An edit through an object made from the word is the document's edit,
  // seen by its change check, and the copy keeps the old value.
  EXPECT_FALSE(doc->IsModified());
  d->GetElement("I")->AsNumber()->SetInteger(8);
  static_cast<CPDF_Name*>(a->GetElement(2))->SetString("Widget");
  EXPECT_TRUE(doc->IsModified());
  EXPECT_NE(PDF_ObjectHash(d), hash);
  EXPECT_EQ(d->GetInteger("I"), 8);
  EXPECT_EQ(copy->GetDict()->GetInteger("I"), 7);
  EXPECT_FALSE(copy->IsIdentical(d));
}

TEST(ValueSlots, SetterValuesAndLoadedValuesSaveAndReadBackAsWritten) {
  const std::string pdf = PdfWith(kBody);
  auto parser = pagetest::Open(pdf);
  ASSERT_TRUE(parser);
  CPDF_Document* doc = parser->GetDocument();
  CPDF_Dictionary* d = doc->GetIndirectObject(4)->GetDict();
  ASSERT_TRUE(d);
  // Values the setters put in the word, next to those loaded into it.
  d->SetAtInteger("SetI", -3);
  d->SetAtNumber("SetR", 1.5f);
  d->SetAtBoolean("SetB", TRUE);
  d->SetAtName("SetN", "Subtype");
  d->SetAtName("SetOwn", "Mine");
  d->SetAtRect("Rect", CFX_FloatRect(1, 2, 3, 4));
  d->GetArray("A")->AddName("Annots");
  const std::string saved = Saved(doc);
  ASSERT_FALSE(saved.empty());
  auto again = pagetest::Open(saved);
  ASSERT_TRUE(again);
  CPDF_Dictionary* back = nullptr;
  for (DWORD num = 1; num < 20 && !back; ++num) {
    CPDF_Object* obj = again->GetDocument()->GetIndirectObject(num);
    if (obj && obj->GetDict() && obj->GetDict()->KeyExist("SetOwn")) back = obj->GetDict();
  }
  ASSERT_TRUE(back);
  ExpectValues(back);
  EXPECT_EQ(back->GetInteger("SetI"), -3);
  EXPECT_EQ(back->GetNumber("SetR"), 1.5f);
  EXPECT_TRUE(back->GetBoolean("SetB"));
  EXPECT_EQ(back->GetString("SetN"), "Subtype");
  EXPECT_EQ(back->GetString("SetOwn"), "Mine");
  EXPECT_EQ(back->GetRect("Rect"), CFX_FloatRect(1, 2, 3, 4));
  EXPECT_EQ(back->GetArray("A")->GetString(5), "Annots");
  EXPECT_EQ(back->GetElement("Wide")->AsNumber()->GetInteger64(), 1099511627776LL);
  EXPECT_EQ(back->GetElement("Huge")->AsNumber()->GetInteger64(), 4611686018427387904LL);
  EXPECT_EQ(back->GetArray("A")->GetElement(4)->AsNumber()->GetInteger64(), 3000000000LL);
}

TEST(ValueSlots, ThreadsAskingForOneValueAtOnceGetOneObject) {
  for (int round = 0; round < 50; ++round) {
    CPDF_Array array;
    for (int i = 0; i < 64; ++i) array.AddInteger(i);
    std::vector<CPDF_Object*> seen[2];
    auto ask = [&](int t) {
      for (DWORD i = 0; i < array.GetCount(); ++i) seen[t].push_back(array.GetElement(i));
    };
    std::thread first(ask, 0);
    std::thread second(ask, 1);
    first.join();
    second.join();
    ASSERT_EQ(seen[0], seen[1]);
    for (DWORD i = 0; i < array.GetCount(); ++i) ASSERT_EQ(array.GetElement(i)->GetInteger(), static_cast<int>(i));
  }
}
