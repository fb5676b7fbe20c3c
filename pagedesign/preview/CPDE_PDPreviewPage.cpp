/*
 * Loads one page, fits it into a rectangle and keeps its rendered content and its annotations for
 * repeated drawing. The load methods set the page, Layout then computes the rectangle and matrix,
 * renders the bitmap through RenderContent and collects the annotations, and DrawContent and
 * DrawAnnots paint from those results without rendering the content again. A load discards all
 * results of the previous page, so Layout has to follow it before anything can be drawn.
 * m_DisplayMatrix is relative to the bitmap's own corner, and the drawing methods add m_Left and
 * m_Top.
 */
#include "pagedesign/preview/CPDE_PDPreviewPage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "contentedit/writer/CPDE_ContentGenerator.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_AnnotDisplayList.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_Object.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_PageObject.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/pdf/CPDF_RenderOptions.h"
#include "engine/pdf/CPDF_Stream.h"
#include "pagedesign/preview/IPDE_PDShowElementFilter.h"

namespace {

// Annotations and widgets, as printed.
constexpr DWORD kAnnotDisplayFlags = 3;

// Lets unique_ptr give up engine objects through Release instead of delete.
struct ReleaseObject {
  void operator()(CPDF_Object* pObj) const {
    if (pObj) pObj->Release();
  }
};

// A copy of the page's resources whose category dictionaries are copies
// too, so that the content writer can add names to them without changing
// the document's resources.
CPDF_Dictionary* ScratchResources(const CPDF_Dictionary* pResources) {
  auto* pCopy = new CPDF_Dictionary;
  if (!pResources) return pCopy;
  FX_POSITION pos = pResources->GetStartPos();
  while (pos) {
    CFX_ByteString key;
    CPDF_Object* pValue = pResources->GetNextElement(pos, key);
    // A category may be a reference to a shared dictionary, so it is resolved before it is cloned;
    // otherwise names added to the copy could reach the shared one.
    CPDF_Object* pDirect = pValue ? pValue->GetDirect() : nullptr;
    if (!pDirect) continue;
    if (CPDF_Dictionary* pCategory = pDirect->AsDictionary())
      pCopy->SetAt(key.c_str(), pCategory->Clone(FALSE));
    else
      pCopy->SetAt(key.c_str(), pValue->Clone(FALSE));
  }
  return pCopy;
}

// The page objects the filter keeps, in page order, as a temporary object
// list added to a render context with the matrix. The engine draws object
// lists from their content, so the list's own stream is written from its
// objects first; the names the writer adds go into scratch resources, not
// into the document's.
void RenderKeptObjects(CPDF_Page* pPage, IPDE_PDShowElementFilter* pFilter, CFX_RenderDevice* pDevice,
                       const CFX_Matrix& matrix, const CPDF_RenderOptions* pOptions) {
  auto* pListDict = new CPDF_Dictionary;
  pListDict->SetAt("Resources", ScratchResources(pPage->GetResources()));
  // Declared before the form that reads it, so the stream is destroyed after the form.
  std::unique_ptr<CPDF_Stream, ReleaseObject> stream(new CPDF_Stream(pListDict));
  CPDF_Form kept(pPage->GetDocument(), nullptr, stream.get());
  FX_POSITION pos = pPage->GetFirstObjectPosition();
  while (pos) {
    CPDF_PageObject* pObj = pPage->GetNextObject(pos);
    // Clones go into the list, so the page keeps its own objects and the writer works on copies.
    if (pObj && pFilter->ShowElementAt(pObj)) kept.AppendObject(pObj->Clone());
  }
  // With nothing kept the device is left as the caller prepared it.
  if (kept.CountObjects() == 0) return;
  {
    // The block ends the generator's life before the list is rendered.
    CPDE_ContentGenerator generator;
    generator.InitForForm(&kept);
    generator.GenerateContent();
  }
  CPDF_RenderContext context(pPage);
  context.AppendObjectList(&kept, &matrix);
  context.Render(pDevice, pOptions);
}

// The page box in device pixels through a matrix, each edge rounded by
// adding 0.5 and truncating.
FX_RECT DestinationOf(const CFX_FloatRect& box, const CFX_Matrix& matrix) {
  CFX_FloatRect r = box;
  matrix.TransformRect(r);
  // After normalizing, bottom is the smaller y, which is the upper edge in device pixels, so it is
  // passed as the rectangle's top.
  r.Normalize();
  auto round = [](float v) { return static_cast<int>(v + 0.5f); };
  return FX_RECT(round(r.left), round(r.bottom), round(r.right), round(r.top));
}

}  // namespace

