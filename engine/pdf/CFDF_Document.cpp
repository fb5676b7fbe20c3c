/*
 * Builds, parses and writes FDF form data as a set of numbered objects reached from one root
 * dictionary. An instance is backed either by a parser or by a document it owns, and m_pDoc points
 * to the document in use, so lookups work the same way for both. Writing goes through
 * WriteToString, which first gathers the numbers reachable from the root and then prints those
 * objects. An empty string from it means there is no root, and both writers turn that into FALSE.
 */
#include "engine/pdf/CFDF_Document.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string_view>
#include <vector>

#include "engine/core/fx_file_replace.h"
#include "engine/core/fx_stream.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/pdf_object_text.h"

namespace {

// Limits the nesting of direct arrays and dictionaries inside one object. References are queued
// rather than followed by recursion, so a long chain of indirect objects does not count towards
// it.
constexpr int kMaxDepth = 256;

// Collects the numbers of the indirect objects that obj reaches.
void CollectReferences(const CPDF_Object* obj, std::set<DWORD>* seen, std::vector<DWORD>* pending, int depth) {
  if (!obj || depth > kMaxDepth) return;
  switch (obj->GetType()) {
    case PDFOBJ_REFERENCE: {
      DWORD num = obj->AsReference()->GetRefObjNum();
      // Number 0 names no object. insert().second is true only for a number not met before, so
      // cycles such as Parent and Kids end and no object is queued twice.
      if (num && seen->insert(num).second) pending->push_back(num);
      break;
    }
    case PDFOBJ_ARRAY: {
      const CPDF_Array* a = obj->AsArray();
      for (DWORD i = 0; i < a->GetCount(); ++i) CollectReferences(a->GetElement(i), seen, pending, depth + 1);
      break;
    }
    case PDFOBJ_DICTIONARY:
    case PDFOBJ_STREAM: {
      const CPDF_Dictionary* d = obj->GetDict();
      FX_POSITION pos = d->GetStartPos();
      CFX_ByteString key;
      while (pos) CollectReferences(d->GetNextElement(pos, key), seen, pending, depth + 1);
      break;
    }
    default:
      break;
  }
}

// Where the "%FDF-" header starts within the first 1024 bytes, or npos.
size_t FindFdfHeader(const BYTE* data, DWORD size) {
  // The whole header has to lie inside the window, so a match always leaves header + 1 within the
  // data.
  std::string_view head(reinterpret_cast<const char*>(data), size < 1024 ? size : 1024);
  return head.find("%FDF-");
}

}  // namespace

CFDF_Document::CFDF_Document() = default;
CFDF_Document::~CFDF_Document() = default;

std::unique_ptr<CFDF_Document> CFDF_Document::CreateNewDoc() {
  std::unique_ptr<CFDF_Document> fdf(new CFDF_Document);
  fdf->m_pOwnDoc = std::make_unique<CPDF_Document>();
  fdf->m_pDoc = fdf->m_pOwnDoc.get();
  auto* root = new CPDF_Dictionary;
  root->SetAt("FDF", new CPDF_Dictionary);
  fdf->m_RootObjNum = fdf->m_pDoc->AddIndirectObject(root);
  // Object number 0 means the document did not take the root.
  if (!fdf->m_RootObjNum) return nullptr;
  return fdf;
}

std::unique_ptr<CFDF_Document> CFDF_Document::ParseMemory(const BYTE* pData, DWORD size) {
  if (!pData || !size) return nullptr;
  const size_t header = FindFdfHeader(pData, size);
  if (header == std::string_view::npos) return nullptr;
  // The PDF parser takes the file to start where it finds "%PDF-", so a
  // value holding that text moved every offset and the file did not read.
  // Read as a PDF header, the FDF header keeps the file where it is.
  std::vector<BYTE> data(pData, pData + size);
  // Only the 'F' of "%FDF-" changes, in the private copy. The length stays the same, so byte
  // offsets stored in the file still hold.
  data[header + 1] = 'P';
  std::unique_ptr<CFDF_Document> fdf(new CFDF_Document);
  fdf->m_pParser = std::make_unique<CPDF_Parser>();
  if (fdf->m_pParser->StartParse(data.data(), data.size()) != PDFPARSE_ERROR_SUCCESS) return nullptr;
  fdf->m_pDoc = fdf->m_pParser->GetDocument();
  fdf->m_RootObjNum = fdf->m_pDoc->GetRootObjNum();
  // The root must resolve to a dictionary, but its "FDF" entry is not checked: GetFDFDict can
  // still return null after a successful parse.
  if (!fdf->GetRoot()) return nullptr;
  return fdf;
}

