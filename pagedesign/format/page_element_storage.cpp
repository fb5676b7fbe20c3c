/*
 * Builds, changes and removes the PDF objects that make up a page element: the form with its
 * page-piece data, the settings stream, the optional-content group and the fixed-print annotation.
 * Objects are tied together by reference, so a part has to be added to the document and have an
 * object number before another can point to it. A group is created, optionally wrapped in a
 * membership dictionary, and then registered in the catalog; cleanup follows the same links back
 * to find groups that pages no longer reach. The matching routines at the end compare drawn text
 * with a record's text, colour and size.
 */
#include "pagedesign/format/page_element_storage.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Color.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_Null.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "platform/sysinfo/local_time.h"

namespace {

// The row for kind k must sit at index k - 1, because the lookup indexes by number and never
// compares the first field. The third field is null for kinds 1 and 4, so users of a row have to
// test it.
const PDE_ElementKindInfo kKinds[] = {
    {1, "Background", nullptr, "Background", 4466, {6179, 6186, 4517, 4518}, 4526, 4539},
    {2, "Header", "HeaderFooter", "Headers/Footers", 6175, {6183, 6184, 6185, 6178}, 4525, 4538},
    {3, "Watermark", "Watermark", "Watermark", 4467, {4519, 4520, 4521, 4522}, 4527, 4540},
    {4, "BatesN", nullptr, "Headers/Footers", 4489, {4494, 4424, 0, 4507}, 4506, 4505},
};

// Follows a reference to its target; null and values of another type give null, which lets callers
// test a lookup once at its end.
CPDF_Dictionary* DictOf(CPDF_Object* pObj) {
  CPDF_Object* pDirect = pObj ? pObj->GetDirect() : nullptr;
  return pDirect ? pDirect->AsDictionary() : nullptr;
}

// The page's resources as the page uses them: its own or the nearest
// ancestor's in the page tree.
CPDF_Dictionary* EffectiveResources(CPDF_Dictionary* pPage) {
  CPDF_Dictionary* pNode = pPage;
  // The depth limit ends the climb when damaged /Parent links form a loop.
  for (int depth = 0; pNode && depth < 64; ++depth) {
    if (CPDF_Dictionary* pRes = DictOf(pNode->GetElement("Resources"))) return pRes;
    pNode = pNode->GetDict("Parent");
  }
  return nullptr;
}

// Whether the resource dictionary and its /XObject dictionary are this
// page's alone: the page holds them itself and no other page uses either.
bool ServesPageAlone(CPDF_Document* pDoc, CPDF_Dictionary* pPageDict, CPDF_Dictionary* pRes,
                     CPDF_Dictionary* pXObjects) {
  // Inherited resources fail here, since they belong to a page-tree node and may serve its other
  // pages.
  if (!pDoc || !pPageDict || DictOf(pPageDict->GetElement("Resources")) != pRes) return false;
  const int count = pDoc->GetPageCount();
  for (int i = 0; i < count; ++i) {
    CPDF_Dictionary* pOther = pDoc->GetPage(i);
    if (!pOther || pOther == pPageDict) continue;
    CPDF_Dictionary* pOtherRes = EffectiveResources(pOther);
    if (!pOtherRes) continue;
    // Two pages may have separate resource dictionaries that refer to one /XObject dictionary, so
    // both levels are compared by identity.
    if (pOtherRes == pRes || DictOf(pOtherRes->GetElement("XObject")) == pXObjects) return false;
  }
  return true;
}

bool DrawsStream(const CPDF_Page* pPage, DWORD objnum) {
  FX_POSITION pos = pPage->GetFirstObjectPosition();
  while (pos) {
    const CPDF_PageObject* pObj = pPage->GetNextObject(pos);
    if (!pObj || pObj->GetType() != PDFPAGE_FORM) continue;
    const auto* pForm = static_cast<const CPDF_FormObject*>(pObj);
    const CPDF_Stream* pStream = pForm->m_pForm ? pForm->m_pForm->GetFormStream() : nullptr;
    if (pStream && pStream->GetObjNum() == objnum) return true;
  }
  return false;
}

CPDF_Array* NameArray(std::initializer_list<const char*> names) {
  auto* pArray = new CPDF_Array;
  for (const char* name : names) pArray->AddName(name);
  return pArray;
}

CPDF_Dictionary* StateDict(const char* key, const char* value) {
  auto* pDict = new CPDF_Dictionary;
  pDict->SetAtName(key, value);
  return pDict;
}

CPDF_Dictionary* CompoundOf(CPDF_FormObject* pForm) {
  CPDF_Dictionary* pDict = pForm && pForm->m_pForm ? pForm->m_pForm->GetFormDict() : nullptr;
  CPDF_Dictionary* pPiece = pDict ? pDict->GetDict("PieceInfo") : nullptr;
  return pPiece ? pPiece->GetDict("ADBE_CompoundType") : nullptr;
}

bool IsBlank(FX_WCHAR c) { return c == ' ' || c == '\t'; }

}  // namespace