BOOL IsQuarterTurned(const CPDF_Page* pPage) {
  CPDF_Object* pRotate = pPage ? pPage->GetPageAttr("Rotate") : nullptr;
  pRotate = pRotate ? pRotate->GetDirect() : nullptr;
  if (!pRotate || !pRotate->IsNumber()) return FALSE;
  const double value = pRotate->GetNumber();
  // Values that are no multiple of 90 count as not turned. 270 gives 3 quarters and TRUE, -90
  // gives -1 and TRUE through fabs, 180 gives 2 and FALSE, 45 stops here.
  if (!std::isfinite(value) || std::fmod(value, 90.0) != 0.0) return FALSE;
  const double quarters = value / 90.0;
  return std::fabs(std::fmod(quarters, 2.0)) == 1.0 ? TRUE : FALSE;
}

CPDE_PDPreviewPage::CPDE_PDPreviewPage() = default;

CPDE_PDPreviewPage::~CPDE_PDPreviewPage() { ReleasePreviewPage(); }

void CPDE_PDPreviewPage::LoadFromDocument(int pageIndex, IPDE_PEDocument* pDoc) {
  ReleasePreviewPage();
  m_PageIndex = pageIndex;
  IPDE_PEPage* pPage = pDoc ? pDoc->GetPage(pageIndex) : nullptr;
  m_pPage = pPage ? pPage->GetPDFPage() : nullptr;
  if (m_pPage && !m_pPage->IsParsed()) pPage->ParsePage();
  m_pDocument = m_pPage ? m_pPage->GetDocument() : nullptr;
}

void CPDE_PDPreviewPage::LoadFromPDFDocument(int pageIndex, CPDF_Document* pDoc) {
  ReleasePreviewPage();
  m_PageIndex = pageIndex;
  CPDF_Dictionary* pDict = pDoc ? pDoc->GetPage(pageIndex) : nullptr;
  if (!pDict) return;
  auto pPage = std::make_unique<CPDF_Page>();
  if (!pPage->Load(pDoc, pDict, TRUE)) return;
  pPage->ParseContent();
  // The members are set only once loading has succeeded. On the earlier returns m_pPage stays
  // null, which makes Layout return 0 and the drawing methods do nothing.
  m_pOwnedPage = std::move(pPage);
  m_pPage = m_pOwnedPage.get();
  m_pDocument = pDoc;
}

void CPDE_PDPreviewPage::ReleasePreviewPage() {
  m_pBitmap.reset();
  // The annotation context refers to annotations of the list, and both were built on the page, so
  // they go in this order and before the owned page. The extra matrix is dropped too and has to be
  // set again after a load.
  m_pAnnotContext.reset();
  m_pAnnotList.reset();
  m_ExtraMatrix.reset();
  m_pOwnedPage.reset();
  m_pPage = nullptr;
  m_pDocument = nullptr;
  m_DrawnAnnots = 0;
}

