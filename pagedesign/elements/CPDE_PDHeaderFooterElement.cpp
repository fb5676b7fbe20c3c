/*
 * Puts one text per position on a page, either as page objects or, with fixed print, as
 * annotations with their own appearance. A text is expanded, laid out into a form and placed by
 * margins and page rotation. A form whose text is the same on every page is kept in the position's
 * slot and cloned for later pages, while page-dependent texts are built anew each time. For an
 * update, loading first fills the slots from the found element, PrepareUpdate drops those that no
 * longer fit, the page methods match existing objects to positions by their order, and
 * FinishUpdate restamps and releases what is left.
 */
#include "pagedesign/elements/CPDE_PDHeaderFooterElement.h"

#include <cmath>
#include <vector>

#include "api/CReader_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IReader_TextPage.h"
#include "engine/pdf/CPDF_Annot.h"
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
#include "pagedesign/format/page_design_utils.h"
#include "pagedesign/format/page_element_recognition.h"
#include "pagedesign/format/page_element_storage.h"
#include "pagedesign/source/page_content_writer.h"
#include "pagedesign/undo/CPDE_PDAnnotInsertUndoLisener.h"
#include "pagedesign/undo/CPDE_PDAnnotUpdateUndoLisener.h"
#include "pagedesign/undo/CPDE_PDInsertUndoLisener.h"
#include "pagedesign/undo/CPDE_PDShrinkUndoLisener.h"
#include "pagedesign/undo/CPDE_PDUndoMgr.h"
#include "pagedesign/undo/CPDE_PDUpdateUndoLisener.h"
#include "pagedesign/undo/page_design_undo.h"
#include "text/engine/CPWL_FontMap.h"

namespace {

constexpr const char kAnnotType[] = "HeaderFooter";
constexpr const char kGroupName[] = "Headers/Footers";

// The layer is recognised by its literal name, so a group that was renamed in the document does
// not match.
bool IsHeaderFooterGroup(const CPDF_Dictionary* pDict) {
  return pDict && pDict->GetString("Type") == "OCG" && pDict->GetUnicodeText("Name") == CFX_WideString(u"Headers/Footers");
}

// The first "Fm<n>" (n from 0) the dictionary does not hold.
CFX_ByteString FreeFormName(const CPDF_Dictionary* pDict) {
  // Gaps are filled: with "Fm0" and "Fm2" present the result is "Fm1".
  for (int n = 0;; ++n) {
    CFX_ByteString name;
    name.Format("Fm%d", n);
    if (!pDict->KeyExist(name.AsStringView())) return name;
  }
}

// Flags are integers, so 1 and 2 both mean set and must compare equal.
bool SameFlag(int a, int b) { return (a != 0) == (b != 0); }

// Appearance "BBox", "Matrix" and the matrix the position form is drawn
// with, by the page's quarter turns, for a text box of width w, height d
// and bottom b on a page box of W x H.
void AppearanceGeometry(int q, float w, float d, float b, float W, float H, CFX_FloatRect* pBox, CFX_Matrix* pMatrix,
                        CFX_Matrix* pForm) {
  // In each case the box lies where the text would sit on the turned page, the matrix moves the
  // box's lower left corner to the origin, and the form matrix turns the text into the box while
  // cancelling its bottom offset b.
  switch (q) {
    // With W = 600, w = 100, d = 12 and b = -3 the box is (588, 0, 600, 100) and the form matrix
    // maps (x, y) to (597 - y, x). The text's bottom, y = -3, lands on x = 600 and its top, y = 9,
    // on x = 588.
    case 1:
      *pBox = CFX_FloatRect(W - d, 0, W, w);
      *pMatrix = CFX_Matrix(1, 0, 0, 1, -(W - d), 0);
      *pForm = CFX_Matrix(0, 1, -1, 0, W + b, 0);
      break;
    // A half turn flips both axes, so the text's lower left corner (0, b) lands on the page corner
    // (W, H).
    case 2:
      *pBox = CFX_FloatRect(W - w, H - d, W, H);
      *pMatrix = CFX_Matrix(1, 0, 0, 1, -(W - w), -(H - d));
      *pForm = CFX_Matrix(-1, 0, 0, -1, W, H + b);
      break;
    case 3:
      *pBox = CFX_FloatRect(0, H - w, d, H);
      *pMatrix = CFX_Matrix(1, 0, 0, 1, 0, -(H - w));
      *pForm = CFX_Matrix(0, -1, 1, 0, -b, H);
      break;
    // Without a turn the box already starts at the origin, so its matrix stays the identity and
    // the form is just shifted by -b.
    default:
      *pBox = CFX_FloatRect(0, 0, w, d);
      *pMatrix = CFX_Matrix();
      *pForm = CFX_Matrix(1, 0, 0, 1, 0, -b);
      break;
  }
}

bool RectsNearlyEqual(const CFX_FloatRect& a, const CFX_FloatRect& b) { return BoxNearlyEqual(a, b); }

}  // namespace

// The base class is constructed before m_Settings, so it receives the address of a record that
// does not exist yet; its constructor may keep the pointer but must not read through it.
CPDE_PDHeaderFooterElement::CPDE_PDHeaderFooterElement(IPDE_PEDocument* pDoc, CPDE_PD_UIMgr* pOwner)
    : CPDE_PDArtElement(pDoc, &m_Settings, pOwner), m_Settings(pOwner ? pOwner->GetModule() : nullptr) {}

CPDE_PDHeaderFooterElement::CPDE_PDHeaderFooterElement(CPDF_Document* pDoc, CPDE_PD_UIMgr* pOwner)
    : CPDE_PDArtElement(pDoc, &m_Settings, pOwner), m_Settings(pOwner ? pOwner->GetModule() : nullptr) {}

CPDE_PDHeaderFooterElement::~CPDE_PDHeaderFooterElement() { ReleasePositionForms(); }

// The stream helper needs the form object alive, so it runs before the reset. The slots end up
// null, which makes a second call do nothing.
void CPDE_PDHeaderFooterElement::ReleasePositionForms() {
  for (auto& pForm : m_PositionForms) {
    if (pForm) DeleteDirectFormStream(pForm.get());
    pForm.reset();
  }
}