const PDE_ElementKindInfo* PDE_GetElementKindInfo(int kind) {
  // Numbers outside 1 to 4 give null; the pointer is to static data and must not be freed.
  return kind >= 1 && kind <= 4 ? &kKinds[kind - 1] : nullptr;
}

CFX_ByteString MakeLastModifiedDate(time_t moment) {
  // The conversion takes milliseconds, while time_t counts seconds.
  const platform::SystemTime local = platform::ToLocalSystemTime(static_cast<int64_t>(moment) * 1000);
  // UTC minus local time: negative east of Greenwich.
  const LONG bias = platform::GetTimeZoneBias(moment);
  const char sign = bias == 0 ? 'Z' : bias < 0 ? '+' : '-';
  // The sign is written separately, so hours and minutes come from the absolute value: a bias of
  // -330 minutes gives '+' and 05'30', and a bias of 0 gives Z00'00'.
  const LONG offset = std::labs(bias);
  CFX_ByteString date;
  date.Format("D:%4d%02d%02d%02d%02d%02d%c%02d'%02d'", local.wYear, local.wMonth, local.wDay, local.wHour,
              local.wMinute, local.wSecond, sign, static_cast<int>(offset / 60), static_cast<int>(offset % 60));
  return date;
}

CFX_ByteString MakeLastModifiedDate() { return MakeLastModifiedDate(std::time(nullptr)); }

// Passing null through lets calls be nested. A value of another type under the key is replaced by
// the new dictionary. A dictionary found through a reference is the shared object itself, so
// changes to it show wherever else it is used.
CPDF_Dictionary* GetOrCreateDict(CPDF_Dictionary* pDict, const char* key) {
  if (!pDict) return nullptr;
  if (CPDF_Dictionary* pFound = DictOf(pDict->GetElement(key))) return pFound;
  auto* pNew = new CPDF_Dictionary;
  pDict->SetAt(key, pNew);
  return pNew;
}

CPDF_Array* GetOrCreateArray(CPDF_Dictionary* pDict, const char* key) {
  if (!pDict) return nullptr;
  CPDF_Object* pValue = pDict->GetElementValue(key);
  if (pValue && pValue->IsArray()) return pValue->AsArray();
  auto* pNew = new CPDF_Array;
  pDict->SetAt(key, pNew);
  return pNew;
}

// The new stream is still direct, with object number 0, until someone adds it to the document. If
// the form object is given up before that, DeleteDirectFormStream has to free the stream. The
// caller owns the returned object.
CPDF_FormObject* CreateElementForm(CPDF_Document* pDoc, const char* word, const CFX_ByteString& lastModified,
                                   CPDF_Dictionary* pOC) {
  if (!pDoc || !word) return nullptr;
  auto* pStream = new CPDF_Stream;
  CPDF_Dictionary* pDict = pStream->GetDict();
  pDict->SetAtName("Type", "XObject");
  pDict->SetAtName("Subtype", "Form");
  pDict->SetAtRect("BBox", CFX_FloatRect(10, 10, 100, 100));
  pDict->SetAtString("LastModified", lastModified);
  // Written as a reference, so a group or membership dictionary without an object number is left
  // out without an error.
  if (pOC && pOC->GetObjNum()) pDict->SetAtReference("OC", pDoc, pOC->GetObjNum());
  auto* pCompound = new CPDF_Dictionary;
  pCompound->SetAtString("LastModified", lastModified);
  pCompound->SetAtName("Private", word);
  auto* pPiece = new CPDF_Dictionary;
  pPiece->SetAt("ADBE_CompoundType", pCompound);
  pDict->SetAt("PieceInfo", pPiece);
  auto* pResources = new CPDF_Dictionary;
  pDict->SetAt("Resources", pResources);
  auto* pGroup = new CPDF_Dictionary;
  pGroup->SetAtName("Type", "Group");
  pGroup->SetAtName("S", "Transparency");
  pDict->SetAt("Group", pGroup);
  auto* pObj = new CPDF_FormObject;
  // The form gets the very dictionary that was stored under /Resources, so resources added through
  // either are seen by both.
  pObj->m_pForm = std::make_unique<CPDF_Form>(pDoc, pResources, pStream);
  pObj->DefaultStates();
  return pObj;
}

