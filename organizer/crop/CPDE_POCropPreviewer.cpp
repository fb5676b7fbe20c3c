/*
 * Paints a page and its boxes into an off-screen image and copies that to the caller's painter.
 * SetBoxRect turns page units into image pixels with the fit of the moment and stores the result,
 * so it has to run again when the fit changes, before the next Draw. Draw paints paper, bitmap and
 * frame, then leaves the boxes of the show mode to DrawBoxes.
 */
#include "organizer/crop/CPDE_POCropPreviewer.h"

#include <QImage>
#include <QPainter>

#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ui/DeviceContext.h"

namespace {

// The outline of a box whose right and bottom lie outside it.
QRect Outline(const QRect& box) { return QRect(box.left(), box.top(), box.width() - 1, box.height() - 1); }

// A rectangle from left, top, right, bottom with right and bottom outside.
QRect FromEdges(int left, int top, int right, int bottom) {
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

}  // namespace

CPDE_POCropPreviewer::CPDE_POCropPreviewer(IPDE_App* pApp, int left, int top, int right, int bottom)
    : CPDE_POPreviewer(pApp, left, top, right, bottom) {
  for (QRect& box : m_Boxes)
    box = QRect();
}

QRect CPDE_POCropPreviewer::PageArea() const { return GetFittedRect().translated(-GetPreviewRect().topLeft()); }

void CPDE_POCropPreviewer::SetBoxRect(const int rect[4], int nSlot, float scale) {
  if (nSlot < 0 || nSlot > 3)
    return;
  const QRect page = PageArea();
  // The casts cut toward zero: with the page area at (5, 5), scale 0.5 and a box of 10, 20, 110,
  // 221, the edges become 10, 15, 60 and 115, the last from 110.5.
  m_Boxes[nSlot] = FromEdges(page.left() + static_cast<int>(scale * rect[0]),
                             page.top() + static_cast<int>(scale * rect[1]),
                             page.left() + static_cast<int>(scale * rect[2]),
                             page.top() + static_cast<int>(scale * rect[3]));
}

// Truncation in SetBoxRect can leave an edge one pixel short of the page border. With a page area
// ending at 300, a right edge of 299 becomes 300, while 298 stays.
QRect CPDE_POCropPreviewer::Snapped(const QRect& box) const {
  const QRect page = PageArea();
  int right = box.left() + box.width(), bottom = box.top() + box.height();
  const int pageRight = page.left() + page.width(), pageBottom = page.top() + page.height();
  if (right == pageRight - 1)
    right = pageRight;
  if (bottom == pageBottom - 1)
    bottom = pageBottom;
  return FromEdges(box.left(), box.top(), right, bottom);
}

void CPDE_POCropPreviewer::Draw(QPainter* pPainter, const QColor& background, bool bBoxes) {
  if (!GetFile().bAccepted || !pPainter)
    return;
  const QSize size = GetPreviewRect().size();
  if (size.isEmpty())
    return;
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(background);
  {
    QPainter painter(&image);
    const QRect page = PageArea();
    painter.fillRect(page, Qt::white);
    if (CFX_DIBitmap* pBitmap = GetBitmap()) {
      // Wraps the bitmap's buffer without copying it, so the buffer must stay valid until
      // drawImage has scaled it into the page area.
      const QImage rendered(pBitmap->GetBuffer(), pBitmap->GetWidth(), pBitmap->GetHeight(), pBitmap->GetPitch(),
                            QImage::Format_ARGB32);
      painter.drawImage(page, rendered);
    }
    painter.setBrush(Qt::NoBrush);
    QPen dotted(Qt::black);
    dotted.setWidth(1);
    dotted.setDashPattern({1, 1});
    // Qt's default square cap would lengthen each one-pixel dash by half a pixel at both ends and
    // close the gaps.
    dotted.setCapStyle(Qt::FlatCap);
    painter.setPen(dotted);
    if (!page.isEmpty())
      painter.drawRect(Outline(page));
    if (bBoxes) {
      // DrawBoxes takes the crop box's pen from the painter, so the dotted frame pen must be
      // replaced first.
      painter.setPen(QPen(Qt::black, 1));
      DrawBoxes(&painter);
    }
  }
  pPainter->drawImage(QPoint(0, 0), image);
}

void CPDE_POCropPreviewer::DrawBoxes(QPainter* pPainter) {
  if (!pPainter)
    return;
  const QPen before = pPainter->pen();
  pPainter->setBrush(Qt::NoBrush);
  auto draw = [&](int nSlot, const QPen& pen) {
    const QRect box = Snapped(m_Boxes[nSlot]);
    // A slot that was never set holds a null rectangle of width 0 and is skipped here.
    if (box.width() <= 0 || box.height() <= 0)
      return;
    pPainter->setPen(pen);
    pPainter->drawRect(Outline(box));
  };
  auto colored = [](unsigned color) { return QPen(platform::DeviceContext::ColorOf(color), 1); };
  // Modes and slots number trim and bleed the other way round: mode 2 draws slot 3, mode 3 draws
  // slot 2.
  switch (m_nShowMode) {
    case 0:
      draw(kSlotCrop, before);
      break;
    case 1:
      draw(kSlotArt, colored(kArtColor));
      break;
    case 2:
      draw(kSlotTrim, colored(kTrimColor));
      break;
    case 3:
      draw(kSlotBleed, colored(kBleedColor));
      break;
    case kShowAll:
      draw(kSlotArt, colored(kArtColor));
      draw(kSlotTrim, colored(kTrimColor));
      draw(kSlotBleed, colored(kBleedColor));
      // Drawn last so that it stays visible where boxes share an edge.
      draw(kSlotCrop, before);
      break;
    default:
      break;
  }
  pPainter->setPen(before);
}
