/*
 * Runs the find, add, update and remove passes of a page element over the pages of a document. A
 * pass opens the progress bar, calls a per-page method such as AddToPage or RemoveFromPage, and
 * adds up the results, where 1 means changed and 2 cancelled. For an open document (m_pDocument)
 * changes are gathered in one undo step, which the pass commits, rolls back or releases at its
 * end; a batch document (m_pBatchPages) is changed without undo. m_pOCRef, the optional-content
 * dictionary of the element found, narrows later matching to objects that share it.
 */
#include "pagedesign/elements/CPDE_PDArtElement.h"

#include "annot/framework/CPDE_Annot.h"
#include "api/CReader_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_Undo.h"
#include "api/IReader_TextPage.h"
#include "api/IReader_UIProgress.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_AnnotDisplayList.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Stream.h"
#include "pagedesign/CPDE_PD_UIMgr.h"
#include "pagedesign/CPDE_PageDesignModule.h"
#include "pagedesign/elements/page_element_objects.h"
#include "pagedesign/format/CPDE_PDBatchPageCache.h"
#include "pagedesign/format/_tagPDE_PD_SETTINGS.h"
#include "pagedesign/format/page_element_recognition.h"
#include "pagedesign/format/page_element_storage.h"
#include "pagedesign/source/page_content_writer.h"
#include "pagedesign/undo/CPDE_PDAnnotRemoveUndoLisener.h"
#include "pagedesign/undo/CPDE_PDObjRemoveUndoLisener.h"
#include "pagedesign/undo/CPDE_PDUndoMgr.h"
#include "pagedesign/undo/CPDE_PDUpdateFormDictLisener.h"
#include "pagedesign/undo/CPDE_PDUpdateOCPropertiesLisener.h"
#include "platform/win_window_types.h"

namespace {

constexpr UINT kQuoteOpen = 4532;
constexpr UINT kQuoteClose = 4533;
constexpr UINT kAddFormat = 4468;
constexpr UINT kUpdateFormat = 4462;
constexpr UINT kRemoveFormat = 4463;
constexpr int kFixedPrintFlags = 68;  // Print and ReadOnly

// The values index the captions of PDE_ElementKindInfo in OpenProgress, so they must keep the
// order of that array.
enum Pass { kFindPass = 0, kAddPass = 1, kUpdatePass = 2, kRemovePass = 3 };

CPDF_Dictionary* OCDictOf(CPDF_Dictionary* pDict) {
  CPDF_Object* pOC = pDict ? pDict->GetElementValue("OC") : nullptr;
  return pOC ? pOC->AsDictionary() : nullptr;
}

// Two pointers mean the same dictionary when the addresses agree or both have the same object
// number. Number 0 belongs to direct objects and proves nothing, so two of those match by address
// only.
bool SameDict(const CPDF_Dictionary* a, const CPDF_Dictionary* b) {
  return a && b && (a == b || (a->GetObjNum() && a->GetObjNum() == b->GetObjNum()));
}

}  // namespace

// The type alone does not decide: the annotation's appearance must also load and contain a form
// that FindElementForms finds for `word`.
BOOL IsElementAnnot(CReader_Annot* pAnnot, const char* type, const char* word) {
  if (!pAnnot || !type || pAnnot->GetType() != type) return FALSE;
  IPDE_PEPage* pPage = pAnnot->GetPage();
  std::unique_ptr<CPDF_Form> pForm = LoadAppearanceForm(pAnnot->GetPDFAnnot(), pPage ? pPage->GetPDFPage() : nullptr);
  return pForm && !FindElementForms(pForm.get(), word).empty();
}

CPDE_PDArtElement::CPDE_PDArtElement(IPDE_PEDocument* pDoc, _tagPDE_PD_SETTINGS* pSettings, CPDE_PD_UIMgr* pOwner)
    : m_pSettings(pSettings), m_pOwner(pOwner), m_pDocument(pDoc) {}

// Batch mode: m_pDocument stays unset, and the methods that test it take their m_pBatchPages
// branch.
CPDE_PDArtElement::CPDE_PDArtElement(CPDF_Document* pDoc, _tagPDE_PD_SETTINGS* pSettings, CPDE_PD_UIMgr* pOwner)
    : m_pSettings(pSettings), m_pOwner(pOwner), m_pBatchPages(std::make_unique<CPDE_PDBatchPageCache>(pDoc)) {}

// A step still open here is released without Rollback, so this does not take back changes already
// made to the pages.
CPDE_PDArtElement::~CPDE_PDArtElement() {
  CloseProgress();
  ReleaseUndoStep();
}

