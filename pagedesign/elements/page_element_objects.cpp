/*
 * Builds, marks, turns, measures and swaps the objects that page elements place on a page. The
 * form-making and drawing routines share one layout helper, so a preview and the stored text are
 * laid out by the same steps. A replacement runs in a fixed order: find the old objects, record
 * them, remove them, insert the new one, record it, write the page content, then hand the record
 * to the undo step. A change of that order would leave the undo record describing another page
 * state.
 */
#include "pagedesign/elements/page_element_objects.h"

#include <memory>
#include <vector>

#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IReader_TextPage.h"
#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/pdf/CPDF_ContentMark.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_ImageObject.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_String.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "pagedesign/elements/CPDE_PDArtElement.h"
#include "pagedesign/format/page_element_storage.h"
#include "pagedesign/source/page_content_writer.h"
#include "pagedesign/source/source_files.h"
#include "pagedesign/undo/CPDE_PDUndoMgr.h"
#include "pagedesign/undo/CPDE_PDUpdateUndoLisener.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/IFX_Edit_FontMap.h"

CPDF_Dictionary* FormDictOf(const CPDF_FormObject* pForm) {
  return pForm && pForm->m_pForm ? pForm->m_pForm->GetFormDict() : nullptr;
}

CPDF_Dictionary* GroupUsagePart(CPDF_Dictionary* pGroup, const char* key) {
  // Asking for a part also changes the group: a missing "Usage" dictionary is added first, then
  // the part inside it.
  return GetOrCreateDict(GetOrCreateDict(pGroup, "Usage"), key);
}

std::unique_ptr<CFX_DIBitmap> FoundSourcePreview(CPDF_FormObject* pForm, CPDF_Document* pDoc, int* pFileKind) {
  if (!pForm || !pForm->m_pForm) return nullptr;
  if (GetFormSourceKind(pForm) == 1) {
    FX_POSITION first = pForm->m_pForm->GetFirstObjectPosition();
    // The cast relies on source kind 1 meaning that the form's first object is an image; the type
    // is not tested again here.
    const auto* pImage = static_cast<const CPDF_ImageObject*>(pForm->m_pForm->GetNextObject(first));
    if (pFileKind) *pFileKind = 1;
    return pImage->LoadDIBitmap(pDoc);
  }
  if (pFileKind) *pFileKind = 2;
  return RenderFormToBitmap(pForm->m_pForm.get(), pDoc, pForm->m_pForm->GetBBox());
}

void MarkAsPaginationArtifact(CPDF_PageObject* pObj, const char* subtype, const CFX_WideString* pContents) {
  // An object that carries the mark keeps it with its old subtype and contents, so a second call
  // adds nothing.
  if (!pObj || pObj->m_ContentMark.HasMark("Artifact")) return;
  auto* pProps = new CPDF_Dictionary;
  if (pContents) pProps->SetAtString("Contents", *pContents);
  pProps->SetAtName("Subtype", subtype);
  pProps->SetAtName("Type", "Pagination");
  CPDF_ContentMarkItem item;
  item.SetName("Artifact");
  item.SetDirectDict(pProps);
  pObj->m_ContentMark.AddMark(item);
}

CFX_WideString GetArtifactProperty(const CPDF_PageObject* pObj, const char* key) {
  const CPDF_ContentMark& mark = pObj->m_ContentMark;
  for (int i = 0; i < mark.CountItems(); ++i) {
    const CPDF_ContentMarkItem& item = mark.GetItem(i);
    // The first "Artifact" mark with a parameter dictionary decides the answer, even when it lacks
    // the key; marks after it are not looked at.
    if (item.GetName() == "Artifact" && item.GetParam()) return item.GetParam()->GetUnicodeText(key);
  }
  return CFX_WideString();
}

