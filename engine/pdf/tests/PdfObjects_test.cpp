/*
 * Pins down how the PDF object classes store, convert, copy, compare, hash and write their values.
 * The tests build objects in memory and check them through the typed getters, through the text the
 * writer gives, or through the raw and decoded data of a stream. Objects made with new are handed
 * to a container, stream or document, and the tests never delete them; objects on the stack or in
 * a unique_ptr stay with the test. Tests that resolve references need a CPDF_Document, while those
 * that only compare or hash them pass a null one.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Boolean.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Null.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/pdf/CPDF_String.h"
#include "engine/pdf/pdf_object_text.h"
#include "testing/needs.h"

namespace {

// The writer appends to the string it is given, so starting from an empty one leaves exactly the
// text of this object.
std::string Text(const CPDF_Object* obj) {
  std::string out;
  PDF_AppendObjectText(obj, &out);
  return out;
}

}  // namespace

TEST(PdfObjects, TypeCodesMatchTheEngine) {
  // The order of this list is the check: position i must hold the type with code i + 1, from 1 for
  // a boolean to 9 for a reference. Moving an entry breaks the loop below.
  std::unique_ptr<CPDF_Object> objs[] = {
      std::make_unique<CPDF_Boolean>(TRUE), std::make_unique<CPDF_Number>(1),
      std::make_unique<CPDF_String>(CFX_ByteString("x")), std::make_unique<CPDF_Name>("N"),
      std::make_unique<CPDF_Array>(), std::make_unique<CPDF_Dictionary>(), std::make_unique<CPDF_Stream>(),
      std::make_unique<CPDF_Null>(), std::make_unique<CPDF_Reference>(nullptr, 3)};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(objs[i]->GetType(), i + 1);
}

TEST(PdfObjects, Dictionary_KeepsInsertionOrderAcrossReplaceAndRemove) {
  CPDF_Dictionary dict;
  dict.SetAtName("Type", "Annot");
  dict.SetAtInteger("F", 4);
  dict.SetAtString("T", CFX_ByteString("x"));
  dict.SetAtInteger("F", 8);  // replacing keeps the position
  dict.RemoveAt("Type");
  dict.SetAtBoolean("Open", TRUE);
  // Renaming keeps the slot too: T was set before Open, so Title is written ahead of it.
  dict.ReplaceKey("T", "Title");
  EXPECT_EQ(Text(&dict), "<</F 8/Title (x)/Open true>>");
  EXPECT_EQ(dict.GetInteger("F"), 8);
  EXPECT_FALSE(dict.KeyExist("T"));
  EXPECT_TRUE(dict.KeyExist("Title"));
}

// The names files use most are one string for every key and name object
// that has them, read from a file or set; a string changed is copied first.
TEST(PdfObjects, Dictionary_KeysOfTheNameTableShareOneString) {
  CPDF_Dictionary a;
  CPDF_Dictionary b;
  for (CPDF_Dictionary* pDict : {&a, &b}) {
    pDict->SetAtName("Type", "XObject");
    pDict->SetAtInteger("MyOwnKey", 1);
  }
  const std::vector<CFX_ByteString> keysA = a.GetKeys();
  const std::vector<CFX_ByteString> keysB = b.GetKeys();
  ASSERT_EQ(keysA.size(), 2u);
  ASSERT_EQ(keysB.size(), 2u);
  // On char pointers EXPECT_EQ compares addresses, not text, so this proves that both dictionaries
  // hold the very same string. MyOwnKey is not in the table, so its two copies have different
  // addresses.
  EXPECT_EQ(keysA[0].c_str(), keysB[0].c_str());
  EXPECT_NE(keysA[1].c_str(), keysB[1].c_str());
  // This copy starts out on the shared string. If MakeLower wrote in place, the key Type would
  // turn to lower case in both dictionaries.
  CFX_ByteString changed = keysA[0];
  changed.MakeLower();
  EXPECT_EQ(changed, "type");
  EXPECT_EQ(a.GetKeys()[0], "Type");
  EXPECT_EQ(b.GetKeys()[0], "Type");
  EXPECT_EQ(a.GetString("Type"), "XObject");
}

// Large dictionaries find their keys through an index: each key is found
// with its own value while the dictionary grows past it, is edited there,
// and shrinks below it again.
TEST(PdfObjects, Dictionary_FindsEveryKeyWhileGrowingEditedAndShrinking) {
  CPDF_Dictionary dict;
  // Values start at 0, so the default of -1 can't be mistaken for a stored value, and a skip of -1
  // matches no key. The last check asks for the key just past the end, which must not be found.
  auto expectAll = [&dict](int count, int skip = -1) {
    for (int i = 0; i < count; ++i) {
      const std::string key = "K" + std::to_string(i);
      if (i == skip) {
        EXPECT_FALSE(dict.KeyExist(key)) << key;
      } else {
        EXPECT_EQ(dict.GetInteger(key, -1), i) << key;
      }
    }
    EXPECT_FALSE(dict.KeyExist("K" + std::to_string(count)));
  };
  // Checking all earlier keys after each insertion catches an entry lost at whatever size the
  // lookup changes over to the index.
  for (int i = 0; i < 40; ++i) {
    dict.SetAtInteger("K" + std::to_string(i), i);
    expectAll(i + 1);
  }
  dict.SetAtInteger("K7", 7);  // replacing in place keeps the count
  EXPECT_EQ(dict.GetCount(), 40u);
  // Removing an entry from the middle moves the later ones, so K4 and up must still give their own
  // values and not those of a neighbour.
  dict.RemoveAt("K3");
  expectAll(40, 3);
  dict.ReplaceKey("K39", "Last");
  EXPECT_EQ(dict.GetInteger("Last"), 39);
  EXPECT_FALSE(dict.KeyExist("K39"));
  // The count goes from 40 to 39 with the removal of K3, stays there when K39 is renamed, and
  // drops to 38 here because the old K0 is replaced by the renamed entry.
  dict.ReplaceKey("K38", "K0");  // onto an existing key: that one goes
  EXPECT_EQ(dict.GetInteger("K0"), 38);
  EXPECT_EQ(dict.GetCount(), 38u);
  // K3 is already gone, so this loop also removes a key that doesn't exist, which must do nothing.
  for (int i = 1; i < 38; ++i) dict.RemoveAt("K" + std::to_string(i));
  EXPECT_EQ(Text(&dict), "<</K0 38/Last 39>>");
  EXPECT_EQ(dict.GetInteger("K0"), 38);
  EXPECT_EQ(dict.GetInteger("Last"), 39);
}

TEST(PdfObjects, TypedGetters_GiveDefaultsForMissingOrWrongTypes) {
  CPDF_Dictionary dict;
  dict.SetAtName("Name", "Helv");
  dict.SetAtNumber("Real", 2.5f);
  // One number can't make a rectangle, so GetRect must treat this array like a missing entry and
  // give zeros.
  auto* bad = new CPDF_Array;
  bad->AddInteger(1);
  dict.SetAt("BadRect", bad);
  // A name doesn't convert to a number, so the caller's default of 7 comes back. A real does
  // convert: 2.5 reads as the integer 2.
  EXPECT_EQ(dict.GetInteger("Name", 7), 7);
  EXPECT_EQ(dict.GetInteger("Real"), 2);
  EXPECT_FLOAT_EQ(dict.GetNumber("Real"), 2.5f);
  EXPECT_FLOAT_EQ(dict.GetNumber("Missing", 3.f), 3.f);
  EXPECT_EQ(dict.GetString("Name"), "Helv");
  EXPECT_EQ(dict.GetDict("Name"), nullptr);
  EXPECT_EQ(dict.GetArray("Missing"), nullptr);
  EXPECT_FALSE(dict.GetBoolean("Missing"));
  EXPECT_TRUE(dict.GetBoolean("Missing", TRUE));

  CFX_FloatRect rect = dict.GetRect("Missing");
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  rect = dict.GetRect("BadRect");
  EXPECT_EQ(rect.right, 0);
  // A missing matrix reads as the identity, not as zeros, so applying it leaves coordinates
  // unchanged.
  CFX_Matrix m = dict.GetMatrix("Missing");
  EXPECT_EQ(m.a, 1);
  EXPECT_EQ(m.d, 1);
  EXPECT_EQ(m.e, 0);

  // The constructor takes left, bottom, right, top, so 20 is the bottom and 40 the top.
  dict.SetAtRect("Rect", CFX_FloatRect(10, 20, 30, 40));
  rect = dict.GetRect("Rect");
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.bottom, 20);
  EXPECT_EQ(rect.right, 30);
  EXPECT_EQ(rect.top, 40);
  dict.SetAtMatrix("Matrix", CFX_Matrix(2, 0, 0, 3, 5, 6));
  m = dict.GetMatrix("Matrix");
  EXPECT_EQ(m.d, 3);
  EXPECT_EQ(m.f, 6);
}

TEST(PdfObjects, String_UnicodeTextRoundTripsThroughPdfEncodings) {
  // U+00E9 fits the one-byte PDF text encoding as E9. The two characters further down don't, so
  // that string switches to UTF-16BE with a byte order mark.
  CPDF_String plain(CFX_WideString(u"Caf\u00e9"));
  EXPECT_EQ(plain.GetString(), CFX_ByteString("Caf\xe9"));
  EXPECT_EQ(plain.GetUnicodeText(), u"Caf\u00e9");
  CPDF_String wide(CFX_WideString(u"\u65e5\u672c"));
  EXPECT_EQ(wide.GetString().GetLength(), 6);  // FE FF + two UTF-16BE units
  EXPECT_EQ(wide.GetUnicodeText(), u"\u65e5\u672c");
  CPDF_String hex(CFX_ByteString("\x01\xff", 2), TRUE);
  EXPECT_EQ(Text(&hex), "<01FF>");
}

TEST(PdfObjects, GettersFollowReferencesThroughTheDocument) {
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  auto* target = new CPDF_Dictionary;
  target->SetAtInteger("Value", 42);
  // Adding the object gives it a nonzero number, which is what makes it indirect; the document
  // holds it from here on.
  DWORD num = doc.AddIndirectObject(target);
  ASSERT_GT(num, 0u);
  EXPECT_EQ(target->GetObjNum(), num);

  CPDF_Dictionary holder;
  holder.SetAtReference("Ref", &doc, num);
  // Storing the pointer itself would give the object two holders, the document and this
  // dictionary.
  holder.SetAt("Direct", target);  // an indirect object goes in as a reference
  EXPECT_EQ(holder.GetElement("Direct")->GetType(), PDFOBJ_REFERENCE);
  EXPECT_EQ(holder.GetDict("Ref"), target);
  EXPECT_EQ(holder.GetDict("Direct")->GetInteger("Value"), 42);
  EXPECT_EQ(holder.GetElement("Ref")->GetDirect(), target);

  // No object has the number 9999, so the reference resolves to null, and the getter must give 0
  // instead of following that null.
  CPDF_Reference dangling(&doc, 9999);
  EXPECT_EQ(dangling.GetDirect(), nullptr);
  EXPECT_EQ(dangling.GetInteger(), 0);
}

TEST(PdfObjects, Clone_IsDeepAndKeepsOrFollowsReferences) {
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  // Two objects referring to each other.
  auto* a = new CPDF_Dictionary;
  auto* b = new CPDF_Dictionary;
  DWORD na = doc.AddIndirectObject(a);
  DWORD nb = doc.AddIndirectObject(b);
  a->SetAtReference("Next", &doc, nb);
  b->SetAtReference("Next", &doc, na);
  b->SetAtInteger("N", 2);

  // The copy has number 0 because it belongs to no document's object list. Its Next is still a
  // reference, so it sees the later change of N in the original b.
  std::unique_ptr<CPDF_Object> shallow(a->Clone());
  EXPECT_EQ(shallow->GetObjNum(), 0u);
  EXPECT_EQ(shallow->GetDict()->GetElement("Next")->GetType(), PDFOBJ_REFERENCE);
  b->SetAtInteger("N", 3);
  EXPECT_EQ(shallow->GetDict()->GetDict("Next")->GetInteger("N"), 3);

  // With TRUE, references are replaced by copies of their targets. Following a to b and back to a
  // would never end, so the second visit to a becomes a null object.
  std::unique_ptr<CPDF_Object> direct(a->Clone(TRUE));
  CPDF_Dictionary* copyB = direct->GetDict()->GetDict("Next");
  ASSERT_NE(copyB, nullptr);
  EXPECT_NE(copyB, b);
  EXPECT_EQ(copyB->GetInteger("N"), 3);
  // The cycle back to a is cut.
  EXPECT_EQ(copyB->GetElement("Next")->GetType(), PDFOBJ_NULL);
}

TEST(PdfObjects, CloneToDocument_CopiesReferencedObjectsOnceAndSurvivesCycles) {
  CPDF_Document src;
  ASSERT_TRUE(src.CreateNewDoc());
  auto* shared = new CPDF_Dictionary;
  DWORD ns = src.AddIndirectObject(shared);
  shared->SetAtReference("Self", &src, ns);
  auto* stream = new CPDF_Stream;
  const BYTE data[] = "BT ET";
  // The array has six bytes with its closing zero; the length of 5 leaves that out of the stream.
  stream->SetData(data, 5);
  DWORD nstream = src.AddIndirectObject(stream);
  shared->SetAtReference("S", &src, nstream);

  CPDF_Dictionary first;
  first.SetAtReference("A", &src, ns);
  first.SetAtReference("B", &src, ns);

  CPDF_Document dest;
  ASSERT_TRUE(dest.CreateNewDoc());
  // Maps object numbers in the source to those in the destination. Sharing it between calls is
  // what makes the second clone reuse the objects the first one copied.
  CPDF_ObjNumMap map;
  std::unique_ptr<CPDF_Object> copy(first.CloneToDocument(&dest, &map));
  std::unique_ptr<CPDF_Object> again(first.CloneToDocument(&dest, &map));
  // Two entries, one for the shared dictionary and one for the stream, though the dictionary is
  // reached through A, B and Self over two clones.
  ASSERT_EQ(map.size(), 2u);
  DWORD copied = map[ns];
  EXPECT_EQ(copy->GetDict()->GetElement("A")->AsReference()->GetRefObjNum(), copied);
  EXPECT_EQ(copy->GetDict()->GetElement("B")->AsReference()->GetRefObjNum(), copied);
  EXPECT_EQ(again->GetDict()->GetElement("A")->AsReference()->GetRefObjNum(), copied);
  CPDF_Dictionary* inDest = dest.GetIndirectObject(copied)->GetDict();
  // Self must lead to the copy, not back into the source document. It also shows that a
  // self-reference ends the copying instead of repeating it.
  EXPECT_EQ(inDest->GetDict("Self"), inDest);
  CPDF_Stream* copiedStream = inDest->GetStream("S");
  ASSERT_NE(copiedStream, nullptr);
  EXPECT_EQ(copiedStream->GetDocument(), &dest);
  CPDF_StreamAcc acc;
  ASSERT_TRUE(acc.LoadAllData(copiedStream));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize()), "BT ET");
}

TEST(PdfObjects, IsIdentical_ComparesByValue) {
  CPDF_Dictionary a, b;
  for (CPDF_Dictionary* d : {&a, &b}) {
    d->SetAtInteger("I", 1);
    // Without a document the reference can't be resolved, so comparing has to go by object number:
    // 5 against 5 is identical, 5 against 6 is not.
    d->SetAtReference("R", nullptr, 5);
    auto* arr = new CPDF_Array;
    arr->AddName("X");
    arr->AddNumber(0.5f);
    d->SetAt("A", arr);
  }
  EXPECT_TRUE(a.IsIdentical(&b));
  b.SetAtReference("R", nullptr, 6);
  EXPECT_FALSE(a.IsIdentical(&b));
  b.SetAtReference("R", nullptr, 5);
  b.GetArray("A")->AddInteger(1);
  EXPECT_FALSE(a.IsIdentical(&b));
  // Both hold the text X, so only the type tells them apart.
  CPDF_Name name("X");
  CPDF_String str(CFX_ByteString("X"));
  EXPECT_FALSE(name.IsIdentical(&str));
}

TEST(PdfObjects, StreamSetData_PlainDropsFiltersAndFixesLength) {
  auto* dict = new CPDF_Dictionary;
  dict->SetAtName("Filter", "FlateDecode");
  dict->SetAtInteger("Length", 999);
  dict->SetAt("DecodeParms", new CPDF_Dictionary);
  // The test goes on reading through dict, which works because the stream uses this very
  // dictionary and updates its entries.
  CPDF_Stream stream(dict);
  const BYTE plain[] = "hello";
  // FALSE says the bytes are not encoded. A Filter left behind would make readers try to inflate
  // plain text, and the old Length of 999 would run past the five bytes.
  stream.SetData(plain, 5, FALSE);
  EXPECT_FALSE(dict->KeyExist("Filter"));
  EXPECT_FALSE(dict->KeyExist("DecodeParms"));
  EXPECT_EQ(dict->GetInteger("Length"), 5);

  ASSERT_TRUE(stream.SetDataFlate(plain, 5));
  EXPECT_EQ(dict->GetString("Filter"), "FlateDecode");
  EXPECT_EQ(static_cast<DWORD>(dict->GetInteger("Length")), stream.GetRawSize());
  CPDF_StreamAcc decoded, raw;
  ASSERT_TRUE(decoded.LoadAllData(&stream));
  // TRUE asks for the stored bytes without decoding. The zlib header and checksum alone take six
  // bytes, so the raw size can't be 5.
  ASSERT_TRUE(raw.LoadAllData(&stream, TRUE));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(decoded.GetData()), decoded.GetSize()), "hello");
  EXPECT_NE(raw.GetSize(), 5u);
}

TEST(PdfObjects, Number_TextUsesCLocaleShortForm) {
  EXPECT_EQ(CPDF_Number(12).GetText(), "12");
  EXPECT_EQ(CPDF_Number(0.5f).GetText(), "0.5");
  EXPECT_EQ(CPDF_Number(-3.25f).GetText(), "-3.25");
  // 1e10 doesn't fit an int, and casting it directly is undefined in C++, so the value is clamped
  // to the largest int.
  EXPECT_EQ(CPDF_Number(1e10f).GetInteger(), 2147483647);
}

TEST(PdfObjects, WrittenReals_ReadBackToTheSameValue) {
  // PDF syntax has no exponent form, yet a value like 0.0000123 is one that printf's %g would
  // write with an e. The text must also carry enough digits to give back the same float.
  for (float v : {0.5f, 612.0f, 595.2756f, 0.0000123f, -0.001f, 1234.5677f}) {
    CPDF_Number n(v);
    std::string text;
    PDF_AppendObjectText(&n, &text);
    EXPECT_EQ(text.find('e'), std::string::npos) << text;
    EXPECT_EQ(static_cast<float>(std::strtod(text.c_str(), nullptr)), v) << text;
  }
}

TEST(PdfObjects, WrittenReals_UseAPointUnderADecimalCommaLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // A later setlocale call may overwrite the string behind the returned pointer, so the name is
  // copied before the locale changes.
  std::string saved = previous ? previous : "C";
  ASSERT_TRUE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) << fvtest::NeedTestLocale().message();
  CPDF_Array a;
  a.AddNumber(0.5f);
  a.AddNumber(595.2756f);
  a.AddNumber(0.0000123f);
  std::string text;
  PDF_AppendObjectText(&a, &text);
  // The locale belongs to the whole process, so it is put back before the check and later tests
  // run under the old one whatever the result.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(text, "[0.5 595.2756 0.0000123]");
}

TEST(PdfObjects, IsIdentical_ImageStreamsCompareTheirBytes) {
  auto make = [](const std::string& data) {
    auto* dict = new CPDF_Dictionary;
    dict->SetAtName("Filter", "DCTDecode");
    auto stream = std::make_unique<CPDF_Stream>(dict);
    // TRUE marks the data as already encoded, so the DCTDecode filter stays. The bytes are no real
    // JPEG, and the texts of a and b are equally long, so only comparing the stored bytes can tell
    // them apart.
    stream->SetData(reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()), TRUE);
    return stream;
  };
  auto a = make("\xFF\xD8 first picture");
  auto b = make("\xFF\xD8 other picture");
  auto c = make("\xFF\xD8 first picture");
  EXPECT_FALSE(a->IsIdentical(b.get()));
  EXPECT_TRUE(a->IsIdentical(c.get()));
}

// The change check's fingerprint: the same object built again gives the same
// value, and every edit a save must write gives another.
TEST(PdfObjects, ObjectHash_SeesEveryEditASaveWrites) {
  // Variant 0 is the base object; each variant from 1 to 9 changes one thing in it, so a failure
  // names the edit the hash misses.
  auto make = [](int variant) {
    auto* d = new CPDF_Dictionary;
    d->SetAtInteger("I", variant == 1 ? 2 : 1);
    // The next float above 0.5 is about 0.50000006. A hash taken from text rounded to a few digits
    // would miss the change.
    d->SetAt("F", new CPDF_Number(variant == 2 ? std::nextafter(0.5f, 1.0f) : 0.5f));
    if (variant == 3)
      d->SetAt("N", new CPDF_Number(1.0f));
    else
      d->SetAtInteger("N", 1);
    d->SetAt("S", new CPDF_String(CFX_ByteString("ab"), variant == 4 ? TRUE : FALSE));
    if (variant == 5)
      d->SetAtString("T", CFX_ByteString("X"));
    else
      d->SetAtName("T", "X");
    d->SetAtReference(variant == 6 ? "Q" : "R", nullptr, variant == 7 ? 6 : 5);
    auto* arr = new CPDF_Array;
    // Both variants join to abc, as ab + c or a + bc, so the hash has to take in where each string
    // ends.
    arr->AddString(variant == 8 ? "a" : "ab");
    arr->AddString(variant == 8 ? "bc" : "c");
    d->SetAt("A", arr);
    // The two texts have the same length, so the difference must come from the data and not from a
    // length.
    const std::string data = variant == 9 ? "0 0 m 1 1 l S" : "0 0 m 1 1 l s";
    auto* stream = new CPDF_Stream(reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()),
                                   new CPDF_Dictionary);
    d->SetAt("C", stream);
    return std::unique_ptr<CPDF_Dictionary>(d);
  };
  // The temporary object lives until the end of the full expression, so the pointer from get() is
  // still good while the hash is computed.
  const uint64_t base = PDF_ObjectHash(make(0).get());
  EXPECT_EQ(PDF_ObjectHash(make(0).get()), base);
  const char* edits[] = {"",           "integer",   "last bit of a real", "integer to real", "literal to hex",
                         "name to string", "key renamed", "reference target", "bytes moved between strings",
                         "stream data"};
  for (int variant = 1; variant <= 9; ++variant)
    EXPECT_NE(PDF_ObjectHash(make(variant).get()), base) << edits[variant];
  // Here the object is changed after it was built, deep inside a nested array, and the hash of the
  // outer dictionary must still move.
  auto edited = make(0);
  edited->GetArray("A")->AddInteger(1);
  EXPECT_NE(PDF_ObjectHash(edited.get()), base) << "element added";
}
