/*
 * Draws a solid colour or the content of a source file as a form object on pages, and keeps the
 * optional-content group that controls its showing and printing. AddAsPageObject is the centre:
 * both a first add and an update take a prepared form from a cache, clone it, place the clone on
 * the page and insert it. PrepareAdd or PrepareUpdate sets up the group or the caches before the
 * pages are visited, and FinishUpdate then settles settings, group states and undo and empties the
 * caches. ContentChanged decides whether forms already in the document can be drawn again or new
 * ones are needed.
 */
#include "pagedesign/elements/CPDE_PD_BackgroundElement.h"

#include <algorithm>
#include <cmath>

#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IReader_TextPage.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/pdf/CPDF_ContentMark.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_GeneralState.h"
#include "engine/pdf/CPDF_ImageObject.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_PathObject.h"
#include "pagedesign/CPDE_PD_UIMgr.h"
#include "pagedesign/CPDE_PageDesignModule.h"
#include "pagedesign/elements/page_element_objects.h"
#include "pagedesign/format/page_design_utils.h"
#include "pagedesign/format/page_element_recognition.h"
#include "pagedesign/format/page_element_storage.h"
#include "pagedesign/source/page_content_writer.h"
#include "pagedesign/source/source_files.h"
#include "pagedesign/undo/CPDE_PDInsertUndoLisener.h"
#include "pagedesign/undo/CPDE_PDUndoMgr.h"
#include "pagedesign/undo/CPDE_PDUpdateOCGUndoLisener.h"

namespace {

constexpr const char kGroupName[] = "Background";
// Any other source kind is handled as a colour; loading stores 0 for that case.
constexpr int kFileSource = 3;

}  // namespace

// The base class receives the address of m_Settings before that member is constructed, so the base
// constructor may keep the pointer but must not read through it.
CPDE_PD_BackgroundElement::CPDE_PD_BackgroundElement(IPDE_PEDocument* pDoc, CPDE_PD_UIMgr* pOwner)
    : CPDE_PDArtElement(pDoc, &m_Settings, pOwner), m_Settings(pOwner ? pOwner->GetModule() : nullptr) {}

CPDE_PD_BackgroundElement::CPDE_PD_BackgroundElement(CPDF_Document* pDoc, CPDE_PD_UIMgr* pOwner)
    : CPDE_PDArtElement(pDoc, &m_Settings, pOwner), m_Settings(pOwner ? pOwner->GetModule() : nullptr) {}

// Destroying the smart pointers alone would skip the stream clean-up that ReleaseForm does first.
CPDE_PD_BackgroundElement::~CPDE_PD_BackgroundElement() { ReleaseForms(); }

BOOL CPDE_PD_BackgroundElement::IsOwnPageObject(const CPDF_PageObject* pObj) {
  return IsElementForm(pObj, kPDE_BackgroundWord);
}

BOOL CPDE_PD_BackgroundElement::IsBackgroundGroup(const CPDF_Dictionary* pDict) {
  return pDict && pDict->GetUnicodeText("Name") == CFX_WideString(u"Background");
}

// The text is the key of m_ColourForms, so boxes that print alike share one form. A box with left
// 0, top 792, right 612 and bottom 0 gives "[0.000000,792.000000,612.000000,0.000000]".
CFX_ByteString CPDE_PD_BackgroundElement::PageBoxKey(const CFX_FloatRect& box) {
  CFX_ByteString key;
  key.Format("[%f,%f,%f,%f]", box.left, box.top, box.right, box.bottom);
  return key;
}

void CPDE_PD_BackgroundElement::ReleaseForm(std::unique_ptr<CPDF_FormObject>& pForm) {
  // A form no page took keeps its stream out of the document: it goes too.
  if (pForm) DeleteDirectFormStream(pForm.get());
  pForm.reset();
}

void CPDE_PD_BackgroundElement::ReleaseForms() {
  ReleaseForm(m_pCachedForm);
  for (auto& [key, pForm] : m_ColourForms) ReleaseForm(pForm);
  m_ColourForms.clear();
}

void CPDE_PD_BackgroundElement::Reset() {
  CPDE_PDArtElement::Reset();
  ReleaseForms();
}

// The caller owns the returned form; both caches put it straight into a unique_ptr. The result can
// be null.
CPDF_FormObject* CPDE_PD_BackgroundElement::NewBackgroundForm() {
  CPDF_FormObject* pForm = CreateElementForm(kPDE_BackgroundWord, UsesOC());
  if (pForm) AttachNewSettings(pForm);
  return pForm;
}