// The object is turned about the origin, then shifted so that its box lands on a corner worked out
// from the box it had before. pPage must not be null, as it is read before the object is tested.
void CompensatePageRotation(CPDF_PageObject* pObj, const CPDF_Page* pPage) {
  // GetPageRotation has /Rotate in 0..3 quarter turns whatever its sign and
  // size (a /Rotate of -450 or less included).
  const int quarter = pPage->GetPageRotation() % 4;
  if (!pObj || quarter == 0) return;
  const float pw = pPage->GetPageWidth(), ph = pPage->GetPageHeight();
  const CFX_FloatRect before = pObj->GetRect();
  CFX_Matrix turn;
  float x = 0, y = 0;
  switch (quarter) {
    case 1:
      // A quarter turn counter-clockwise maps (x, y) to (-y, x). With a page height of 612 and a
      // box of left 100, bottom 560, right 300, top 600, the turned box starts at (-600, 100). The
      // target is x = 612 - 600 = 12 and y = 100, so the shift below is (612, 0).
      turn = CFX_Matrix(0, 1, -1, 0, 0, 0);
      x = ph - before.top;
      y = before.left;
      break;
    case 2:
      turn = CFX_Matrix(-1, 0, 0, -1, 0, 0);
      x = pw - before.right;
      y = ph - before.top;
      break;
    default:
      turn = CFX_Matrix(0, -1, 1, 0, 0, 0);
      x = before.bottom;
      y = pw - before.right;
      break;
  }
  pObj->Transform(turn);
  pObj->CalcBoundingBox();
  // The shift is measured from the turned box, so the box has to be recomputed between the two
  // transforms.
  const CFX_FloatRect turned = pObj->GetRect();
  pObj->Transform(CFX_Matrix(1, 0, 0, 1, x - turned.left, y - turned.bottom));
  pObj->CalcBoundingBox();
}

namespace {

using EditPtr = std::unique_ptr<IFX_Edit, void (*)(IFX_Edit*)>;

// The text laid out with the font map; null without a map or an edit. The
// font index chosen comes back in *pIndex.
EditPtr LayOutText(IFX_Edit_FontMap* pFontMap, const PDE_TextLayout& layout, int embed) {
  EditPtr edit(pFontMap ? IFX_Edit::NewEdit() : nullptr, &IFX_Edit::DelEdit);
  if (!edit) return edit;
  edit->Initialize();
  edit->SetTextOverflow(0, 1);
  edit->SetFontSize(layout.fontSize, 1);
  // Face names as the Linux font mapper knows them: UTF-8.
  const uint16_t first = layout.text.IsEmpty() ? 0 : layout.text.GetAt(0);
  int32_t index = pFontMap->GetWordFontIndex(first, layout.fontName.UTF8Encode(), 0, 1, embed, 0);
  // The second lookup runs only when the wanted face gave no index for the first character; an
  // empty text asks with character 0.
  if (index < 0) index = pFontMap->GetWordFontIndex(first, "Helvetica", 0, 1, embed, 0);
  edit->SetFontMap(pFontMap, index < 0 ? 0 : index);
  edit->SetPlateRect(layout.plate, 1, 0);
  edit->SetMultiLine(1, 1);
  if (layout.clearPlate) edit->SetPlateRect(CFX_FloatRect(), 1, 0);
  edit->SetText(layout.text, pFontMap->GetCharset(index), nullptr, nullptr, embed);
  return edit;
}

// Swaps the red and blue bytes and puts alpha on top: 0x00332211 with alpha 0x80 becomes
// 0x80112233. Only the low eight bits of alpha count, so 256 would give 0.
FX_ARGB ArgbOf(DWORD color, int alpha) {
  return (static_cast<FX_ARGB>(alpha & 0xFF) << 24) | ((color & 0xFF) << 16) | (color & 0xFF00) |
         ((color >> 16) & 0xFF);
}

}  // namespace

