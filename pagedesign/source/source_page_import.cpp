/*
 * Brings a page of one document into a form of another. Resources are cloned and the page's
 * content streams are decoded and joined into the form's stream; the clones still refer to the
 * source until TreeImport walks them, copies what they reach and re-points each reference. The
 * object number map links source numbers to copies, so shared objects are copied once for as long
 * as the caller keeps the same map. Pages, page-tree nodes and signatures are not carried over. A
 * helper for opening files with a typed password stands beside this.
 */
#include "pagedesign/source/source_page_import.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"

namespace {

bool IsSignatureField(const CPDF_Dictionary* pDict) {
  return pDict->GetString("Type") == "Annot" && pDict->GetString("Subtype") == "Widget" &&
         pDict->GetString("FT") == "Sig";
}

// Takes dictionaries only; a stream comes through as no signature here, and its dictionary is
// tested when the walk reaches it.
bool IsSignature(const CPDF_Object* pObj) {
  const CPDF_Dictionary* pDict = pObj ? pObj->AsDictionary() : nullptr;
  return pDict && (IsSignatureField(pDict) || pDict->GetString("Type") == "Sig");
}

bool IsPageTreeNode(const CPDF_Object* pObj, const char* type) {
  const CPDF_Dictionary* pDict = pObj ? pObj->GetDict() : nullptr;
  return pDict && pDict->GetString("Type") == type;
}

// The walk of ImportObjectTree. Objects are visited from a work list; every
// indirect copy starts a walk of its own ("root"). A signature found in a
// direct dictionary removes the entries on its path and fails its root: the
// top walk then reports 0, a copied object loses the references to it.
class TreeImport {
 public:
  TreeImport(CPDF_Document* pTarget, PDE_ObjectNumberMap* pMap) : m_pTarget(pTarget), m_pMap(pMap) {}

  // Root 0 is the caller's object and decides the result. Failed copies do not fail the objects
  // that refer to them; they just lose those references.
  int Run(CPDF_Object* pTop) {
    NewRoot();
    Push(pTop, -1, CFX_ByteString(), 0, 0);
    // An explicit stack instead of recursion, so deeply nested objects cannot exhaust the call
    // stack.
    while (!m_Stack.empty()) {
      const int at = m_Stack.back();
      m_Stack.pop_back();
      Visit(at);
    }
    // References to copies that failed become null references, then the
    // entries leading to signatures go (deepest first, so that no removal
    // reaches into a subtree another one already freed).
    for (size_t root = 1; root < m_RootFailed.size(); ++root) {
      if (!m_RootFailed[root]) continue;
      // Must happen before the removals: a recorded reference may lie inside a subtree that a
      // removal frees.
      for (CPDF_Reference* pRef : m_RootRefs[root]) pRef->SetRef(m_pTarget, 0);
    }
    // Depth starts again at 0 for each copy. That is enough, because a removal frees direct
    // children only, and those belong to the same root.
    std::stable_sort(m_Removals.begin(), m_Removals.end(),
                     [](const Removal& a, const Removal& b) { return a.depth > b.depth; });
    for (const Removal& r : m_Removals) r.pDict->RemoveAt(r.key.AsStringView());
    return m_RootFailed[0] ? 0 : 1;
  }

 private:
  struct Item {
    CPDF_Object* pObj;
    int parent;
    CFX_ByteString key;
    int root;
    int depth;
  };
  struct Removal {
    CPDF_Dictionary* pDict;
    CFX_ByteString key;
    int depth;
  };

  int NewRoot() {
    m_RootFailed.push_back(false);
    m_RootRefs.emplace_back();
    return static_cast<int>(m_RootFailed.size()) - 1;
  }

  void Push(CPDF_Object* pObj, int parent, const CFX_ByteString& key, int root, int depth) {
    m_Items.push_back({pObj, parent, key, root, depth});
    m_Stack.push_back(static_cast<int>(m_Items.size()) - 1);
  }

  // Climbs from the failing item to its root and notes an entry to remove in every dictionary on
  // the way. With a signature in an array under /A of the top dictionary, the array step notes
  // nothing and the next one notes "A" at depth 0. Nothing is removed yet, as the walk still holds
  // pointers into these objects.
  void Fail(int at) {
    int cur = at;
    while (m_Items[cur].parent >= 0) {
      const Item& parent = m_Items[m_Items[cur].parent];
      if (parent.pObj->IsDictionary())
        m_Removals.push_back({parent.pObj->AsDictionary(), m_Items[cur].key, parent.depth});
      cur = m_Items[cur].parent;
    }
    m_RootFailed[m_Items[cur].root] = true;
  }