void DeleteDirectFormStream(CPDF_FormObject* pForm) {
  CPDF_Stream* pStream = pForm && pForm->m_pForm ? pForm->m_pForm->GetFormStream() : nullptr;
  // A stream with an object number belongs to the document and stays.
  if (pStream && !pStream->GetObjNum()) {
    // The form points to the stream, so it has to go before the stream is released.
    pForm->m_pForm.reset();
    pStream->Release();
  }
}

CPDF_Stream* CreateSettingsStream(CPDF_Document* pDoc) {
  if (!pDoc) return nullptr;
  auto* pStream = new CPDF_Stream;
  return pDoc->AddIndirectObject(pStream) ? pStream : nullptr;
}

BOOL WriteSettingsStream(CPDF_Stream* pStream, const CFX_ByteString& xml) {
  if (!pStream) return FALSE;
  pStream->SetData(reinterpret_cast<const BYTE*>(xml.c_str()), static_cast<DWORD>(xml.GetLength()));
  return TRUE;
}

// Does nothing unless the settings stream is already an indirect object, as CreateSettingsStream
// makes it. Missing page-piece dictionaries are created on the way, unlike in StampLastModified,
// which leaves a form without them alone.
void SetDocSettings(CPDF_FormObject* pForm, CPDF_Stream* pSettings) {
  CPDF_Dictionary* pDict = pForm && pForm->m_pForm ? pForm->m_pForm->GetFormDict() : nullptr;
  if (!pDict || !pSettings || !pSettings->GetObjNum()) return;
  CPDF_Dictionary* pCompound = GetOrCreateDict(GetOrCreateDict(pDict, "PieceInfo"), "ADBE_CompoundType");
  pCompound->SetAtReference("DocSettings", pSettings->GetDocument(), pSettings->GetObjNum());
}

void StampLastModified(CPDF_FormObject* pForm, const CFX_ByteString& date) {
  CPDF_Dictionary* pCompound = CompoundOf(pForm);
  if (!pCompound) return;
  // The date is kept in two places, the form dictionary and its page-piece data, and both must
  // agree. The dictionary cannot be null here, because CompoundOf reached its result through it.
  pForm->m_pForm->GetFormDict()->SetAtString("LastModified", date);
  pCompound->SetAtString("LastModified", date);
}

// Placement 2 marks the group as foreground; any other value marks it as background. The states
// under /Usage take effect through the /AS entries that RegisterOCG adds, so a new group still has
// to be registered.
CPDF_Dictionary* CreateOCG(CPDF_Document* pDoc, const CFX_ByteString& name, int placement) {
  if (!pDoc) return nullptr;
  auto* pGroup = new CPDF_Dictionary;
  pGroup->SetAtString("Name", name);
  pGroup->SetAtName("Type", "OCG");
  auto* pUsage = new CPDF_Dictionary;
  pUsage->SetAt("Export", StateDict("ExportState", "ON"));
  pUsage->SetAt("PageElement", StateDict("Subtype", placement == 2 ? "FG" : "BG"));
  pUsage->SetAt("Print", StateDict("PrintState", "ON"));
  pUsage->SetAt("View", StateDict("ViewState", "ON"));
  pGroup->SetAt("Usage", pUsage);
  return pDoc->AddIndirectObject(pGroup) ? pGroup : nullptr;
}

