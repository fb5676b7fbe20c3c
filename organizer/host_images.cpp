/*
 * Wraps a bitmap from the host's image cache in a QImage, without copying its pixels, and draws it
 * scaled into the rectangle, so the bitmap must stay alive during the call.
 */
#include "organizer/host_images.h"

#include <QImage>
#include <QPainter>

#include "api/IPDE_App.h"
#include "engine/graphics/CFX_DIBitmap.h"

void DrawHostImage(IPDE_App* pApp, UINT nImageId, QPainter* pPainter, const QRect& rect) {
  CFX_DIBitmap* pImage = pApp ? pApp->LoadCachedImage(nullptr, nImageId) : nullptr;
  if (!pImage || !pPainter || !pImage->GetBuffer())
    return;
  const QImage image(pImage->GetBuffer(), pImage->GetWidth(), pImage->GetHeight(), pImage->GetPitch(),
                     pImage->HasAlpha() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  pPainter->drawImage(rect, image);
}