std::unique_ptr<CFDF_Document> CFDF_Document::ParseFile(const char* path) {
  std::vector<BYTE> data;
  if (!FX_ReadWholeFile(path, &data)) return nullptr;
  return ParseMemory(data.data(), static_cast<DWORD>(data.size()));
}

CPDF_Dictionary* CFDF_Document::GetRoot() const {
  CPDF_Object* root = m_pDoc && m_RootObjNum ? m_pDoc->GetIndirectObject(m_RootObjNum) : nullptr;
  return root ? root->AsDictionary() : nullptr;
}

CPDF_Dictionary* CFDF_Document::GetFDFDict() const {
  CPDF_Dictionary* root = GetRoot();
  return root ? root->GetDict("FDF") : nullptr;
}

CPDF_Document* CFDF_Document::GetIndirectObjects() const { return m_pDoc; }

DWORD CFDF_Document::AddIndirectObject(CPDF_Object* pObj) { return m_pDoc ? m_pDoc->AddIndirectObject(pObj) : 0; }

CFX_WideString CFDF_Document::GetWin32Path() const {
  CPDF_Dictionary* fdf = GetFDFDict();
  CPDF_Object* fileSpec = fdf ? fdf->GetElementValue("F") : nullptr;
  if (!fileSpec) return CFX_WideString();
  if (fileSpec->IsString()) return fileSpec->GetUnicodeText();
  CPDF_Dictionary* dict = fileSpec->GetDict();
  if (!dict) return CFX_WideString();
  // A "UF" key that is present wins even when its text is empty.
  if (dict->KeyExist("UF")) return dict->GetUnicodeText("UF");
  return dict->GetUnicodeText("F");
}

std::string CFDF_Document::WriteToString() const {
  CPDF_Dictionary* root = GetRoot();
  if (!root) return std::string();
  std::set<DWORD> seen = {m_RootObjNum};
  std::vector<DWORD> pending = {m_RootObjNum};
  // Walked by index because CollectReferences appends to pending during the loop, which would
  // invalidate iterators. If root 1 refers to 5 and 3, and 3 refers back to 1, pending becomes 1,
  // 5, 3 and the output order is 1, 3, 5.
  for (size_t i = 0; i < pending.size(); ++i) {
    CPDF_Object* obj = m_pDoc->GetIndirectObject(pending[i]);
    CollectReferences(obj, &seen, &pending, 0);
  }
  std::string out = "%FDF-1.2\r\n";
  for (DWORD num : seen) {  // std::set walks in number order
    CPDF_Object* obj = m_pDoc->GetIndirectObject(num);
    // A reference may name an object that does not exist. It is left out, and PDF readers take
    // such a reference as null.
    if (!obj) continue;
    out += std::to_string(num) + " 0 obj\r\n";
    PDF_AppendObjectText(obj, &out, TRUE);
    out += "\r\nendobj\r\n";
  }
  // No cross-reference table is written, since FDF makes it optional and readers find objects by
  // their "obj" lines.
  out += "trailer\r\n<</Root " + std::to_string(m_RootObjNum) + " 0 R>>\r\n%%EOF\r\n";
  return out;
}

BOOL CFDF_Document::WriteBuf(CFX_ByteTextBuf& buf) const {
  std::string text = WriteToString();
  if (text.empty()) return FALSE;
  buf.AppendBlock(text.data(), static_cast<FX_STRSIZE>(text.size()));
  return TRUE;
}

BOOL CFDF_Document::WriteFile(const char* path) const {
  if (!path || !*path) return FALSE;
  // The text is complete before the disk is touched, so a document without a root leaves an
  // existing file as it was.
  std::string text = WriteToString();
  if (text.empty()) return FALSE;
  return FX_ReplaceFile(path, text.data(), text.size()) == FX_ReplaceResult::kDone;
}