// Content can name this dictionary in its /OC instead of the group, and CollectReachedGroups looks
// through it to the group. The group must have been added to the document first.
CPDF_Dictionary* CreateOCMD(CPDF_Document* pDoc, CPDF_Dictionary* pGroup) {
  if (!pDoc || !pGroup || !pGroup->GetObjNum()) return nullptr;
  auto* pOCMD = new CPDF_Dictionary;
  pOCMD->SetAtName("Type", "OCMD");
  pOCMD->SetAtReference("OCGs", pDoc, pGroup->GetObjNum());
  return pDoc->AddIndirectObject(pOCMD) ? pOCMD : nullptr;
}

// Appends without looking for earlier entries, so it should run once per group;
// IsOCGRegisteredForEvents can tell whether the event entries are there already.
BOOL RegisterOCG(CPDF_Document* pDoc, CPDF_Dictionary* pGroup) {
  CPDF_Dictionary* pRoot = pDoc ? pDoc->GetRoot() : nullptr;
  if (!pRoot || !pGroup || !pGroup->GetObjNum()) return FALSE;
  CPDF_Dictionary* pProperties = GetOrCreateDict(pRoot, "OCProperties");
  CPDF_Dictionary* pDefault = GetOrCreateDict(pProperties, "D");
  CPDF_Array* pOCGs = GetOrCreateArray(pProperties, "OCGs");
  CPDF_Array* pAS = GetOrCreateArray(pDefault, "AS");
  CPDF_Array* pON = GetOrCreateArray(pDefault, "ON");
  // /Order and /RBGroups are only made to exist here; the group itself is not put into either.
  CPDF_Array* pOrder = GetOrCreateArray(pDefault, "Order");
  CPDF_Array* pRBGroups = GetOrCreateArray(pDefault, "RBGroups");
  // Tested before anything is added, so a failure cannot leave the group in some lists and not in
  // others.
  if (!pOCGs || !pAS || !pON || !pOrder || !pRBGroups) return FALSE;
  const DWORD objnum = pGroup->GetObjNum();
  pON->AddReference(pDoc, objnum);
  pOCGs->AddReference(pDoc, objnum);
  // One usage entry per event, with the event name as its category too. The names have to match
  // the /Usage keys written by CreateOCG, or the stored states would not be applied.
  for (const char* event : {"View", "Print", "Export"}) {
    auto* pEntry = new CPDF_Dictionary;
    pEntry->SetAt("Category", NameArray({event}));
    pEntry->SetAtName("Event", event);
    auto* pGroups = new CPDF_Array;
    pGroups->AddReference(pDoc, objnum);
    pEntry->SetAt("OCGs", pGroups);
    pAS->Add(pEntry);
  }
  return TRUE;
}

// All three events must list the group; one missing event gives FALSE. Groups are compared by
// identity and not by name, so a second group with the same name does not count.
BOOL IsOCGRegisteredForEvents(CPDF_Document* pDoc, const CPDF_Dictionary* pGroup) {
  CPDF_Dictionary* pRoot = pDoc ? pDoc->GetRoot() : nullptr;
  CPDF_Dictionary* pProperties = pRoot ? pRoot->GetDict("OCProperties") : nullptr;
  CPDF_Dictionary* pDefault = pProperties ? pProperties->GetDict("D") : nullptr;
  CPDF_Array* pAS = pDefault ? pDefault->GetArray("AS") : nullptr;
  if (!pAS || !pGroup) return FALSE;
  for (const char* event : {"View", "Print", "Export"}) {
    bool found = false;
    for (DWORD i = 0; i < pAS->GetCount() && !found; ++i) {
      CPDF_Dictionary* pEntry = pAS->GetDict(i);
      if (!pEntry || pEntry->GetString("Event") != event) continue;
      CPDF_Object* pGroups = pEntry->GetElementValue("OCGs");
      // /OCGs may be a single group instead of an array, and both forms are accepted.
      if (DictOf(pGroups) == pGroup) found = true;
      CPDF_Array* pArray = pGroups ? pGroups->AsArray() : nullptr;
      for (DWORD k = 0; pArray && k < pArray->GetCount() && !found; ++k)
        found = DictOf(pArray->GetElement(k)) == pGroup;
    }
    if (!found) return FALSE;
  }
  return TRUE;
}

