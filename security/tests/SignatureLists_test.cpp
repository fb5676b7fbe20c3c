// The per-document signature lists and the document-level checks: the
// lists' owner keyed by engine documents, the keep-pages mark of level-2
// certifications, the cut of a signature's zero padding and the signing
// time read from "M".

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "api/IPDE_PEDocument.h"
#include "api/PDE_DateTime.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SigsMgr.h"
#include "security/sign/signature_verify.h"

namespace {

class FakeDocument : public IPDE_PEDocument {
 public:
  explicit FakeDocument(CPDF_Document* pDoc) : m_pDoc(pDoc) {}
  CPDF_Document* GetPDFDocument() override { return m_pDoc; }
  void SetKeepPages(int bKeep) override { keepPages = bKeep; }
  int keepPages = -1;  // -1: never set

 private:
  CPDF_Document* m_pDoc;
};

TEST(SignatureLists, TheManagerOwnsOneListPerEngineDocument) {
  CPDF_Document pdfA, pdfB;
  FakeDocument a(&pdfA), b(&pdfB), sameEngine(&pdfA), noEngine(nullptr);
  CSG_SigsMgr mgr;
  auto* listA = new CSG_Signatures(&a);
  auto* listB = new CSG_Signatures(&b);
  mgr.Set(&a, listA);
  mgr.Set(&b, listB);
  EXPECT_EQ(mgr.Find(&a), listA);
  EXPECT_EQ(mgr.Find(&b), listB);
  EXPECT_EQ(mgr.FindByPDFDocument(&pdfB), listB);
  // The key is the engine document, whichever document object asks.
  EXPECT_EQ(mgr.Find(&sameEngine), listA);
  EXPECT_EQ(mgr.Find(&noEngine), nullptr);
  EXPECT_EQ(mgr.Find(nullptr), nullptr);
  // Replacing deletes the old list; setting the same list again keeps it.
  auto* again = new CSG_Signatures(&a);
  mgr.Set(&a, again);
  mgr.Set(&a, again);
  EXPECT_EQ(mgr.Find(&a), again);
  // Without an engine document nothing is stored (the list is deleted).
  mgr.Set(&noEngine, new CSG_Signatures(&noEngine));
  EXPECT_EQ(mgr.GetCount(), 2);
  // Remove leaves the list to the caller.
  mgr.Remove(&b);
  EXPECT_EQ(mgr.Find(&b), nullptr);
  EXPECT_EQ(listB->GetDocument(), &b);
  delete listB;
  // What is left goes with the manager.
}

// A catalog whose form's "Fields" are the given top-level entries.
CPDF_Array* FieldsOf(CPDF_Document* pDoc) {
  auto* form = new CPDF_Dictionary;
  auto* fields = new CPDF_Array;
  form->SetAt("Fields", fields);
  pDoc->GetRoot()->SetAt("AcroForm", form);
  return fields;
}

CPDF_Dictionary* SigField(const char* method, int p) {
  auto* field = new CPDF_Dictionary;
  field->SetAtName("FT", "Sig");
  auto* value = new CPDF_Dictionary;
  if (method) {
    auto* params = new CPDF_Dictionary;
    params->SetAtInteger("P", p);
    auto* ref = new CPDF_Dictionary;
    ref->SetAtName("TransformMethod", method);
    ref->SetAt("TransformParams", params);
    auto* refs = new CPDF_Array;
    refs->Add(ref);
    value->SetAt("Reference", refs);
  }
  field->SetAt("V", value);
  return field;
}

TEST(SignatureLists, LevelTwoCertificationsMarkTheDocumentFromTopLevelFieldsOnly) {
  struct Row {
    const char* name;
    std::vector<CPDF_Dictionary*> (*fields)();
    int keepPages;
  } rows[] = {
      {"DocMDP P 2", [] { return std::vector<CPDF_Dictionary*>{SigField("DocMDP", 2)}; }, 1},
      {"FieldMDP P 2 after a P 1",
       [] { return std::vector<CPDF_Dictionary*>{SigField("DocMDP", 1), SigField("FieldMDP", 2)}; }, 1},
      {"P 1 and an approval", [] { return std::vector<CPDF_Dictionary*>{SigField("DocMDP", 1), SigField(nullptr, 0)}; },
       0},
      {"P 2 under a parent's Kids",
       [] {
         auto* parent = new CPDF_Dictionary;
         auto* kids = new CPDF_Array;
         kids->Add(SigField("DocMDP", 2));
         parent->SetAt("Kids", kids);
         return std::vector<CPDF_Dictionary*>{parent};
       },
       0},
      {"a text field with a P 2 value",
       [] {
         CPDF_Dictionary* field = SigField("DocMDP", 2);
         field->SetAtName("FT", "Tx");
         return std::vector<CPDF_Dictionary*>{field};
       },
       0},
      {"an empty Fields array", [] { return std::vector<CPDF_Dictionary*>{}; }, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CPDF_Document pdf;
    ASSERT_TRUE(pdf.CreateNewDoc());
    CPDF_Array* fields = FieldsOf(&pdf);
    for (CPDF_Dictionary* field : row.fields()) fields->Add(field);
    FakeDocument doc(&pdf);
    doc.keepPages = -1;
    MarkLevel2Certification(&doc);
    EXPECT_EQ(doc.keepPages, row.keepPages);
  }
  // No form at all, and no document: nothing happens.
  CPDF_Document bare;
  ASSERT_TRUE(bare.CreateNewDoc());
  FakeDocument doc(&bare);
  MarkLevel2Certification(&doc);
  EXPECT_EQ(doc.keepPages, -1);
  MarkLevel2Certification(nullptr);
}

TEST(SignatureLists, OnlyNumericPermissionsOfMdpTransformsLowerTheLevel) {
  // One transform of the signature value: its method and its "P"
  // ("" for none, "/Two" for a name).
  struct Row {
    const char* method;
    const char* p;
    int level;
  } rows[] = {
      {"DocMDP", "1", 1},        {"DocMDP", "2", 2},     {"DocMDP", "", 2},  {"FieldMDP", "", 3},
      {"FieldMDP", "2", 2},      {"FieldMDP", "/Two", 3}, {"FieldMDP", "0", 0}, {"FieldMDP", "-4", -4},
      {"UR3", "1", 3},           {"DocMDP", "5", 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.method) + " P " + row.p);
    CPDF_Dictionary value;
    auto* params = new CPDF_Dictionary;
    if (row.p[0] == '/')
      params->SetAtName("P", row.p + 1);
    else if (row.p[0])
      params->SetAtInteger("P", std::atoi(row.p));
    if (std::string(row.method) == "FieldMDP") params->SetAtName("Action", "Include");
    auto* ref = new CPDF_Dictionary;
    ref->SetAtName("TransformMethod", row.method);
    ref->SetAt("TransformParams", params);
    auto* refs = new CPDF_Array;
    refs->Add(ref);
    value.SetAt("Reference", refs);
    EXPECT_EQ(GetMDPPermission(value), row.level);
  }
  CPDF_Dictionary approval;
  EXPECT_EQ(GetMDPPermission(approval), 3);
}

TEST(SignatureLists, PaddingIsCutToOneTrailingZeroWithinTheBuffer) {
  struct Row {
    std::string source;
    DWORD bufferSize;
    DWORD size;
  } rows[] = {
      {std::string("AB\0\0\0", 5), 64, 3},
      {"AB", 64, 2},
      {std::string("A\0B", 3), 64, 3},  // a zero inside does not count
      {std::string("\0\0\0", 3), 64, 1},
      {"", 64, 0},
      // Never more than the buffer holds, also when the copy ends in zeros.
      {"ABCDE", 3, 3},
      {std::string("A\0\0B\0", 5), 3, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.source.size());
    std::vector<BYTE> buffer(row.bufferSize, 0xEE);
    DWORD size = row.bufferSize;
    EXPECT_EQ(TrimSignaturePadding(reinterpret_cast<const BYTE*>(row.source.data()),
                                   static_cast<DWORD>(row.source.size()), buffer.data(), &size),
              1);
    EXPECT_EQ(size, row.size);
    for (DWORD i = 0; i < size; ++i) EXPECT_EQ(buffer[i], static_cast<BYTE>(row.source[i]));
  }
}

TEST(SignatureLists, SigningTimeIsReadByPosition) {
  struct Row {
    const char* m;
    int year, month, day, hour, minute, second, zoneHours, zoneMinutes;
  } rows[] = {
      {"D:20240102030405+08'00'", 2024, 1, 2, 3, 4, 5, 8, 0},
      {"D:19991231235959-05'30'", 1999, 12, 31, 23, 59, 59, -5, 30},
      {"D:20240102030405Z", 2024, 1, 2, 3, 4, 5, 0, 0},
      {"D:2024", 2024, 0, 0, 0, 0, 0, 0, 0},  // past the end reads as 0
      {"20240102", 2024, 1, 2, 0, 0, 0, 0, 0},  // without its "D:"
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.m);
    CPDF_Dictionary value;
    value.SetAtString("M", CFX_ByteString(row.m));
    PDE_DateTime time;
    time.wDayOfWeek = 3;
    time.wMilliseconds = 7;
    int zone = -1;
    ASSERT_EQ(GetSigningTime(value, &time, &zone), 1);
    EXPECT_EQ(time.wYear, row.year);
    EXPECT_EQ(time.wMonth, row.month);
    EXPECT_EQ(time.wDay, row.day);
    EXPECT_EQ(time.wHour, row.hour);
    EXPECT_EQ(time.wMinute, row.minute);
    EXPECT_EQ(time.wSecond, row.second);
    EXPECT_EQ(zone >> 16, row.zoneHours);
    EXPECT_EQ(zone & 0xFFFF, row.zoneMinutes);
    EXPECT_EQ(time.wDayOfWeek, 3);  // untouched
    EXPECT_EQ(time.wMilliseconds, 7);
  }
  CPDF_Dictionary unsigned_;
  int zone = 9;
  EXPECT_EQ(GetSigningTime(unsigned_, nullptr, &zone), 0);
  EXPECT_EQ(zone, 9);
}

}  // namespace
