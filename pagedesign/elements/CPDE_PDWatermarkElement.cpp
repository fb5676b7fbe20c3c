/*
 * Draws one watermark, a text or the content of a source file, above or below the page content,
 * either as a page object or as a fixed-print annotation. Both ways draw the same form,
 * m_pCachedForm, which is built from the settings on first need and kept for the following pages;
 * matrix and opacity are applied at each placement. An addition runs PrepareAdd before the pages
 * so that the optional-content group exists when they refer to it. An update runs PrepareUpdate,
 * which decides whether the cached form survives, then UpdateOnPage for the pages, then
 * FinishUpdate, which rewrites settings and group usage and drops the form. Loading takes the
 * opposite path and puts a clone of the found form into the cache.
 */
#include "pagedesign/elements/CPDE_PDWatermarkElement.h"

#include <algorithm>
#include <cmath>

#include "api/CReader_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IReader_TextPage.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_GeneralState.h"
#include "engine/pdf/CPDF_ImageObject.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Stream.h"
#include "pagedesign/CPDE_PD_UIMgr.h"
#include "pagedesign/CPDE_PageDesignModule.h"
#include "pagedesign/elements/page_element_objects.h"
#include "pagedesign/format/page_design_utils.h"
#include "pagedesign/format/page_element_recognition.h"
#include "pagedesign/format/page_element_storage.h"
#include "pagedesign/format/settings_xml.h"
#include "pagedesign/source/page_content_writer.h"
#include "pagedesign/source/source_files.h"
#include "pagedesign/undo/CPDE_PDAnnotInsertUndoLisener.h"
#include "pagedesign/undo/CPDE_PDInsertUndoLisener.h"
#include "pagedesign/undo/CPDE_PDUndoMgr.h"
#include "pagedesign/undo/CPDE_PDUpdateOCGUndoLisener.h"
#include "pagedesign/undo/CPDE_PDUpdateUndoLisener.h"
#include "text/engine/CPWL_FontMap.h"

namespace {

// The same word creates the forms, annotations and group and recognises them later, so changing it
// would leave watermarks already stored in documents unrecognised. UpdateObjectsOnPage repeats it
// as a wide literal that has to match.
constexpr const char kWord[] = "Watermark";
// The two values of m_SourceKind that can be drawn; with any other value EnsureCachedForm makes no
// form.
constexpr int kFileSource = 3;
constexpr int kTextSource = 0;

// The first "<prefix><n>" (n from 0) the dictionary does not hold.
CFX_ByteString FreeName(const CPDF_Dictionary* pDict, const char* prefix) {
  // Gaps are filled: with Fm0 and Fm2 present the result is Fm1. Existing resource entries are
  // therefore never overwritten.
  for (int n = 0;; ++n) {
    CFX_ByteString name;
    name.Format("%s%d", prefix, n);
    if (!pDict->KeyExist(name.AsStringView())) return name;
  }
}

// Compares truth values, not numbers: 1 and 2 count as the same flag, 0 and 1 do not.
bool SameFlag(int a, int b) { return (a != 0) == (b != 0); }

}  // namespace

// The base class is constructed before m_Settings, so its constructor may store the address it
// gets here but must not read through it. Without an owner the settings start with a null module.
CPDE_PDWatermarkElement::CPDE_PDWatermarkElement(IPDE_PEDocument* pDoc, CPDE_PD_UIMgr* pOwner)
    : CPDE_PDArtElement(pDoc, &m_Settings, pOwner), m_Settings(pOwner ? pOwner->GetModule() : nullptr) {}

CPDE_PDWatermarkElement::CPDE_PDWatermarkElement(CPDF_Document* pDoc, CPDE_PD_UIMgr* pOwner)
    : CPDE_PDArtElement(pDoc, &m_Settings, pOwner), m_Settings(pOwner ? pOwner->GetModule() : nullptr) {}

