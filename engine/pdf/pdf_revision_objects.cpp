/*
 * Compares the revisions of one PDF by object number. A revision is reopened from the leading
 * bytes of the file in a parser of its own, and a recursive walk gathers the numbers its pages'
 * contents and resources refer to. A scan of the whole file's cross-reference table gathers the
 * numbers whose current definition starts at or past that revision's end. The signature check
 * looks for a number in both sets. The collecting functions add to the set they are given and do
 * not clear it.
 */
#include "engine/pdf/pdf_revision_objects.h"

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/fx_mupdf_document.h"

namespace {

constexpr int kMaxDepth = 64;
constexpr size_t kMaxReached = 200000;

// Only references add a number; direct values are just walked through. A number goes in before its
// target is walked, which ends reference cycles. Depth grows with containers as well as
// references: a reference at depth 0 has its dictionary at 1 and that dictionary's items at 2.
// Past a limit the walk stops silently, so the set may be partial.
void Reach(const CPDF_Object* value, std::set<DWORD>* reached, int depth) {
  if (!value || depth > kMaxDepth || reached->size() >= kMaxReached) return;
  switch (value->GetType()) {
    case PDFOBJ_REFERENCE: {
      const auto* ref = static_cast<const CPDF_Reference*>(value);
      if (!reached->insert(ref->GetRefObjNum()).second) return;
      Reach(ref->GetTarget(), reached, depth + 1);
      return;
    }
    case PDFOBJ_ARRAY: {
      const CPDF_Array* array = value->AsArray();
      for (DWORD i = 0; i < array->GetCount(); ++i) Reach(array->GetElement(i), reached, depth + 1);
      return;
    }
    case PDFOBJ_STREAM:
      Reach(value->AsStream()->GetDict(), reached, depth + 1);
      return;
    case PDFOBJ_DICTIONARY: {
      const CPDF_Dictionary* dict = value->AsDictionary();
      FX_POSITION pos = dict->GetStartPos();
      while (pos) {
        CFX_ByteString key;
        const CPDF_Object* item = dict->GetNextElement(pos, key);
        // Parent leads back up the page tree, whose Kids would bring every other page into the
        // set.
        if (key == "P" || key == "Parent" || key == "AN" || key == "Data") continue;
        Reach(item, reached, depth + 1);
      }
      return;
    }
    default:
      return;
  }
}

bool IsSignedRevision(CPDF_Document* pDoc) {
  // SigFlags is a bit field: 3 passes the test for the lowest bit, 2 does not.
  CPDF_Dictionary* root = pDoc ? pDoc->GetRoot() : nullptr;
  CPDF_Dictionary* form = root ? root->GetDict("AcroForm") : nullptr;
  return form && (form->GetInteger("SigFlags") & 1) && form->KeyExist("Fields");
}

}  // namespace

BOOL PDF_GetObjectsDefinedAfter(const CPDF_Parser* pParser, FX_FILESIZE offset, std::set<DWORD>* pObjNums) {
  if (!pParser || !pObjNums) return FALSE;
  pdf_document* doc = engine::detail::BackendOf(pParser->GetDocument());
  if (!doc) return FALSE;
  fz_context* ctx = engine::detail::GetMuPDFContext();
  BOOL ok = TRUE;
  // Taken outside fz_try, because a MuPDF error jumps to fz_catch without running destructors in
  // between.
  std::lock_guard<CPDF_DocumentMutex> lock(pParser->GetDocument()->GetMutex());
  fz_try(ctx) {
    const int count = pdf_xref_len(ctx, doc);
    // The range test matters because the number comes from the file's own table; -1 stands for no
    // plain position.
    auto plainOffset = [&](int num) -> int64_t {
      pdf_xref_entry* entry = num > 0 && num < count ? pdf_get_xref_entry(ctx, doc, num) : nullptr;
      return entry && entry->type == 'n' ? entry->ofs : -1;
    };
    for (int num = 1; num < count; ++num) {
      pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, num);
      if (!entry) continue;
      int64_t at = -1;
      if (entry->type == 'n') at = entry->ofs;
      // A compressed object was written with its object stream.
      if (entry->type == 'o') at = plainOffset(static_cast<int>(entry->ofs));
      // For a compressed object, ofs is its stream's number: if object 12 lies in stream 30 and
      // that starts at 5000, an offset of 4000 takes in 12.
      if (at >= offset) pObjNums->insert(static_cast<DWORD>(num));
    }
  }
  fz_catch(ctx) { ok = FALSE; }
  return ok;
}

std::unique_ptr<CPDF_Parser> PDF_OpenRevisionBytes(const CPDF_Parser* pParser, const BYTE* pData, size_t size) {
  if (!pParser || !pData || !size) return nullptr;
  auto parser = std::make_unique<CPDF_Parser>();
  parser->SetPassword(pParser->GetPassword().c_str());
  if (parser->StartParse(pData, size) != PDFPARSE_ERROR_SUCCESS || !parser->GetDocument()) return nullptr;
  return parser;
}

std::unique_ptr<CPDF_Parser> PDF_OpenRevision(const CPDF_Parser* pParser, size_t index) {
  if (!pParser || index >= pParser->GetRevisions().size()) return nullptr;
  const FX_FILESIZE end = pParser->GetRevisions()[index].endOffset;
  const std::span<const BYTE> file = pParser->GetFileData();
  // The sign is tested first, since a negative end would turn into a huge size_t.
  if (end <= 0 || static_cast<size_t>(end) > file.size()) return nullptr;
  return PDF_OpenRevisionBytes(pParser, file.data(), static_cast<size_t>(end));
}

void PDF_CollectReachable(const CPDF_Object* pValue, std::set<DWORD>* pReached) {
  if (pReached) Reach(pValue, pReached, 0);
}

std::set<DWORD> PDF_PageContentObjects(CPDF_Document* pDoc) {
  std::set<DWORD> reached;
  const int count = pDoc ? pDoc->GetPageCount() : 0;
  for (int i = 0; i < count; ++i) {
    CPDF_Dictionary* page = pDoc->GetPage(i);
    if (!page) continue;
    Reach(page->GetElement("Contents"), &reached, 0);
    // Inherited resources come from the page tree.
    CPDF_Object* resources = page->GetElement("Resources");
    // The nearest ancestor with Resources wins; a page's own entry keeps the loop from starting.
    for (CPDF_Dictionary* node = page->GetDict("Parent"); !resources && node; node = node->GetDict("Parent"))
      resources = node->GetElement("Resources");
    Reach(resources, &reached, 0);
  }
  return reached;
}

int PDF_HasUnsafeSignature(const CPDF_Parser* pParser) {
  if (!pParser || !pParser->GetDocument()) return 0;
  const std::vector<CPDF_Revision>& revisions = pParser->GetRevisions();
  // Every revision but the newest may be a signed one followed by others.
  for (size_t index = 1; index < revisions.size(); ++index) {
    std::unique_ptr<CPDF_Parser> signedRevision = PDF_OpenRevision(pParser, index);
    if (!signedRevision || !IsSignedRevision(signedRevision->GetDocument())) continue;
    std::set<DWORD> later;
    if (!PDF_GetObjectsDefinedAfter(pParser, revisions[index].endOffset, &later)) return 0;
    // If the signed pages use object 8 and the file now defines 8 past the signed end, the answer
    // is 1; later objects those pages do not reach do not count.
    for (DWORD num : PDF_PageContentObjects(signedRevision->GetDocument()))
      if (later.count(num)) return 1;
  }
  return 0;
}
