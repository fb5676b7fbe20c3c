/*
 * Copies, replaces, duplicates, deletes and reorders pages by editing page dictionaries and the
 * page tree directly, and brings over the bookmarks of an inserted document. Begin opens a session
 * with a second document and End closes it. A copy clones the page's entries, writes out what it
 * inherited, then walks the clone and points its references at objects cloned into the receiver.
 * The map from giver numbers to receiver numbers is shared by the copies of a session, so an
 * object used by two pages is copied once. Afterwards annotations are tied to their new page and
 * destinations without a page are cleared.
 */
#include "app/core/CPE_PageOrganizerMgr.h"

#include <set>
#include <string>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Null.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "platform/paths/user_names.h"
#include "platform/sysinfo/local_time.h"

namespace {

// A null dictionary matches no type, so callers may pass the result of AsDictionary() without
// checking it first.
bool TypeIs(const CPDF_Dictionary* pDict, const char* type, bool bNoCase) {
  if (!pDict)
    return false;
  CFX_ByteString value = pDict->GetString("Type");
  if (!bNoCase)
    return value == type;
  std::string a(value.c_str()), b(type);
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

CPDF_Array* NewBox(float left, float bottom, float right, float top) {
  auto* pArray = new CPDF_Array;
  pArray->AddNumber(left);
  pArray->AddNumber(bottom);
  pArray->AddNumber(right);
  pArray->AddNumber(top);
  return pArray;
}

// Replaces every reference to one of the page numbers by null, walking what
// the catalog reaches (page annotations, outlines, name trees, actions), so
// no destination is left naming a page outside the page tree. Only the
// document's own objects are walked and changed.
void NullReferencesTo(CPDF_Document* pDoc, CPDF_Object* pObj, const std::set<DWORD>& pages,
                      std::set<DWORD>* visited) {
  if (!pObj)
    return;
  // A bare reference is not followed here. The loops below follow references themselves, after
  // checking the page numbers and the visited set.
  if (pObj->IsReference())
    return;
  // A reference of this document, or null for one into another document.
  auto own = [pDoc](CPDF_Object* pElement) {
    CPDF_Reference* pRef = pElement ? pElement->AsReference() : nullptr;
    return pRef && pRef->GetReferencedDocument() == pDoc ? pRef : nullptr;
  };
  if (CPDF_Array* pArray = pObj->AsArray()) {
    for (DWORD i = 0; i < pArray->GetCount(); ++i) {
      CPDF_Object* pElement = pArray->GetElement(i);
      if (pElement && pElement->IsReference()) {
        CPDF_Reference* pRef = own(pElement);
        if (!pRef)
          continue;
        const DWORD num = pRef->GetRefObjNum();
        // The page test comes before the visited test, so a second and third reference to the same
        // page are replaced as well.
        if (pages.count(num)) {
          pArray->SetAt(i, new CPDF_Null);
          continue;
        }
        // The number is recorded before the descent, which ends loops such as two bookmarks naming
        // one another through "Next" and "Prev".
        if (visited->insert(num).second)
          NullReferencesTo(pDoc, pRef->GetDirect(), pages, visited);
      } else {
        NullReferencesTo(pDoc, pElement, pages, visited);
      }
    }
    return;
  }
  CPDF_Dictionary* pDict = pObj->IsStream() ? pObj->GetDict() : pObj->AsDictionary();
  if (!pDict)
    return;
  for (const CFX_ByteString& key : pDict->GetKeys()) {
    CPDF_Object* pElement = pDict->GetElement(key.c_str());
    if (pElement && pElement->IsReference()) {
      CPDF_Reference* pRef = own(pElement);
      if (!pRef)
        continue;
      const DWORD num = pRef->GetRefObjNum();
      if (pages.count(num)) {
        pDict->SetAt(key.c_str(), new CPDF_Null);
        continue;
      }
      // The page tree upwards is reached from the catalog anyway.
      if (key == "Parent")
        continue;
      if (visited->insert(num).second)
        NullReferencesTo(pDoc, pRef->GetDirect(), pages, visited);
    } else {
      NullReferencesTo(pDoc, pElement, pages, visited);
    }
  }
}

// The object itself, or what a reference of the document names; null for a
// reference into another document, which is not this document's to change.
CPDF_Object* OwnDirect(CPDF_Document* pDoc, CPDF_Object* pObj) {
  CPDF_Reference* pRef = pObj ? pObj->AsReference() : nullptr;
  if (!pRef)
    return pObj;
  return pRef->GetReferencedDocument() == pDoc ? pRef->GetDirect() : nullptr;
}

// A destination array whose page became null is no destination: the
// entry holding it ("Dest", an action's "D", a named destination's value)
// becomes null itself, as readers expect.
bool IsDeadDestination(CPDF_Document* pDoc, CPDF_Object* pObj) {
  CPDF_Array* pArray = pObj ? pObj->AsArray() : nullptr;
  if (!pArray || pArray->GetCount() < 2)
    return false;
  CPDF_Object* pFirst = pArray->GetElement(0);
  CPDF_Object* pSecond = OwnDirect(pDoc, pArray->GetElement(1));
  // The name in second place is the destination's fit type, which tells a destination from an
  // ordinary array that begins with null. [null /Fit] is dead; [null 0 0] and [12 0 R /Fit] are
  // not.
  return pFirst && pFirst->IsNull() && pSecond && pSecond->IsName();
}

void NullDeadDestinations(CPDF_Document* pDoc, CPDF_Object* pObj, std::set<DWORD>* visited) {
  if (!pObj)
    return;
  if (CPDF_Array* pArray = pObj->AsArray()) {
    for (DWORD i = 0; i < pArray->GetCount(); ++i) {
      CPDF_Object* pElement = pArray->GetElement(i);
      CPDF_Object* pDirect = OwnDirect(pDoc, pElement);
      if (!pDirect)
        continue;
      // The slot is set to null rather than removed, so the other elements keep their places. In a
      // name tree's array the names and values alternate, and a removal would pair a name with the
      // wrong value.
      if (IsDeadDestination(pDoc, pDirect))
        pArray->SetAt(i, new CPDF_Null);
      else if (!pElement->IsReference() || visited->insert(pElement->AsReference()->GetRefObjNum()).second)
        NullDeadDestinations(pDoc, pDirect, visited);
    }
    return;
  }
  CPDF_Dictionary* pDict = pObj->IsStream() ? pObj->GetDict() : pObj->AsDictionary();
  if (!pDict)
    return;
  for (const CFX_ByteString& key : pDict->GetKeys()) {
    CPDF_Object* pElement = pDict->GetElement(key.c_str());
    CPDF_Object* pDirect = OwnDirect(pDoc, pElement);
    // "Parent" and "P" lead back up to the field, bookmark or page, so following them would carry
    // the walk out of the part it was given.
    if (!pDirect || key == "Parent" || key == "P")
      continue;
    if ((key == "Dest" || key == "D") && IsDeadDestination(pDoc, pDirect)) {
      pDict->SetAt(key.c_str(), new CPDF_Null);
      continue;
    }
    // A go-to action that leads nowhere is dropped from its holder.
    if (key == "A") {
      CPDF_Dictionary* pAction = pDirect->AsDictionary();
      CPDF_Object* pD = pAction ? OwnDirect(pDoc, pAction->GetElement("D")) : nullptr;
      // "D" may already be null by itself, for instance when it was a reference to a page that is
      // gone or when the same action was reached by another path first. A named destination is a
      // string or name and keeps its action.
      if (pAction && pAction->GetString("S") == "GoTo" && (IsDeadDestination(pDoc, pD) || (pD && pD->IsNull()))) {
        pDict->RemoveAt("A");
        continue;
      }
    }
    // Direct objects have a single holder and are walked without a record; indirect ones are
    // walked once.
    if (!pElement->IsReference() || visited->insert(pElement->AsReference()->GetRefObjNum()).second)
      NullDeadDestinations(pDoc, pDirect, visited);
  }
}

void NullDeadDestinations(CPDF_Document* pDoc, CPDF_Object* pObj) {
  std::set<DWORD> visited;
  NullDeadDestinations(pDoc, pObj, &visited);
}

}  // namespace

CPE_PageOrganizerMgr::CPE_PageOrganizerMgr(CPDF_Document* pMainDoc, CPDF_InterForm* pForm)
    : m_pMainDoc(pMainDoc), m_pForm(pForm) {}

CPE_PageOrganizerMgr::~CPE_PageOrganizerMgr() { End(); }

// Starts a session with an empty map. Its keys are bare object numbers with no mark of their
// document, so numbers from two givers in one map would be taken for each other. With bNewTarget
// the other document also gets fresh information entries and an empty page tree.
int CPE_PageOrganizerMgr::Begin(CPDF_Document* pOther, int bNewTarget) {
  if (!pOther)
    return 0;
  delete m_pObjMap;
  m_pObjMap = new std::unordered_map<DWORD, DWORD>(10000);
  m_pOtherDoc = pOther;
  m_bNewTarget = bNewTarget;
  if (bNewTarget && !InitTargetDocument(pOther))
    return 0;
  return 1;
}

// Forgets the session's map and documents. The documents themselves are not deleted here, and
// calling this twice does no harm.
void CPE_PageOrganizerMgr::End() {
  delete m_pObjMap;
  m_pObjMap = nullptr;
  m_pOtherDoc = nullptr;
  m_pGiver = nullptr;
}

// Makes pDoc an empty document ready to receive pages. It fails before changing anything when the
// catalog or the information dictionary is missing.
int CPE_PageOrganizerMgr::InitTargetDocument(CPDF_Document* pDoc) {
  CPDF_Dictionary* pRoot = pDoc ? pDoc->GetRoot() : nullptr;
  CPDF_Dictionary* pInfo = pDoc ? pDoc->GetInfo() : nullptr;
  if (!pRoot || !pInfo)
    return 0;
  pInfo->SetAtString("Producer", CFX_ByteString("Folivane"));
  CFX_WideString user = CFX_WideString::FromUTF8(platform::GetUserName().c_str());
  if (user.GetLength() > 260)
    user = user.Left(260);
  pInfo->SetAtString("Author", user);
  const platform::SystemTime t = platform::GetLocalTime();
  CFX_ByteString date;
  date.Format("D:%04d%02d%02d%02d%02d%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
  pInfo->SetAtString("CreationDate", date);
  pInfo->SetAtString("ModDate", date);
  pRoot->SetAtName("Type", "Catalog");
  CPDF_Dictionary* pPages = pRoot->GetDict("Pages");
  if (!pPages) {
    pPages = new CPDF_Dictionary;
    pRoot->SetAtReference("Pages", pDoc, pDoc->AddIndirectObject(pPages));
  }
  pPages->SetAtName("Type", "Pages");
  // "Kids" gets a new empty array even when a page tree was there, so former pages drop out of the
  // tree. "Count" must match it, and the engine's page list is reset because the tree was changed
  // underneath it.
  pPages->SetAtReference("Kids", pDoc, pDoc->AddIndirectObject(new CPDF_Array));
  pPages->SetAtInteger("Count", 0);
  pDoc->ResetPageList();
  return 1;
}

// ---------------------------------------------------------------------------
// Copying pages

CPDF_Dictionary* CPE_PageOrganizerMgr::ImportPage(int nPosition, int nSourceIndex) {
  if (!m_pMainDoc || !m_pOtherDoc || nSourceIndex < 0 || nSourceIndex >= m_pOtherDoc->GetPageCount())
    return nullptr;
  CPDF_Dictionary* pSource = m_pOtherDoc->GetPage(nSourceIndex);
  if (!pSource)
    return nullptr;
  CPDF_Dictionary* pNewPage = m_pMainDoc->CreateNewPage(nPosition);
  if (!pNewPage)
    return nullptr;
  // The giver has to be set before CopyPage: RemapReferences carries over references into m_pGiver
  // and nulls those into a third document.
  m_pGiver = m_pOtherDoc;
  CheckSignatureFlags(0);
  if (!CopyPage(pSource, pNewPage, m_pMainDoc))
    return nullptr;
  // Widgets were not carried over and left null entries in "Annots"; these go first. Links to
  // pages that were not copied now hold arrays such as [null /Fit], which the next call clears.
  FixAnnotationParents(m_pMainDoc, pNewPage);
  NullDeadDestinations(m_pMainDoc, pNewPage->GetElementValue("Annots"));
  return pNewPage;
}

// The reverse of ImportPage: the main document is the giver and the page is appended at the end of
// the other document.
int CPE_PageOrganizerMgr::CopyPageOut(int nIndex) {
  if (!m_pOtherDoc || !m_pMainDoc || nIndex < 0 || nIndex >= m_pMainDoc->GetPageCount())
    return 0;
  CPDF_Dictionary* pSource = m_pMainDoc->GetPage(nIndex);
  if (!pSource)
    return 0;
  CPDF_Dictionary* pNewPage = m_pOtherDoc->CreateNewPage(m_pOtherDoc->GetPageCount());
  if (!pNewPage)
    return 0;
  m_pGiver = m_pMainDoc;
  CheckSignatureFlags(1);
  const int result = CopyPage(pSource, pNewPage, m_pOtherDoc);
  FixAnnotationParents(m_pOtherDoc, pNewPage);
  NullDeadDestinations(m_pOtherDoc, pNewPage->GetElementValue("Annots"));
  return result;
}

CPDF_Dictionary* CPE_PageOrganizerMgr::ReplacePage(int nIndex, int nSourceIndex) {
  if (!m_pMainDoc || !m_pOtherDoc || nSourceIndex < 0 || nSourceIndex >= m_pOtherDoc->GetPageCount() ||
      nIndex < 0 || nIndex >= m_pMainDoc->GetPageCount())
    return nullptr;
  CPDF_Dictionary* pSource = m_pOtherDoc->GetPage(nSourceIndex);
  CPDF_Dictionary* pPage = m_pMainDoc->GetPage(nIndex);
  if (!pSource || !pPage)
    return nullptr;
  CPDF_Dictionary* pRoot = m_pMainDoc->GetRoot();
  // The form fields are found through the page's "Annots", so they must be removed before
  // ClearPageEntries drops that entry.
  if (pRoot && pRoot->GetDict("AcroForm"))
    RemovePageFormFields(nIndex);
  m_pGiver = m_pOtherDoc;
  // The page dictionary is emptied and refilled in place. Its object number and its place in the
  // tree stay, so destinations elsewhere that name the page still reach it.
  if (!ClearPageEntries(m_pMainDoc, nIndex) || !CopyPage(pSource, pPage, m_pMainDoc))
    return nullptr;
  FixAnnotationParents(m_pMainDoc, pPage);
  NullDeadDestinations(m_pMainDoc, pPage->GetElementValue("Annots"));
  return pPage;
}

CPDF_Dictionary* CPE_PageOrganizerMgr::DuplicatePage(int nPosition, CPDF_Dictionary* pPage) {
  if (!m_pMainDoc || !pPage)
    return nullptr;
  CPDF_Dictionary* pNewPage = m_pMainDoc->CreateNewPage(nPosition);
  if (!pNewPage)
    return nullptr;
  // Giver and receiver are one document here, so the cloned references stay valid and no remapping
  // is done.
  CopyPageEntries(pPage, pNewPage);
  // The copy gets annotation dictionaries of its own (widgets stay with the
  // original page, as in an import); content and resources stay shared.
  if (CPDF_Array* pAnnots = pNewPage->GetArray("Annots")) {
    std::set<const CPDF_Dictionary*> listed;
    for (DWORD i = 0; i < pAnnots->GetCount(); ++i)
      listed.insert(pAnnots->GetDict(i));
    // "Annots" may be a reference to an array the original page uses too, so the new list is built
    // aside and set at the end instead of being edited in place. A list of a note, its popup, a
    // widget and a link becomes new copies of the note, popup and link.
    auto* pOwn = new CPDF_Array;
    for (DWORD i = 0; i < pAnnots->GetCount(); ++i) {
      CPDF_Dictionary* pAnnot = pAnnots->GetDict(i);
      if (!pAnnot || IsWidget(pAnnot))
        continue;
      // A popup comes along with its parent annotation.
      if (pAnnot->GetString("Subtype") == "Popup" && listed.count(pAnnot->GetDict("Parent")))
        continue;
      auto* pCopy = static_cast<CPDF_Dictionary*>(pAnnot->Clone());
      const DWORD num = m_pMainDoc->AddIndirectObject(pCopy);
      if (pCopy->GetString("Type") == "Annot" || pCopy->KeyExist("P"))
        pCopy->SetAtReference("P", m_pMainDoc, pNewPage->GetObjNum());
      pOwn->AddReference(m_pMainDoc, num);
      CPDF_Dictionary* pPopup = pAnnot->GetDict("Popup");
      // The popup is cloned beside its parent so that the two can name each other. Left as cloned,
      // the note's "Popup" would still name the original page's popup.
      if (pPopup && listed.count(pPopup)) {
        auto* pPopupCopy = static_cast<CPDF_Dictionary*>(pPopup->Clone());
        const DWORD popupNum = m_pMainDoc->AddIndirectObject(pPopupCopy);
        pPopupCopy->SetAtReference("Parent", m_pMainDoc, num);
        pPopupCopy->SetAtReference("P", m_pMainDoc, pNewPage->GetObjNum());
        pCopy->SetAtReference("Popup", m_pMainDoc, popupNum);
        pOwn->AddReference(m_pMainDoc, popupNum);
      }
    }
    // An array that was not handed to a dictionary has to be released here.
    if (pOwn->GetCount() == 0) {
      pOwn->Release();
      pNewPage->RemoveAt("Annots");
    } else {
      pNewPage->SetAt("Annots", pOwn);
    }
  }
  return pNewPage;
}

int CPE_PageOrganizerMgr::CopyPage(CPDF_Dictionary* pSource, CPDF_Dictionary* pNewPage,
                                   CPDF_Document* pReceiver) {
  if (!pSource || !pNewPage || !pReceiver)
    return 0;
  if (!m_pObjMap)
    m_pObjMap = new std::unordered_map<DWORD, DWORD>(10000);
  // The order matters. Entries the page has itself are copied first, so inherited ones fill only
  // the gaps. Then the page's own number is mapped, and remapping comes last because the inherited
  // "Resources" also refer to the giver. With giver page 12 and new page 40, an annotation's "P"
  // of 12 becomes 40; without the map entry it would become null like a reference to another page.
  CopyPageEntries(pSource, pNewPage);
  MakeInheritedExplicit(pSource, pNewPage);
  (*m_pObjMap)[pSource->GetObjNum()] = pNewPage->GetObjNum();
  RemapReferences(pNewPage, pReceiver, 1);
  return 1;
}

int CPE_PageOrganizerMgr::CopyPageEntries(CPDF_Dictionary* pSource, CPDF_Dictionary* pTarget) {
  if (!pSource || !pTarget)
    return 0;
  for (const CFX_ByteString& key : pSource->GetKeys()) {
    // The target already has its type and its place in the receiver's tree. Taking over "Parent"
    // would tie it to the source's tree.
    if (key == "Type" || key == "Parent")
      continue;
    CPDF_Object* pValue = pSource->GetElement(key.c_str());
    pTarget->RemoveAt(key.c_str());
    if (pValue)
      pTarget->SetAt(key.c_str(), pValue->Clone());
  }
  return 1;
}

int CPE_PageOrganizerMgr::ClearPageEntries(CPDF_Document* pDoc, int nIndex) {
  if (!pDoc || nIndex < 0 || nIndex >= pDoc->GetPageCount())
    return 0;
  CPDF_Dictionary* pPage = pDoc->GetPage(nIndex);
  if (!pPage)
    return 0;
  for (const CFX_ByteString& key : pPage->GetKeys()) {
    if (key != "Type" && key != "Parent")
      pPage->RemoveAt(key.c_str());
  }
  return 1;
}

// Returns the page's own entry or the nearest one up the "Parent" chain. The result still belongs
// to its dictionary and may be a reference, so callers clone it before storing it. The set of seen
// nodes ends a chain that loops.
CPDF_Object* CPE_PageOrganizerMgr::GetInheritedEntry(CPDF_Dictionary* pPage, const char* key) {
  if (!key || !*key || !pPage || pPage->GetString("Type") != "Page" || !pPage->GetDict("Parent"))
    return nullptr;
  if (CPDF_Object* pOwn = pPage->GetElement(key))
    return pOwn;
  std::set<const CPDF_Dictionary*> seen;
  for (CPDF_Dictionary* pNode = pPage->GetDict("Parent"); pNode && seen.insert(pNode).second;
       pNode = pNode->GetDict("Parent")) {
    if (CPDF_Object* pEntry = pNode->GetElement(key))
      return pEntry;
  }
  return nullptr;
}

// Writes the inheritable entries into the target so that it no longer depends on the source's
// parents. A missing "MediaBox" or "Resources" that no ancestor supplies ends it with 0, leaving
// later entries unset. "CropBox" falls back to the media box and "Rotate" to 0. Source and target
// may be the same page, as in SwapPageNodes.
int CPE_PageOrganizerMgr::MakeInheritedExplicit(CPDF_Dictionary* pSource, CPDF_Dictionary* pTarget) {
  if (!pSource || !pTarget)
    return 0;
  CPDF_Object* pMedia = GetInheritedEntry(pSource, "MediaBox");
  if (!pTarget->KeyExist("MediaBox")) {
    if (!pMedia)
      return 0;
    pTarget->SetAt("MediaBox", pMedia->Clone());
  }
  if (!pTarget->KeyExist("Resources")) {
    CPDF_Object* pResources = GetInheritedEntry(pSource, "Resources");
    if (!pResources)
      return 0;
    pTarget->SetAt("Resources", pResources->Clone());
  }
  if (!pTarget->KeyExist("CropBox")) {
    CPDF_Object* pCrop = GetInheritedEntry(pSource, "CropBox");
    if (!pCrop)
      pCrop = pMedia;
    if (pCrop)
      pTarget->SetAt("CropBox", pCrop->Clone());
  }
  if (!pTarget->KeyExist("Rotate")) {
    CPDF_Object* pRotate = GetInheritedEntry(pSource, "Rotate");
    pTarget->SetAt("Rotate", pRotate ? pRotate->Clone() : new CPDF_Number(0));
  }
  return 1;
}

int CPE_PageOrganizerMgr::IsWidget(const CPDF_Dictionary* pDict) {
  return pDict && pDict->GetString("Type") == "Annot" && pDict->GetString("Subtype") == "Widget";
}

void CPE_PageOrganizerMgr::CheckSignatureFlags(int bGiverIsMain) {
  // The giver's catalog is read once while the flag is pending; later calls keep the answer found
  // then.
  if (!m_bSignatureCheckPending)
    return;
  m_bSignatureCheckPending = 0;
  CPDF_Document* pGiver = bGiverIsMain ? m_pMainDoc : m_pOtherDoc;
  CPDF_Dictionary* pRoot = pGiver ? pGiver->GetRoot() : nullptr;
  CPDF_Dictionary* pForm = pRoot ? pRoot->GetDict("AcroForm") : nullptr;
  // A "SigFlags" of 3 has both flags of the PDF format set: signatures exist, and the file may
  // only be appended to.
  m_bGiverSigned = pForm && pForm->KeyExist("SigFlags") && pForm->GetInteger("SigFlags") == 3;
}

void CPE_PageOrganizerMgr::PrepareSignatures(CPDF_Document* pTarget, CPDF_Document* pSource) {
  (void)pTarget;
  if (pSource == m_pOtherDoc)
    CheckSignatureFlags(0);
}

int CPE_PageOrganizerMgr::IsSignatureObject(const CPDF_Dictionary* pDict) const {
  return m_bGiverSigned && pDict && pDict->GetString("Type") == "Sig";
}

// Returns the number of the receiver's copy of the referenced object, cloning it when first met,
// or 0 when it is not carried over.
DWORD CPE_PageOrganizerMgr::ImportObject(CPDF_Document* pReceiver, CPDF_Reference* pRef) {
  if (!pRef || !m_pObjMap)
    return 0;
  CPDF_Object* pTarget = pRef->GetDirect();
  if (!pTarget)
    return 0;
  const DWORD num = pRef->GetRefObjNum();
  CPDF_Document* pFrom = pRef->GetReferencedDocument();
  // Page-tree nodes are not carried over; within one document they stay.
  if (TypeIs(pTarget->AsDictionary(), "Pages", true))
    return pFrom == pReceiver ? num : 0;
  // The map is asked before the page test below. The page being copied, and pages mapped from
  // earlier copies, therefore keep the references to them, while other pages give 0.
  auto it = m_pObjMap->find(num);
  if (it != m_pObjMap->end())
    return it->second;
  // Other pages are not carried over: their references become null.
  if (TypeIs(pTarget->AsDictionary(), "Page", true))
    return 0;
  CPDF_Dictionary* pDict = pTarget->AsDictionary();
  if (pDict && (IsWidget(pDict) || IsSignatureObject(pDict)))
    return 0;
  if (pTarget->IsStream() && IsSignatureObject(pTarget->GetDict()))
    return 0;
  CPDF_Object* pClone = pTarget->Clone();
  if (!pClone)
    return 0;
  const DWORD newNum = pReceiver->AddIndirectObject(pClone);
  if (!newNum)
    return 0;
  (*m_pObjMap)[num] = newNum;
  // The map entry exists before the descent, so objects that name each other end the recursion. If
  // note 20 becomes 51 and its popup 21 becomes 52, the popup's "Parent" of 20 finds 51 in the map
  // instead of starting another copy.
  if (!RemapReferences(pClone, pReceiver)) {
    // The half-made copy leaves the document and the map again.
    m_pObjMap->erase(num);
    pReceiver->DeleteIndirectObject(newNum);
    return 0;
  }
  return newNum;
}

// Points every reference the copy holds into the receiver: at the receiver's
// copy of the giver's object (made when first met), or at nothing (null)
// where the object is not carried over. References into any other document
// become null too, so nothing of the copy refers outside the receiver and
// the giver may be closed. Returns 0 when the object itself is not carried
// over (a widget, a stream without its dictionary): its holder drops it.
int CPE_PageOrganizerMgr::RemapReferences(CPDF_Object* pObj, CPDF_Document* pReceiver, int bTopPage) {
  if (!pObj)
    return 0;
  auto remap = [this, pReceiver](CPDF_Reference* pRef) {
    CPDF_Document* pFrom = pRef->GetReferencedDocument();
    // A reference that already points into the receiver is left alone. When giver and receiver are
    // the same document, this test cannot tell old from new, so the reference goes through
    // ImportObject.
    if (pFrom == pReceiver && pReceiver != m_pGiver)
      return true;
    const DWORD newNum = pFrom == m_pGiver ? ImportObject(pReceiver, pRef) : 0;
    if (!newNum)
      return false;
    pRef->SetRef(pReceiver, newNum);
    return true;
  };
  if (CPDF_Array* pArray = pObj->AsArray()) {
    for (DWORD i = 0; i < pArray->GetCount(); ++i) {
      CPDF_Object* pElement = pArray->GetElement(i);
      CPDF_Reference* pRef = pElement ? pElement->AsReference() : nullptr;
      // A null takes the slot so that the elements behind it do not move; the position of a
      // destination's or a name tree's element carries its meaning.
      if (pRef ? !remap(pRef) : !RemapReferences(pElement, pReceiver))
        pArray->SetAt(i, new CPDF_Null);
    }
    return 1;
  }
  if (pObj->IsStream())
    return pObj->GetDict() ? RemapReferences(pObj->GetDict(), pReceiver) : 0;
  CPDF_Dictionary* pDict = pObj->AsDictionary();
  if (!pDict)
    return 1;
  // A widget stays behind wherever it sits, as a listed one does (ImportObject);
  // the form's own copy brings the page its fields.
  if (!bTopPage && IsWidget(pDict))
    return 0;
  for (const CFX_ByteString& key : pDict->GetKeys()) {
    // The new page's "Parent" belongs to the receiver's tree and was not copied from the source.
    if (bTopPage && key == "Parent")
      continue;
    CPDF_Object* pValue = pDict->GetElement(key.c_str());
    CPDF_Reference* pRef = pValue ? pValue->AsReference() : nullptr;
    if (pRef) {
      // A reference that is not carried over becomes null, while a direct value that is refused,
      // such as a widget, loses its key.
      if (!remap(pRef))
        pDict->SetAt(key.c_str(), new CPDF_Null);
    } else if (!RemapReferences(pValue, pReceiver)) {
      pDict->RemoveAt(key.c_str());
    }
  }
  return 1;
}

void CPE_PageOrganizerMgr::FixAnnotationParents(CPDF_Document* pDoc, CPDF_Dictionary* pPage) {
  if (!pPage || !pPage->KeyExist("Annots"))
    return;
  CPDF_Array* pAnnots = pPage->GetArray("Annots");
  if (!pAnnots) {
    pPage->RemoveAt("Annots");
    return;
  }
  // The walk runs backwards because removing an entry moves those behind it, and a forward walk
  // would skip one.
  for (int i = static_cast<int>(pAnnots->GetCount()) - 1; i >= 0; --i) {
    CPDF_Dictionary* pAnnot = pAnnots->GetDict(static_cast<DWORD>(i));
    if (!pAnnot) {
      pAnnots->RemoveAt(static_cast<DWORD>(i));
      continue;
    }
    if (pAnnot->GetString("Type") == "Annot")
      pAnnot->SetAtReference("P", pDoc, pPage->GetObjNum());
  }
  // An empty list is dropped altogether rather than left behind on the page.
  if (pAnnots->GetCount() == 0)
    pPage->RemoveAt("Annots");
}

// ---------------------------------------------------------------------------
// Deleting, moving, exchanging

int CPE_PageOrganizerMgr::RemovePageFormFields(int nIndex) {
  // The controls are the page's widgets; a field whose last control goes is
  // removed from its parent (or from the form's field list) in turn.
  CPDF_Dictionary* pRoot = m_pMainDoc ? m_pMainDoc->GetRoot() : nullptr;
  CPDF_Dictionary* pAcroForm = pRoot ? pRoot->GetDict("AcroForm") : nullptr;
  CPDF_Dictionary* pPage = m_pMainDoc ? m_pMainDoc->GetPage(nIndex) : nullptr;
  if (!pAcroForm || !pPage)
    return 0;
  CPDF_Array* pAnnots = pPage->GetArray("Annots");
  if (!pAnnots)
    return 1;
  // The items are compared as resolved dictionaries, so an entry is found whether the list holds
  // it by reference or directly.
  auto removeFrom = [](CPDF_Array* pList, const CPDF_Dictionary* pItem) {
    if (!pList)
      return;
    for (int i = static_cast<int>(pList->GetCount()) - 1; i >= 0; --i) {
      if (pList->GetDict(static_cast<DWORD>(i)) == pItem)
        pList->RemoveAt(static_cast<DWORD>(i));
    }
  };
  for (int i = static_cast<int>(pAnnots->GetCount()) - 1; i >= 0; --i) {
    CPDF_Dictionary* pWidget = pAnnots->GetDict(static_cast<DWORD>(i));
    if (!pWidget || pWidget->GetString("Subtype") != "Widget")
      continue;
    CPDF_Dictionary* pNode = pWidget;
    std::set<const CPDF_Dictionary*> seen;
    // Climbs from the widget while parents become empty. For a field with widgets on two pages,
    // the first removal leaves one kid and stops there. Once the second goes too, "Kids" is
    // removed and the field itself is taken out of its parent or of "Fields". The set of seen
    // nodes ends a looping chain.
    while (pNode && seen.insert(pNode).second) {
      CPDF_Dictionary* pParent = pNode->GetDict("Parent");
      if (!pParent) {
        removeFrom(pAcroForm->GetArray("Fields"), pNode);
        break;
      }
      CPDF_Array* pKids = pParent->GetArray("Kids");
      removeFrom(pKids, pNode);
      if (pKids && pKids->GetCount() > 0)
        break;
      pParent->RemoveAt("Kids");
      pNode = pParent;
    }
  }
  return 1;
}

int CPE_PageOrganizerMgr::DeletePage(int nIndex) {
  if (!m_pMainDoc)
    return 1;
  CPDF_Dictionary* pRoot = m_pMainDoc->GetRoot();
  // The fields go while the page can still be reached by its index.
  if (pRoot && pRoot->GetDict("AcroForm"))
    RemovePageFormFields(nIndex);
  CPDF_Dictionary* pPage = m_pMainDoc->GetPage(nIndex);
  // The number is taken before the deletion; afterwards the index names another page or none.
  const DWORD num = pPage ? pPage->GetObjNum() : 0;
  if (!m_pMainDoc->DeletePage(nIndex))
    return 0;
  // Destinations that named the page become null destinations.
  if (num && pRoot) {
    std::set<DWORD> visited;
    // The two walks depend on this order. The first turns [12 0 R /Fit] into [null /Fit], and the
    // second recognises that shape and clears the entry or action that holds it.
    NullReferencesTo(m_pMainDoc, pRoot, {num}, &visited);
    NullDeadDestinations(m_pMainDoc, pRoot);
  }
  return 1;
}

// Exchanges the places of two pages in the tree while the tree keeps its shape. The "Count" values
// stay right because a node that loses one page gains another.
int CPE_PageOrganizerMgr::SwapPageNodes(CPDF_Dictionary* pA, CPDF_Dictionary* pB, int bReset) {
  if (!pA || !pB)
    return 0;
  CPDF_Dictionary* pParentA = pA->GetDict("Parent");
  CPDF_Dictionary* pParentB = pB->GetDict("Parent");
  if (!pParentA || !pParentB)
    return 0;
  CPDF_Array* pKidsA = pParentA->GetArray("Kids");
  CPDF_Array* pKidsB = pParentB->GetArray("Kids");
  if (!pKidsA || !pKidsB)
    return 0;
  CPDF_Document* pDoc = m_pMainDoc;
  const DWORD numA = pA->GetObjNum();
  const DWORD numB = pB->GetObjNum();
  if (pKidsA == pKidsB) {
    for (DWORD i = 0; i < pKidsA->GetCount(); ++i) {
      CPDF_Reference* pRef = pKidsA->GetElement(i)->AsReference();
      if (!pRef)
        continue;
      // One pass with an else handles both, so an entry just changed is not changed back: for
      // pages 5 and 9, [5 7 9] becomes [9 7 5].
      if (pRef->GetRefObjNum() == numA)
        pRef->SetRef(pDoc, numB);
      else if (pRef->GetRefObjNum() == numB)
        pRef->SetRef(pDoc, numA);
    }
  } else {
    // The pages are about to change parents, and the new parent may supply another size, rotation
    // or resources. What they inherit now is written into them first, while "Parent" still leads
    // to the old node.
    MakeInheritedExplicit(pA, pA);
    MakeInheritedExplicit(pB, pB);
    const DWORD parentA = pParentA->GetObjNum();
    const DWORD parentB = pParentB->GetObjNum();
    for (DWORD i = 0; i < pKidsA->GetCount(); ++i) {
      CPDF_Reference* pRef = pKidsA->GetElement(i)->AsReference();
      if (pRef && pRef->GetRefObjNum() == numA) {
        pRef->SetRef(pDoc, numB);
        break;
      }
    }
    pB->SetAtReference("Parent", pDoc, parentA);
    for (DWORD i = 0; i < pKidsB->GetCount(); ++i) {
      CPDF_Reference* pRef = pKidsB->GetElement(i)->AsReference();
      if (pRef && pRef->GetRefObjNum() == numB) {
        pRef->SetRef(pDoc, numA);
        break;
      }
    }
    pA->SetAtReference("Parent", pDoc, parentB);
  }
  // A caller with many exchanges passes 0 and resets the engine's page list once at the end, as
  // MovePages does.
  if (bReset)
    pDoc->ResetPageList();
  return 1;
}

int CPE_PageOrganizerMgr::ExchangePages(int a, int b) {
  if (!m_pMainDoc)
    return 0;
  const int count = m_pMainDoc->GetPageCount();
  if (a < 0 || b < 0 || a >= count || b >= count)
    return 0;
  if (a == b)
    return 1;
  return SwapPageNodes(m_pMainDoc->GetPage(a), m_pMainDoc->GetPage(b), 1);
}

// Moves the listed pages in front of nInsertBefore, keeping their order; a position equal to the
// page count means the end. The indices must be ascending and without repeats, since the split and
// the shifts below count on it. The pages move by exchanges with their neighbours, so the others
// keep their order among themselves.
int CPE_PageOrganizerMgr::MovePages(int nInsertBefore, const PDE_PageIndexList& pages) {
  if (!m_pMainDoc)
    return 0;
  const int count = m_pMainDoc->GetPageCount();
  if (nInsertBefore < 0 || nInsertBefore > count)
    return 0;
  // The engine's list is not reset between exchanges, so this array tracks the current order in
  // its place.
  std::vector<CPDF_Dictionary*> snapshot(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    snapshot[static_cast<size_t>(i)] = m_pMainDoc->GetPage(i);
  const int n = pages.GetSize();
  const int last = nInsertBefore - 1;
  int k = 0;
  while (k < n && pages[k] <= last)
    ++k;
  int result = 1;
  // Pages before the position walk forward to it, each after the previous.
  for (int l = 0; l < k && result; ++l) {
    // Each page moved before this one has shifted it one place down. Moving pages 0 and 1 of A B C
    // D E before index 3 gives B C A D E first; B is now at 1 - 1 = 0, and its walk gives C A B D
    // E.
    const int m = pages[l] - l;
    CPDF_Dictionary* pPage = snapshot[static_cast<size_t>(m)];
    for (int t = m + 1; t <= last && result; ++t)
      result = SwapPageNodes(pPage, snapshot[static_cast<size_t>(t)], 0);
    if (!result)
      break;
    for (int t = m; t < last; ++t)
      snapshot[static_cast<size_t>(t)] = snapshot[static_cast<size_t>(t) + 1];
    snapshot[static_cast<size_t>(last)] = pPage;
  }
  // Pages at or after the position walk back to it, the last one first.
  int d = 0;
  for (int j = n - 1; j >= k && result; --j) {
    // Here a moved page shifts the remaining ones up by one. Moving pages 3 and 4 of A B C D E
    // before index 1 gives A E B C D first; D is now at 3 + 1 = 4, and its walk gives A D E B C.
    const int p = pages[j] + d;
    if (p >= count)
      break;
    CPDF_Dictionary* pPage = snapshot[static_cast<size_t>(p)];
    for (int t = p - 1; t >= nInsertBefore && result; --t)
      result = SwapPageNodes(pPage, snapshot[static_cast<size_t>(t)], 0);
    if (!result)
      break;
    // The array repeats what the exchanges did to the tree, so the next page is looked up in the
    // right place.
    for (int t = p; t > nInsertBefore; --t)
      snapshot[static_cast<size_t>(t)] = snapshot[static_cast<size_t>(t) - 1];
    snapshot[static_cast<size_t>(nInsertBefore)] = pPage;
    ++d;
  }
  // Also after a failed exchange: the engine's page list follows the tree.
  m_pMainDoc->ResetPageList();
  return result;
}

// ---------------------------------------------------------------------------
// Boxes and rotation

CPDF_Dictionary* CPE_PageOrganizerMgr::SetBox(int nIndex, const char* key, float left, float bottom,
                                              float right, float top) {
  // An index outside the document gives null and changes nothing. The coordinates are written as
  // given, without ordering them or comparing them with the page's other boxes.
  if (!m_pMainDoc || nIndex < 0 || nIndex >= m_pMainDoc->GetPageCount())
    return nullptr;
  CPDF_Dictionary* pPage = m_pMainDoc->GetPage(nIndex);
  if (!pPage)
    return nullptr;
  // Always a new array: the page's own one may be shared with other pages.
  pPage->SetAt(key, NewBox(left, bottom, right, top));
  return pPage;
}

CPDF_Dictionary* CPE_PageOrganizerMgr::SetMediaBox(int nIndex, float left, float bottom, float right,
                                                   float top) {
  return SetBox(nIndex, "MediaBox", left, bottom, right, top);
}

CPDF_Dictionary* CPE_PageOrganizerMgr::SetCropBox(int nIndex, float left, float bottom, float right,
                                                  float top) {
  return SetBox(nIndex, "CropBox", left, bottom, right, top);
}

CPDF_Dictionary* CPE_PageOrganizerMgr::SetRotation(int nIndex, int nQuarterTurns) {
  if (!m_pMainDoc || nIndex < 0 || nIndex >= m_pMainDoc->GetPageCount())
    return nullptr;
  CPDF_Dictionary* pPage = m_pMainDoc->GetPage(nIndex);
  if (!pPage)
    return nullptr;
  // Full turns drop out: 5 quarter turns leave 1 and store 90. The value is set on the page itself
  // and so overrides an inherited rotation.
  pPage->SetAtInteger("Rotate", (nQuarterTurns % 4) * 90);
  return pPage;
}

// ---------------------------------------------------------------------------
// Bookmarks of an inserted document

void CPE_PageOrganizerMgr::MapPrecedingPages(CPDF_Document* pMainDoc, int nPosition, CPDF_Document* pSource,
                                             const PDE_PageIndexList& pages) {
  // Treats the inserted pages as the last n of the source's s pages, and the s - n pages before
  // them as standing directly in front of nPosition in the main document. With s = 10, n = 4 and
  // nPosition = 8, source pages 5 down to 0 are mapped to main pages 7 down to 2. Nothing is
  // mapped when the whole source is inserted or too few pages precede the position.
  const int s = pSource->GetPageCount();
  const int n = pages.GetSize();
  if (n >= s || nPosition < s - n)
    return;
  for (int i = 0; i < s - n; ++i) {
    CPDF_Dictionary* pFrom = pSource->GetPage(s - n - 1 - i);
    CPDF_Dictionary* pTo = pMainDoc->GetPage(nPosition - 1 - i);
    if (!pFrom || !pTo)
      break;
    (*m_pObjMap)[pFrom->GetObjNum()] = pTo->GetObjNum();
  }
}

CPDF_Dictionary* CPE_PageOrganizerMgr::ImportOutline(CPDF_Document* pMainDoc, int nPosition,
                                                     CPDF_Document* pSource, const PDE_PageIndexList& pages,
                                                     const CFX_WideString& title) {
  if (!pMainDoc || !pSource)
    return nullptr;
  CPDF_Dictionary* pSourceRoot = pSource->GetRoot();
  CPDF_Dictionary* pSourceOutlines = pSourceRoot ? pSourceRoot->GetDict("Outlines") : nullptr;
  // A source without bookmarks ends here, before anything is added to the main document.
  if (!pSourceOutlines || !pSourceOutlines->GetDict("First"))
    return nullptr;
  CPDF_Dictionary* pRoot = pMainDoc->GetRoot();
  if (!pRoot)
    return nullptr;
  if (!m_pObjMap)
    m_pObjMap = new std::unordered_map<DWORD, DWORD>(10000);
  m_pGiver = pSource;
  // The source's outline root becomes an ordinary bookmark in the main document: its "First",
  // "Last" and "Count" are taken over, so the source's top bookmarks become this item's children.
  auto* pItem = new CPDF_Dictionary;
  const DWORD itemNum = pMainDoc->AddIndirectObject(pItem);
  for (const CFX_ByteString& key : pSourceOutlines->GetKeys()) {
    if (key == "Type" || key == "Outlines" || key == "Parent")
      continue;
    pItem->SetAt(key.c_str(), pSourceOutlines->GetElement(key.c_str())->Clone());
  }
  (*m_pObjMap)[pSourceOutlines->GetObjNum()] = itemNum;
  // Both kinds of map entries must be there before the remapping. The root's entry makes the
  // children's "Parent" name the new item, and the page entries keep bookmarks to earlier pages
  // alive. Bookmarks to pages outside the map end up with null destinations, which
  // NullDeadDestinations then clears.
  MapPrecedingPages(pMainDoc, nPosition, pSource, pages);
  RemapReferences(pItem, pMainDoc);
  NullDeadDestinations(pMainDoc, pItem);
  pItem->SetAtString("Title", title);
  // The item keeps the source's count: open, it shows the source's visible
  // bookmarks, and those count among the root's visible items too.
  const int count = pItem->GetInteger("Count");

  CPDF_Dictionary* pOutlines = pRoot->GetDict("Outlines");
  if (!pOutlines) {
    pOutlines = new CPDF_Dictionary;
    pOutlines->SetAtName("Type", "Outlines");
    pRoot->SetAtReference("Outlines", pMainDoc, pMainDoc->AddIndirectObject(pOutlines));
  }
  pItem->SetAtReference("Parent", pMainDoc, pOutlines->GetObjNum());
  // The item is linked in as the last child: the former last one and the item name each other, or
  // the item is also "First" when the outline was empty.
  CPDF_Dictionary* pLast = pOutlines->GetDict("Last");
  if (pLast) {
    pLast->SetAtReference("Next", pMainDoc, itemNum);
    pItem->SetAtReference("Prev", pMainDoc, pLast->GetObjNum());
  } else {
    pOutlines->SetAtReference("First", pMainDoc, itemNum);
  }
  pOutlines->SetAtReference("Last", pMainDoc, itemNum);
  const int rootCount = pOutlines->GetInteger("Count");
  // The root's count is taken without its sign, then grows by the item itself and by the bookmarks
  // it shows. With -4 at the root and 3 on the item it becomes 4 + 1 + 3 = 8; a closed item with
  // -3 adds just itself, giving 5.
  pOutlines->SetAtInteger("Count", (rootCount < 0 ? -rootCount : rootCount) + 1 + (count > 0 ? count : 0));
  return pItem;
}