CPDE_PDWatermarkElement::~CPDE_PDWatermarkElement() { ReleaseCachedForm(); }

void CPDE_PDWatermarkElement::ReleaseCachedForm() {
  // The stream is dealt with first, while the form object that leads to it still exists.
  if (m_pCachedForm) DeleteDirectFormStream(m_pCachedForm.get());
  m_pCachedForm.reset();
}

BOOL CPDE_PDWatermarkElement::IsOwnAnnot(CReader_Annot* pAnnot) { return IsElementAnnot(pAnnot, kWord, kWord); }

BOOL CPDE_PDWatermarkElement::IsOwnPageObject(const CPDF_PageObject* pObj) { return IsElementForm(pObj, kWord); }

// The cached form was built from the old settings, so it has to go together with them.
void CPDE_PDWatermarkElement::Reset() {
  CPDE_PDArtElement::Reset();
  ReleaseCachedForm();
}

// Lays out the text with the font map that the application holds for the form's own document;
// without a module or application the layout gets a null map. Opacity, scale and rotation are left
// out here because they belong to each placement.
CFX_FloatRect CPDE_PDWatermarkElement::BuildTextForm(CPDF_Form* pForm) {
  CPDE_PageDesignModule* pModule = GetModule();
  IPDE_App* pApp = pModule ? pModule->GetApp() : nullptr;
  // The document's shared font map: the host keeps it.
  IFX_Edit_FontMap* pFontMap = pApp ? pApp->GetFontMap(pForm->GetDocument()) : nullptr;
  PDE_TextLayout layout;
  layout.text = m_Settings.m_Text;
  layout.fontName = m_Settings.m_FontName;
  layout.fontSize = m_Settings.m_FontSize;
  layout.color = m_Settings.m_Color;
  layout.underline = m_Settings.m_Underline;
  layout.plate = CFX_FloatRect(0, 0, 10, 10);
  return LayoutTextIntoForm(pFontMap, layout, pForm);
}

// Builds the form on the first call and returns the existing one afterwards, so bAttachOC counts
// only for the call that creates it. TRUE means that a form exists; the results of the text layout
// and of the file import are not examined.
BOOL CPDE_PDWatermarkElement::EnsureCachedForm(BOOL bAttachOC) {
  if (m_pCachedForm) return TRUE;
  if (m_Settings.m_SourceKind != kTextSource && m_Settings.m_SourceKind != kFileSource) return FALSE;
  m_pCachedForm.reset(CreateElementForm(kWord, bAttachOC));
  if (!m_pCachedForm) return FALSE;
  AttachNewSettings(m_pCachedForm.get());
  if (m_Settings.m_SourceKind == kTextSource) BuildTextForm(m_pCachedForm->m_pForm.get());
  else SourceContentToForm(m_Settings.m_SourceFile, m_pCachedForm->m_pForm.get());
  return TRUE;
}

// The form's own box, before any placement matrix; an empty rectangle when there is no form
// dictionary.
CFX_FloatRect CPDE_PDWatermarkElement::CachedBox() const {
  CPDF_Dictionary* pDict = FormDictOf(m_pCachedForm.get());
  return pDict ? pDict->GetRect("BBox") : CFX_FloatRect();
}

// Places a clone, so that the matrix and opacity of one page do not touch the cached form. Returns
// null when there is no page or nothing to draw; otherwise the pointer refers to the object now in
// the page's list.
CPDF_FormObject* CPDE_PDWatermarkElement::AddAsPageObject(CPDF_Page* pPage) {
  if (!pPage || !EnsureCachedForm(UsesOC())) return nullptr;
  const CFX_FloatRect box = CachedBox();
  auto* pObj = static_cast<CPDF_FormObject*>(m_pCachedForm->Clone());
  MarkAsPaginationArtifact(pObj, kWord);
  m_Settings.GetPlacementMatrix(pObj->m_FormMatrix, box, pPage, kPDE_PlaceRotate | kPDE_PlaceScale | kPDE_PlaceAlign);
  CPDF_GeneralStateData* pState = pObj->m_GeneralState.GetModify();
  pState->m_FillAlpha = m_Settings.m_Opacity;
  pState->m_StrokeAlpha = m_Settings.m_Opacity;
  pObj->CalcBoundingBox();
  // Objects are painted in list order: the last one covers the page content, the first one lies
  // beneath it.
  if (m_Settings.m_OnTop) pPage->AppendObject(pObj);
  else pPage->InsertObjectAtHead(pObj);
  CompensatePageRotation(pObj, pPage);
  return pObj;
}