CPDE_PageDesignModule* CPDE_PDArtElement::GetModule() const { return m_pOwner ? m_pOwner->GetModule() : nullptr; }

CFX_WideString CPDE_PDArtElement::LoadText(UINT id) const {
  CPDE_PageDesignModule* pModule = GetModule();
  return pModule ? pModule->LoadText(id) : CFX_WideString();
}

// -1 means there is no document of either sort.
int CPDE_PDArtElement::GetPageCount() const {
  if (m_pDocument) return m_pDocument->GetPageCount();
  if (m_pBatchPages) return m_pBatchPages->GetPageCount();
  return -1;
}

CPDF_Document* CPDE_PDArtElement::GetPDFDocument() const {
  if (m_pDocument) return m_pDocument->GetPDFDocument();
  return m_pBatchPages ? m_pBatchPages->GetDocument() : nullptr;
}

// The date is made once and then reused, so everything this object stamps carries the same time,
// however long the pass runs.
const CFX_ByteString& CPDE_PDArtElement::GetLastModified() {
  if (m_LastModified.IsEmpty()) m_LastModified = MakeLastModifiedDate();
  return m_LastModified;
}

// m_pOCRef is kept, so walks that ask for the same group still match only that one after a reset.
void CPDE_PDArtElement::Reset() {
  if (m_pSettings) m_pSettings->Reset(GetModule());
  m_pLoadedSettings.reset();
  if (m_bSearched && m_pOCRef) m_bUseOC = FALSE;
}

// --- progress, undo ---------------------------------------------------------

void CPDE_PDArtElement::OpenProgress(int pass, int range, BOOL bSetPos) {
  // One progress bar is held at a time; an earlier one is closed before its pointer is
  // overwritten. Having none is allowed: SetProgressPos then does nothing and IsCancelled answers
  // FALSE.
  CloseProgress();
  const PDE_ElementKindInfo* pInfo = PDE_GetElementKindInfo(GetKind());
  m_pProgress = m_pOwner ? m_pOwner->OpenProgress(nullptr) : nullptr;
  if (!m_pProgress) return;
  if (pInfo && pInfo->captions[pass]) m_pProgress->SetText(LoadText(pInfo->captions[pass]));
  // The passes give the page count + 1 as the range and move to i + 1, so after the last of 10
  // pages the bar stands at 10 of 11.
  m_pProgress->SetRange(0, range);
  if (bSetPos) m_pProgress->SetPos(0);
}

void CPDE_PDArtElement::CloseProgress() {
  if (!m_pProgress) return;
  if (m_pOwner) m_pOwner->CloseProgress(m_pProgress);
  m_pProgress = nullptr;
}

void CPDE_PDArtElement::SetProgressPos(int pos) {
  if (m_pProgress) m_pProgress->SetPos(pos);
}

// Messages are pumped first, since a click on Cancel could not arrive while a pass keeps the
// thread busy. Other pending messages are handled too, so each call is a point where outside code
// may run.
BOOL CPDE_PDArtElement::IsCancelled() {
  if (!m_pProgress) return FALSE;
  m_pProgress->PumpMessages();
  return m_pProgress->IsCancelled() ? TRUE : FALSE;
}

// An open step is returned whatever the operation, so nested work joins it. kUndoCurrent never
// creates one: helpers such as RemoveOwnAnnots use it to record into the running pass, and get
// null when there is none.
CPDE_PDUndoMgr* CPDE_PDArtElement::BeginUndoStep(int operation) {
  if (m_pUndoStep || operation == kUndoCurrent) return m_pUndoStep;
  const PDE_ElementKindInfo* pInfo = PDE_GetElementKindInfo(GetKind());
  const CFX_WideString quoted =
      LoadText(kQuoteOpen) + (pInfo ? LoadText(pInfo->nameText) : CFX_WideString()) + LoadText(kQuoteClose);
  CFX_WideString description;
  const UINT format = operation == kUndoAdd      ? kAddFormat
                      : operation == kUndoUpdate ? kUpdateFormat
                      : operation == kUndoRemove ? kRemoveFormat
                                                 : 0;
  if (format) {
    description = LoadText(format);
    const int at = description.Find(u"%s");
    // The two characters of %s give way to the quoted element name: in "Add %s now" it is found at
    // 4, so Left(4) and Mid(6) surround the name. A text without %s is used unchanged.
    if (at >= 0) description = description.Left(at) + quoted + description.Mid(at + 2);
  }
  m_pUndoStep = new CPDE_PDUndoMgr(m_pDocument, description);
  return m_pUndoStep;
}

