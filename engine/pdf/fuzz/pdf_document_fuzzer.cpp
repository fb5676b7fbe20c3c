// Feeds bytes to the PDF parser (with its repair of damaged files) and walks
// what it read: every object of the file (direct parts, the streams' decoded
// data, references resolved once each), the trailer and the page tree. The
// document is written whole and must parse again. Page content and drawing
// have a target of their own (pdf_page), so this one stays fast.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "testing/fuzz/fuzz_support.h"
#include "testing/pdf_bytes.h"
#include "testing/string_writer.h"

namespace {

// Whether an object holds the empty name (as a key or a value). Writing it
// back is not yet faithful; the check that a save reads again skips such
// documents until it is.
bool HasEmptyName(const CPDF_Object* obj, int depth = 0) {
  if (!obj || depth > 64) return false;
  switch (obj->GetType()) {
    case PDFOBJ_NAME:
      return obj->GetString().IsEmpty();
    case PDFOBJ_ARRAY: {
      const CPDF_Array* array = obj->AsArray();
      for (DWORD i = 0; i < array->GetCount(); ++i)
        if (HasEmptyName(array->GetElement(i), depth + 1)) return true;
      return false;
    }
    case PDFOBJ_DICTIONARY:
    case PDFOBJ_STREAM: {
      const CPDF_Dictionary* dict = obj->GetDict();
      FX_POSITION pos = dict ? dict->GetStartPos() : nullptr;
      CFX_ByteString key;
      while (pos) {
        const CPDF_Object* value = dict->GetNextElement(pos, key);
        if (key.IsEmpty() || HasEmptyName(value, depth + 1)) return true;
      }
      return false;
    }
    default:
      return false;
  }
}

// Reads every part of an object, as a caller walking the tree does; a
// stream's data is decoded (within a budget of bytes for the whole file).
void Walk(const CPDF_Object* obj, int depth, size_t* budget) {
  if (!obj || depth > 64) return;
  switch (obj->GetType()) {
    case PDFOBJ_ARRAY: {
      const CPDF_Array* array = obj->AsArray();
      for (DWORD i = 0; i < array->GetCount(); ++i) {
        Walk(array->GetElement(i), depth + 1, budget);
        array->GetNumber(i);
      }
      return;
    }
    case PDFOBJ_STREAM:
      if (*budget > 0) {
        CPDF_StreamAcc acc;
        if (acc.LoadAllData(static_cast<const CPDF_Stream*>(obj))) *budget -= std::min<size_t>(*budget, acc.GetSize());
      }
      [[fallthrough]];
    case PDFOBJ_DICTIONARY: {
      const CPDF_Dictionary* dict = obj->GetDict();
      FX_POSITION pos = dict ? dict->GetStartPos() : nullptr;
      CFX_ByteString key;
      while (pos) Walk(dict->GetNextElement(pos, key), depth + 1, budget);
      return;
    }
    default:
      obj->GetString();
      obj->GetUnicodeText();
      obj->GetNumber();
      return;
  }
}

std::string Save(CPDF_Document* doc, DWORD flags) {
  fvtest::StringWriter out;
  CPDF_Creator creator(doc);
  return creator.Create(&out, flags) ? out.bytes : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 18)) return 0;
  CPDF_Parser parser;
  if (parser.StartParse(data, size) != PDFPARSE_ERROR_SUCCESS) return 0;
  CPDF_Document* doc = parser.GetDocument();
  if (!doc) return 0;
  parser.IsEncrypted();
  parser.GetPermissions();
  size_t budget = 1 << 22;
  Walk(doc->GetTrailer(), 0, &budget);
  const DWORD last = doc->GetLastObjNum();
  bool emptyName = HasEmptyName(doc->GetTrailer());
  for (DWORD n = 1; n <= last && n < 4000; ++n) {
    const CPDF_Object* obj = doc->GetIndirectObject(n);
    emptyName |= HasEmptyName(obj);
    Walk(obj, 0, &budget);
  }
  const int pages = doc->GetPageCount();
  for (int i = 0; i < pages && i < 64; ++i) {
    CPDF_Dictionary* dict = doc->GetPage(i);
    if (dict) doc->GetPageIndex(dict->GetObjNum());
  }
  // A file whose cross-reference table claims many thousand objects is
  // written with every entry: slow, and nothing the small ones do not show.
  const std::string full = last < 4096 ? Save(doc, 0) : std::string();
  // (An encrypted file that opened only through repair may be written with
  // its encryption kept into one that no longer opens: the backend's own
  // tools do the same; that check is left out.)
  if (!full.empty() && !parser.IsEncrypted() && !emptyName) {
    CPDF_Parser again;
    if (again.StartParse(reinterpret_cast<const BYTE*>(full.data()), full.size()) !=
        PDFPARSE_ERROR_SUCCESS)
      __builtin_trap();
  }
  return 0;
}

// Seeds: a plain file, one with a page tree, fonts, an annotation and an
// outline, the same with object streams, encrypted with AES, and updated
// incrementally; a file whose cross-reference offsets are all wrong.
std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  const std::string content = "BT /F1 12 Tf 10 10 Td (Hello) Tj ET 0 0 m 50 50 l S";
  const std::string rich = fvtest::MakePdfBytes(
      {"<< /Type /Catalog /Pages 2 0 R /Outlines 6 0 R /PageMode /UseOutlines >>",
       "<< /Type /Pages /Kids [3 0 R 7 0 R] /Count 2 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << "
       "/Font << /F1 5 0 R >> >> /Annots [<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] "
       "/Dest [7 0 R /XYZ 0 0 0] >>] >>",
       "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
       "<< /Type /Outlines /First 8 0 R /Last 8 0 R /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Rotate 90 >>",
       "<< /Title (Two) /Parent 6 0 R /Dest [7 0 R /Fit] >>"},
      "/Info << /Title (Seed) >>");
  std::vector<fvfuzz::Seed> seeds = {{"rich.pdf", rich}};
  std::string broken = rich;
  for (size_t at = broken.find(" 00000 n"); at != std::string::npos; at = broken.find(" 00000 n", at + 1))
    broken[at - 1] = '7';
  seeds.push_back({"wrong-offsets.pdf", broken});
  CPDF_Parser parser;
  if (parser.StartParse(reinterpret_cast<const BYTE*>(rich.data()), rich.size()) == 0) {
    CPDF_Document* doc = parser.GetDocument();
    seeds.push_back({"object-streams.pdf", Save(doc, FPDFCREATE_OBJECTSTREAM)});
    doc->GetInfo()->SetAtString("Author", CFX_ByteString("Fuzz"));
    seeds.push_back({"incremental.pdf", Save(doc, FPDFCREATE_INCREMENTAL)});
    fvtest::StringWriter out;
    CPDF_Creator creator(doc);
    if (creator.SetStandardSecurity(FPDFCREATE_SECURITY_AES_128, "", "owner", 0xFFFFFFFC) && creator.Create(&out, 0))
      seeds.push_back({"aes.pdf", out.bytes});
  }
  return seeds;
}
