// Objects packed in a large object stream are parsed one at a time, when
// first asked for, and read as the backend reads them: the first listing of
// an object listed twice, integers beyond 32 bits as the file has them; a
// stream whose length is packed in itself (a read of the stream comes back
// to it) opens, its objects left to the backend, which refuses the loop;
// and a thread holding the backend's allocation lock is never made to wait
// for another thread that waits for that lock.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/fx_mupdf_checkpoint.h"
#include "engine/pdf/fx_mupdf_context.h"
#include "engine/pdf/fx_mupdf_document.h"
#include "engine/pdf/pdf_filters.h"
#include "engine/pdf/pdf_object_text.h"
#include "engine/pdf/pdf_packed_objects.h"
#include "engine/pdf/tests/PdfFixtures.h"
#include "testing/pdf_bytes.h"

namespace {

// Past the size from which a stream's objects are parsed one at a time.
constexpr int kPacked = 5000;
constexpr int kFirstPacked = 5;

struct Layout {
  // Object 5 listed a second time, at the end, with another body.
  bool listedTwice = false;
  // The stream's Length given as object 5, which the stream itself holds.
  bool lengthPackedInItself = false;
  // Bodies of the first packed objects, in place of PackedBody's.
  std::vector<std::string> bodies;
};

// The body of packed object index i (number kFirstPacked + i). The first
// ones hold a wide integer behind padding of i bytes, so that it stands at
// every place modulo ten in the stream's data.
std::string PackedBody(int i) {
  if (i < 12) return "<< /Pad (" + std::string(static_cast<size_t>(i), 'x') + ") /Big " + std::to_string(4294967296LL + i) + " >>";
  return "<< /Index " + std::to_string(i) + " /Rect [" + std::to_string(i) + " .5 1 2] >>";
}

// Catalog 1, pages 2, page 3 and object stream 4 standing in the file;
// objects 5 on packed in stream 4; a cross-reference stream last.
std::string LargeObjectStreamFile(const Layout& layout) {
  std::string offsets;
  std::string packed;
  for (int i = 0; i < kPacked; ++i) {
    offsets += std::to_string(kFirstPacked + i) + " " + std::to_string(packed.size()) + " ";
    const std::string body = static_cast<size_t>(i) < layout.bodies.size() ? layout.bodies[static_cast<size_t>(i)]
                                                                          : PackedBody(i);
    packed += (layout.lengthPackedInItself && i == 0 ? std::string("123") : body) + "\n";
  }
  if (layout.listedTwice) {
    offsets += std::to_string(kFirstPacked) + " " + std::to_string(packed.size()) + " ";
    packed += "<< /Index -1 >>\n";
  }
  const int count = kPacked + (layout.listedTwice ? 1 : 0);
  const std::string data = offsets + packed;
  std::vector<BYTE> flate;
  if (!PDF_FlateEncode(reinterpret_cast<const BYTE*>(data.data()), data.size(), &flate)) return {};
  const int xrefNum = kFirstPacked + kPacked;
  std::vector<size_t> at(static_cast<size_t>(xrefNum) + 1, 0);
  std::string out = "%PDF-1.5\n";
  auto add = [&](int num, const std::string& body) {
    at[static_cast<size_t>(num)] = out.size();
    out += std::to_string(num) + " 0 obj\n" + body + "\nendobj\n";
  };
  add(1, "<< /Type /Catalog /Pages 2 0 R >>");
  add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
  const std::string length =
      layout.lengthPackedInItself ? std::to_string(kFirstPacked) + " 0 R" : std::to_string(flate.size());
  add(4, "<< /Type /ObjStm /N " + std::to_string(count) + " /First " + std::to_string(offsets.size()) +
             " /Filter /FlateDecode /Length " + length + " >>\nstream\n" + std::string(flate.begin(), flate.end()) +
             "\nendstream");
  at[static_cast<size_t>(xrefNum)] = out.size();
  // Rows of type (1 byte), field 2 (4 bytes) and field 3 (2 bytes).
  std::string rows;
  auto row = [&](int type, size_t f2, int f3) { rows += fvtest::XrefStreamRow(type, f2, f3); };
  row(0, 0, 65535);
  for (int num = 1; num <= xrefNum; ++num) {
    if (num >= kFirstPacked && num < xrefNum)
      row(2, 4, num - kFirstPacked);
    else
      row(1, at[static_cast<size_t>(num)], 0);
  }
  out += std::to_string(xrefNum) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(xrefNum + 1) +
         " /W [1 4 2] /Root 1 0 R /Length " + std::to_string(rows.size()) + " >>\nstream\n" + rows +
         "\nendstream\nendobj\nstartxref\n" + std::to_string(at[static_cast<size_t>(xrefNum)]) + "\n%%EOF\n";
  return out;
}

// How many of the packed objects the backend holds parsed.
int ParsedPackedObjects(CPDF_Document* doc) {
  fz_context* ctx = engine::detail::GetMuPDFContext();
  pdf_document* backend = doc->GetBackend()->doc;
  int parsed = 0;
  for (int num = kFirstPacked; num < kFirstPacked + kPacked; ++num) {
    pdf_xref_entry* entry = pdf_get_xref_entry(ctx, backend, num);
    if (entry && entry->obj) ++parsed;
  }
  return parsed;
}

int64_t IntegerOf(CPDF_Dictionary* dict, const char* key) {
  CPDF_Object* value = dict ? dict->GetElementValue(key) : nullptr;
  return value && value->AsNumber() && value->AsNumber()->IsInteger() ? value->AsNumber()->GetInteger64() : -999;
}

}  // namespace