// OwnWord() is virtual, so a derived kind that returns another word narrows both recognisers
// without overriding them.
BOOL CPDE_PDHeaderFooterElement::IsOwnAnnot(CReader_Annot* pAnnot) {
  return IsElementAnnot(pAnnot, kAnnotType, OwnWord());
}

BOOL CPDE_PDHeaderFooterElement::IsOwnPageObject(const CPDF_PageObject* pObj) { return IsElementForm(pObj, OwnWord()); }

// The base restores the settings first; the slots must go as well, because they hold forms laid
// out from the previous ones.
void CPDE_PDHeaderFooterElement::Reset() {
  CPDE_PDArtElement::Reset();
  m_bSettingsChanged = FALSE;
  ReleasePositionForms();
}

// The map is fetched on first use and the pointer kept. A null answer is not remembered, so the
// next call asks again.
IFX_Edit_FontMap* CPDE_PDHeaderFooterElement::FontMap() {
  if (!m_pTextFontMap) {
    CPDE_PageDesignModule* pModule = GetModule();
    IPDE_App* pApp = pModule ? pModule->GetApp() : nullptr;
    // The document's shared map: the host keeps it, it is never freed here.
    m_pTextFontMap = pApp ? pApp->GetFontMap(GetPDFDocument()) : nullptr;
  }
  return m_pTextFontMap;
}

// A set m_Today fixes the date used for the expansion; otherwise the formatter is left to find it.
// Callers that compare or measure pass preview as TRUE, those that build an object pass FALSE.
CFX_WideString CPDE_PDHeaderFooterElement::Expand(const CFX_WideString& text, int pageIndex, int pageCount,
                                                  BOOL preview) {
  PageDesignFormats formats;
  if (m_Today) return formats.ExpandHeaderFooterText(&m_Settings, text, pageIndex, pageCount, preview, *m_Today);
  return formats.ExpandHeaderFooterText(&m_Settings, text, pageIndex, pageCount, preview);
}

// With a form the text is laid out into it, starting from its present box; with a null form the
// plate is empty and the returned text box is what the caller wants. Both uses share the same
// style fields, so a measured box stays comparable with a drawn one.
CFX_FloatRect CPDE_PDHeaderFooterElement::LayoutPositionText(const CFX_WideString& text, CPDF_Form* pForm) {
  PDE_TextLayout layout;
  layout.text = text;
  layout.fontName = m_Settings.m_FontName;
  layout.fontSize = m_Settings.m_FontSize;
  layout.color = m_Settings.m_Color;
  layout.underline = m_Settings.m_Underline;
  layout.embed = m_Settings.m_Embed;
  layout.plate = pForm ? pForm->GetBBox() : CFX_FloatRect();
  layout.clearPlate = true;
  return LayoutTextIntoForm(FontMap(), layout, pForm);
}

CFX_FloatRect CPDE_PDHeaderFooterElement::MeasurePositionText(const CFX_WideString& text) {
  return LayoutPositionText(text, nullptr);
}

// Decides whether one laid-out form can serve several pages: PositionForm keeps the form in its
// slot when this returns FALSE.
BOOL CPDE_PDHeaderFooterElement::HasPageDependentMacro(const CFX_WideString& text) {
  PageDesignFormats formats;
  // The search resumes two characters after the last "<<", not after the closing ">>", so a stray
  // opener does not hide a macro. In "<<a<<b>>" the first name tried is "a<<b" and the second is
  // "b". An opener with no ">>" after it ends the search.
  for (int s = text.Find(u"<<"); s >= 0; s = text.Find(u"<<", s + 2)) {
    const int e = text.Find(u">>", s + 2);
    if (e < 0) break;
    const CFX_WideString name = text.Mid(s + 2, e - s - 2);
    _tagPDE_PD_BATESNUMBER bates;
    // Dates are tested first: a name that is a date format does not count, even if it would also
    // pass as a page format.
    if (formats.GetDateFormatIndex(name) < 0 &&
        (formats.GetPageFormatIndex(name) >= 0 || PageDesignFormats::ParseBatesMacro(name, &bates)))
      return TRUE;
  }
  return FALSE;
}

BOOL CPDE_PDHeaderFooterElement::TextStyleChanged() const {
  const auto* pLoaded = dynamic_cast<const _tagPDE_PD_HAFSETTINGS*>(GetLoadedSettings());
  // Without loaded header/footer settings the style counts as changed. PrepareUpdate relies on
  // this: it returns early then and does not reach its uses of the loaded record.
  if (!pLoaded) return TRUE;
  return pLoaded->m_Color != m_Settings.m_Color || pLoaded->m_FontName != m_Settings.m_FontName ||
         std::fabs(pLoaded->m_FontSize - m_Settings.m_FontSize) > 0.0001f ||
         !SameFlag(pLoaded->m_Underline, m_Settings.m_Underline);
}

// The group is made an indirect object because the layer lists and the membership dictionary refer
// to it by object number. The "PageElement" usage with subtype "HF" is the PDF way to say that a
// layer holds headers and footers.
CPDF_Dictionary* CPDE_PDHeaderFooterElement::CreateHeaderFooterGroup() {
  CPDF_Document* pDoc = GetPDFDocument();
  if (!pDoc) return nullptr;
  auto* pGroup = new CPDF_Dictionary;
  pGroup->SetAtName("Type", "OCG");
  pGroup->SetAtString("Name", CFX_ByteString(kGroupName));
  auto* pUsage = new CPDF_Dictionary;
  auto* pElement = new CPDF_Dictionary;
  pElement->SetAtName("Subtype", "HF");
  pUsage->SetAt("PageElement", pElement);
  pGroup->SetAt("Usage", pUsage);
  return pDoc->AddIndirectObject(pGroup) ? pGroup : nullptr;
}