// Works in two steps, because alignment needs the size after rotation and scaling. A box 100 wide
// and 20 high, turned by 90 degrees at scale 1, gives an appearance box 20 wide and 100 high; if
// the alignment then shifts by (320, 50), the annotation rectangle is that same 20 by 100 box
// moved by this amount. As both boxes keep one size, a viewer fitting BBox into Rect only has to
// shift the drawing.
CFX_FloatRect CPDE_PDWatermarkElement::AnnotationRect(const CFX_FloatRect& box, const CPDF_Page* pPage,
                                                      CFX_Matrix* pRotateScale, CFX_FloatRect* pAppearanceBox) const {
  CFX_Matrix rs;
  m_Settings.GetPlacementMatrix(rs, box, pPage, kPDE_PlaceRotate | kPDE_PlaceScale);
  CFX_FloatRect apBox = box;
  rs.TransformRect(apBox);
  apBox.Normalize();
  CFX_Matrix align;
  m_Settings.GetPlacementMatrix(align, apBox, pPage, kPDE_PlaceAlign);
  CFX_FloatRect rect = apBox;
  align.TransformRect(rect);
  rect.Normalize();
  if (pRotateScale) *pRotateScale = rs;
  if (pAppearanceBox) *pAppearanceBox = apBox;
  return rect;
}

// Wraps the cached form in the annotation's appearance stream, which adds rotation, scale and
// opacity around it. Returns null without a page or a normal appearance stream; pIndex is
// optional.
CReader_Annot* CPDE_PDWatermarkElement::AddAsAnnotation(IPDE_PEPage* pPage, int* pIndex) {
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  if (!pPDFPage) return nullptr;
  CReader_Annot* pAnnot = CreateFixedPrintAnnot(kWord, pPage, UsesOC());
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  CPDF_Stream* pAppearance = pPDFAnnot ? pPDFAnnot->GetAnnotDict()->GetDict("AP")->GetStream("N") : nullptr;
  if (!pAppearance) return nullptr;
  // The annotation carries the group; its form does not.
  const BOOL haveForm = EnsureCachedForm(FALSE);
  const CFX_FloatRect box = haveForm ? CachedBox() : CFX_FloatRect();
  CFX_Matrix rs;
  CFX_FloatRect apBox;
  const CFX_FloatRect rect = AnnotationRect(box, pPDFPage, &rs, &apBox);
  CPDF_Dictionary* pApDict = pAppearance->GetDict();
  pApDict->SetAtRect("BBox", apBox);
  CPDF_Document* pDoc = GetPDFDocument();
  CPDF_Dictionary* pResources = GetOrCreateDict(pApDict, "Resources");
  CFX_ByteString formName = "Fm0";
  if (haveForm) {
    CPDF_Stream* pFormStream = m_pCachedForm->m_pForm->GetFormStream();
    // A reference needs an object number, and 0 marks a stream that has none yet. The first page
    // registers the stream, later pages reuse its number.
    if (!pFormStream->GetObjNum()) pDoc->AddIndirectObject(pFormStream);
    CPDF_Dictionary* pXObjects = GetOrCreateDict(pResources, "XObject");
    formName = FreeName(pXObjects, "Fm");
    pXObjects->SetAtReference(formName.AsStringView(), pDoc, pFormStream->GetObjNum());
  }
  // The opacity as a graphics state of the appearance.
  auto* pState = new CPDF_Dictionary;
  pState->SetAtName("Type", "ExtGState");
  // CA applies to strokes and ca to everything else painted, so both are needed for an even
  // opacity.
  pState->SetAtNumber("CA", m_Settings.m_Opacity);
  pState->SetAtNumber("ca", m_Settings.m_Opacity);
  const DWORD stateNum = pDoc->AddIndirectObject(pState);
  CPDF_Dictionary* pStates = GetOrCreateDict(pResources, "ExtGState");
  const CFX_ByteString stateName = FreeName(pStates, "GS");
  pStates->SetAtReference(stateName.AsStringView(), pDoc, stateNum);
  CFX_ByteString content;
  // Only rotation and scale go into the content; the position on the page comes from Rect. The q
  // and Q pair keeps matrix and opacity from leaking out of the drawing.
  content.Format("q\r\n %f %f %f %f %f %f cm \r\n/%s gs\r\n/%s Do\r\nQ", rs.a, rs.b, rs.c, rs.d, rs.e, rs.f,
                 stateName.c_str(), formName.c_str());
  pAppearance->SetData(reinterpret_cast<const BYTE*>(content.c_str()), static_cast<DWORD>(content.GetLength()));
  pPDFAnnot->GetAnnotDict()->SetAtRect("Rect", rect);
  // Appearance and rectangle have just changed, so an appearance cached earlier must not be drawn
  // again.
  pPDFAnnot->ClearCachedAP();
  // Relies on the new annotation being the last one on the page.
  if (pIndex) *pIndex = pPage->CountAnnots() - 1;
  return pAnnot;
}