namespace {

// The groups an /OC value reaches: the group itself or a membership
// dictionary's /OCGs.
void CollectReachedGroups(CPDF_Object* pOC, std::set<const CPDF_Dictionary*>* pGroups) {
  CPDF_Dictionary* pDict = DictOf(pOC);
  if (!pDict) return;
  // For a membership dictionary this also records the dictionary itself. That does no harm, as
  // DropUnusedOCGs looks up only dictionaries of type OCG.
  pGroups->insert(pDict);
  if (pDict->GetString("Type") != "OCMD") return;
  CPDF_Object* pMembers = pDict->GetElementValue("OCGs");
  if (CPDF_Dictionary* pOne = DictOf(pMembers)) pGroups->insert(pOne);
  CPDF_Array* pArray = pMembers ? pMembers->AsArray() : nullptr;
  for (DWORD i = 0; pArray && i < pArray->GetCount(); ++i)
    if (CPDF_Dictionary* pMember = DictOf(pArray->GetElement(i))) pGroups->insert(pMember);
}

// Gathers what the pages reach through their XObjects, their property lists and their annotations.
// It visits every page, so callers should run it once and keep the result.
std::set<const CPDF_Dictionary*> GroupsInUse(CPDF_Document* pDoc) {
  std::set<const CPDF_Dictionary*> used;
  const int count = pDoc->GetPageCount();
  for (int i = 0; i < count; ++i) {
    CPDF_Dictionary* pPage = pDoc->GetPage(i);
    if (!pPage) continue;
    if (CPDF_Dictionary* pRes = EffectiveResources(pPage)) {
      for (const char* kind : {"XObject", "Properties"}) {
        CPDF_Dictionary* pEntries = DictOf(pRes->GetElement(kind));
        if (!pEntries) continue;
        for (const CFX_ByteString& key : pEntries->GetKeys()) {
          CPDF_Object* pValue = pEntries->GetElementValue(key.AsStringView());
          // A form or image is a stream and keeps its /OC in the stream's dictionary; property
          // lists are plain dictionaries.
          CPDF_Dictionary* pDict = pValue && pValue->AsStream() ? pValue->AsStream()->GetDict() : DictOf(pValue);
          if (!pDict) continue;
          // Marked content names its group through /Properties, so there the entry itself is the
          // group or membership dictionary; for XObjects only the /OC inside counts.
          if (std::string_view(kind) == "Properties") CollectReachedGroups(pDict, &used);
          CollectReachedGroups(pDict->GetElement("OC"), &used);
        }
      }
    }
    CPDF_Array* pAnnots = pPage->GetArray("Annots");
    for (DWORD k = 0; pAnnots && k < pAnnots->GetCount(); ++k)
      if (CPDF_Dictionary* pAnnot = pAnnots->GetDict(k)) CollectReachedGroups(pAnnot->GetElement("OC"), &used);
  }
  return used;
}

// Removes every element of the array that is one of the groups; arrays in it
// (/Order's nesting, /RBGroups) are cleaned the same way.
void RemoveGroupsFrom(CPDF_Array* pArray, const std::set<const CPDF_Dictionary*>& groups, int depth = 0) {
  // A null array is accepted, so callers can pass optional keys unchecked. The depth limit ends
  // the recursion for arrays that contain themselves.
  if (!pArray || depth > 16) return;
  // Running from the end keeps the indices still to be visited valid: removing element 2 leaves
  // elements 0 and 1 in place.
  for (DWORD i = pArray->GetCount(); i-- > 0;) {
    CPDF_Object* pElement = pArray->GetElementValue(i);
    if (CPDF_Dictionary* pDict = DictOf(pElement); pDict && groups.count(pDict)) {
      pArray->RemoveAt(i);
    } else if (CPDF_Array* pInner = pElement ? pElement->AsArray() : nullptr) {
      RemoveGroupsFrom(pInner, groups, depth + 1);
    }
  }
}

}  // namespace