// Runs once before the pages, so that the objects of the whole pass share one layer. The forms and
// annotations created later pick it up through the reference set at the end.
void CPDE_PDHeaderFooterElement::PrepareAdd() {
  if (!UsesOC()) return;
  CPDF_Dictionary* pGroup = CreateHeaderFooterGroup();
  CPDF_Document* pDoc = GetPDFDocument();
  // Without a document no group is created, so the first test also protects the use of pDoc in the
  // second.
  if (!pGroup || !pDoc->GetRoot()) return;
  // The group is listed and on, with no automatic states.
  CPDF_Dictionary* pProperties = GetOrCreateDict(pDoc->GetRoot(), "OCProperties");
  CPDF_Dictionary* pDefault = GetOrCreateDict(pProperties, "D");
  CPDF_Array* pOCGs = GetOrCreateArray(pProperties, "OCGs");
  GetOrCreateArray(pDefault, "Order");
  GetOrCreateArray(pDefault, "RBGroups");
  GetOrCreateArray(pDefault, "ON")->AddReference(pDoc, pGroup->GetObjNum());
  pOCGs->AddReference(pDoc, pGroup->GetObjNum());
  // Objects refer to a membership dictionary around the group rather than to the group itself,
  // which HasSameOC and the other comparisons then work with.
  SetOCRef(CreateOCMD(pGroup));
}

// The box is worked out on the page as displayed and then turned back into page coordinates.
// Positions 0 to 2 are left, centre and right at the top, and the next three the same at the
// bottom. The result is used as the annotation's "Rect".
CFX_FloatRect CPDE_PDHeaderFooterElement::PositionBox(const CPDF_Page* pPage, const CFX_FloatRect& textBox,
                                                      int position) const {
  const CFX_FloatRect page = pPage->GetPageBBox();
  const float W = page.right - page.left, H = page.top - page.bottom;
  const int q = pPage->GetPageRotation() % 4;
  // An odd number of quarter turns swaps the displayed width and height.
  const float Wd = q % 2 ? H : W, Hd = q % 2 ? W : H;
  const float w = std::fabs(textBox.right - textBox.left), d = std::fabs(textBox.top - textBox.bottom);
  const _tagPDE_PD_HAFSETTINGS& s = m_Settings;
  float y0, y1, x0;
  // The text sits inside the margin strip: a header's bottom edge lies on the top margin line, a
  // footer's top edge on the bottom margin line. With Hd = 800, a top margin of 40 and a text 12
  // high, the header spans 760 to 772.
  if (position < 3) {
    y0 = Hd - s.m_TopMargin;
    y1 = y0 + d;
  } else {
    y1 = s.m_BottomMargin;
    y0 = y1 - d;
  }
  switch (position % 3) {
    case 0: x0 = s.m_LeftMargin; break;
    // Centred between the margins, not on the page: with Wd = 600, margins of 50 and 90 and a text
    // 100 wide, x0 is 50 + (600 - 50 - 90 - 100) / 2 = 230.
    case 1: x0 = s.m_LeftMargin + (Wd - s.m_LeftMargin - s.m_RightMargin - w) / 2; break;
    default: x0 = Wd - s.m_RightMargin - w; break;
  }
  const float x1 = x0 + w;
  // The inverse of the display rotation. On a page with W = 600 turned once, the displayed point
  // (350, 560) becomes (40, 350).
  auto map = [&](float x, float y) -> std::pair<float, float> {
    switch (q) {
      case 1: return {W - y, x};
      case 2: return {W - x, H - y};
      case 3: return {y, H - x};
      default: return {x, y};
    }
  };
  // Two opposite corners are enough, since quarter turns keep the box parallel to the axes. A turn
  // can swap which corner is lower or further left, so the minimum and maximum put them in order
  // again.
  const auto [ax, ay] = map(x0, y0);
  const auto [bx, by] = map(x1, y1);
  CFX_FloatRect box(std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by));
  // The calculation so far took the page box to start at (0, 0); a box with another origin needs
  // its offset added.
  box.left += page.left;
  box.right += page.left;
  box.bottom += page.bottom;
  box.top += page.bottom;
  return box;
}

// Returns a form that the caller owns, either a clone of the slot or a new one that is not kept.
// An empty slot is filled here by the first page whose text does not depend on the page, so later
// pages skip the layout. The expanded text is handed back too, because the artifact mark stores
// it.
CPDF_FormObject* CPDE_PDHeaderFooterElement::PositionForm(const CFX_WideString& text, int position, int pageIndex,
                                                          BOOL bPageObject, std::unique_ptr<CPDF_FormObject>& slot,
                                                          CFX_WideString* pExpanded, bool* pOwned) {
  // A form for an annotation carries no layer entry, because the annotation itself is created with
  // one.
  const BOOL attachOC = bPageObject && UsesOC();
  *pOwned = true;
  // A filled slot wins without a look at the macros. It must therefore not hold a page-dependent
  // text, which PrepareUpdate ensures for the slots filled by loading.
  if (slot) {
    *pExpanded = Expand(text, bPageObject ? pageIndex : -1, 0, FALSE);
    return static_cast<CPDF_FormObject*>(slot->Clone());
  }
  // Position forms start as headers; a Bates element marks the ones whose
  // text holds a Bates number as its own afterwards.
  CPDF_FormObject* pForm = CreateElementForm(kPDE_HeaderFooterWord, attachOC);
  if (!pForm) return nullptr;
  // The page count is passed only here; the texts handled further down use no page number, so 0
  // will do for them.
  if (HasPageDependentMacro(text)) {
    *pExpanded = Expand(text, pageIndex, GetPageCount(), FALSE);
    LayoutPositionText(*pExpanded, pForm->m_pForm.get());
    AttachNewSettings(pForm);
    return pForm;  // this page's own: not kept
  }
  *pExpanded = Expand(text, pageIndex, 0, FALSE);
  LayoutPositionText(*pExpanded, pForm->m_pForm.get());
  AttachNewSettings(pForm);
  // The slot takes the original and the page gets a copy, so changes to the placed object's matrix
  // and mark do not reach the kept form.
  slot.reset(pForm);
  return static_cast<CPDF_FormObject*>(slot->Clone());
}