// Does nothing for batch pages and reports 0 for each.
int CPDE_PDWatermarkElement::AddToBatchPage(CPDF_Page*, int, CPDF_AnnotDisplayList*) { return 0; }

// Returns 0 for a missing page or a failed annotation, but 1 when a page object has nothing to
// draw, so 1 does not prove that the page changed.
int CPDE_PDWatermarkElement::AddToPage(IPDE_PEPage* pPage) {
  if (!pPage) return 0;
  IPDE_PEDocument* pDoc = GetDocument();
  const int index = pPage->GetPageIndex();
  if (m_Settings.m_FixedPrint) {
    int annotIndex = -1;
    if (!AddAsAnnotation(pPage, &annotIndex)) return 0;
    auto* pListener = new CPDE_PDAnnotInsertUndoLisener(pPage);
    pListener->RecordInsertedAnnot(annotIndex);
    // The undo step takes over the listener; without a step nobody owns it and it is deleted here.
    if (CPDE_PDUndoMgr* pStep = BeginUndoStep(kUndoCurrent)) pStep->AddListener(pListener);
    else delete pListener;
    return 1;
  }
  CPDF_Page* pPDFPage = pPage->GetPDFPage();
  CPDF_FormObject* pObj = AddAsPageObject(pPDFPage);
  if (!pObj) return 1;  // nothing to draw
  if (IReader_TextPage* pText = pDoc ? pDoc->GetTextPage(index) : nullptr) pText->ParseTextPage();
  WritePageDesignContent(pPDFPage);
  auto* pListener = new CPDE_PDInsertUndoLisener(pDoc, index);
  pListener->RecordInsertedObject(pObj);
  if (CPDE_PDUndoMgr* pStep = BeginUndoStep(kUndoCurrent)) pStep->AddListener(pListener);
  else delete pListener;
  return 1;
}