// Returns how many groups were taken out of the catalog, 0 when there was nothing to do. The group
// objects themselves are not deleted here, only the entries that list them. Run it after the
// element has left its pages, or its group still counts as used.
int DropUnusedOCGs(CPDF_Document* pDoc, const CFX_WideString& name) {
  CPDF_Dictionary* pRoot = pDoc ? pDoc->GetRoot() : nullptr;
  CPDF_Dictionary* pProperties = pRoot ? DictOf(pRoot->GetElement("OCProperties")) : nullptr;
  CPDF_Array* pOCGs = pProperties ? pProperties->GetArray("OCGs") : nullptr;
  if (!pOCGs) return 0;
  std::set<const CPDF_Dictionary*> unused;
  std::set<const CPDF_Dictionary*> used;
  bool scanned = false;
  for (DWORD i = 0; i < pOCGs->GetCount(); ++i) {
    CPDF_Dictionary* pGroup = pOCGs->GetDict(i);
    if (!pGroup || pGroup->GetString("Type") != "OCG" || pGroup->GetUnicodeText("Name") != name) continue;
    // The walk over all pages is put off until a group with this name turns up, and is then done
    // once for all of them.
    if (!scanned) {
      used = GroupsInUse(pDoc);
      scanned = true;
    }
    if (!used.count(pGroup)) unused.insert(pGroup);
  }
  if (unused.empty()) return 0;
  RemoveGroupsFrom(pOCGs, unused);
  if (CPDF_Dictionary* pDefault = pProperties->GetDict("D")) {
    for (const char* key : {"ON", "OFF", "Order", "RBGroups", "Locked"}) RemoveGroupsFrom(pDefault->GetArray(key), unused);
    if (CPDF_Array* pAS = pDefault->GetArray("AS")) {
      // An entry goes when its array has become empty or its single group is one of the unused.
      // Entries that still serve other groups stay.
      for (DWORD i = pAS->GetCount(); i-- > 0;) {
        CPDF_Dictionary* pEntry = pAS->GetDict(i);
        CPDF_Array* pGroups = pEntry ? pEntry->GetArray("OCGs") : nullptr;
        RemoveGroupsFrom(pGroups, unused);
        CPDF_Dictionary* pSingle = pEntry ? DictOf(pEntry->GetElement("OCGs")) : nullptr;
        if (pEntry && ((pGroups && pGroups->GetCount() == 0) || (pSingle && unused.count(pSingle)))) pAS->RemoveAt(i);
      }
    }
  }
  // With no groups left the remaining settings refer to nothing, so the whole dictionary is
  // dropped.
  if (pOCGs->GetCount() == 0) pRoot->RemoveAt("OCProperties");
  return static_cast<int>(unused.size());
}

// Makes three indirect objects: the appearance stream, the fixed-print dictionary and the
// annotation that refers to both. /BBox and /Rect start as null objects, so real rectangles have
// to be set before the annotation can be displayed. The annotation is not added to a page here.
CPDF_Dictionary* CreateFixedPrintAnnotDict(CPDF_Document* pDoc, const CFX_ByteString& subtype,
                                           CPDF_Dictionary* pOC) {
  if (!pDoc) return nullptr;
  auto* pAppearance = new CPDF_Stream;
  CPDF_Dictionary* pApDict = pAppearance->GetDict();
  pApDict->SetAt("BBox", new CPDF_Null);
  pApDict->SetAtMatrix("Matrix", CFX_Matrix());
  pApDict->SetAt("Resources", new CPDF_Dictionary);
  pApDict->SetAtName("Subtype", "Form");
  // Added before the annotation is built, because /AP can name the stream only by its object
  // number.
  const DWORD apNum = pDoc->AddIndirectObject(pAppearance);
  auto* pFixed = new CPDF_Dictionary;
  pFixed->SetAtNumber("H", 0.5f);
  pFixed->SetAtMatrix("Matrix", CFX_Matrix(1, 0, 0, 1, -19.7835f, -36));
  pFixed->SetAtName("Type", "FixedPrint");
  pFixed->SetAtInteger("V", 1);
  const DWORD fixedNum = pDoc->AddIndirectObject(pFixed);
  auto* pAnnot = new CPDF_Dictionary;
  auto* pAP = new CPDF_Dictionary;
  pAP->SetAtReference("N", pDoc, apNum);
  pAnnot->SetAt("AP", pAP);
  pAnnot->SetAtReference("FixedPrint", pDoc, fixedNum);
  if (pOC && pOC->GetObjNum()) pAnnot->SetAtReference("OC", pDoc, pOC->GetObjNum());
  pAnnot->SetAt("Rect", new CPDF_Null);
  pAnnot->SetAtName("Subtype", subtype);
  pAnnot->SetAtName("Type", "Annot");
  return pDoc->AddIndirectObject(pAnnot) ? pAnnot : nullptr;
}