void CPDE_PD_BackgroundElement::BuildColourForm(CPDF_FormObject* pForm, const CFX_FloatRect& box) {
  CPDF_Form* pInner = pForm->m_pForm.get();
  pInner->GetFormDict()->SetAtRect("BBox", box);
  auto* pPath = new CPDF_PathObject;
  pPath->DefaultStates();
  pPath->m_Path.AppendRect(box.left, box.bottom, box.right, box.top);
  pPath->m_FillType = PDFFILL_WINDING;
  pPath->m_bStroke = FALSE;
  const DWORD c = m_Settings.m_Color;
  // The lowest byte is red, the next green, the third blue. 0x00FF8000 gives red 0, green 128/255
  // = 0.502 and blue 1.
  const float rgb[3] = {(c & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, ((c >> 16) & 0xFF) / 255.0f};
  CPDF_ColorStateData* pColors = pPath->m_ColorState.GetModify();
  pColors->m_FillColor.SetDeviceColorSpace(PDFCS_DEVICERGB);
  pColors->m_FillColor.SetValue(rgb, 3);
  pPath->CalcBoundingBox();
  pInner->AppendObject(pPath);
  // Written last, once the path is in the form's object list.
  WritePageDesignContent(pInner);
}

CPDF_FormObject* CPDE_PD_BackgroundElement::AddAsPageObject(CPDF_Page* pPage) {
  if (!pPage) return nullptr;
  CFX_FloatRect box;
  CPDF_FormObject* pBase = nullptr;
  if (m_Settings.m_SourceKind == kFileSource) {
    // Built by the first page of the pass that needs it; later pages clone the same form.
    if (!m_pCachedForm) {
      m_pCachedForm.reset(NewBackgroundForm());
      if (!m_pCachedForm) return nullptr;
      // An empty box leaves the form empty: nothing is drawn.
      SourceContentToForm(m_Settings.m_SourceFile, m_pCachedForm->m_pForm.get());
    }
    box = FormDictOf(m_pCachedForm.get())->GetRect("BBox");
    pBase = m_pCachedForm.get();
  } else {
    box = CFX_FloatRect(0, 0, pPage->GetPageWidth(), pPage->GetPageHeight());
    // A reference into the map: a new size creates an empty entry that is filled here. If making
    // the form fails, the entry stays null, so the next page of that size tries again.
    std::unique_ptr<CPDF_FormObject>& pForm = m_ColourForms[PageBoxKey(box)];
    if (!pForm) {
      pForm.reset(NewBackgroundForm());
      if (!pForm) return nullptr;
      BuildColourForm(pForm.get(), box);
    }
    // Read back from the form because a form taken from the document may differ slightly from the
    // page box, and placement must start from the box really drawn.
    box = FormDictOf(pForm.get())->GetRect("BBox");
    pBase = pForm.get();
  }
  // Matrix, opacity and artifact mark go on the clone, so the cached form stays unplaced and can
  // serve the next page.
  auto* pObj = static_cast<CPDF_FormObject*>(pBase->Clone());
  m_Settings.GetPlacementMatrix(pObj->m_FormMatrix, box, pPage);
  CPDF_GeneralStateData* pState = pObj->m_GeneralState.GetModify();
  pState->m_FillAlpha = m_Settings.m_Opacity;
  pState->m_StrokeAlpha = m_Settings.m_Opacity;
  MarkAsPaginationArtifact(pObj, "Background");
  pObj->CalcBoundingBox();
  // Page objects are painted in list order: the last one covers the content, the first one lies
  // behind it.
  if (m_Settings.m_OnTop) pPage->AppendObject(pObj);
  else pPage->InsertObjectAtHead(pObj);
  CompensatePageRotation(pObj, pPage);
  return pObj;
}

int CPDE_PD_BackgroundElement::AddToBatchPage(CPDF_Page*, int, CPDF_AnnotDisplayList*) { return 0; }

int CPDE_PD_BackgroundElement::AddToPage(IPDE_PEPage* pPage) {
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  CPDF_FormObject* pObj = AddAsPageObject(pPDFPage);
  // Also catches a null pPage, which gives a null page above, so pPage can be used freely from
  // here on.
  if (!pObj) return 0;
  const int index = pPage->GetPageIndex();
  IPDE_PEDocument* pDoc = GetDocument();
  if (IReader_TextPage* pText = pDoc ? pDoc->GetTextPage(index) : nullptr) pText->ParseTextPage();
  WritePageDesignContent(pPDFPage);
  auto* pListener = new CPDE_PDInsertUndoLisener(pDoc, index);
  pListener->RecordInsertedObject(pObj);
  // The step takes over the listener; without a step nothing else owns it, so it is deleted here.
  if (CPDE_PDUndoMgr* pStep = BeginUndoStep(kUndoCurrent)) pStep->AddListener(pListener);
  else delete pListener;
  return 1;
}

int CPDE_PD_BackgroundElement::UpdateOnPage(IPDE_PEPage* pPage) {
  return ReplaceOwnPageObjects(this, pPage, [this](CPDF_Page* pPDFPage) { return AddAsPageObject(pPDFPage); });
}

// Only source kind, file name and colour count. Scale, opacity and position are applied to each
// clone, so changing them still lets the same form be used. With no loaded settings to compare,
// the content counts as changed.
BOOL CPDE_PD_BackgroundElement::ContentChanged() const {
  const auto* pLoaded = dynamic_cast<const _tagPDE_PD_BGSETTINGS*>(GetLoadedSettings());
  if (!pLoaded) return TRUE;
  if (pLoaded->m_SourceKind != m_Settings.m_SourceKind) return TRUE;
  if (m_Settings.m_SourceKind == kFileSource) return pLoaded->m_SourceFile.fileName != m_Settings.m_SourceFile.fileName;
  return pLoaded->m_Color != m_Settings.m_Color;
}

CPDF_Dictionary* CPDE_PD_BackgroundElement::ElementGroup() const {
  CPDF_Dictionary* pOCRef = GetOCRef();
  if (!pOCRef) return nullptr;
  CPDF_Object* pGroups = pOCRef->GetElementValue("OCGs");
  if (CPDF_Dictionary* pGroup = pGroups ? pGroups->AsDictionary() : nullptr) return pGroup;
  // The dictionary itself qualifies only when it has no /OCGs at all; an /OCGs that is not a
  // dictionary, such as an array, gives null.
  return !pGroups && IsBackgroundGroup(pOCRef) ? pOCRef : nullptr;
}

void CPDE_PD_BackgroundElement::SetGroupStates(CPDF_Dictionary* pGroup) {
  GroupUsagePart(pGroup, "Print")->SetAtName("PrintState", m_Settings.m_OnPrint ? "ON" : "OFF");
  GroupUsagePart(pGroup, "View")->SetAtName("ViewState", m_Settings.m_OnScreen ? "ON" : "OFF");
}

void CPDE_PD_BackgroundElement::PrepareAdd() {
  CPDF_Dictionary* pGroup = CreateOCG(kGroupName, 1);
  if (!pGroup) return;
  SetOCRef(CreateOCMD(pGroup));
  RegisterOCG(pGroup);
  SetGroupStates(pGroup);
}

// Runs before the pages are replaced, while their old background objects can still be found and
// cloned.
void CPDE_PD_BackgroundElement::PrepareUpdate() {
  m_bRewriteSettings = TRUE;
  if (ContentChanged()) {
    ReleaseForm(m_pCachedForm);
    return;
  }
  if (m_Settings.m_SourceKind == kFileSource) return;  // the form Find kept draws again
  // A colour: the document's own forms are drawn again on pages of their size.
  IPDE_PEDocument* pDoc = GetDocument();
  const int n = pDoc ? pDoc->GetPageCount() : 0;
  for (int i = 0; i < n; ++i) {
    IPDE_PEPage* pPage = pDoc->GetPage(i);
    CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
    if (!pPDFPage) continue;
    const CFX_FloatRect pageBox = pPDFPage->GetPageBBox();
    const CFX_ByteString key = PageBoxKey(pageBox);
    // The first page that supplies a form for a size settles it; later pages with the same key are
    // skipped without being parsed.
    if (m_ColourForms.count(key)) continue;
    if (!pPDFPage->IsParsed()) pPage->ParsePage();
    FX_POSITION pos = nullptr;
    CPDF_FormObject* pOwn = NextOwnPageObject(pPDFPage, &pos, FALSE);
    if (pOwn && BoxNearlyEqual(FormDictOf(pOwn)->GetRect("BBox"), pageBox))
      m_ColourForms[key].reset(static_cast<CPDF_FormObject*>(pOwn->Clone()));
  }
}

void CPDE_PD_BackgroundElement::RecordAndReplaceSettings(CPDF_FormObject* pForm) {
  // Recorded before the two changes below, so that undo has the dictionary as it was.
  RecordFormDict(pForm);
  if (m_bRewriteSettings) AttachNewSettings(pForm);
  StampLastModified(pForm);
}

// State 0 gives 1. State 2 gives 0 and leaves the group alone. Any other state gives 0 unless a
// group state had to be changed.
int CPDE_PD_BackgroundElement::FinishUpdate(int state) {
  int result = state == 0 ? 1 : 0;
  const BOOL reuse = state == 0 && !ContentChanged();
  if (reuse) {
    if (m_Settings.m_SourceKind == kFileSource) {
      if (m_pCachedForm) RecordAndReplaceSettings(m_pCachedForm.get());
    } else {
      for (auto& [key, pForm] : m_ColourForms) RecordAndReplaceSettings(pForm.get());
    }
    result = 1;
  }
  // Must follow the loops above, which still write to the cached forms.
  ReleaseForms();
  if (state == 2) return result;
  CPDF_Dictionary* pGroup = ElementGroup();
  if (!pGroup) return result;
  // Created before setState changes anything. The unique_ptr frees it on each path where no undo
  // step takes it.
  auto pListener = std::make_unique<CPDE_PDUpdateOCGUndoLisener>(pGroup);
  bool wrote = false;
  auto setState = [&wrote](CPDF_Dictionary* pPart, const char* key, BOOL on) {
    const char* wanted = on ? "ON" : "OFF";
    if (pPart->GetString(key) == wanted) return;
    pPart->SetAtName(key, wanted);
    wrote = true;
  };
  setState(GroupUsagePart(pGroup, "Print"), "PrintState", m_Settings.m_OnPrint);
  setState(GroupUsagePart(pGroup, "View"), "ViewState", m_Settings.m_OnScreen);
  if (wrote) result = 1;
  // The group's usage is recorded with every update that changed something,
  // so that one undo step brings back the group as it was with the pages.
  if (result != 1) return result;
  if (CPDE_PDUndoMgr* pStep = BeginUndoStep(kUndoCurrent)) pStep->AddListener(pListener.release());
  return 1;
}

void CPDE_PD_BackgroundElement::LoadFromPageObject(CPDF_PageObject* pObj, FX_POSITION next, CPDF_Page* pPage,
                                                   IPDE_PDFoundNotify* pNotify) {
  auto* pForm = pObj && pObj->GetType() == PDFPAGE_FORM ? static_cast<CPDF_FormObject*>(pObj) : nullptr;
  // Read before the base class loads the object, so the settings must already hold the file name
  // at this point. Lower-casing makes the match ignore case.
  CFX_WideString name = m_Settings.m_SourceFile.fileName;
  name.MakeLower();
  if (pForm && name == u"currentimage") {
    m_Settings.m_SourceKind = kFileSource;
    std::unique_ptr<CFX_DIBitmap> bitmap = FoundSourcePreview(pForm, GetPDFDocument(), &m_Settings.m_SourceFile.fileKind);
    if (pNotify && bitmap) pNotify->OnSourceFound(std::move(bitmap));
    m_pCachedForm.reset(static_cast<CPDF_FormObject*>(pForm->Clone()));
  } else {
    m_Settings.m_SourceKind = 0;
  }
  CPDE_PDArtElement::LoadFromPageObject(pObj, next, pPage, pNotify);
  // A scale of 1.5 becomes 1 and -2 becomes -1; values between stay as they are.
  m_Settings.m_Scale = std::clamp(m_Settings.m_Scale, -1.0f, 1.0f);
  // A range that selects no page of this document gets the last page as its end: index 9 for 10
  // pages.
  if (!m_Settings.m_PageRange.SelectsAnyPage(GetPageCount())) m_Settings.m_PageRange.end = GetPageCount() - 1;

  // The element's group, repaired when it is missing or not registered for
  // every event.
  CPDF_Dictionary* pGroup = nullptr;
  if (CPDF_Dictionary* pOCRef = GetOCRef()) {
    CPDF_Object* pGroups = pOCRef->GetElementValue("OCGs");
    CPDF_Dictionary* pCurrent = pGroups ? pGroups->AsDictionary() : nullptr;
    if (IsBackgroundGroup(pCurrent)) {
      pGroup = pCurrent;
    } else if (!pGroups && IsBackgroundGroup(pOCRef)) {
      // Here the element refers to the group directly, without a membership dictionary.
      pGroup = pOCRef;
    } else if ((pGroup = CreateOCG(kGroupName, 1))) {
      // An existing membership dictionary is kept and pointed at the new group, so whatever refers
      // to it stays valid.
      pOCRef->SetAtReference("OCGs", GetPDFDocument(), pGroup->GetObjNum());
    }
  } else if ((pGroup = CreateOCG(kGroupName, 1))) {
    SetOCRef(CreateOCMD(pGroup));
  }
  // Leaving here keeps a document whose group is already registered from being marked as modified
  // merely by loading.
  if (!pGroup || IsOCGRegisteredForEvents(GetPDFDocument(), pGroup)) return;
  RegisterOCG(pGroup);
  if (IPDE_PEDocument* pDoc = GetDocument()) {
    pDoc->SetModified();
    pDoc->SetModifiedBy("PageDesign");
  }
}