// Returns 1 when the page changed and 0 when it was left alone. When settings must be rewritten or
// no form is cached, the own objects are replaced outright; otherwise at most one matching object
// is kept and the rest are removed.
int CPDE_PDWatermarkElement::UpdateObjectsOnPage(IPDE_PEPage* pPage) {
  if (m_bRewriteSettings || !m_pCachedForm)
    return ReplaceOwnPageObjects(this, pPage, [this](CPDF_Page* pPDFPage) { return AddAsPageObject(pPDFPage); });
  // Without loaded settings: an object already drawing the shared form in
  // this group is kept and only placed again.
  CPDF_Page* pPDFPage = pPage->GetPDFPage();
  if (!pPDFPage) return 0;
  const int index = pPage->GetPageIndex();
  auto pListener = std::make_unique<CPDE_PDUpdateUndoLisener>(GetDocument(), index);
  const CPDF_Stream* pShared = m_pCachedForm->m_pForm->GetFormStream();
  CFX_Matrix placement;
  m_Settings.GetPlacementMatrix(placement, CachedBox(), pPDFPage, kPDE_PlaceRotate | kPDE_PlaceScale | kPDE_PlaceAlign);
  CPDF_FormObject* pKept = nullptr;
  bool changed = false;
  std::vector<FX_POSITION> removals;
  FX_POSITION pos = nullptr;
  while (CPDF_FormObject* pOwn = NextOwnPageObject(pPDFPage, &pos, FALSE)) {
    const bool qualifies = !pKept && GetArtifactProperty(pOwn, "Subtype") == CFX_WideString(u"Watermark") &&
                           GetArtifactProperty(pOwn, "Type") == CFX_WideString(u"Pagination") && HasSameOC(pOwn) &&
                           pOwn->m_pForm->GetFormStream() == pShared;
    // Only the first match is kept, so duplicates are removed too. At this point pos still denotes
    // the object just found; it must be stored before GetNextObject moves it on.
    if (qualifies) pKept = pOwn;
    else removals.push_back(pos);
    pPDFPage->GetNextObject(pos);
    if (!pos) break;  // a null position would start the walk again
  }
  // Recording is finished before the first removal, so that the objects are noted while all of
  // them are still on the page. Removing during the walk above would also pull positions from
  // under it.
  for (FX_POSITION at : removals) pListener->RecordOldObject(pPDFPage->GetObjectAt(at));
  for (FX_POSITION at : removals) RemoveFormObject(at, pPDFPage);
  changed = !removals.empty();
  if (pKept) {
    const bool placed = MatrixNearlyEqual(pKept->m_FormMatrix, placement);
    // Looked up after the removals, since these can change what is first or last. If the kept
    // object was third of four and the fourth was an own duplicate, it is now last and an on-top
    // watermark need not move.
    const FX_POSITION at = pPDFPage->GetObjectPosByIndex(pPDFPage->GetObjectIndex(pKept));
    const bool inPlace = m_Settings.m_OnTop ? at == pPDFPage->GetLastObjectPosition()
                                            : at == pPDFPage->GetFirstObjectPosition();
    if (!placed || !inPlace) {
      // Recorded as it was, so that undo gives back its place and matrix.
      pListener->RecordOldObject(pKept);
      CPDF_FormObject* pNow = pKept;
      if (!inPlace) {
        // Cloned before the removal, as the old object may not outlive its place in the list.
        pNow = static_cast<CPDF_FormObject*>(pKept->Clone());
        pPDFPage->RemoveObject(at);
        if (m_Settings.m_OnTop) pPDFPage->AppendObject(pNow);
        else pPDFPage->InsertObjectAtHead(pNow);
      }
      if (!placed) {
        pNow->m_FormMatrix = placement;
        pNow->CalcBoundingBox();
      }
      pListener->RecordNewObject(pNow);
      changed = true;
    }
  } else {
    pListener->RecordNewObject(AddAsPageObject(pPDFPage));
    changed = true;
  }
  // Leaving here, or finding no undo step below, lets the unique_ptr free the listener.
  if (!changed) return 0;
  WritePageDesignContent(pPDFPage);
  if (CPDE_PDUndoMgr* pStep = BeginUndoStep(kUndoCurrent)) pStep->AddListener(pListener.release());
  return 1;
}