std::unique_ptr<CPDF_Annot> CreateBatchFixedPrintAnnot(CPDF_Document* pDoc, const CFX_ByteString& subtype,
                                                       CPDF_Dictionary* pOC) {
  CPDF_Dictionary* pDict = CreateFixedPrintAnnotDict(pDoc, subtype, pOC);
  if (!pDict) return nullptr;
  // The annotation flags 4 (print) and 64 (read-only) added together.
  pDict->SetAtInteger("F", 68);
  return std::make_unique<CPDF_Annot>(pDict, pDoc);
}

// Gives a freshly parsed form on each call, owned by the caller, and null when there is no normal
// appearance. Objects taken from it live no longer than the form. The page may be null.
std::unique_ptr<CPDF_Form> LoadAppearanceForm(CPDF_Annot* pAnnot, CPDF_Page* pPage) {
  CPDF_Stream* pStream = pAnnot ? pAnnot->GetAPStream(CPDF_Annot::Normal) : nullptr;
  if (!pStream) return nullptr;
  auto pForm = std::make_unique<CPDF_Form>(pAnnot->GetDocument(), pPage ? pPage->GetResources() : nullptr, pStream);
  // Without parsing the object list would be empty, and MatchAnnotTextBlock would find nothing to
  // compare.
  pForm->ParseContent();
  return pForm;
}

// The results are the fileKind values of _tagPDE_PD_SOURCEFILE. Exactly one object, and that an
// image, gives 1; a missing or empty form and all other content give 2. The form must have been
// parsed already.
int GetFormSourceKind(const CPDF_FormObject* pForm) {
  const CPDF_Form* pInner = pForm ? pForm->m_pForm.get() : nullptr;
  if (!pInner || pInner->CountObjects() != 1) return 2;
  FX_POSITION pos = pInner->GetFirstObjectPosition();
  const CPDF_PageObject* pObj = pInner->GetNextObject(pos);
  return pObj && pObj->GetType() == PDFPAGE_IMAGE ? 1 : 2;
}

// TRUE means the object has left the page, even when its resource entry had to stay.
BOOL RemoveFormObject(FX_POSITION pos, CPDF_Page* pPage) {
  CPDF_PageObject* pObj = pPage && pos ? pPage->GetObjectAt(pos) : nullptr;
  if (!pObj || pObj->GetType() != PDFPAGE_FORM) return FALSE;
  auto* pFormObj = static_cast<CPDF_FormObject*>(pObj);
  CPDF_Stream* pStream = pFormObj->m_pForm ? pFormObj->m_pForm->GetFormStream() : nullptr;
  // Read before the removal, since the object and its form may be gone afterwards.
  const DWORD objnum = pStream ? pStream->GetObjNum() : 0;
  pPage->RemoveObject(pos);
  // A direct stream has no number by which a resource entry could refer to it.
  if (!objnum) return TRUE;
  CPDF_Dictionary* pRes = pPage->GetResources();
  CPDF_Dictionary* pXObjects = pRes ? DictOf(pRes->GetElement("XObject")) : nullptr;
  // The name may go only if nothing else needs it. The page is searched after the removal, or the
  // removed object would count as a user; the search through all other pages comes last because it
  // costs most.
  if (!pXObjects || DrawsStream(pPage, objnum) ||
      !ServesPageAlone(pPage->GetDocument(), pPage->GetFormDict(), pRes, pXObjects))
    return TRUE;
  for (const CFX_ByteString& key : pXObjects->GetKeys()) {
    // Fetched unresolved, because the object number is compared on the reference itself.
    CPDF_Object* pValue = pXObjects->GetElement(key.AsStringView());
    if (pValue && pValue->IsReference() && pValue->AsReference()->GetRefObjNum() == objnum &&
        pValue->GetDirect() && pValue->GetDirect()->IsStream()) {
      pXObjects->RemoveAt(key.AsStringView());
      break;
    }
  }
  return TRUE;
}