// Places the object but does not write the page content; callers do that once after their last
// position. The pointer given back through ppObj is borrowed, since the object now belongs to the
// page.
int CPDE_PDHeaderFooterElement::AddPositionPageObject(const CFX_WideString& text, int position, CPDF_Page* pPage,
                                                      int pageIndex, CPDF_FormObject** ppObj,
                                                      std::unique_ptr<CPDF_FormObject>& slot) {
  if (ppObj) *ppObj = nullptr;
  if (!pPage) return 0;
  CFX_WideString expanded;
  bool owned = true;
  CPDF_FormObject* pObj = PositionForm(text, position, pageIndex, TRUE, slot, &expanded, &owned);
  if (!pObj) return 0;
  // The expanded text goes into the mark's "Contents", which a later update compares with the new
  // expansion to decide whether the object can stay.
  MarkAsPaginationArtifact(pObj, "Header", &expanded);
  m_Settings.GetSlotMatrix(pObj->m_FormMatrix, pObj->m_pForm->GetBBox(), pPage, position);
  // The bounding box depends on the form matrix, so it is calculated after the matrix is set and
  // before the page gets the object.
  pObj->CalcBoundingBox();
  pPage->AppendObject(pObj);
  if (ppObj) *ppObj = pObj;
  return 1;
}

// Sets the geometry and, if asked, the drawing commands of an annotation's normal appearance.
// "Rect" is in page coordinates, while "BBox" and "Matrix" describe the appearance's own space; a
// viewer fits the one onto the other, so they have to be set together.
void CPDE_PDHeaderFooterElement::WriteAppearance(CPDF_Dictionary* pAnnotDict, const CPDF_Page* pPage,
                                                 const CFX_FloatRect& textBox, CPDF_FormObject* pForm, int position,
                                                 BOOL bNewContent) {
  CPDF_Stream* pAppearance = pAnnotDict->GetDict("AP") ? pAnnotDict->GetDict("AP")->GetStream("N") : nullptr;
  // The annotation must already have a normal appearance stream; without one, nothing is written,
  // not even the rectangle.
  if (!pAppearance) return;
  const CFX_FloatRect page = pPage->GetPageBBox();
  const float W = page.right - page.left, H = page.top - page.bottom;
  const float w = std::fabs(textBox.right - textBox.left), d = std::fabs(textBox.top - textBox.bottom);
  CFX_FloatRect box;
  CFX_Matrix matrix, formMatrix;
  AppearanceGeometry(pPage->GetPageRotation() % 4, w, d, textBox.bottom, W, H, &box, &matrix, &formMatrix);
  pAnnotDict->SetAtRect("Rect", PositionBox(pPage, textBox, position));
  CPDF_Dictionary* pApDict = pAppearance->GetDict();
  pApDict->SetAtRect("BBox", box);
  pApDict->SetAtMatrix("Matrix", matrix);
  CPDF_Dictionary* pXObjects = GetOrCreateDict(GetOrCreateDict(pApDict, "Resources"), "XObject");
  CFX_ByteString name;
  CPDF_Stream* pFormStream = pForm ? pForm->m_pForm->GetFormStream() : nullptr;
  if (pFormStream) {
    CPDF_Document* pDoc = GetPDFDocument();
    // A resource entry is a reference by object number, so a stream that is still direct has to be
    // registered with the document first.
    if (!pFormStream->GetObjNum()) pDoc->AddIndirectObject(pFormStream);
    // When an existing annotation is rewritten, its form is usually listed already. Reusing that
    // name keeps the resources from growing by one entry with every update.
    for (const CFX_ByteString& key : pXObjects->GetKeys()) {
      CPDF_Stream* pStream = pXObjects->GetStream(key.AsStringView());
      if (pStream && pStream->GetObjNum() == pFormStream->GetObjNum()) name = key;
    }
    if (name.IsEmpty()) {
      name = FreeFormName(pXObjects);
      pXObjects->SetAtReference(name.AsStringView(), pDoc, pFormStream->GetObjNum());
    }
  }
  // Geometry and resources are up to date at this point; without a named form there is nothing the
  // content could draw.
  if (!bNewContent || name.IsEmpty()) return;
  CFX_ByteString content;
  // The form is drawn between q and Q, so its matrix does not leak out. On an unturned page with a
  // text bottom of -3, the last matrix number is 3.000000, which lifts the text onto the box's
  // lower edge.
  content.Format("1 0 0 1 0 0 cm q\r\n %f %f %f %f %f %f cm /%s Do\r\nQ", formMatrix.a, formMatrix.b, formMatrix.c,
                 formMatrix.d, formMatrix.e, formMatrix.f, name.c_str());
  pAppearance->SetData(reinterpret_cast<const BYTE*>(content.c_str()), static_cast<DWORD>(content.GetLength()));
}

int CPDE_PDHeaderFooterElement::BuildPositionAppearance(CPDF_Dictionary* pAnnotDict, const CFX_WideString& text,
                                                        int position, int pageIndex, CPDF_Page* pPage,
                                                        std::unique_ptr<CPDF_FormObject>& slot) {
  if (!pAnnotDict || !pPage) return 0;
  CFX_WideString expanded;
  bool owned = true;
  // The form object is needed for this call only. Its stream outlives it, because WriteAppearance
  // registers the stream with the document and names it in the appearance's resources.
  std::unique_ptr<CPDF_FormObject> pForm(PositionForm(text, position, pageIndex, FALSE, slot, &expanded, &owned));
  if (!pForm) return 0;
  WriteAppearance(pAnnotDict, pPage, pForm->m_pForm->GetBBox(), pForm.get(), position, TRUE);
  return 1;
}

CReader_Annot* CPDE_PDHeaderFooterElement::AddPositionAnnot(const CFX_WideString& text, int position,
                                                            IPDE_PEPage* pPage, int* pIndex,
                                                            std::unique_ptr<CPDF_FormObject>& slot) {
  CReader_Annot* pAnnot = CreateFixedPrintAnnot(kAnnotType, pPage, UsesOC());
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  if (!pPDFAnnot) return nullptr;
  BuildPositionAppearance(pPDFAnnot->GetAnnotDict(), text, position, pPage->GetPageIndex(), pPage->GetPDFPage(), slot);
  // An appearance parsed before the new content was written would otherwise go on being shown.
  pPDFAnnot->ClearCachedAP();
  // The new annotation is expected at the end of the page's list, so its index is the count less
  // one; the undo record depends on this.
  if (pIndex) *pIndex = pPage->CountAnnots() - 1;
  return pAnnot;
}