// Returns 0 only when an own annotation is already the last on the page, its rectangle fits the
// current placement and no settings need rewriting. In other cases the own annotations are removed
// and one is added; a failed addition still reports 1, because the removal may have changed the
// page.
int CPDE_PDWatermarkElement::UpdateAnnotsOnPage(IPDE_PEPage* pPage) {
  CPDF_Page* pPDFPage = pPage->GetPDFPage();
  if (!m_bRewriteSettings && m_pCachedForm && pPDFPage) {
    int index = -1;
    CReader_Annot* pAnnot = NextOwnAnnot(pPage, &index, TRUE);
    if (pAnnot && index == pPage->CountAnnots() - 1 &&
        BoxNearlyEqual(AnnotationRect(CachedBox(), pPDFPage, nullptr, nullptr), pAnnot->GetPDFAnnot()->GetRect()))
      return 0;
  }
  RemoveOwnAnnots(pPage);
  int annotIndex = -1;
  if (!AddAsAnnotation(pPage, &annotIndex)) return 1;
  auto* pListener = new CPDE_PDAnnotInsertUndoLisener(pPage);
  pListener->RecordInsertedAnnot(annotIndex);
  if (CPDE_PDUndoMgr* pStep = BeginUndoStep(kUndoCurrent)) pStep->AddListener(pListener);
  else delete pListener;
  return 1;
}

// Also converts between the two storage forms: whichever kind the settings do not ask for is
// removed from the page. A result of 2 from the base class is passed on at once.
int CPDE_PDWatermarkElement::UpdateOnPage(IPDE_PEPage* pPage) {
  if (!pPage) return 0;
  if (m_Settings.m_FixedPrint) {
    // The base version is called by name because the override below would also remove the
    // annotations, before UpdateAnnotsOnPage could find one worth keeping.
    const int removed = CPDE_PDArtElement::RemoveFromPage(pPage);
    if (removed == 2) return 2;
    return (UpdateAnnotsOnPage(pPage) || removed) ? 1 : 0;
  }
  const int placed = UpdateObjectsOnPage(pPage);
  // The removal stands left of the || so that it runs in any case; with the operands swapped, a
  // placed value of 1 would skip it and leave old annotations beside the new object.
  return (RemoveOwnAnnots(pPage) || placed) ? 1 : 0;
}

// Covers both storage forms, whatever the current settings say. A base result of 2 ends the call
// before the annotations are touched.
int CPDE_PDWatermarkElement::RemoveFromPage(IPDE_PEPage* pPage) {
  const int removed = CPDE_PDArtElement::RemoveFromPage(pPage);
  if (removed == 2) return 2;
  return (RemoveOwnAnnots(pPage) || removed) ? 1 : 0;
}

// Tells whether the cached form can still be used, so it compares only what is drawn inside the
// form. A new text or colour gives TRUE; an opacity going from 1 to 0.5 gives FALSE, since that is
// applied at placement. Files are compared by name alone, and missing loaded settings count as a
// change.
BOOL CPDE_PDWatermarkElement::ContentChanged() const {
  const auto* pLoaded = dynamic_cast<const PDE_WARTEMARK_SETTINS*>(GetLoadedSettings());
  if (!pLoaded) return TRUE;
  if (pLoaded->m_SourceKind != m_Settings.m_SourceKind) return TRUE;
  if (m_Settings.m_SourceKind == kFileSource) return pLoaded->m_SourceFile.fileName != m_Settings.m_SourceFile.fileName;
  if (m_Settings.m_SourceKind != kTextSource) return FALSE;
  return pLoaded->m_Text != m_Settings.m_Text || !SameFlag(pLoaded->m_Underline, m_Settings.m_Underline) ||
         pLoaded->m_FontName != m_Settings.m_FontName || !NearlyEqual3(pLoaded->m_FontSize, m_Settings.m_FontSize) ||
         pLoaded->m_Color != m_Settings.m_Color;
}