TEST(PackedObjects, ALargeStreamsObjectsAreParsedWhenFirstAskedForAndReadAsWritten) {
  const std::string pdf = LargeObjectStreamFile({});
  ASSERT_FALSE(pdf.empty());
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  CPDF_Document* doc = parser.GetDocument();
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->GetPageCount(), 1);
  // Opened, the stream was read for its list; only the objects holding
  // wide integers (put back as the file has them) were parsed.
  EXPECT_LE(ParsedPackedObjects(doc), 12);
  const int parsedAtOpen = ParsedPackedObjects(doc);
  for (int i : {kPacked - 1, 2500, 12}) {
    CPDF_Dictionary* dict = doc->GetIndirectObject(static_cast<DWORD>(kFirstPacked + i))->GetDict();
    ASSERT_TRUE(dict) << i;
    EXPECT_EQ(IntegerOf(dict, "Index"), i);
    CPDF_Array* rect = dict->GetArray("Rect");
    ASSERT_TRUE(rect) << i;
    EXPECT_FLOAT_EQ(rect->GetNumber(1), 0.5f);
  }
  // Read straight into the document's objects: the backend holds no
  // parse of them.
  EXPECT_EQ(ParsedPackedObjects(doc), parsedAtOpen);
  // Every object reads as written, the wide integers at every place in the
  // stream's data among them.
  for (int i = 0; i < kPacked; ++i) {
    CPDF_Object* obj = doc->GetIndirectObject(static_cast<DWORD>(kFirstPacked + i));
    CPDF_Dictionary* dict = obj ? obj->GetDict() : nullptr;
    ASSERT_TRUE(dict) << i;
    if (i < 12)
      EXPECT_EQ(IntegerOf(dict, "Big"), 4294967296LL + i) << i;
    else
      EXPECT_EQ(IntegerOf(dict, "Index"), i) << i;
  }
}