// Must run before new texts are placed, or they would be shrunk along with the page content.
void CPDE_PDHeaderFooterElement::ShrinkPage(CPDF_Page* pPage, int pageIndex, BOOL bUpdate) {
  if (!pPage || !m_Settings.m_Shrink) return;
  if (bUpdate) {
    // A page the loaded element shrank already is not shrunk again.
    const auto* pLoaded = dynamic_cast<const _tagPDE_PD_HAFSETTINGS*>(GetLoadedSettings());
    if (!pLoaded || pLoaded->m_Shrink) return;
  }
  CFX_Matrix shrink;
  m_Settings.GetShrinkMatrix(shrink, pPage);
  FX_POSITION pos = pPage->GetFirstObjectPosition();
  while (pos) pPage->GetNextObject(pos)->Transform(shrink);
  // The batch run works on a bare engine document and has no undo step, so the shrink is recorded
  // for an open document only.
  if (IsDocumentBound()) {
    if (CPDE_PDUndoMgr* pStep = BeginUndoStep(kUndoCurrent))
      pStep->AddListener(new CPDE_PDShrinkUndoLisener(GetDocument(), pageIndex, shrink));
  }
}

// The batch version keeps no undo records. The slots live as long as the element, so a text
// without page macros is laid out on the first page and cloned on the following ones. The result
// is 1 even if every position is empty.
int CPDE_PDHeaderFooterElement::AddToBatchPage(CPDF_Page* pPage, int pageIndex, CPDF_AnnotDisplayList*) {
  if (!pPage) return 0;
  ShrinkPage(pPage, pageIndex, FALSE);
  for (int position = 0; position < kPositions; ++position) {
    const CFX_WideString& text = m_Settings.GetSlotText(position);
    if (text.IsEmpty()) continue;
    if (m_Settings.m_FixedPrint) {
      std::unique_ptr<CPDF_Annot> annot = CreateBatchFixedPrintAnnot(kAnnotType, UsesOC());
      // A failed annotation costs its own position only; the others are still added.
      if (!annot) continue;
      BuildPositionAppearance(annot->GetAnnotDict(), text, position, pageIndex, pPage, m_PositionForms[position]);
      // The page lists the annotation by reference to its dictionary's object number, and the
      // array is created on pages that had no annotations.
      GetOrCreateArray(pPage->GetFormDict(), "Annots")
          ->AddReference(GetPDFDocument(), annot->GetAnnotDict()->GetObjNum());
    } else {
      AddPositionPageObject(text, position, pPage, pageIndex, nullptr, m_PositionForms[position]);
    }
  }
  WritePageDesignContent(pPage);
  return 1;
}

int CPDE_PDHeaderFooterElement::AddToPage(IPDE_PEPage* pPage) {
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  if (!pPDFPage) return 0;
  const int index = pPage->GetPageIndex();
  IPDE_PEDocument* pDoc = GetDocument();
  ShrinkPage(pPDFPage, index, FALSE);
  IReader_TextPage* pText = pDoc ? pDoc->GetTextPage(index) : nullptr;
  // Two records are needed because objects and annotations are undone by different means. They
  // collect across all positions and join the undo step at the end.
  auto pObjects = std::make_unique<CPDE_PDInsertUndoLisener>(pDoc, index);
  auto pAnnots = std::make_unique<CPDE_PDAnnotInsertUndoLisener>(pPage);
  for (int position = 0; position < kPositions; ++position) {
    const CFX_WideString& text = m_Settings.GetSlotText(position);
    if (text.IsEmpty()) continue;
    if (m_Settings.m_FixedPrint) {
      int annotIndex = -1;
      if (AddPositionAnnot(text, position, pPage, &annotIndex, m_PositionForms[position]))
        pAnnots->RecordInsertedAnnot(annotIndex);
      continue;
    }
    CPDF_FormObject* pObj = nullptr;
    AddPositionPageObject(text, position, pPDFPage, index, &pObj, m_PositionForms[position]);
    if (!pObj) continue;
    // The text page was built from the earlier content and has to be parsed again to know the new
    // object.
    if (pText) pText->ParseTextPage();
    pObjects->RecordInsertedObject(pObj);
  }
  WritePageDesignContent(pPDFPage);
  CPDE_PDUndoMgr* pStep = BeginUndoStep(kUndoCurrent);
  // The step takes ownership through release(). A record that stayed empty, or one without a step,
  // is freed with its unique_ptr, so no empty entries reach the undo list.
  if (pStep && pObjects->CountRecorded()) pStep->AddListener(pObjects.release());
  if (pStep && pAnnots->CountRecorded()) pStep->AddListener(pAnnots.release());
  return 1;
}