// Hands the step to the application's undo list, or releases it when there is no list or no open
// document. The pointer is cleared either way, so the next pass starts a step of its own.
void CPDE_PDArtElement::CommitUndoStep() {
  if (!m_pUndoStep) return;
  CPDE_PageDesignModule* pModule = GetModule();
  IPDE_Undo* pUndo = pModule ? GetUndo(pModule->GetApp()) : nullptr;
  if (pUndo && m_pDocument) pUndo->AddItem(m_pDocument, m_pUndoStep, 0);
  else m_pUndoStep->Release();
  m_pUndoStep = nullptr;
}

void CPDE_PDArtElement::RollbackUndoStep() {
  if (!m_pUndoStep) return;
  CPDE_PageDesignModule* pModule = GetModule();
  // This must precede the release: the step holds the records that the rollback works from.
  m_pUndoStep->Rollback(pModule ? pModule->GetApp() : nullptr);
  ReleaseUndoStep();
}

void CPDE_PDArtElement::ReleaseUndoStep() {
  if (m_pUndoStep) m_pUndoStep->Release();
  m_pUndoStep = nullptr;
}

void CPDE_PDArtElement::RecordFormDict(CPDF_FormObject* pForm) {
  CPDF_Dictionary* pDict = FormDictOf(pForm);
  if (pDict && m_pUndoStep) m_pUndoStep->AddListener(new CPDE_PDUpdateFormDictLisener(pDict));
}

// Gives a page without resources an empty dictionary. The same object goes into the page's
// dictionary and into the loaded page, so entries added through one are seen through the other.
void CPDE_PDArtElement::EnsurePageResources(CPDF_Page* pPage, int) {
  if (!pPage || pPage->GetResources() || !pPage->GetFormDict()) return;
  auto* pResources = new CPDF_Dictionary;
  pPage->GetFormDict()->SetAt("Resources", pResources);
  pPage->SetResources(pResources);
}

// --- storage ----------------------------------------------------------------

CPDF_FormObject* CPDE_PDArtElement::CreateElementForm(const char* word, BOOL bAttachOC) {
  return ::CreateElementForm(GetPDFDocument(), word, GetLastModified(), bAttachOC ? m_pOCRef : nullptr);
}

// The leading :: names the free function. Without it, lookup would stop at this class's member of
// the same name; the other storage wrappers need it for the same reason.
CPDF_Stream* CPDE_PDArtElement::CreateSettingsStream() { return ::CreateSettingsStream(GetPDFDocument()); }

BOOL CPDE_PDArtElement::WriteSettingsStream(CPDF_Stream* pStream) {
  if (!pStream || !m_pSettings) return FALSE;
  CFX_ByteString xml;
  m_pSettings->WriteXml(xml, GetModule());
  return ::WriteSettingsStream(pStream, xml);
}

void CPDE_PDArtElement::AttachNewSettings(CPDF_FormObject* pForm) {
  CPDF_Stream* pStream = CreateSettingsStream();
  if (!pStream) return;
  WriteSettingsStream(pStream);
  SetDocSettings(pForm, pStream);
}

void CPDE_PDArtElement::StampLastModified(CPDF_FormObject* pForm) { ::StampLastModified(pForm, GetLastModified()); }

CPDF_Dictionary* CPDE_PDArtElement::CreateOCG(const CFX_ByteString& name, int placement) {
  return ::CreateOCG(GetPDFDocument(), name, placement);
}

CPDF_Dictionary* CPDE_PDArtElement::CreateOCMD(CPDF_Dictionary* pGroup) {
  return ::CreateOCMD(GetPDFDocument(), pGroup);
}

BOOL CPDE_PDArtElement::RegisterOCG(CPDF_Dictionary* pGroup) { return ::RegisterOCG(GetPDFDocument(), pGroup); }

CReader_Annot* CPDE_PDArtElement::CreateFixedPrintAnnot(const CFX_ByteString& subtype, IPDE_PEPage* pPage,
                                                        BOOL bAttachOC) {
  if (!pPage) return nullptr;
  CPDF_Dictionary* pDict = CreateFixedPrintAnnotDict(GetPDFDocument(), subtype, bAttachOC ? m_pOCRef : nullptr);
  CReader_Annot* pAnnot = pDict ? pPage->AddAnnotFromDict(pDict, -1) : nullptr;
  if (!pAnnot) return nullptr;
  // An editor annotation gets its flags through its own setter, any other directly in its F entry.
  // Either way the value is 4 + 64 = 68.
  if (auto* pEditorAnnot = dynamic_cast<CPDE_Annot*>(pAnnot)) pEditorAnnot->SetFlags(kFixedPrintFlags);
  else pDict->SetAtInteger("F", kFixedPrintFlags);
  return pAnnot;
}