// Finds the one group behind the optional-content reference. A membership dictionary whose OCGs
// entry is a dictionary yields that entry, a reference without OCGs is itself the group, and an
// OCGs array yields null because no single group can be picked.
CPDF_Dictionary* CPDE_PDWatermarkElement::ElementGroup() const {
  CPDF_Dictionary* pOCRef = GetOCRef();
  if (!pOCRef) return nullptr;
  CPDF_Object* pGroups = pOCRef->GetElementValue("OCGs");
  CPDF_Dictionary* pGroup = pGroups ? pGroups->AsDictionary() : nullptr;
  return pGroup ? pGroup : (pGroups ? nullptr : pOCRef);
}

void CPDE_PDWatermarkElement::PrepareAdd() {
  CPDF_Dictionary* pGroup = CreateOCG(kWord, m_Settings.m_OnTop ? 2 : 1);
  if (!pGroup) return;
  // Pages refer to the membership dictionary, while the usage states below are written to the
  // group inside it, the one ElementGroup finds again.
  SetOCRef(CreateOCMD(pGroup));
  RegisterOCG(pGroup);
  GroupUsagePart(pGroup, "Print")->SetAtName("PrintState", m_Settings.m_OnPrint ? "ON" : "OFF");
  GroupUsagePart(pGroup, "View")->SetAtName("ViewState", m_Settings.m_OnScreen ? "ON" : "OFF");
}

// Has to run before the pages: it makes them replace their objects instead of matching them, and
// drops a form whose content is out of date so that the next page builds a new one. Without loaded
// settings nothing is prepared.
void CPDE_PDWatermarkElement::PrepareUpdate() {
  const auto* pLoaded = dynamic_cast<const PDE_WARTEMARK_SETTINS*>(GetLoadedSettings());
  if (!pLoaded) return;
  m_bRewriteSettings = TRUE;
  if (ContentChanged()) {
    ReleaseCachedForm();
    return;
  }
  CPDF_Dictionary* pGroup = ElementGroup();
  if (SameFlag(pLoaded->m_OnTop, m_Settings.m_OnTop) || !pGroup) return;
  // The listener is created before the write, so that it sees the group with its old location.
  if (CPDE_PDUndoMgr* pStep = BeginUndoStep(kUndoCurrent)) pStep->AddListener(new CPDE_PDUpdateOCGUndoLisener(pGroup));
  GroupUsagePart(pGroup, "PageElement")->SetAtName("Subtype", m_Settings.m_OnTop ? "FG" : "BG");
}

// Ends the update. State 0 gives 1 from the start, another state gives 1 only if a group value is
// written, and state 2 leaves the group alone. The cached form is released in all cases.
int CPDE_PDWatermarkElement::FinishUpdate(int state) {
  int result = state == 0 ? 1 : 0;
  if (state == 0 && !ContentChanged() && m_pCachedForm) {
    // With unchanged content the form is kept, so the new settings are written into it once here.
    // Its dictionary is recorded first, as undo needs it without these changes.
    RecordFormDict(m_pCachedForm.get());
    if (m_bRewriteSettings) AttachNewSettings(m_pCachedForm.get());
    StampLastModified(m_pCachedForm.get());
    result = 1;
  }
  ReleaseCachedForm();
  CPDF_Dictionary* pGroup = ElementGroup();
  if (state == 2 || !pGroup) return result;
  // Made before any write below for the same reason; if the result is not 1, it is freed unused.
  auto pListener = std::make_unique<CPDE_PDUpdateOCGUndoLisener>(pGroup);
  bool wrote = false;
  auto set = [&wrote](CPDF_Dictionary* pPart, const char* key, const char* value) {
    // An equal value is not written and does not count: a PrintState already ON leaves wrote as it
    // was.
    if (pPart->GetString(key) == value) return;
    pPart->SetAtName(key, value);
    wrote = true;
  };
  // A changed location is written again even when the preparation already
  // wrote it, so that an update that reached no page still counts it.
  const auto* pLoaded = dynamic_cast<const PDE_WARTEMARK_SETTINS*>(GetLoadedSettings());
  if (pLoaded && !SameFlag(pLoaded->m_OnTop, m_Settings.m_OnTop)) {
    GroupUsagePart(pGroup, "PageElement")->SetAtName("Subtype", m_Settings.m_OnTop ? "FG" : "BG");
    wrote = true;
  }
  set(GroupUsagePart(pGroup, "Print"), "PrintState", m_Settings.m_OnPrint ? "ON" : "OFF");
  set(GroupUsagePart(pGroup, "View"), "ViewState", m_Settings.m_OnScreen ? "ON" : "OFF");
  if (wrote) result = 1;
  // The group's usage is recorded with every update that changed something,
  // so that one undo step brings back the group as it was with the pages.
  if (result != 1) return result;
  if (CPDE_PDUndoMgr* pStep = BeginUndoStep(kUndoCurrent)) pStep->AddListener(pListener.release());
  return 1;
}