// Brings the own page objects in line with the working settings. Objects of another layer are
// removed, then each position keeps, moves, replaces, adds or removes its object, and leftovers go
// at the end. All changes share one undo record, as pairs of old and new object with null for a
// missing side.
int CPDE_PDHeaderFooterElement::UpdateObjectsOnPage(IPDE_PEPage* pPage) {
  CPDF_Page* pPDFPage = pPage->GetPDFPage();
  const int index = pPage->GetPageIndex();
  IPDE_PEDocument* pDoc = GetDocument();
  IReader_TextPage* pText = pDoc ? pDoc->GetTextPage(index) : nullptr;
  auto pListener = std::make_unique<CPDE_PDUpdateUndoLisener>(pDoc, index);
  bool changed = false;
  // Hands the record over, so it may run only once per call: either on cancellation or at the end.
  // With no changes the page content is left as it was.
  auto push = [&]() {
    if (!changed) return;
    WritePageDesignContent(pPDFPage);
    if (CPDE_PDUndoMgr* pStep = BeginUndoStep(kUndoCurrent)) pStep->AddListener(pListener.release());
  };
  // The old object is recorded while it is still on the page. Its place is looked up at the moment
  // of removal, because earlier removals shift the indexes.
  auto remove = [&](CPDF_PageObject* pObj) {
    pListener->RecordOldObject(pObj);
    pListener->RecordNewObject(nullptr);
    RemoveFormObject(pPDFPage->GetObjectPosByIndex(pPDFPage->GetObjectIndex(pObj)), pPDFPage);
    if (pText) pText->ParseTextPage();
    changed = true;
  };
  // Objects of another header/footer go first.
  std::vector<CPDF_FormObject*> mine, others;
  FX_POSITION pos = pPDFPage->GetFirstObjectPosition();
  // Objects are collected first and removed afterwards, so that the walk does not continue from a
  // position that has been deleted.
  while (pos) {
    CPDF_PageObject* pObj = pPDFPage->GetNextObject(pos);
    if (!IsOwnPageObject(pObj)) continue;
    auto* pForm = static_cast<CPDF_FormObject*>(pObj);
    (HasSameOC(pForm) ? mine : others).push_back(pForm);
  }
  for (CPDF_FormObject* pOther : others) remove(pOther);
  // The removals made so far are still recorded on cancellation, so that the rollback of the step
  // can bring them back.
  if (IsCancelled()) {
    push();
    return 2;
  }
  const auto* pLoaded = dynamic_cast<const _tagPDE_PD_HAFSETTINGS*>(GetLoadedSettings());
  size_t next = 0;
  for (int position = 0; position < kPositions; ++position) {
    const CFX_WideString& text = m_Settings.GetSlotText(position);
    // Page objects can be expected only at positions that the loaded settings filled, and only if
    // these did not use fixed print.
    const bool loadedHere = pLoaded && !pLoaded->m_FixedPrint && !pLoaded->GetSlotText(position).IsEmpty();
    if (text.IsEmpty() && !loadedHere) continue;
    // Matching is by order: the loaded positions with text take the own objects one after another.
    // If 0, 2 and 4 were filled and the page holds A, B and C, they get A, B and C. When the new
    // settings fill just 0 and 3, A is checked, B removed, a new object added at 3 and C removed.
    CPDF_FormObject* pMatched = loadedHere && next < mine.size() ? mine[next++] : nullptr;
    bool kept = false;
    if (pMatched) {
      const CFX_WideString expanded = Expand(text, index, GetPageCount(), TRUE);
      // The object can stay if no setting changed and the text stored in its mark equals the new
      // expansion; its matrix may still need correcting, for instance after a change of page size.
      if (!text.IsEmpty() && !m_bSettingsChanged && pMatched->m_ContentMark.HasMark("Artifact") &&
          GetArtifactProperty(pMatched, "Contents") == expanded) {
        kept = true;
        CFX_Matrix matrix;
        m_Settings.GetSlotMatrix(matrix, MeasurePositionText(expanded), pPDFPage, position);
        const FX_POSITION at = pPDFPage->GetObjectPosByIndex(pPDFPage->GetObjectIndex(pMatched));
        // An object that is not the last on the page is moved to the end, above the other content.
        // Going through the positions in order restores their sequence: A B becomes B A, then A B
        // again, which the matching by order needs next time.
        if (at != pPDFPage->GetLastObjectPosition()) {
          pListener->RecordOldObject(pMatched);
          // The clone is taken before the original leaves the page; it then gets the new matrix
          // and is recorded as the new side.
          auto* pMoved = static_cast<CPDF_FormObject*>(pMatched->Clone());
          pPDFPage->RemoveObject(at);
          pMoved->m_FormMatrix = matrix;
          pMoved->CalcBoundingBox();
          pPDFPage->AppendObject(pMoved);
          pListener->RecordNewObject(pMoved);
          changed = true;
        } else if (!MatrixNearlyEqual(pMatched->m_FormMatrix, matrix)) {
          // Already last, so it is changed in place; the old state has to be recorded before the
          // matrix is overwritten.
          pListener->RecordOldObject(pMatched);
          pMatched->m_FormMatrix = matrix;
          pMatched->CalcBoundingBox();
          pListener->RecordNewObject(pMatched);
          changed = true;
        }
      } else {
        remove(pMatched);
      }
    }
    if (!kept && !text.IsEmpty()) {
      CPDF_FormObject* pNew = nullptr;
      AddPositionPageObject(text, position, pPDFPage, index, &pNew, m_PositionForms[position]);
      if (pNew) {
        pListener->RecordOldObject(nullptr);
        pListener->RecordNewObject(pNew);
        if (pText) pText->ParseTextPage();
        changed = true;
      }
    }
  }
  // Own objects no position took are not this element's any more.
  for (; next < mine.size(); ++next) remove(mine[next]);
  push();
  return changed ? 1 : 0;
}

