#include "app/ui/fonts/document_resources.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>
#include <unordered_set>

#include "engine/graphics/CFX_Font.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Object.h"
#include "engine/pdf/CPDF_Stream.h"

namespace {

// Page trees deeper than this are damaged files.
constexpr int kMaxTreeDepth = 64;

class ResourceWalk {
 public:
  ResourceWalk(CPDF_Document* pDoc, const CFX_ByteString& category, std::vector<CPDF_Object*>* pOut,
               const std::atomic<bool>* pStop)
      : doc_(pDoc), category_(category), out_(pOut), stop_(pStop) {}

  void Run() {
    CPDF_Dictionary* pPages = nullptr;
    {
      std::lock_guard<CPDF_DocumentMutex> lock(doc_->GetMutex());
      CPDF_Dictionary* pRoot = doc_->GetRoot();
      pPages = pRoot ? pRoot->GetDict("Pages") : nullptr;
    }
    if (pPages)
      Visit(pPages, 0);
  }

 private:
  bool Stopped() const { return stop_ && stop_->load(std::memory_order_relaxed); }

  void Visit(CPDF_Dictionary* pNode, int depth) {
    if (Stopped() || depth > kMaxTreeDepth || !visited_.insert(pNode).second)
      return;
    std::vector<CPDF_Dictionary*> kids;
    {
      std::lock_guard<CPDF_DocumentMutex> lock(doc_->GetMutex());
      CPDF_Dictionary* pResources = pNode->GetDict("Resources");
      Collect(pResources);
      if (CPDF_Dictionary* pXObjects = pResources ? pResources->GetDict("XObject") : nullptr) {
        for (FX_POSITION pos = pXObjects->GetStartPos(); pos;) {
          CFX_ByteString key;
          CPDF_Object* pObj = pXObjects->GetNextElement(pos, key);
          // Only forms named by reference; their own forms are not visited.
          if (!pObj || !pObj->IsReference())
            continue;
          CPDF_Object* pDirect = pObj->GetDirect();
          CPDF_Stream* pStream = pDirect ? pDirect->AsStream() : nullptr;
          CPDF_Dictionary* pForm = pStream ? pStream->GetDict() : nullptr;
          if (pForm && pForm->GetString("Subtype") == "Form")
            Collect(pForm->GetDict("Resources"));
        }
      }
      if (CPDF_Array* pKids = pNode->GetArray("Kids")) {
        for (DWORD i = 0; i < pKids->GetCount(); ++i)
          if (CPDF_Dictionary* pKid = pKids->GetDict(i))
            kids.push_back(pKid);
      }
    }
    for (CPDF_Dictionary* pKid : kids)
      Visit(pKid, depth + 1);
  }

  void Collect(CPDF_Dictionary* pResources) {
    CPDF_Dictionary* pCategory = pResources ? pResources->GetDict(category_) : nullptr;
    if (!pCategory)
      return;
    for (FX_POSITION pos = pCategory->GetStartPos(); pos;) {
      CFX_ByteString key;
      CPDF_Object* pObj = pCategory->GetNextElement(pos, key);
      CPDF_Object* pDirect = pObj ? pObj->GetDirect() : nullptr;
      if (!pDirect || pDirect->IsNull())
        continue;
      // An object written inside the resource dictionary is first made an
      // indirect object of the document, so that it has an object number
      // like every other listed object. The document takes it over where it
      // stands (its address stays, the entry becomes a reference); it stays
      // in the list as it is when the document gives no number.
      if (pDirect->GetObjNum() == 0) {
        CPDF_Document::GeneratedEdits ownEdit(doc_);
        if (CPDF_Object* pIndirect = doc_->MakeIndirect(pCategory, key.AsStringView()))
          pDirect = pIndirect;
      }
      if (seen_.insert(pDirect).second)
        out_->push_back(pDirect);
    }
  }

  CPDF_Document* doc_;
  CFX_ByteString category_;
  std::vector<CPDF_Object*>* out_;
  const std::atomic<bool>* stop_;
  std::unordered_set<CPDF_Dictionary*> visited_;
  std::unordered_set<CPDF_Object*> seen_;
};

}  // namespace

void CollectDocumentResources(CPDF_Document* pDoc, const CFX_ByteString& category,
                              std::vector<CPDF_Object*>* pOut, const std::atomic<bool>* pStop) {
  if (!pDoc || !pOut)
    return;
  ResourceWalk(pDoc, category, pOut, pStop).Run();
}

void GetActualFontType(CPDF_Font* pFont, CFX_WideString& type) {
  CFX_Font* pDevice = pFont ? pFont->GetFont() : nullptr;
  FXFT_Face face = pDevice ? pDevice->GetFace() : nullptr;
  type = face && (face->face_flags & FT_FACE_FLAG_SFNT) ? u"TrueType" : u"Type1";
}