// Looks for own forms inside the annotation's appearance and loads them like page objects. The
// parsed appearance lives only until this method returns, so anything kept from it must be a copy.
void CPDE_PDWatermarkElement::LoadFromAnnot(CReader_Annot* pAnnot, int, IPDE_PEPage* pPage,
                                            IPDE_PDFoundNotify* pNotify) {
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  std::unique_ptr<CPDF_Form> pForm = LoadAppearanceForm(pPDFAnnot, pPDFPage);
  if (!pForm) return;
  FX_POSITION pos = pForm->GetFirstObjectPosition();
  while (pos) {
    // Saved first because GetNextObject moves pos on to the following object.
    const FX_POSITION at = pos;
    CPDF_PageObject* pObj = pForm->GetNextObject(pos);
    if (IsOwnPageObject(pObj)) LoadFromPageObject(pObj, at, pPDFPage, pNotify);
  }
}

// Expects the settings to be filled already, since it derives the source kind from them. A file
// name such as "CurrentImage", in any letter case, with an empty text means a file source; the
// same name with the text "Draft" means a text source.
void CPDE_PDWatermarkElement::LoadFromPageObject(CPDF_PageObject* pObj, FX_POSITION next, CPDF_Page* pPage,
                                                 IPDE_PDFoundNotify* pNotify) {
  auto* pForm = pObj && pObj->GetType() == PDFPAGE_FORM ? static_cast<CPDF_FormObject*>(pObj) : nullptr;
  CFX_WideString name = m_Settings.m_SourceFile.fileName;
  name.MakeLower();
  if (pForm && name == u"currentimage" && m_Settings.m_Text.IsEmpty()) {
    m_Settings.m_SourceKind = kFileSource;
    std::unique_ptr<CFX_DIBitmap> bitmap = FoundSourcePreview(pForm, GetPDFDocument(), &m_Settings.m_SourceFile.fileKind);
    if (pNotify && bitmap) pNotify->OnSourceFound(std::move(bitmap));
  } else {
    m_Settings.m_SourceKind = kTextSource;
  }
  CPDE_PDArtElement::LoadFromPageObject(pObj, next, pPage, pNotify);
  // A loaded scale of 1.5 becomes 1, -3 becomes -1 and 0.4 stays.
  m_Settings.m_Scale = std::clamp(m_Settings.m_Scale, -1.0f, 1.0f);
  // A range that selects no page of this document gets the last page as its end; pages count from
  // 0, so this is 9 for ten pages.
  if (!m_Settings.m_PageRange.SelectsAnyPage(GetPageCount())) m_Settings.m_PageRange.end = GetPageCount() - 1;
  // The found form replaces whatever was cached, so that an update with unchanged content goes on
  // using it instead of building it anew.
  ReleaseCachedForm();
  if (pForm) m_pCachedForm.reset(static_cast<CPDF_FormObject*>(pForm->Clone()));
}