int CPDE_PDPreviewPage::Layout(FX_RECT& rect, const CPDF_RenderOptions* pOptions, IPDE_PDShowElementFilter* pFilter,
                               int fit) {
  if (!m_pPage) return 0;
  const CFX_FloatRect box = m_pPage->GetPageBBox();
  // An empty box is refused here, which also keeps the divisions below from dividing by zero.
  if (box.right <= box.left || box.top <= box.bottom) return 0;
  double aspect = (box.top - box.bottom) / (box.right - box.left);
  // The aspect is height over width as shown, so a quarter turn swaps the sides: a 612 by 792 box
  // gives about 1.294 upright and 0.773 turned.
  if (IsQuarterTurned(m_pPage)) aspect = (box.right - box.left) / (box.top - box.bottom);
  const int W = std::abs(rect.right - rect.left);
  if (fit) {
    const int H = std::abs(rect.bottom - rect.top);
    int width = W, height = H;
    // A page relatively taller than the rectangle is limited by its height, any other by its
    // width. In a 300 by 300 rectangle a 612 by 792 page becomes 231 by 300 and starts 34 pixels
    // from the left.
    if (W > 0 && aspect > static_cast<double>(H) / W) {
      height = H;
      width = static_cast<int>(H / aspect);
    } else {
      width = W;
      height = static_cast<int>(W * aspect);
    }
    m_Left = rect.left + (W - width) / 2;
    m_Top = rect.top + (H - height) / 2;
    m_Right = m_Left + width;
    m_Bottom = m_Top + height;
  } else {
    m_Left = rect.left;
    m_Right = rect.right;
    m_Top = rect.top;
    // The height follows from the width alone and may pass the rectangle's bottom: width 300 at
    // aspect 1.294 gives 388.
    m_Bottom = m_Top + static_cast<int>(W * aspect);
  }
  rect = FX_RECT(m_Left, m_Top, m_Right, m_Bottom);
  // The origin is 0, 0 because this matrix maps into the bitmap, not the window. It must be set
  // before RenderContent, which uses it together with the edges.
  m_pPage->GetDisplayMatrix(m_DisplayMatrix, 0, 0, m_Right - m_Left, m_Bottom - m_Top, 0);
  m_pBitmap = RenderContent(pOptions, pFilter);

  // The annotations as printed; those the filter rejects are left out of
  // the list that is drawn (the document's flags stay as they are).
  m_pAnnotContext = std::make_unique<CPDF_RenderContext>(m_pPage);
  // Kept as a member because the context goes on referring to the list's annotations until
  // DrawAnnots renders them.
  m_pAnnotList = std::make_unique<CPDF_AnnotDisplayList>(m_pPage);
  m_DrawnAnnots = 0;
  for (int i = 0; i < m_pAnnotList->Count(); ++i) {
    CPDF_Annot* pAnnot = m_pAnnotList->GetAt(i);
    if (!pAnnot || !CPDF_AnnotDisplayList::IsVisible(pAnnot, TRUE, kAnnotDisplayFlags)) continue;
    if (pFilter && !pFilter->ShowElement(pAnnot)) continue;
    m_pAnnotContext->AppendAnnot(pAnnot, &m_DisplayMatrix, CPDF_Annot::Normal);
    ++m_DrawnAnnots;
  }
  return m_pBitmap ? 1 : 0;
}

std::unique_ptr<CFX_DIBitmap> CPDE_PDPreviewPage::RenderContent(const CPDF_RenderOptions* pOptions,
                                                                IPDE_PDShowElementFilter* pFilter) {
  const int width = m_Right - m_Left, height = m_Bottom - m_Top;
  if (!m_pPage || width <= 0 || height <= 0) return nullptr;
  auto bitmap = std::make_unique<CFX_DIBitmap>();
  if (!bitmap->Create(width, height, FXDIB_Argb)) return nullptr;
  const FX_ARGB background = pOptions ? pOptions->m_BackColor : 0xFFFFFFFF;
  // Clearing the top byte gives the back colour an alpha of 0: 0xFFFFFFFF becomes 0x00FFFFFF, a
  // fully transparent white.
  bitmap->Clear(background & 0x00FFFFFF);
  CFX_FxgeDevice device;
  if (!device.Attach(bitmap.get())) return nullptr;
  ++m_RenderCount;
  // Looks for a first object that the filter hides. If there is none, the page's own object list
  // is rendered directly, without cloning objects or writing a new stream. RenderKeptObjects asks
  // the filter again, so its answers have to stay the same during one render.
  BOOL hidesSome = FALSE;
  if (pFilter) {
    FX_POSITION pos = m_pPage->GetFirstObjectPosition();
    while (pos && !hidesSome) {
      CPDF_PageObject* pObj = m_pPage->GetNextObject(pos);
      if (pObj && !pFilter->ShowElementAt(pObj)) hidesSome = TRUE;
    }
  }
  if (hidesSome) {
    RenderKeptObjects(m_pPage, pFilter, &device, m_DisplayMatrix, pOptions);
  } else {
    CPDF_RenderContext context(m_pPage);
    context.AppendObjectList(m_pPage, &m_DisplayMatrix);
    context.Render(&device, pOptions);
  }
  return bitmap;
}

