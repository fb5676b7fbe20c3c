/*
 * Renders one page of the active document into a bitmap and paints it on request. SetPage hands a
 * 1-based page to RenderPage, which sizes the bitmap through FitPageRect, maps the page onto it
 * with DisplayMatrixOf and leaves the result in m_pBitmap. Draw only copies that bitmap, so the
 * area stays white until a render has succeeded. Without an active document the constructor
 * returns early, bAccepted stays 0, and SetPage and Draw do nothing.
 */
#include "organizer/CPDE_POPreviewer.h"

#include <QImage>
#include <QPainter>

#include <mutex>

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/pdf/CPDF_RenderOptions.h"

// QRect's corner points are inclusive, hence the -1: left 0 and right 200 give a width of 200.
CPDE_POPreviewer::CPDE_POPreviewer(IPDE_App* pApp, int left, int top, int right, int bottom)
    : m_pApp(pApp), m_PreviewRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) {
  IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  if (!pDoc)
    return;
  CFX_WideString path;
  pDoc->GetFilePath(path, 1, 1);
  m_File = FileInfo::FromPath(path);
  m_File.extension = CFX_WideString(u"pdf");
  m_File.nFileTypeId = 6435;
  m_File.bListed = 0;
  m_File.bAccepted = 1;
  m_File.pOpenDocument = pDoc;
  m_pDocument = pDoc->GetPDFDocument();
}

CPDE_POPreviewer::~CPDE_POPreviewer() = default;

CFX_Matrix CPDE_POPreviewer::DisplayMatrixOf(const CFX_FloatRect& box, int nRotation, int width, int height) {
  const float W = box.Width(), H = box.Height();
  // An empty box would divide by zero below, so it gets a default matrix.
  if (W <= 0 || H <= 0)
    return CFX_Matrix();
  // The box to the unit square (u right, v down), turned clockwise, then
  // to the bitmap.
  CFX_Matrix matrix(1 / W, 0, 0, -1 / H, -box.left / W, box.top / H);
  CFX_Matrix turn;
  // The double modulo also brings negative turns into 0 to 3: -1 becomes 3. For one turn, a 600 x
  // 800 box at the origin on a 400 x 300 bitmap sends its top left corner (0, 800) to (0, 0) in
  // the unit square, then to (1, 0), and finally to (400, 0), the top right.
  switch ((nRotation % 4 + 4) % 4) {
    case 1: turn = CFX_Matrix(0, 1, -1, 0, 1, 0); break;
    case 2: turn = CFX_Matrix(-1, 0, 0, -1, 1, 1); break;
    case 3: turn = CFX_Matrix(0, -1, 1, 0, 0, 1); break;
    default: break;
  }
  matrix.Concat(turn);
  matrix.Concat(CFX_Matrix(static_cast<float>(width), 0, 0, static_cast<float>(height), 0, 0));
  return matrix;
}

void CPDE_POPreviewer::SetPage(int nPage) {
  if (!m_File.bAccepted)
    return;
  m_nPage = nPage;
  RenderPage(nPage);
}

// The tighter side sets the scale and the other is centred. A 600 x 800 page in a 200 x 100 area
// at the origin is limited by height: the scale is 0.125, x is 62.5, and the fitted rectangle is
// 75 x 100 starting at 62. Sizes that are not positive give 0 and an empty rectangle, which makes
// RenderPage stop.
float CPDE_POPreviewer::FitPageRect(float w, float h) {
  const float W = static_cast<float>(m_PreviewRect.width());
  const float H = static_cast<float>(m_PreviewRect.height());
  if (w <= 0 || h <= 0 || W <= 0 || H <= 0) {
    m_FittedRect = QRect();
    return 0;
  }
  float scale, x, y;
  if (h / w < H / W) {
    scale = W / w;
    x = static_cast<float>(m_PreviewRect.left());
    y = (H - h * scale) / 2 + m_PreviewRect.top();
  } else {
    scale = H / h;
    x = (W - w * scale) / 2 + m_PreviewRect.left();
    y = static_cast<float>(m_PreviewRect.top());
  }
  m_FittedRect = QRect(QPoint(static_cast<int>(x), static_cast<int>(y)),
                       QPoint(static_cast<int>(x + w * scale) - 1, static_cast<int>(y + h * scale) - 1));
  return scale;
}

void CPDE_POPreviewer::RenderPage(int nPage) {
  // Dropped before the checks, so that a failed render leaves white and not the previous page.
  m_pBitmap.reset();
  if (!m_pDocument || nPage < 1)
    return;
  // Held until return, because the page count, the parsing and the rendering all read the shared
  // document.
  std::lock_guard<CPDF_DocumentMutex> lock(m_pDocument->GetMutex());
  if (nPage > m_pDocument->GetPageCount())
    return;
  CPDF_Page page;
  if (!page.Load(m_pDocument, m_pDocument->GetPage(nPage - 1)))
    return;
  // The whole MediaBox, turned by the page's own rotation: the preview
  // shows the page's full sheet, crop box or not.
  const CFX_FloatRect box = page.GetMediaBox();
  const int rotation = page.GetPageRotation();
  const bool turned = rotation % 2 != 0;
  FitPageRect(turned ? box.Height() : box.Width(), turned ? box.Width() : box.Height());
  const int width = m_FittedRect.width(), height = m_FittedRect.height();
  if (width <= 0 || height <= 0)
    return;
  CFX_FxgeDevice device;
  if (!device.Create(width, height, FXDIB_Argb))
    return;
  // Opaque white stands for the paper; page content need not cover the whole sheet.
  device.GetBitmap()->Clear(0xFFFFFFFF);
  page.ParseContent();
  const CFX_Matrix matrix = DisplayMatrixOf(box, rotation, width, height);
  CPDF_RenderOptions options;
  IPDE_PEDocument* pDoc = m_File.pOpenDocument;
  if (pDoc && pDoc->GetPDFDocument() == m_pDocument) {
    // The layers shown are those of the document's view.
    if (IPDE_DocView* pView = pDoc->GetActiveDocView())
      options.m_pOCContext = pView->GetOCContext();
  }
  CPDF_RenderContext context(&page);
  context.AppendObjectList(&page, &matrix);
  context.Render(&device, &options);
  m_pBitmap = device.TakeBitmap();
  m_nRenderedPage = nPage;
  ++m_nRenderCount;
}

void CPDE_POPreviewer::Draw(QPainter* pPainter, const QColor& background, bool bFrame) {
  if (!m_File.bAccepted || !pPainter)
    return;
  pPainter->fillRect(QRect(QPoint(0, 0), m_PreviewRect.size()), background);
  const QRect area(QPoint(0, 0), m_PreviewRect.size());
  pPainter->fillRect(area, Qt::white);
  if (m_pBitmap) {
    const QImage image(m_pBitmap->GetBuffer(), m_pBitmap->GetWidth(), m_pBitmap->GetHeight(),
                       m_pBitmap->GetPitch(), QImage::Format_ARGB32);
    // The fitted rectangle is in the control's coordinates, while the painter's origin is the
    // area's top left corner, so the offset is taken off. The QImage borrows the bitmap's buffer
    // without copying it, so m_pBitmap must stay alive until this call ends.
    pPainter->drawImage(m_FittedRect.translated(-m_PreviewRect.topLeft()), image);
  }
  if (bFrame) {
    pPainter->setPen(Qt::black);
    // A one-pixel pen draws the right and bottom edges just outside the given rectangle; the -1
    // keeps them inside the area.
    pPainter->drawRect(area.adjusted(0, 0, -1, -1));
  }
}