std::unique_ptr<CPDF_Annot> CPDE_PDArtElement::CreateBatchFixedPrintAnnot(const CFX_ByteString& subtype,
                                                                          BOOL bAttachOC) {
  return ::CreateBatchFixedPrintAnnot(GetPDFDocument(), subtype, bAttachOC ? m_pOCRef : nullptr);
}

// --- walks ------------------------------------------------------------------

CPDF_Page* CPDE_PDArtElement::ParsedPage(IPDE_PEPage* pPage) {
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  // The wrapper is asked to parse first; the engine page parses itself only if that left it
  // unparsed. A null page gives null, which lets callers skip it with one test.
  if (pPDFPage && !pPDFPage->IsParsed()) pPage->ParsePage();
  if (pPDFPage && !pPDFPage->IsParsed()) pPDFPage->ParseContent();
  return pPDFPage;
}

// Page content is searched before annotations, so a page that has both reports the object. Kind 1
// is a page object and kind 0 an annotation; Find takes any other kind as no match.
PDE_PDFoundAt CPDE_PDArtElement::FindOwnObject(IPDE_PEPage* pPage, BOOL bWithAnnots) {
  PDE_PDFoundAt found;
  if (CPDF_Page* pPDFPage = ParsedPage(pPage)) {
    FX_POSITION pos = pPDFPage->GetFirstObjectPosition();
    while (pos) {
      CPDF_PageObject* pObj = pPDFPage->GetNextObject(pos);
      if (!IsOwnPageObject(pObj)) continue;
      found.kind = 1;
      // The cast relies on IsOwnPageObject accepting form objects only. `next` already points
      // behind the match, because GetNextObject moved `pos` on.
      found.pObject = static_cast<CPDF_FormObject*>(pObj);
      found.next = pos;
      return found;
    }
  }
  if (!bWithAnnots || !pPage) return found;
  for (int i = 0; i < pPage->CountAnnots(); ++i) {
    CReader_Annot* pAnnot = pPage->GetAnnot(i);
    if (!pAnnot || !IsOwnAnnot(pAnnot)) continue;
    found.kind = 0;
    found.pAnnot = pAnnot;
    found.annotIndex = i;
    return found;
  }
  return found;
}

PDE_PDFoundAt CPDE_PDArtElement::FindOnPage(IPDE_PEPage* pPage) { return FindOwnObject(pPage, FALSE); }

// *pPos is both input and output: null starts at the first object, and on a match it holds the
// position of the match itself. A caller must step past it before calling again, or the same
// object is returned. When nothing is left, both *pPos and the result are null.
CPDF_FormObject* CPDE_PDArtElement::NextOwnPageObject(CPDF_Page* pPage, FX_POSITION* pPos, BOOL bSameOC) {
  if (!pPage || !pPos) return nullptr;
  FX_POSITION pos = *pPos ? *pPos : pPage->GetFirstObjectPosition();
  while (pos) {
    const FX_POSITION at = pos;
    CPDF_PageObject* pObj = pPage->GetNextObject(pos);
    if (!IsOwnPageObject(pObj)) continue;
    auto* pForm = static_cast<CPDF_FormObject*>(pObj);
    if (bSameOC && !HasSameOC(pForm)) continue;
    *pPos = at;
    return pForm;
  }
  *pPos = nullptr;
  return nullptr;
}

// The search includes *pIndex itself, so after a match at 3 a caller goes on with 4. At the end
// *pIndex is -1, and passing that back in starts over at 0.
CReader_Annot* CPDE_PDArtElement::NextOwnAnnot(IPDE_PEPage* pPage, int* pIndex, BOOL bSameOC) {
  if (!pPage || !pIndex) return nullptr;
  pPage->GetPDFPage();  // loads the page's annotation objects
  for (int i = *pIndex < 0 ? 0 : *pIndex; i < pPage->CountAnnots(); ++i) {
    CReader_Annot* pAnnot = pPage->GetAnnot(i);
    if (!pAnnot || !IsOwnAnnot(pAnnot) || (bSameOC && !AnnotHasSameOC(pAnnot))) continue;
    *pIndex = i;
    return pAnnot;
  }
  *pIndex = -1;
  return nullptr;
}

BOOL CPDE_PDArtElement::HasSameOC(const CPDF_FormObject* pForm) const {
  // Without a known group there is nothing to tell elements apart, so every one matches.
  if (!m_pOCRef) return TRUE;
  return SameDict(OCDictOf(FormDictOf(pForm)), m_pOCRef) ? TRUE : FALSE;
}

