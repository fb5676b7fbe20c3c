// Objects the backend's parser refuses whole for one token (a word where a
// key should be, a key without a value, a dictionary or array cut short)
// read as other readers read them: what stands around the damage is kept,
// in plain objects and in object streams alike, and the document says it
// was repaired without its table being rebuilt.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Object.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/pdf_filters.h"
#include "engine/pdf/pdf_object_text.h"
#include "testing/pdf_bytes.h"

namespace {

const char kContent[] = "BT /F1 12 Tf 10 20 Td (Hello) Tj ET";

// Catalog 1, pages 2, a page 3 whose font F1 is object 4, its content 5.
std::vector<std::string> PageBodies() {
  return {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 50] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
          "", "<< /Length " + std::to_string(sizeof kContent - 1) + " >>\nstream\n" + kContent + "\nendstream"};
}

std::string PlainFile(const std::string& object4) {
  std::vector<std::string> bodies = PageBodies();
  bodies[3] = object4;
  return fvtest::MakePdfBytes(bodies);
}

// The same page with object 4, and a sound object 7 after it, in a
// compressed object stream 6, listed by a cross-reference stream 8.
std::string ObjectStreamFile(const std::string& object4) {
  std::vector<std::string> bodies = PageBodies();
  const std::string neighbour = "<< /Producer (neighbour) >>";
  const std::string offsets = "4 0 7 " + std::to_string(object4.size() + 1) + " ";
  const std::string packed = offsets + object4 + "\n" + neighbour;
  std::vector<BYTE> flate;
  if (!PDF_FlateEncode(reinterpret_cast<const BYTE*>(packed.data()), packed.size(), &flate)) return {};
  std::string out = "%PDF-1.5\n";
  std::vector<size_t> at(9, 0);
  auto add = [&](int num, const std::string& body) {
    at[num] = out.size();
    out += std::to_string(num) + " 0 obj\n" + body + "\nendobj\n";
  };
  for (int num : {1, 2, 3, 5}) add(num, bodies[num - 1]);
  add(6, "<< /Type /ObjStm /N 2 /First " + std::to_string(offsets.size()) + " /Filter /FlateDecode /Length " +
             std::to_string(flate.size()) + " >>\nstream\n" + std::string(flate.begin(), flate.end()) + "\nendstream");
  at[8] = out.size();
  // Rows of type (1 byte), field 2 (4 bytes) and field 3 (2 bytes).
  std::string rows;
  auto row = [&](int type, size_t f2, int f3) { rows += fvtest::XrefStreamRow(type, f2, f3); };
  row(0, 0, 65535);
  for (int num = 1; num <= 8; ++num) {
    if (num == 4 || num == 7)
      row(2, 6, num == 4 ? 0 : 1);
    else
      row(1, at[num], 0);
  }
  out += "8 0 obj\n<< /Type /XRef /Size 9 /W [1 4 2] /Root 1 0 R /Length " + std::to_string(rows.size()) +
         " >>\nstream\n" + rows + "\nendstream\nendobj\nstartxref\n" + std::to_string(at[8]) + "\n%%EOF\n";
  return out;
}

struct Read {
  DWORD code = 0;
  std::string object;  // object 4 in the file's syntax, stream data included
  bool repaired = false;
  bool rebuilt = false;
};

Read ReadObject4(const std::string& pdf) {
  Read read;
  CPDF_Parser parser;
  read.code = parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size());
  if (read.code != 0) return read;
  CPDF_Object* obj = parser.GetDocument()->GetIndirectObject(4);
  if (obj)
    PDF_AppendObjectText(obj, &read.object);
  else
    read.object = "(none)";
  read.repaired = parser.IsRepaired() != FALSE;
  read.rebuilt = parser.IsRebuilt() != FALSE;
  return read;
}

struct DamagedObject {
  const char* what;
  std::string damaged;
  std::string sound;  // the object as other readers read it
  bool plainOnly;     // (a stream cannot sit in an object stream)
};

const std::string kFont = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica";

std::vector<DamagedObject> DamagedObjects() {
  return {
      {"a word where a key should be", kFont + " Bold /Encoding /WinAnsiEncoding >>",
       kFont + " /Encoding /WinAnsiEncoding >>", false},
      {"a number, a string and a reference where keys should be",
       "<< /Type /Font 12 /Subtype /Type1 (x) /BaseFont /Helvetica 5 0 R /Encoding /WinAnsiEncoding >>",
       kFont + " /Encoding /WinAnsiEncoding >>", false},
      {"keywords where keys should be", "<< /Type /Font def /Subtype /Type1 true /BaseFont /Helvetica >>",
       kFont + " >>", false},
      {"an array and a dictionary where keys should be",
       "<< /Type /Font [/Subtype /Type3] /Subtype /Type1 << /BaseFont /Courier >> /BaseFont /Helvetica >>",
       kFont + " >>", false},
      {"a word in a dictionary inside", kFont + " /FontDescriptor << /Flags 32 MS /ItalicAngle 0 >> >>",
       kFont + " /FontDescriptor << /Flags 32 /ItalicAngle 0 >> >>", false},
      {"a key without a value", kFont + " /Encoding >>", kFont + " >>", false},
      {"a dictionary cut short", kFont, kFont + " >>", false},
      {"a dictionary cut short after a key", kFont + " /Encoding", kFont + " >>", false},
      {"an array cut short", kFont + " /Widths [500 600", kFont + " /Widths [500 600] >>", false},
      {"an array cut short by its dictionary's end", kFont + " /Widths [500 600 >>",
       kFont + " /Widths [500 600] >>", false},
      {"an R without its two numbers", kFont + " /Widths [500 R 600] >>", kFont + " /Widths [500 600] >>", false},
      {"a stream's dictionary cut short by its data",
       "<< /Length " + std::to_string(sizeof kContent - 1) + "\nstream\n" + kContent + "\nendstream",
       "<< /Length " + std::to_string(sizeof kContent - 1) + " >>\nstream\n" + kContent + "\nendstream", true},
  };
}

}  // namespace

TEST(DamagedObjects, AnObjectRefusedForOneTokenReadsAsOtherReadersReadIt) {
  using Builder = std::string (*)(const std::string&);
  const std::vector<std::pair<const char*, Builder>> layouts = {{"plain object", PlainFile},
                                                                {"in an object stream", ObjectStreamFile}};
  for (const DamagedObject& c : DamagedObjects()) {
    for (const auto& [layout, build] : layouts) {
      if (c.plainOnly && build != PlainFile) continue;
      SCOPED_TRACE(std::string(c.what) + ", " + layout);
      const Read sound = ReadObject4(build(c.sound));
      ASSERT_EQ(sound.code, 0u);
      ASSERT_EQ(sound.object.rfind("<<", 0), 0u) << sound.object;
      EXPECT_FALSE(sound.repaired);
      const Read damaged = ReadObject4(build(c.damaged));
      ASSERT_EQ(damaged.code, 0u);
      EXPECT_EQ(damaged.object, sound.object);
      EXPECT_TRUE(damaged.repaired);
      EXPECT_FALSE(damaged.rebuilt);
    }
  }
}