CFX_WideString GetTextObjectText(const CPDF_TextObject* pText) {
  CFX_WideString out;
  CPDF_Font* pFont = pText ? pText->GetFont() : nullptr;
  if (!pFont) return out;
  for (DWORD code : pText->GetCharCodes()) {
    // Kerning entries share the list with character codes but stand for spacing.
    if (code == PDF_TEXT_KERNING) continue;
    CFX_WideString piece = pFont->UnicodeFromCharCode(code);
    // Line ends are cut first so that blanks before them are reached too: "a", blank, CR, LF
    // becomes "a". A code that maps to a lone blank adds nothing, so the words of the result run
    // together.
    int begin = 0, end = piece.GetLength();
    while (end > begin && (piece.GetAt(end - 1) == '\r' || piece.GetAt(end - 1) == '\n')) --end;
    while (begin < end && IsBlank(piece.GetAt(begin))) ++begin;
    while (end > begin && IsBlank(piece.GetAt(end - 1))) --end;
    piece = piece.Mid(begin, end - begin);
    if (piece == u"?") continue;
    out += piece;
  }
  return out;
}

// Whitespace plays no part: "Page 1" is compared as "Page1", matching how GetTextObjectText drops
// blanks. The text of several text objects is joined in list order, and the first one with another
// size or colour ends the test. Other kinds of object are passed over, so blank text matches a
// form without text.
BOOL MatchTextBlock(const CPDF_FormObject* pForm, const CFX_WideString& text, DWORD colour, float fontSize) {
  const CPDF_Form* pInner = pForm ? pForm->m_pForm.get() : nullptr;
  if (!pInner) return FALSE;
  CFX_WideString expected;
  for (int i = 0; i < text.GetLength(); ++i) {
    const FX_WCHAR c = text.GetAt(i);
    if (c != ' ' && c != '\r' && c != '\n' && c != '\t') expected += c;
  }
  CFX_WideString found;
  FX_POSITION pos = pInner->GetFirstObjectPosition();
  while (pos) {
    const CPDF_PageObject* pObj = pInner->GetNextObject(pos);
    if (!pObj || pObj->GetType() != PDFPAGE_TEXT) continue;
    const auto* pText = static_cast<const CPDF_TextObject*>(pObj);
    if (std::fabs(pText->GetFontSize() - fontSize) > 0.0001f) return FALSE;
    const CPDF_Color* pFill = pText->m_ColorState.GetFillColor();
    // Text without a fill colour counts as opaque black, which matches colour 0.
    const FX_ARGB argb = pFill ? pFill->GetARGB() : 0xFF000000;
    // Swaps red and blue into the 0x00BBGGRR order of the settings and drops alpha: 0xFF112233
    // becomes 0x00332211.
    const DWORD rgb = ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
    if (rgb != colour) return FALSE;
    found += GetTextObjectText(pText);
  }
  return found == expected;
}

// The text sits one level down: the first object of the appearance has to be a form, and that form
// is compared. Objects after it are not looked at.
BOOL MatchAnnotTextBlock(CPDF_Annot* pAnnot, CPDF_Page* pPage, const CFX_WideString& text, DWORD colour,
                         float fontSize) {
  std::unique_ptr<CPDF_Form> pForm = LoadAppearanceForm(pAnnot, pPage);
  if (!pForm || pForm->CountObjects() == 0) return FALSE;
  FX_POSITION pos = pForm->GetFirstObjectPosition();
  const CPDF_PageObject* pFirst = pForm->GetNextObject(pos);
  if (!pFirst || pFirst->GetType() != PDFPAGE_FORM) return FALSE;
  return MatchTextBlock(static_cast<const CPDF_FormObject*>(pFirst), text, colour, fontSize);
}