// Looks for the group in three places in turn: the annotation, its normal appearance, and the
// XObjects that appearance uses. The first OC dictionary met decides, even when it differs from
// m_pOCRef; the deeper places are then not consulted. An annotation with no group anywhere does
// not match.
BOOL CPDE_PDArtElement::AnnotHasSameOC(CReader_Annot* pAnnot) const {
  if (!m_pOCRef) return TRUE;
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  CPDF_Dictionary* pDict = pPDFAnnot ? pPDFAnnot->GetAnnotDict() : nullptr;
  if (!pDict) return FALSE;
  if (CPDF_Dictionary* pOC = OCDictOf(pDict)) return SameDict(pOC, m_pOCRef) ? TRUE : FALSE;
  CPDF_Dictionary* pAP = pDict->GetDict("AP");
  CPDF_Stream* pNormal = pAP ? pAP->GetStream("N") : nullptr;
  if (!pNormal) return FALSE;
  if (CPDF_Dictionary* pOC = OCDictOf(pNormal->GetDict())) return SameDict(pOC, m_pOCRef) ? TRUE : FALSE;
  CPDF_Dictionary* pResources = pNormal->GetDict()->GetDict("Resources");
  CPDF_Dictionary* pXObjects = pResources ? pResources->GetDict("XObject") : nullptr;
  if (!pXObjects) return FALSE;
  for (const CFX_ByteString& key : pXObjects->GetKeys()) {
    CPDF_Stream* pStream = pXObjects->GetStream(key.AsStringView());
    if (CPDF_Dictionary* pOC = pStream ? OCDictOf(pStream->GetDict()) : nullptr)
      return SameDict(pOC, m_pOCRef) ? TRUE : FALSE;
  }
  return FALSE;
}

int CPDE_PDArtElement::RemoveOwnAnnots(IPDE_PEPage* pPage) {
  if (!pPage) return 0;
  pPage->GetPDFPage();  // loads the page's annotation objects
  auto pListener = std::make_unique<CPDE_PDAnnotRemoveUndoLisener>(pPage);
  // Counting down keeps the remaining indices valid: with own annotations at 1 and 3, deleting 3
  // first leaves the other at 1.
  for (int i = pPage->CountAnnots() - 1; i >= 0; --i) {
    CReader_Annot* pAnnot = pPage->GetAnnot(i);
    if (!pAnnot || !IsOwnAnnot(pAnnot)) continue;
    // The index is recorded before the deletion, while it still refers to this annotation.
    pListener->RecordRemovedAnnot(i);
    pPage->DeleteAnnot(pAnnot);
  }
  if (pListener->CountRecorded() == 0) return 0;
  // The step takes over the listener. With no step open, the unique_ptr frees it and the removal
  // is not recorded. The result is 1 however many annotations went.
  if (CPDE_PDUndoMgr* pStep = BeginUndoStep(kUndoCurrent)) pStep->AddListener(pListener.release());
  return 1;
}

// --- loading ----------------------------------------------------------------

int CPDE_PDArtElement::LoadSettingsFromForm(const CPDF_PageObject* pObj) {
  if (!pObj || pObj->GetType() != PDFPAGE_FORM) return 0;
  const auto* pForm = static_cast<const CPDF_FormObject*>(pObj);
  CPDF_Dictionary* pDict = FormDictOf(pForm);
  if (!pDict || !pForm->m_pForm->GetFormStream()) return 0;
  m_FoundLastModified = pDict->GetString("LastModified");
  if (!m_pOCRef) m_pOCRef = OCDictOf(pDict);
  std::string xml;
  if (!m_pSettings || !GetElementSettingsData(pForm, &xml)) return 0;
  return m_pSettings->ReadXml(reinterpret_cast<const BYTE*>(xml.data()), xml.size(), GetModule());
}

int CPDE_PDArtElement::LoadSettingsFromAnnot(CReader_Annot* pAnnot) {
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  if (!pPDFAnnot) return 0;
  // This may be null, when the group sits on the form inside the appearance instead;
  // LoadSettingsFromForm then takes it from there.
  m_pOCRef = OCDictOf(pPDFAnnot->GetAnnotDict());
  IPDE_PEPage* pPage = pAnnot->GetPage();
  std::unique_ptr<CPDF_Form> pForm = LoadAppearanceForm(pPDFAnnot, pPage ? pPage->GetPDFPage() : nullptr);
  if (!pForm) return 0;
  FX_POSITION pos = pForm->GetFirstObjectPosition();
  while (pos) {
    CPDF_PageObject* pObj = pForm->GetNextObject(pos);
    // Only the first own object of the appearance is read.
    if (IsOwnPageObject(pObj)) return LoadSettingsFromForm(pObj);
  }
  return 0;
}