// The counterpart for fixed print. Here each changed position gets its own undo record, added to
// the step at once, so an early return leaves nothing unrecorded.
int CPDE_PDHeaderFooterElement::UpdateAnnotsOnPage(IPDE_PEPage* pPage) {
  CPDF_Page* pPDFPage = pPage->GetPDFPage();
  const int index = pPage->GetPageIndex();
  bool changed = false;
  CPDE_PDUndoMgr* pStep = BeginUndoStep(kUndoCurrent);
  auto add = [&](CPDE_PDUndoLisener* pListener) {
    if (pStep) pStep->AddListener(pListener);
    else delete pListener;
  };
  // Annotations of another header/footer go first.
  for (int i = pPage->CountAnnots() - 1; i >= 0; --i) {
    CReader_Annot* pAnnot = pPage->GetAnnot(i);
    if (!pAnnot || !IsOwnAnnot(pAnnot) || AnnotHasSameOC(pAnnot)) continue;
    auto* pListener = new CPDE_PDAnnotUpdateUndoLisener(pPage);
    pListener->SetOldAnnot(i, 1);
    pPage->DeleteAnnot(pAnnot);
    add(pListener);
    changed = true;
  }
  if (IsCancelled()) return 2;
  // The own annotations there now, in order; those added below never count.
  std::vector<CPDF_Dictionary*> mine;
  for (int i = 0; i < pPage->CountAnnots(); ++i) {
    CReader_Annot* pAnnot = pPage->GetAnnot(i);
    if (pAnnot && IsOwnAnnot(pAnnot)) mine.push_back(pAnnot->GetPDFAnnot()->GetAnnotDict());
  }
  const auto* pLoaded = dynamic_cast<const _tagPDE_PD_HAFSETTINGS*>(GetLoadedSettings());
  size_t next = 0;
  auto indexOf = [pPage](const CPDF_Dictionary* pDict) {
    for (int i = 0; i < pPage->CountAnnots(); ++i)
      if (pPage->GetAnnot(i)->GetPDFAnnot()->GetAnnotDict() == pDict) return i;
    return -1;
  };
  for (int position = 0; position < kPositions; ++position) {
    const CFX_WideString& text = m_Settings.GetSlotText(position);
    const bool loadedHere = pLoaded && !pLoaded->GetSlotText(position).IsEmpty();
    if (text.IsEmpty() && !loadedHere) continue;
    // The same matching by order as for page objects: filled loaded positions take the own
    // annotations in turn.
    CPDF_Dictionary* pMatched = loadedHere && next < mine.size() ? mine[next++] : nullptr;
    const int matchedIndex = pMatched ? indexOf(pMatched) : -1;
    CReader_Annot* pAnnot = matchedIndex >= 0 ? pPage->GetAnnot(matchedIndex) : nullptr;
    const CFX_WideString expanded = Expand(text, index, GetPageCount(), TRUE);
    auto pListener = std::make_unique<CPDE_PDAnnotUpdateUndoLisener>(pPage);
    if (pAnnot && !text.IsEmpty() && !m_bSettingsChanged &&
        MatchAnnotTextBlock(pAnnot->GetPDFAnnot(), pPDFPage, expanded, m_Settings.m_Color, m_Settings.m_FontSize)) {
      // In place: the geometry follows the page and the margins.
      std::unique_ptr<CPDF_Form> pForm = LoadAppearanceForm(pAnnot->GetPDFAnnot(), pPDFPage);
      FX_POSITION first = pForm ? pForm->GetFirstObjectPosition() : nullptr;
      auto* pInner = first ? static_cast<CPDF_FormObject*>(pForm->GetNextObject(first)) : nullptr;
      // The box of the form already drawn is preferred; measuring the text is the fallback for an
      // appearance that yields no object.
      const CFX_FloatRect textBox = pInner ? pInner->m_pForm->GetBBox() : MeasurePositionText(expanded);
      const CFX_FloatRect rect = PositionBox(pPDFPage, textBox, position);
      const bool last = matchedIndex == pPage->CountAnnots() - 1;
      // Nothing is recorded for an annotation that is both in the right place and last in the
      // list. One that is further up is added again at the end, as page objects are.
      if (RectsNearlyEqual(rect, pMatched->GetRect("Rect")) && last) continue;
      // The second argument is 0 where the annotation's dictionary lives on in the new annotation,
      // and 1 where the annotation is deleted for good.
      pListener->SetOldAnnot(matchedIndex, 0);
      WriteAppearance(pMatched, pPDFPage, textBox, pInner, position, TRUE);
      pPage->DeleteAnnot(pAnnot);
      pPage->AddAnnotFromDict(pMatched, -1);
      pListener->SetNewAnnot(pPage->CountAnnots() - 1);
      add(pListener.release());
      changed = true;
      continue;
    }
    // Only a position that changed gets its step.
    bool changedHere = false;
    // The old annotation is deleted before the new one is added, so the new index already counts
    // in the shortened list.
    if (pAnnot) {
      pListener->SetOldAnnot(matchedIndex, 1);
      pPage->DeleteAnnot(pAnnot);
      changedHere = true;
    }
    if (!text.IsEmpty()) {
      int newIndex = -1;
      if (AddPositionAnnot(text, position, pPage, &newIndex, m_PositionForms[position])) {
        pListener->SetNewAnnot(newIndex);
        changedHere = true;
      }
    }
    if (changedHere) {
      add(pListener.release());
      changed = true;
    }
  }
  if (changed) WritePageDesignContent(pPDFPage);
  return changed ? 1 : 0;
}

// Fixed print may have been switched since the element was added, so each branch updates one form
// of storage and clears the own elements of the other.
int CPDE_PDHeaderFooterElement::UpdateOnPage(IPDE_PEPage* pPage) {
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  if (!pPDFPage) return 0;
  ShrinkPage(pPDFPage, pPage->GetPageIndex(), TRUE);
  if (m_Settings.m_FixedPrint) {
    // The qualified call skips this class's override, which would remove the annotations too,
    // before they could be matched and kept.
    const int removed = CPDE_PDArtElement::RemoveFromPage(pPage);
    if (removed == 2) return 2;
    const int annots = UpdateAnnotsOnPage(pPage);
    if (annots == 2) return 2;
    return (annots || removed) ? 1 : 0;
  }
  const int objects = UpdateObjectsOnPage(pPage);
  if (objects == 2) return 2;
  // The removal stands first in the condition because || stops at the first true operand; behind
  // objects it would be skipped whenever an object had changed. RemoveFromPage below depends on
  // the same order.
  return (RemoveOwnAnnots(pPage) || objects) ? 1 : 0;
}

int CPDE_PDHeaderFooterElement::RemoveFromPage(IPDE_PEPage* pPage) {
  const int removed = CPDE_PDArtElement::RemoveFromPage(pPage);
  if (removed == 2) return 2;
  return (RemoveOwnAnnots(pPage) || removed) ? 1 : 0;
}

// Decides which forms taken from the found element may be cloned again. The flag it sets holds for
// the whole element: if one text changed, objects at the other positions are replaced as well,
// from their kept slots, so that they all get the same settings.
void CPDE_PDHeaderFooterElement::PrepareUpdate() {
  const auto* pLoaded = dynamic_cast<const _tagPDE_PD_HAFSETTINGS*>(GetLoadedSettings());
  // Font, size, colour and underline affect every form, so no slot survives a change of them.
  if (TextStyleChanged()) {
    ReleasePositionForms();
    m_bSettingsChanged = TRUE;
    return;
  }
  for (int position = 0; position < kPositions; ++position) {
    std::unique_ptr<CPDF_FormObject>& slot = m_PositionForms[position];
    if (!slot) continue;
    const CFX_WideString& text = m_Settings.GetSlotText(position);
    if (text != pLoaded->GetSlotText(position)) {
      DeleteDirectFormStream(slot.get());
      slot.reset();
      m_bSettingsChanged = TRUE;
    } else if (!HasPageDependentMacro(text) && slot->m_ContentMark.HasMark("Artifact")) {
      // A date of another day, for one, makes another text.
      if (GetArtifactProperty(slot.get(), "Contents") != Expand(text, -1, 0, TRUE)) {
        slot.reset();
        m_bSettingsChanged = TRUE;
      }
    } else {
      // A page-dependent text, or a form without an artifact mark to compare, cannot be reused,
      // but that alone is no change of settings.
      slot.reset();
    }
  }
  // Catches differences the slots do not show, such as a text at a position whose slot is empty.
  if (!m_bSettingsChanged && !m_Settings.Equals(*pLoaded)) m_bSettingsChanged = TRUE;
}