TEST(PackedObjects, AStreamThatServedThousandsOfObjectsLetsItsDataGoAndIsDecodedAgainWhenRead) {
  const std::string pdf = LargeObjectStreamFile({});
  ASSERT_FALSE(pdf.empty());
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  CPDF_Document* doc = parser.GetDocument();
  ASSERT_TRUE(doc);
  pdf_document* backend = doc->GetBackend()->doc;
  ASSERT_GT(engine::detail::KeptPackedBytes(backend), 0u);
  // A few objects read: the data stays for the reads to come.
  for (int i = 100; i < 110; ++i) ASSERT_TRUE(doc->GetIndirectObject(static_cast<DWORD>(kFirstPacked + i)));
  EXPECT_EQ(doc->ReleaseReadObjectStreams(), 0u);
  const size_t kept = engine::detail::KeptPackedBytes(backend);
  EXPECT_GT(kept, 0u);
  // Thousands read (a page's annotations): the data goes.
  for (int i = 110; i < kPacked; ++i) ASSERT_TRUE(doc->GetIndirectObject(static_cast<DWORD>(kFirstPacked + i)));
  EXPECT_EQ(doc->ReleaseReadObjectStreams(), kept);
  EXPECT_EQ(engine::detail::KeptPackedBytes(backend), 0u);
  EXPECT_EQ(doc->ReleaseReadObjectStreams(), 0u);
  // An object not read yet is read from the stream decoded again, as
  // written, one at a time as before.
  const int parsed = ParsedPackedObjects(doc);
  for (int i : {50, 60}) {
    CPDF_Object* obj = doc->GetIndirectObject(static_cast<DWORD>(kFirstPacked + i));
    ASSERT_TRUE(obj && obj->GetDict()) << i;
    EXPECT_EQ(IntegerOf(obj->GetDict(), "Index"), i);
    EXPECT_FLOAT_EQ(obj->GetDict()->GetArray("Rect")->GetNumber(1), 0.5f);
  }
  EXPECT_LE(ParsedPackedObjects(doc), parsed + 2);
  EXPECT_EQ(engine::detail::KeptPackedBytes(backend), kept);
  // The objects read before are still the document's.
  EXPECT_EQ(IntegerOf(doc->GetIndirectObject(static_cast<DWORD>(kFirstPacked + 4000))->GetDict(), "Index"), 4000);
}

TEST(PackedObjects, AnObjectListedTwiceReadsAsItsFirstListing) {
  const std::string pdf = LargeObjectStreamFile({.listedTwice = true, .bodies = {}});
  ASSERT_FALSE(pdf.empty());
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  CPDF_Object* obj = parser.GetDocument()->GetIndirectObject(kFirstPacked);
  ASSERT_TRUE(obj && obj->GetDict());
  EXPECT_EQ(IntegerOf(obj->GetDict(), "Big"), 4294967296LL);
}

TEST(PackedObjects, AStreamWhoseLengthItHoldsOpensWithoutLooping) {
  const std::string pdf = LargeObjectStreamFile({.lengthPackedInItself = true, .bodies = {}});
  ASSERT_FALSE(pdf.empty());
  CPDF_Parser parser;
  // Its objects cannot be read; the pages stand in the file and open, and
  // asking for a packed object comes back.
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  CPDF_Document* doc = parser.GetDocument();
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->GetPageCount(), 1);
  doc->GetIndirectObject(kFirstPacked + 100);
}