// Find calls this after the settings have been read, so the clone shows them as they stood in the
// document. It stays until Reset.
void CPDE_PDArtElement::LoadFromAnnot(CReader_Annot*, int, IPDE_PEPage*, IPDE_PDFoundNotify*) {
  if (m_pSettings) m_pLoadedSettings = m_pSettings->Clone();
}

void CPDE_PDArtElement::LoadFromPageObject(CPDF_PageObject*, FX_POSITION, CPDF_Page*, IPDE_PDFoundNotify*) {
  if (m_pSettings) m_pLoadedSettings = m_pSettings->Clone();
}

// --- passes -----------------------------------------------------------------

int CPDE_PDArtElement::Find(IPDE_PDFoundNotify* pNotify, BOOL bFindOnly) {
  // A known group means an element was found before, so the pages are not walked again and
  // m_bSearched is left as it was.
  if (m_pOCRef) return kPDE_FindFound;
  m_bSearched = TRUE;
  if (!m_pDocument) return kPDE_FindNotFound;
  const int n = m_pDocument->GetPageCount();
  OpenProgress(kFindPass, n + 1, FALSE);
  for (int i = 0; i < n; ++i) {
    IPDE_PEPage* pPage = m_pDocument->GetPage(i);
    if (!pPage) continue;
    const PDE_PDFoundAt found = FindOnPage(pPage);
    if (found.kind == 0 || found.kind == 1) {
      CloseProgress();
      // With bFindOnly the settings and m_pOCRef stay as they are, and the caller learns only
      // whether an element exists.
      if (!bFindOnly) {
        if (found.kind == 0) {
          LoadSettingsFromAnnot(found.pAnnot);
          LoadFromAnnot(found.pAnnot, found.annotIndex, pPage, pNotify);
        } else {
          m_pOCRef = OCDictOf(FormDictOf(found.pObject));
          LoadSettingsFromForm(found.pObject);
          LoadFromPageObject(found.pObject, found.next, pPage->GetPDFPage(), pNotify);
        }
      }
      return kPDE_FindFound;
    }
    // Cancelling is tested after the page has been searched, so a match on the current page wins
    // over a cancel.
    if (IsCancelled()) {
      CloseProgress();
      return kPDE_FindCancelled;
    }
    SetProgressPos(i + 1);
  }
  CloseProgress();
  return kPDE_FindNotFound;
}

int CPDE_PDArtElement::Add(BOOL bQuiet) {
  // The search must be a find-only one: loading would overwrite the settings that are about to be
  // added.
  if (!m_bSearched && !bQuiet) Find(nullptr, TRUE);
  if (!PDE_GetElementKindInfo(GetKind())) return 0;
  OpenProgress(kAddPass, GetPageCount() + 1, TRUE);
  const int result = m_pDocument ? AddToDocument() : AddToBatchDocument();
  CloseProgress();
  return result;
}

// Returns 0 when no page was changed, 1 when pages were, 2 on cancel and -1 when a page failed.
// The first page result other than 1 ends the walk.
int CPDE_PDArtElement::AddToDocument() {
  int result = 0;
  BeginUndoStep(kUndoAdd);
  PrepareAdd();
  const int n = m_pDocument->GetPageCount();
  for (int i = 0; i < n; ++i) {
    if (IsCancelled()) {
      result = 2;
      break;
    }
    if (!m_pSettings->m_PageRange.Contains(i)) continue;
    IPDE_PEPage* pPage = m_pDocument->GetPage(i);
    CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
    if (!pPDFPage) continue;
    // Read before ParsedPage, which changes the answer; it decides below whether the page is
    // reloaded.
    const bool parsedHere = !pPDFPage->IsParsed();
    if (parsedHere) ParsedPage(pPage);
    EnsurePageResources(pPDFPage, i);
    const int r = AddToPage(pPage);
    if (r == 1) {
      SetProgressPos(i + 1);
      result = 1;
      // The page's wrapper and views are rebuilt from the changed page.
      if (parsedHere) m_pDocument->ReloadPage(i, 1);
    } else {
      result = r == 2 ? 2 : -1;
      break;
    }
  }
  // Runs however the loop ended and while the step is still open, so whatever it records belongs
  // to the same step.
  EndAdd();
  if (result == 2) {
    RollbackUndoStep();
    return 2;
  }
  if (result == 0) {
    ReleaseUndoStep();
    return 0;
  }
  // Also reached with -1: the pages finished before the failure keep their element, and the user
  // can undo them as one step.
  CommitUndoStep();
  return result;
}