// After updated pages, the slots that still stand for the loaded texts get the new settings and
// date in their form dictionaries. The slots are released whatever the state, so a later pass does
// not find them.
int CPDE_PDHeaderFooterElement::FinishUpdate(int state) {
  int result = state == 0 ? 1 : 0;
  const auto* pLoaded = dynamic_cast<const _tagPDE_PD_HAFSETTINGS*>(GetLoadedSettings());
  if (state == 0 && pLoaded && !TextStyleChanged()) {
    for (int position = 0; position < kPositions; ++position) {
      std::unique_ptr<CPDF_FormObject>& slot = m_PositionForms[position];
      if (!slot || m_Settings.GetSlotText(position) != pLoaded->GetSlotText(position)) continue;
      // The dictionary is recorded before it is changed, so that undo can restore the old settings
      // and date.
      RecordFormDict(slot.get());
      if (m_bSettingsChanged) AttachNewSettings(slot.get());
      StampLastModified(slot.get());
      result = 1;
    }
  }
  ReleasePositionForms();
  return result;
}

void CPDE_PDHeaderFooterElement::LoadFromAnnot(CReader_Annot* pAnnot, int annotIndex, IPDE_PEPage* pPage,
                                               IPDE_PDFoundNotify* pNotify) {
  CPDE_PDArtElement::LoadFromAnnot(pAnnot, annotIndex, pPage, pNotify);
  LoadFromPageObject(nullptr, nullptr, nullptr, nullptr);  // the group, as for page objects
  // The found annotation and the following own ones fill the positions.
  int position = 0;
  for (int i = annotIndex; pPage && i >= 0 && i < pPage->CountAnnots() && position < kPositions; ++i) {
    CReader_Annot* pOwn = pPage->GetAnnot(i);
    if (!IsOwnAnnot(pOwn) || !AnnotHasSameOC(pOwn)) continue;
    while (position < kPositions && m_Settings.GetSlotText(position).IsEmpty()) ++position;
    if (position == kPositions) break;
    std::unique_ptr<CPDF_Form> pForm = LoadAppearanceForm(pOwn->GetPDFAnnot(), pPage->GetPDFPage());
    FX_POSITION first = pForm ? pForm->GetFirstObjectPosition() : nullptr;
    CPDF_PageObject* pInner = first ? pForm->GetNextObject(first) : nullptr;
    if (pInner && pInner->GetType() == PDFPAGE_FORM) m_PositionForms[position].reset(static_cast<CPDF_FormObject*>(CloneAsArtifact(pInner).release()));
    // The position counts as used even if its appearance gave no form; otherwise the following
    // annotations would land one position too early.
    ++position;
  }
}

// Also called with null arguments by LoadFromAnnot. It then skips the base loading and the slots,
// and does just the part both kinds of storage share: page range and layer.
void CPDE_PDHeaderFooterElement::LoadFromPageObject(CPDF_PageObject* pObj, FX_POSITION next, CPDF_Page* pPage,
                                                    IPDE_PDFoundNotify* pNotify) {
  if (pObj) CPDE_PDArtElement::LoadFromPageObject(pObj, next, pPage, pNotify);
  // A stored range that selects no page of this document has its end moved to the last page, index
  // 4 in a document of five pages.
  if (!m_Settings.m_PageRange.SelectsAnyPage(GetPageCount())) m_Settings.m_PageRange.end = GetPageCount() - 1;
  CPDF_Document* pDoc = GetPDFDocument();
  CPDF_Dictionary* pGroup = nullptr;
  // An element found without a layer gets a new one, so that objects added by an update have a
  // reference to carry.
  if (!GetOCRef()) {
    pGroup = CreateHeaderFooterGroup();
    if (pGroup) SetOCRef(CreateOCMD(pGroup));
  }
  // The group (or another header/footer group) is listed in "OCGs".
  CPDF_Dictionary* pRoot = pDoc ? pDoc->GetRoot() : nullptr;
  if (pGroup && pRoot) {
    CPDF_Dictionary* pProperties = GetOrCreateDict(pRoot, "OCProperties");
    CPDF_Dictionary* pDefault = GetOrCreateDict(pProperties, "D");
    CPDF_Array* pOCGs = GetOrCreateArray(pProperties, "OCGs");
    GetOrCreateArray(pDefault, "Order");
    GetOrCreateArray(pDefault, "RBGroups");
    bool listed = false;
    for (DWORD i = 0; i < pOCGs->GetCount() && !listed; ++i) listed = IsHeaderFooterGroup(pOCGs->GetDict(i));
    if (!listed) pOCGs->AddReference(pDoc, pGroup->GetObjNum());
  }
  if (!pObj || !pPage) return;
  // The found object and the following own ones fill the positions.
  int position = 0;
  // The walk has to start at the found object itself, which fills the first slot; the position
  // passed in lies after it.
  FX_POSITION at = pPage->GetObjectPosByIndex(pPage->GetObjectIndex(pObj));
  while (at && position < kPositions) {
    CPDF_PageObject* pOwn = pPage->GetNextObject(at);
    // Own objects of another layer belong to a different header/footer and must not use up a
    // position.
    if (!IsOwnPageObject(pOwn) || !HasSameOC(static_cast<CPDF_FormObject*>(pOwn))) continue;
    while (position < kPositions && m_Settings.GetSlotText(position).IsEmpty()) ++position;
    if (position == kPositions) break;
    m_PositionForms[position].reset(static_cast<CPDF_FormObject*>(CloneAsArtifact(pOwn).release()));
    ++position;
  }
}