  void Visit(int at) {
    // A copy, not a reference: Push may grow m_Items and move its elements while this item is
    // still in use.
    const Item item = m_Items[at];
    CPDF_Object* pObj = item.pObj;
    if (!pObj) {
      Fail(at);
      return;
    }
    switch (pObj->GetType()) {
      case PDFOBJ_ARRAY: {
        CPDF_Array* pArray = pObj->AsArray();
        for (DWORD i = 0; i < pArray->GetCount(); ++i)
          Push(pArray->GetElement(i), at, CFX_ByteString(), item.root, item.depth + 1);
        break;
      }
      case PDFOBJ_DICTIONARY: {
        CPDF_Dictionary* pDict = pObj->AsDictionary();
        if (IsSignature(pDict)) {
          Fail(at);
          return;
        }
        FX_POSITION pos = pDict->GetStartPos();
        while (pos) {
          CFX_ByteString key;
          CPDF_Object* pValue = pDict->GetNextElement(pos, key);
          Push(pValue, at, key, item.root, item.depth + 1);
        }
        break;
      }
      case PDFOBJ_STREAM:
        // The empty key is never used for a removal, since the parent is a stream and Fail notes
        // dictionaries only.
        Push(pObj->AsStream()->GetDict(), at, CFX_ByteString(), item.root, item.depth + 1);
        break;
      case PDFOBJ_REFERENCE: {
        CPDF_Reference* pRef = pObj->AsReference();
        const DWORD number = ImportIndirect(pRef);
        // A number of 0 turns the reference into a null reference, so nothing left in the tree
        // points into the source.
        pRef->SetRef(m_pTarget, number);
        if (number) {
          auto it = m_CopyRoot.find(number);
          // A number from an earlier run with the same map has no root in this walk, so there is
          // nothing to record for it.
          if (it != m_CopyRoot.end()) m_RootRefs[it->second].push_back(pRef);
        }
        break;
      }
      default:
        break;
    }
  }

  // The target number of the object pRef names in its own document; 0 when
  // it is missing, a page, a page-tree node or a signature.
  DWORD ImportIndirect(const CPDF_Reference* pRef) {
    if (pRef->GetReferencedDocument() == m_pTarget) return pRef->GetRefObjNum();  // already re-pointed
    const CPDF_Object* pSource = pRef->GetTarget();
    if (!pSource || IsPageTreeNode(pSource, "Pages")) return 0;
    auto it = m_pMap->find(pRef->GetRefObjNum());
    // An entry of 0 counts as not copied, and the object is tried again.
    if (it != m_pMap->end() && it->second) return it->second;
    CPDF_Object* pCopy = pSource->Clone();
    if (!pCopy) return 0;
    // The clone has not been added to the target yet, so it can simply be released.
    if ((pCopy->IsDictionary() && IsPageTreeNode(pCopy, "Page")) || IsSignature(pCopy)) {
      pCopy->Release();
      return 0;
    }
    // The number is entered in the map before the copy's content is walked, which is what ends
    // cycles. If source object 5 refers to 9 and 9 back to 5, the second visit finds 5 in the map
    // and makes no new copy.
    const DWORD number = m_pTarget->AddIndirectObject(pCopy);
    (*m_pMap)[pRef->GetRefObjNum()] = number;
    const int root = NewRoot();
    m_CopyRoot[number] = root;
    Push(pCopy, -1, CFX_ByteString(), root, 0);
    return number;
  }

  CPDF_Document* m_pTarget;
  PDE_ObjectNumberMap* m_pMap;
  std::vector<Item> m_Items;
  std::vector<int> m_Stack;
  std::vector<bool> m_RootFailed;
  std::vector<std::vector<CPDF_Reference*>> m_RootRefs;
  std::unordered_map<DWORD, int> m_CopyRoot;
  std::vector<Removal> m_Removals;
};

}  // namespace

// Tries the UTF-8 form first, then the code page form. *pUsed holds the last password tried, so it
// is the right one only when the result is success.
DWORD ParseWithTypedPassword(CPDF_Parser* pParser, const CFX_WideString& path, const CFX_ByteString& utf8,
                             const CFX_ByteString& codePage, CFX_ByteString* pUsed) {
  const CFX_ByteString file = path.UTF8Encode();
  pParser->CloseParser();
  pParser->SetPassword(utf8.c_str());
  if (pUsed) *pUsed = utf8;
  DWORD result = pParser->StartParse(file.c_str());
  // Only a password error is worth a second try, and only if the two forms differ; for plain ASCII
  // text they are normally equal.
  if (result == PDFPARSE_ERROR_PASSWORD && codePage != utf8) {
    pParser->CloseParser();
    pParser->SetPassword(codePage.c_str());
    if (pUsed) *pUsed = codePage;
    result = pParser->StartParse(file.c_str());
  }
  return result;
}