// Follows AddToDocument's result codes but has no undo step, so on cancel or failure the pages
// already done stay changed in memory.
int CPDE_PDArtElement::AddToBatchDocument() {
  int result = 0;
  PrepareAdd();
  const int n = GetPageCount();
  for (int i = 0; i < n; ++i) {
    if (m_pSettings->m_PageRange.Contains(i)) {
      CPDF_Page* pPage = m_pBatchPages->GetPage(i);
      if (!pPage) continue;
      if (IsCancelled()) {
        result = 2;
        break;
      }
      EnsurePageResources(pPage, i);
      // The list lives for this one page, so AddToBatchPage must not keep the pointer.
      CPDF_AnnotDisplayList annots(pPage);
      const int r = AddToBatchPage(pPage, i, &annots);
      if (r == 1) {
        SetProgressPos(i + 1);
        result = 1;
      } else {
        result = r == 2 ? 2 : -1;
        break;
      }
    } else {
      if (IsCancelled()) {
        result = 2;
        break;
      }
      // A page outside the range gets no element, but its content is still written.
      if (CPDF_Page* pPage = m_pBatchPages->GetPage(i)) WritePageDesignContent(pPage);
    }
  }
  EndAdd();
  return result;
}

int CPDE_PDArtElement::Update() {
  BeginUndoStep(kUndoUpdate);
  PrepareUpdate();
  // Kind 4 and batch documents have no update pass; the step opened above is dropped unused.
  if (GetKind() == 4 || !m_pDocument) {
    ReleaseUndoStep();
    return 0;
  }
  const int n = m_pDocument->GetPageCount();
  OpenProgress(kUpdatePass, n + 1, TRUE);
  int updated = 0;
  bool cancelled = false;
  for (int i = 0; i < n && !cancelled; ++i) {
    IPDE_PEPage* pPage = m_pDocument->GetPage(i);
    CPDF_Page* pPDFPage = ParsedPage(pPage);
    if (!pPDFPage) continue;
    if (IsCancelled()) {
      cancelled = true;
      break;
    }
    if (m_pSettings->m_PageRange.Contains(i)) {
      EnsurePageResources(pPDFPage, i);
      // 1 marks a change and 2 a cancel; any other result lets the walk go on to the next page.
      const int r = UpdateOnPage(pPage);
      if (r == 1) updated = 1;
      if (r == 2) {
        cancelled = true;
        break;
      }
    }
    SetProgressPos(i + 1);
  }
  CloseProgress();
  if (cancelled) {
    // Called before the rollback, so changes it records in the step are taken back as well.
    FinishUpdate(2);
    RollbackUndoStep();
    return 2;
  }
  // FinishUpdate is told 0 when a page changed and 1 when none did, and its answer decides the
  // outcome. An update that touched no page is therefore still committed if it returns non-zero.
  if (FinishUpdate(updated ? 0 : 1)) {
    CommitUndoStep();
    return 1;
  }
  ReleaseUndoStep();
  return 0;
}

// Returns 1 when something was removed, 2 on cancel, and 0 when there was nothing to remove or the
// user declined. bQuiet skips both the search and the question.
int CPDE_PDArtElement::Remove(BOOL bQuiet) {
  const PDE_ElementKindInfo* pInfo = PDE_GetElementKindInfo(GetKind());
  if (!bQuiet) {
    // When m_pOCRef is already set, this answers found at once and goes straight to the question.
    const int r = Find(nullptr, TRUE);
    if (r == kPDE_FindCancelled) return 2;
    if (r == kPDE_FindNotFound) {
      if (pInfo && m_pOwner) m_pOwner->ShowMessage(LoadText(pInfo->notFoundText), MB_ICONINFORMATION);
      return 0;
    }
    if (pInfo && m_pOwner &&
        m_pOwner->ShowMessage(LoadText(pInfo->confirmText), MB_YESNO | MB_ICONQUESTION) != IDYES)
      return 0;
  }
  if (!pInfo) return 0;
  OpenProgress(kRemovePass, GetPageCount() + 1, TRUE);
  const int result = m_pDocument ? RemoveFromDocument() : RemoveFromBatchDocument();
  CloseProgress();
  return result;
}

int CPDE_PDArtElement::RemoveFromDocument() {
  BeginUndoStep(kUndoRemove);
  int removed = 0;
  const int n = m_pDocument->GetPageCount();
  for (int i = 0; i < n; ++i) {
    IPDE_PEPage* pPage = m_pDocument->GetPage(i);
    if (!ParsedPage(pPage)) continue;
    const int r = RemoveFromPage(pPage);
    if (r == 1) removed = 1;
    if (r == 2) {
      RollbackUndoStep();
      return 2;
    }
    SetProgressPos(i + 1);
    if (IsCancelled()) break;
  }
  if (removed) {
    // Must come before the commit: afterwards there is no open step, and dropping the groups would
    // go unrecorded.
    DropEmptiedGroups(TRUE);
    CommitUndoStep();
    return 1;
  }
  ReleaseUndoStep();
  return 0;
}