void CPDE_PDPreviewPage::DrawContent(CFX_RenderDevice* pDevice) {
  if (!m_pBitmap || !pDevice) return;
  if (!m_ExtraMatrix) {
    pDevice->SetDIBits(m_pBitmap.get(), m_Left, m_Top);
    return;
  }
  // The page box goes through the extra matrix, then the display matrix, and the bitmap is
  // stretched over the resulting upright rectangle. With a page of 231 by 300 pixels and a scale
  // of 0.5 about its lower left corner, the target is 116 by 150 pixels, 150 below m_Top. m_pPage
  // is set whenever there is a bitmap, since both are released together.
  CFX_Matrix matrix = *m_ExtraMatrix;
  matrix.Concat(m_DisplayMatrix);
  const FX_RECT dest = DestinationOf(m_pPage->GetPageBBox(), matrix);
  if (dest.Width() <= 0 || dest.Height() <= 0) return;
  pDevice->StretchDIBits(m_pBitmap.get(), m_Left + dest.left, m_Top + dest.top, dest.Width(), dest.Height());
}

void CPDE_PDPreviewPage::DrawAnnots(CFX_RenderDevice* pDevice) {
  if (!m_pAnnotList || !m_pAnnotContext || !pDevice) return;
  // The annotations were added with the bitmap-relative matrix, so this translation moves them to
  // the page rectangle in the window.
  const CFX_Matrix offset(1, 0, 0, 1, static_cast<float>(m_Left), static_cast<float>(m_Top));
  m_pAnnotContext->Render(pDevice, nullptr, &offset);
}

void CPDE_PDPreviewPage::GetDisplayMatrix(CFX_Matrix& matrix, int asShown) const {
  matrix = CFX_Matrix();
  if (!m_pPage) return;
  const int width = m_Right - m_Left, height = m_Bottom - m_Top;
  const int q = ((m_pPage->GetPageRotation() % 4) + 4) % 4;
  if (asShown || q == 0 || !m_pPage->GetFormDict()) {
    // Unlike m_DisplayMatrix, this one includes m_Left and m_Top, so drawers can paint with it
    // directly in window coordinates.
    m_pPage->GetDisplayMatrix(matrix, m_Left, m_Top, width, height, 0);
    return;
  }
  // A copy of the page turned upright: its box turned about the centre and
  // moved back to the box's left and bottom edges, no rotation and no other
  // boxes (set explicitly, so that none is inherited through the page tree).
  const CFX_FloatRect box = m_pPage->GetPageBBox();
  // An odd quarter turn swaps width and height: a 612 by 792 box at the origin becomes 792 by 612.
  CFX_FloatRect turned = box;
  if (q % 2) turned = CFX_FloatRect(box.left, box.bottom, box.left + (box.top - box.bottom),
                                    box.bottom + (box.right - box.left));
  // The copy is declared before the page loaded from it, so it outlives that page. If cloning or
  // loading fails, the matrix stays the identity set at the top.
  std::unique_ptr<CPDF_Object, ReleaseObject> copy(m_pPage->GetFormDict()->Clone(FALSE));
  CPDF_Dictionary* pCopy = copy ? copy->AsDictionary() : nullptr;
  if (!pCopy) return;
  pCopy->SetAtRect("MediaBox", turned);
  pCopy->SetAtRect("CropBox", turned);
  pCopy->SetAtInteger("Rotate", 0);
  for (const char* key : {"BleedBox", "TrimBox", "ArtBox"}) pCopy->RemoveAt(key);
  CPDF_Page upright;
  if (!upright.Load(m_pPage->GetDocument(), pCopy, FALSE)) return;
  upright.GetDisplayMatrix(matrix, m_Left, m_Top, width, height, 0);
}

// The matrix is copied, so the caller's may go away. It takes effect at the next DrawContent
// without a new render.
void CPDE_PDPreviewPage::SetExtraMatrix(const CFX_Matrix* pMatrix) {
  if (pMatrix)
    m_ExtraMatrix = *pMatrix;
  else
    m_ExtraMatrix.reset();
}