// A page without resources counts as success. Entries with the same key are replaced and others
// stay. The clones' references still lead to the source document, so ImportObjectTree has to
// follow.
int CopyPageResources(const CPDF_Dictionary* pPage, CPDF_Dictionary* pFormDict) {
  if (!pPage || !pFormDict) return 0;
  const CPDF_Dictionary* pResources = pPage->GetDict("Resources");
  if (!pResources) return 1;
  CPDF_Dictionary* pTarget = pFormDict->GetDict("Resources");
  if (!pTarget) {
    pTarget = new CPDF_Dictionary;
    pFormDict->SetAt("Resources", pTarget);
  }
  FX_POSITION pos = pResources->GetStartPos();
  while (pos) {
    CFX_ByteString key;
    CPDF_Object* pValue = pResources->GetNextElement(pos, key);
    if (pValue) pTarget->SetAt(key.AsStringView(), pValue->Clone());
  }
  return 1;
}

// Gives 1 for joined or absent contents, 0 when Contents is neither stream nor array, and -1 when
// the data is too long, with pOut emptied. Array elements that are not streams are passed over.
int JoinPageContents(const CPDF_Dictionary* pPage, std::vector<BYTE>* pOut) {
  pOut->clear();
  CPDF_Object* pContents = pPage ? pPage->GetElementValue("Contents") : nullptr;
  if (!pContents) return 1;
  std::vector<const CPDF_Stream*> streams;
  if (pContents->IsStream()) {
    streams.push_back(pContents->AsStream());
  } else if (pContents->IsArray()) {
    const CPDF_Array* pArray = pContents->AsArray();
    for (DWORD i = 0; i < pArray->GetCount(); ++i) {
      CPDF_Object* pElem = pArray->GetElementValue(i);
      if (pElem && pElem->IsStream()) streams.push_back(pElem->AsStream());
    }
  } else {
    return 0;
  }
  std::vector<BYTE> data;
  for (size_t i = 0; i < streams.size(); ++i) {
    // Keeps the last token of one stream from running into the first of the next: "10" followed by
    // "20 m" must not become "1020 m".
    if (i > 0) pOut->push_back('\n');
    // The newline can push the size one past the limit, and the unsigned subtraction would then
    // wrap to a huge allowance; 0 is passed instead.
    const size_t left = kMaxDecodedSourceStream > pOut->size() ? kMaxDecodedSourceStream - pOut->size() : 0;
    // A stream that cannot be read is left out; one too long refuses the page.
    const int read = ReadDecodedData(streams[i], left, &data);
    if (read < 0) {
      pOut->clear();
      return -1;
    }
    pOut->insert(pOut->end(), data.begin(), data.end());
  }
  return 1;
}

int CopyPageContents(const CPDF_Dictionary* pPage, CPDF_Form* pForm) {
  CPDF_Stream* pFormStream = pForm ? pForm->GetFormStream() : nullptr;
  if (!pPage || !pFormStream) return 0;
  if (!pPage->GetElementValue("Contents")) return 1;  // the form keeps its data
  std::vector<BYTE> data;
  if (JoinPageContents(pPage, &data) != 1) return 0;
  pFormStream->SetData(data.data(), static_cast<DWORD>(data.size()));
  return 1;
}

// A null object is a success, as there is nothing to import. On 0 for a signature the entries
// leading to it have already been removed, so the tree stays changed.
int ImportObjectTree(CPDF_Object* pObj, CPDF_Document* pTarget, PDE_ObjectNumberMap* pMap) {
  if (!pTarget || !pMap) return 0;
  if (!pObj) return 1;
  return TreeImport(pTarget, pMap).Run(pObj);
}

// The walk re-points pRef itself, so the answer is read from the reference and not from Run. It is
// 0 when the object was refused or its copy failed.
DWORD ImportIndirectObject(CPDF_Reference* pRef, CPDF_Document* pTarget, PDE_ObjectNumberMap* pMap) {
  if (!pRef || !pTarget || !pMap) return 0;
  TreeImport(pTarget, pMap).Run(pRef);
  return pRef->GetReferencedDocument() == pTarget ? pRef->GetRefObjNum() : 0;
}

// An index without a page gives a null dictionary, which both copy steps answer with 0. Resources
// are copied before the contents, so after a failure the form may already hold some of them.
int ImportPageIntoForm(CPDF_Document* pSource, CPDF_Form* pForm, int index) {
  if (!pSource || !pForm || !pForm->GetFormDict() || !pForm->GetDocument()) return 0;
  CPDF_Dictionary* pPage = pSource->GetPage(index);
  const int resources = CopyPageResources(pPage, pForm->GetFormDict());
  const int contents = CopyPageContents(pPage, pForm);
  if (!resources || !contents) return 0;
  // The map lives for one call: a font shared by two pages is copied once for each page imported
  // this way.
  PDE_ObjectNumberMap map;
  map.reserve(10000);
  return ImportObjectTree(pForm->GetFormDict()->GetElement("Resources"), pForm->GetDocument(), &map);
}