namespace {

// Whether two objects are alike to the last detail: kind, value, number
// and generation of a reference, keys in their order.
bool Same(fz_context* ctx, pdf_obj* a, pdf_obj* b) {
  if (pdf_is_indirect(ctx, a) || pdf_is_indirect(ctx, b))
    return pdf_is_indirect(ctx, a) && pdf_is_indirect(ctx, b) && pdf_to_num(ctx, a) == pdf_to_num(ctx, b) &&
           pdf_to_gen(ctx, a) == pdf_to_gen(ctx, b);
  if (pdf_is_int(ctx, a) || pdf_is_int(ctx, b))
    return pdf_is_int(ctx, a) && pdf_is_int(ctx, b) && pdf_to_int64(ctx, a) == pdf_to_int64(ctx, b);
  if (pdf_is_real(ctx, a) || pdf_is_real(ctx, b)) {
    const float x = pdf_to_real(ctx, a);
    const float y = pdf_to_real(ctx, b);
    return pdf_is_real(ctx, a) && pdf_is_real(ctx, b) && std::memcmp(&x, &y, sizeof x) == 0;
  }
  if (pdf_is_bool(ctx, a) || pdf_is_bool(ctx, b))
    return pdf_is_bool(ctx, a) && pdf_is_bool(ctx, b) && pdf_to_bool(ctx, a) == pdf_to_bool(ctx, b);
  if (pdf_is_name(ctx, a) || pdf_is_name(ctx, b))
    return pdf_is_name(ctx, a) && pdf_is_name(ctx, b) && std::strcmp(pdf_to_name(ctx, a), pdf_to_name(ctx, b)) == 0;
  if (pdf_is_string(ctx, a) || pdf_is_string(ctx, b))
    return pdf_is_string(ctx, a) && pdf_is_string(ctx, b) && pdf_to_str_len(ctx, a) == pdf_to_str_len(ctx, b) &&
           std::memcmp(pdf_to_str_buf(ctx, a), pdf_to_str_buf(ctx, b), pdf_to_str_len(ctx, a)) == 0;
  if (pdf_is_array(ctx, a) || pdf_is_array(ctx, b)) {
    if (!pdf_is_array(ctx, a) || !pdf_is_array(ctx, b) || pdf_array_len(ctx, a) != pdf_array_len(ctx, b)) return false;
    for (int i = 0; i < pdf_array_len(ctx, a); ++i)
      if (!Same(ctx, pdf_array_get(ctx, a, i), pdf_array_get(ctx, b, i))) return false;
    return true;
  }
  if (pdf_is_dict(ctx, a) || pdf_is_dict(ctx, b)) {
    if (!pdf_is_dict(ctx, a) || !pdf_is_dict(ctx, b) || pdf_dict_len(ctx, a) != pdf_dict_len(ctx, b)) return false;
    for (int i = 0; i < pdf_dict_len(ctx, a); ++i)
      if (!Same(ctx, pdf_dict_get_key(ctx, a, i), pdf_dict_get_key(ctx, b, i)) ||
          !Same(ctx, pdf_dict_get_val(ctx, a, i), pdf_dict_get_val(ctx, b, i)))
        return false;
    return true;
  }
  return pdf_is_null(ctx, a) && pdf_is_null(ctx, b);
}

// What the backend's parser makes of the text (null when it fails).
pdf_obj* BackendParse(fz_context* ctx, pdf_document* doc, const std::string& text) {
  pdf_obj* obj = nullptr;
  fz_stream* stm = nullptr;
  pdf_lexbuf lexbuf;
  pdf_lexbuf_init(ctx, &lexbuf, PDF_LEXBUF_SMALL);
  fz_var(obj);
  fz_var(stm);
  fz_try(ctx) {
    stm = fz_open_memory(ctx, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    obj = pdf_parse_stm_obj(ctx, doc, stm, &lexbuf);
  }
  fz_always(ctx) {
    fz_drop_stream(ctx, stm);
    pdf_lexbuf_fin(ctx, &lexbuf);
  }
  fz_catch(ctx) { obj = nullptr; }
  return obj;
}

}  // namespace

TEST(PackedObjects, PlainObjectsReadAsTheBackendReadsThemAndOthersAreLeftToIt) {
  fz_context* ctx = engine::detail::GetMuPDFContext();
  pdf_document* doc = pdf_create_document(ctx);
  ASSERT_TRUE(doc);
  const std::string plain[] = {
      "<< /A << /S /URI /Type /Action /URI (https://example.com/) >> /BS << /W 0 >> /QuadPoints [ 42 749.75 "
      "43.3375 749.75 43.3375 746.75 42 746.75 ] /Rect [ 42 746 44 750 ] /StructParent 1 /Subtype /Link >>",
      "<</P 65558 0 R/S/Link/Type/StructElem/K[1 2 3 0 R 4 5]>>",
      "<< /A 1 /B 2 0 R /C [ -1 .5 5. -.25 3.0 -0 007 123456789 ] /D (str with \x80 bytes) /E true /F false >>",
      "<</A<</B[1 2 3]/C[[]<<>>]>>/D 4>>",
      "<< /A 1 /A 2 >>",
      "[1 0 R 2 0 R 3]",
      "[1 2 3 0 R 4 5 6 0 R]",
      "[(a)(b)()/N 1.5]",
      "<<>> trailing words",
      // Names of the backend's own and others, short and long, met again.
      "<< /Type /Annot /MyKey /MyValue /MyKey2 /MyValue /ANameLongerThanThirtyOneCharactersIsKept /Annot >>",
      "<< /MyKey /Type /Type /MyKey /ANameLongerThanThirtyOneCharactersIsKept 1 >>",
      // Hex strings: both cases of digits, white space (a NUL too) between
      // them, an odd count (the last digit followed by 0), none, beside
      // other tokens without a space.
      "<< /A <414243> /B <feff0044> /C <4 1\n42\t4\r3> /D <414> /E <> /F [<41><42>1 0 R<43>] >>",
      std::string("[<41\0""42> <AbCdEf>]", 18),
      "<< /DocumentID <" + std::string(4096, 'a') + "> >>",
  };
  for (const std::string& text : plain) {
    SCOPED_TRACE(text);
    pdf_obj* ours = engine::detail::ParsePlainObject(ctx, doc, text.data(), text.size());
    pdf_obj* theirs = BackendParse(ctx, doc, text);
    EXPECT_TRUE(ours) << text;
    EXPECT_TRUE(theirs) << text;
    EXPECT_TRUE(ours && theirs && Same(ctx, ours, theirs)) << text;
    pdf_drop_obj(ctx, ours);
    pdf_drop_obj(ctx, theirs);
  }
  // Forms left to the backend's parser: a null, escapes, hex strings with
  // another character, cut short or longer than the plain form's, nested
  // parentheses, line ends in strings, names with #, a comment, long or odd
  // numbers, an odd run of integers, a reference to object 0, an object
  // that is no dictionary or array, one cut short.
  const std::string others[] = {
      "<< /A <41x2> >>",       "<< /A <4142 >>",     "<< /A <41<42>> >>", "<< /A > >>",
      "<< /A <" + std::string(4097, 'a') + "> >>",
      "<< /A null >>",         "<< /A (a\\)b) >>",   "<< /A (x (y) z) >>",
      "<< /A (line\nend) >>",  "<< /A#20B 1 >>",     "<< /A 1 % note\n >>", "<< /A 1234567890 >>",
      "<< /A -166666666666666666666666666 >>",
      "<< /A 1.2.3 >>",        "<< /A --1 >>",       "<< /A +1 >>",       "<< /A 1 2 /B 3 >>",
      "[1 R]",                 "[0 0 R]",            "<< /A 0 0 R >>",    "(a string)",
      "5",                     "<< /A 1",            "[1 2",              "<< /A {1} >>",
  };
  for (const std::string& text : others) {
    pdf_obj* ours = engine::detail::ParsePlainObject(ctx, doc, text.data(), text.size());
    EXPECT_FALSE(ours) << text;
    pdf_drop_obj(ctx, ours);
  }
  pdf_drop_document(ctx, doc);
}

// The engine's read of an indirect object in a file (the backend's calls
// reach it through the link), and the backend's own.
pdf_obj* EngineParseIndirect(fz_context* ctx, pdf_document* doc, fz_stream* f, int* onum, int* ogen, int64_t* ostmofs,
                             int* try_repair) __asm__("__wrap_pdf_parse_ind_obj");

namespace {

struct IndirectRead {
  pdf_obj* obj = nullptr;
  int num = -1;
  int gen = -1;
  int64_t stmofs = -1;
  int repair = 0;
  int64_t at = -1;
};

// Read from memory, or in pieces as the engine reads a document's file.
IndirectRead ReadIndirect(fz_context* ctx, pdf_document* doc, const std::string& text, bool bEngine, bool bPieces) {
  IndirectRead read;
  fz_stream* stm = nullptr;
  fz_buffer* buf = nullptr;
  fz_var(stm);
  fz_var(buf);
  fz_try(ctx) {
    buf = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    stm = bPieces ? engine::detail::OpenCheckedBuffer(ctx, buf) : fz_open_buffer(ctx, buf);
    read.obj = bEngine ? EngineParseIndirect(ctx, doc, stm, &read.num, &read.gen, &read.stmofs, &read.repair)
                       : pdf_parse_ind_obj(ctx, doc, stm, &read.num, &read.gen, &read.stmofs, &read.repair);
    read.at = fz_tell(ctx, stm);
  }
  fz_always(ctx) {
    fz_drop_stream(ctx, stm);
    fz_drop_buffer(ctx, buf);
  }
  fz_catch(ctx) { read.obj = nullptr; }
  return read;
}

}  // namespace

TEST(PackedObjects, IndirectObjectsInAFileReadAsTheBackendReadsThem) {
  fz_context* ctx = engine::detail::GetMuPDFContext();
  pdf_document* doc = pdf_create_document(ctx);
  ASSERT_TRUE(doc);
  // An object that runs on over many pieces of the file.
  std::string annots = "9 0 obj\n[";
  for (int k = 1; k <= 3000; ++k) annots += " " + std::to_string(k + 10) + " 0 R";
  // Read here: the plain form, with what may follow "endobj".
  const std::string plain[] = {
      annots + " ]\nendobj\n",
      "9 0 obj << /Kids [" + annots.substr(9) + " ] >>\nstream\nabc\nendstream\nendobj\n",
      "12 0 obj\n<< /A << /S /URI /URI (https://example.com/) >> /Rect [ 42 746 44.5 750 ] /P 3 0 R /Subtype "
      "/Link >>\nendobj\n13 0 obj\n",
      "7 2 obj<</K[1 2 3 0 R 4 5]>>endobj<<",
      "  1 0 obj [1 0 R 2 0 R 3] endobj\r\n",
      "8388607 65535 obj <<>> endobj%",
      "5 0 obj\n<< /Length 3 >>\nstream\nabc\nendstream\nendobj\n",
      "5 0 obj<</Length 3>>stream\r\nabc\nendstream\nendobj\n",
      "6 0 obj\n<< /PieceInfo << /ID <feff0078006d0070> >> /Type /Page >>\nendobj\n",
      "6 0 obj [<41> <4>]endobj\n",
  };
  // Left to the backend: a stream of another line end or an array's, a
  // comment, a missing or run-on endobj, a value the plain form leaves out,
  // a text cut short, an odd header.
  const std::string others[] = {
      "5 0 obj << /Length 3 >> stream\rabc\nendstream\nendobj\n",
      "5 0 obj << /Length 3 >> stream \nabc\nendstream\nendobj\n",
      "5 0 obj << /Length 3 >> streamabc\nendstream\nendobj\n",
      "5 0 obj [ 1 ] stream\nabc\nendstream\nendobj\n",
      "5 0 obj << /A 1 % note\n >> endobj\n",
      "5 0 obj << /A 1 >>\n6 0 obj\n",
      "5 0 obj << /A 1 >> endobjx\n",
      "5 0 obj << /A null >> endobj\n",
      annots + " null ]\nendobj\n",
      "5 0 obj << /A 1 >> endobj",
      "5 0 obj 42 endobj\n",
      "5 obj << >> endobj\n",
      "0 0 obj << >> endobj\n",
      "5 0 objx << >> endobj\n",
  };
  auto compare = [&](const std::string& text, bool bPlain) {
    SCOPED_TRACE(text);
    int num = 0;
    int gen = 0;
    size_t used = 0;
    pdf_obj* own = engine::detail::ParsePlainIndirectObject(ctx, doc, text.data(), text.size(), &num, &gen, &used);
    EXPECT_EQ(own != nullptr, bPlain);
    pdf_drop_obj(ctx, own);
    for (const bool bPieces : {false, true}) {
      SCOPED_TRACE(bPieces ? "in pieces" : "from memory");
      const IndirectRead ours = ReadIndirect(ctx, doc, text, true, bPieces);
      const IndirectRead theirs = ReadIndirect(ctx, doc, text, false, bPieces);
      EXPECT_EQ(ours.obj != nullptr, theirs.obj != nullptr);
      EXPECT_TRUE(!theirs.obj || (ours.obj && Same(ctx, ours.obj, theirs.obj)));
      EXPECT_EQ(ours.num, theirs.num);
      EXPECT_EQ(ours.gen, theirs.gen);
      EXPECT_EQ(ours.stmofs, theirs.stmofs);
      EXPECT_EQ(ours.repair, theirs.repair);
      EXPECT_EQ(ours.at, theirs.at);
      pdf_drop_obj(ctx, ours.obj);
      pdf_drop_obj(ctx, theirs.obj);
    }
  };
  for (const std::string& text : plain) compare(text, true);
  for (const std::string& text : others) compare(text, false);
  pdf_drop_document(ctx, doc);
}

TEST(PackedObjects, ObjectsReadStraightIntoTheDocumentEqualThoseReadThroughTheBackend) {
  std::string many = "<<";
  for (int k = 0; k < 101; ++k) many += " /K" + std::to_string(k) + " " + std::to_string(k);
  many += " >>";
  // Plain forms, read straight into the document's objects, then forms the
  // backend reads.
  const std::vector<std::string> plain = {
      "<< /A << /S /URI /Type /Action /URI (https://example.com/) >> /BS << /W 0 >> /QuadPoints [ 42 749.75 "
      "43.3375 749.75 43.3375 746.75 42 746.75 ] /Rect [ 42 746 44 750 ] /StructParent 1 /Subtype /Link >>",
      "<</P 65558 0 R/S/Link/Type/StructElem/K[1 2 3 0 R 4 5]>>",
      "<< /A 1 /B 2 0 R /C [ -1 .5 5. -.25 3.0 -0 007 123456789 -123456789 ] /D (str with \x80 bytes) /E true "
      "/F false >>",
      "<</A<</B[1 2 3]/C[[]<<>>]>>/D 4>>",
      "<< /A 1 /B 2 /A 3 >>",
      "[1 0 R 2 0 R 3]",
      "[1 2 3 0 R 4 5 6 0 R]",
      "[(a)(b)()/N 1.5 true false]",
      "<<>> trailing words",
      "<< /Type /Annot /MyKey /MyValue /ANameLongerThanThirtyOneCharactersIsKept /Annot /N 1 >>",
      "<< /Z 9 /Y 8 /X 7 /Type /Y >>",
  };
  const std::vector<std::string> others = {
      "<< /A null >>", "<< /A (a\\)b) >>", "<< /A <414243> >>", "<< /A#20B 1 >>", "<< /A 1234567890 >>",
      "[0 0 R]",       "(a string)",       "5",                 many,
  };
  std::vector<std::string> bodies = plain;
  bodies.insert(bodies.end(), others.begin(), others.end());
  Layout layout;
  // Past the first packed objects, which hold wide integers.
  for (int i = 0; i < 20; ++i) layout.bodies.push_back(PackedBody(i));
  const size_t from = layout.bodies.size();
  layout.bodies.insert(layout.bodies.end(), bodies.begin(), bodies.end());
  const std::string packed = LargeObjectStreamFile(layout);
  std::vector<std::string> standing = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"};
  standing.insert(standing.end(), bodies.begin(), bodies.end());
  const std::string unpacked = pdftest::BuildPdf(standing);
  CPDF_Parser packedParser;
  CPDF_Parser unpackedParser;
  ASSERT_EQ(packedParser.StartParse(reinterpret_cast<const BYTE*>(packed.data()), packed.size()), 0u);
  ASSERT_EQ(unpackedParser.StartParse(reinterpret_cast<const BYTE*>(unpacked.data()), unpacked.size()), 0u);
  CPDF_Document* doc = packedParser.GetDocument();
  fz_context* ctx = engine::detail::GetMuPDFContext();
  for (size_t i = 0; i < bodies.size(); ++i) {
    SCOPED_TRACE(bodies[i]);
    const int num = kFirstPacked + static_cast<int>(from + i);
    CPDF_Object* ours = doc->GetIndirectObject(static_cast<DWORD>(num));
    CPDF_Object* theirs = unpackedParser.GetDocument()->GetIndirectObject(static_cast<DWORD>(4 + i));
    ASSERT_TRUE(ours);
    ASSERT_TRUE(theirs);
    std::string a;
    std::string b;
    PDF_AppendObjectText(ours, &a);
    PDF_AppendObjectText(theirs, &b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(PDF_ObjectHash(ours), PDF_ObjectHash(theirs));
    EXPECT_TRUE(ours->IsIdentical(theirs));
    EXPECT_EQ(ours->GetObjNum(), static_cast<DWORD>(num));
    if (i < plain.size()) {
      pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc->GetBackend()->doc, num);
      EXPECT_TRUE(entry && !entry->obj) << "parsed by the backend";
    }
  }
  // References name the document that read them.
  CPDF_Dictionary* elem = doc->GetIndirectObject(static_cast<DWORD>(kFirstPacked + from + 1))->GetDict();
  ASSERT_TRUE(elem);
  EXPECT_EQ(elem->GetElement("P")->AsReference()->GetObjList(), doc);
  EXPECT_EQ(elem->GetElement("P")->GetHolderDocument(), doc);
}

TEST(PackedObjects, ReadsOfTwoDocumentsFinishWhileOneThreadHoldsTheAllocationLock) {
  const std::string pdf = LargeObjectStreamFile({});
  ASSERT_FALSE(pdf.empty());
  CPDF_Parser parsers[2];
  pdf_document* docs[2] = {};
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(parsers[k].StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
    docs[k] = parsers[k].GetDocument()->GetBackend()->doc;
  }
  // One thread reads the stream's data of one document with the allocation
  // lock held for it, the other that of the other document: neither may
  // wait for the other's lock while holding its own.
  constexpr int kRounds = 100000;
  std::atomic<int> finished{0};
  auto reads = [&](pdf_document* doc, bool hold) {
    fz_context* ctx = engine::detail::GetMuPDFContext();
    std::optional<engine::detail::ScopedAllocationLockHold> held;
    if (hold) held.emplace();
    for (int i = 0; i < kRounds; ++i) fz_drop_buffer(ctx, engine::detail::KeepPackedStreamData(ctx, doc, 4));
    ++finished;
  };
  std::thread watchdog([&] {
    for (int waited = 0; finished < 2; ++waited) {
      if (waited == 600) {
        std::fprintf(stderr, "the reads did not finish: each thread waits for the other\n");
        std::abort();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  std::thread holding(reads, docs[0], true);
  std::thread other(reads, docs[1], false);
  holding.join();
  other.join();
  watchdog.join();
  EXPECT_EQ(finished, 2);
}