void CPDE_PDArtElement::DropEmptiedGroups(BOOL bUndoable) {
  const PDE_ElementKindInfo* pInfo = PDE_GetElementKindInfo(GetKind());
  CPDF_Document* pDoc = GetPDFDocument();
  if (!pInfo || !pInfo->groupName || !pDoc) return;
  // Created before the groups are dropped, so it meets the document in its old state. If nothing
  // is dropped, it is freed unused.
  auto pListener = bUndoable ? std::make_unique<CPDE_PDUpdateOCPropertiesLisener>(pDoc) : nullptr;
  if (!DropUnusedOCGs(pDoc, CFX_WideString::FromUTF8(pInfo->groupName)) || !pListener) return;
  if (CPDE_PDUndoMgr* pStep = BeginUndoStep(kUndoCurrent)) pStep->AddListener(pListener.release());
}

int CPDE_PDArtElement::RemoveFromBatchDocument() {
  int removed = 0;
  const int n = GetPageCount();
  for (int i = 0; i < n; ++i) {
    CPDF_Page* pPage = m_pBatchPages->GetPage(i);
    if (!pPage) continue;
    const int r = RemoveFromBatchPage(pPage, m_pBatchPages->GetAnnotList(i));
    if (r == 1) removed = 1;
    if (r == 2) return 2;
    SetProgressPos(i + 1);
    if (IsCancelled()) return 2;
  }
  if (removed) DropEmptiedGroups(FALSE);
  return removed;
}

// Returns 1 after removing objects, 0 when there were none, and 2 when cancelled after at least
// one was removed. A cancel before the first removal gives 0, since there is nothing to take back.
int CPDE_PDArtElement::RemoveFromPage(IPDE_PEPage* pPage) {
  CPDF_Page* pPDFPage = ParsedPage(pPage);
  if (!pPDFPage) return 0;
  const int index = pPage->GetPageIndex();
  IReader_TextPage* pText = m_pDocument ? m_pDocument->GetTextPage(index) : nullptr;
  auto pListener = std::make_unique<CPDE_PDObjRemoveUndoLisener>(m_pDocument, index);
  bool removed = false, cancelled = false;
  FX_POSITION pos = pPDFPage->GetFirstObjectPosition();
  while (pos) {
    // GetNextObject moves `pos` on, so the object's own position is saved for the removal.
    // Removing it after `pos` has moved keeps the walk valid.
    const FX_POSITION at = pos;
    CPDF_PageObject* pObj = pPDFPage->GetNextObject(pos);
    if (IsOwnPageObject(pObj)) {
      // Recorded while the object is still on the page; after RemoveFormObject it must not be
      // relied on.
      pListener->RecordRemovedObject(pObj);
      RemoveFormObject(at, pPDFPage);
      // The text page was built from the objects as they were, so it is parsed again after each
      // removal.
      if (pText) pText->ParseTextPage();
      removed = true;
    } else if (IsCancelled()) {
      cancelled = true;
      break;
    }
  }
  if (!removed) return 0;
  WritePageDesignContent(pPDFPage);
  // Done on cancel too, so the rollback that follows a 2 covers the objects already removed here.
  if (CPDE_PDUndoMgr* pStep = BeginUndoStep(kUndoCurrent)) pStep->AddListener(pListener.release());
  return cancelled ? 2 : 1;
}

int CPDE_PDArtElement::RemoveFromBatchPage(CPDF_Page* pPage, CPDF_AnnotDisplayList*) {
  if (!pPage) return 0;
  if (!pPage->IsParsed()) pPage->ParseContent();
  if (IsCancelled()) return 2;
  // An empty page is left early and its content is not rewritten.
  if (pPage->CountObjects() == 0) return 0;
  bool removed = false, cancelled = false;
  FX_POSITION pos = pPage->GetFirstObjectPosition();
  while (pos) {
    const FX_POSITION at = pos;
    CPDF_PageObject* pObj = pPage->GetNextObject(pos);
    if (IsOwnPageObject(pObj)) {
      RemoveFormObject(at, pPage);
      removed = true;
    } else if (IsCancelled()) {
      cancelled = true;
      break;
    }
  }
  // Written on cancel too, so the stored content agrees with the objects still on the page; a
  // batch document has no rollback to restore them.
  if (removed || cancelled) WritePageDesignContent(pPage);
  // Asked once more after the writing, so a cancel made meanwhile stops the pass even though this
  // page is finished.
  if (cancelled || IsCancelled()) return 2;
  return removed ? 1 : 0;
}