CFX_FloatRect LayoutTextIntoForm(IFX_Edit_FontMap* pFontMap, const PDE_TextLayout& layout, CPDF_Form* pForm) {
  // A measuring call passes 0 for embedding, whatever the layout asks for.
  EditPtr edit = LayOutText(pFontMap, layout, pForm ? layout.embed : 0);
  if (!edit) return CFX_FloatRect();
  const CFX_FloatRect box = edit->GetContentRect();
  if (!pForm) return box;
  pForm->GetFormDict()->SetAtRect("BBox", box);
  const FX_ARGB argb = ArgbOf(layout.color, 0xFF);
  const CFVT_WordRange range = edit->GetWholeWordRange();
  CFX_ArrayTemplate<CPDF_TextObject*> objects;
  IFX_Edit::GeneratePageObjects(pForm, edit.get(), CFX_PointF(0, 0), &range, argb, objects);
  if (layout.underline) IFX_Edit::GenerateUnderlineObjects(pForm, edit.get(), CFX_PointF(0, 0), &range, argb);
  // The content is written last, when both the text and the underline objects are in the form.
  WritePageDesignContent(pForm);
  return box;
}

void DrawLaidOutText(IFX_Edit_FontMap* pFontMap, const PDE_TextLayout& layout, int alpha, CFX_RenderDevice* pDevice,
                     const std::function<CFX_Matrix(const CFX_FloatRect&)>& place) {
  if (!pDevice) return;
  EditPtr edit = LayOutText(pFontMap, layout, 0);
  if (!edit) return;
  // The matrix is asked for only after the layout, because the placement may depend on the
  // measured box. `place` must hold a callable.
  const CFX_Matrix matrix = place(edit->GetContentRect());
  const FX_ARGB argb = ArgbOf(layout.color, alpha);
  const CFVT_WordRange range = edit->GetWholeWordRange();
  IFX_Edit::DrawEdit(pDevice, &matrix, edit.get(), argb, CFX_FloatRect(), CFX_PointF(0, 0), &range);
  if (layout.underline)
    IFX_Edit::DrawUnderline(pDevice, &matrix, edit.get(), argb, CFX_FloatRect(), CFX_PointF(0, 0), &range);
}

int ReplaceOwnPageObjects(CPDE_PDArtElement* pElement, IPDE_PEPage* pPage,
                          const std::function<CPDF_FormObject*(CPDF_Page*)>& add) {
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  if (!pPDFPage) return 0;
  const int index = pPage->GetPageIndex();
  IPDE_PEDocument* pDoc = pElement->GetDocument();
  IReader_TextPage* pText = pDoc ? pDoc->GetTextPage(index) : nullptr;
  auto pListener = std::make_unique<CPDE_PDUpdateUndoLisener>(pDoc, index);
  // Every old object is recorded before any goes, so that the recorded
  // positions are those of the page as it was.
  std::vector<FX_POSITION> olds;
  FX_POSITION pos = pPDFPage->GetFirstObjectPosition();
  while (pos) {
    // GetNextObject moves pos on, so the object's own position is kept beforehand.
    const FX_POSITION at = pos;
    if (pElement->IsOwnPageObject(pPDFPage->GetNextObject(pos))) olds.push_back(at);
  }
  // A page without old objects still gets an old-side entry, a null one, to pair with the new
  // object.
  if (olds.empty()) pListener->RecordOldObject(nullptr);
  for (FX_POSITION at : olds) pListener->RecordOldObject(pPDFPage->GetObjectAt(at));
  for (FX_POSITION at : olds) {
    RemoveFormObject(at, pPDFPage);
    if (pText) pText->ParseTextPage();
  }
  CPDF_FormObject* pNew = add(pPDFPage);
  pListener->RecordNewObject(pNew);
  if (pText) pText->ParseTextPage();
  // Nothing removed and nothing added: the listener is destroyed here, and the content stays
  // unwritten. A removal without a new object does count as a change.
  if (!pNew && olds.empty()) return 0;
  WritePageDesignContent(pPDFPage);
  // Ownership passes to the step only when there is one; otherwise the listener is freed on return
  // and the page change stays in place.
  if (CPDE_PDUndoMgr* pStep = pElement->BeginUndoStep(CPDE_PDArtElement::kUndoCurrent))
    pStep->AddListener(pListener.release());
  return 1;
}
