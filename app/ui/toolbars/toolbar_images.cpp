/*
 * Keeps button pictures in indexed entries and turns them into icons, with helpers that load,
 * stretch and convert images. LoadToolbarImage supplies a picture and perhaps its 2x copy,
 * AddLarge stores them and returns the index, and GetIcon later builds the icon from that index.
 * The shared store and the running counter are separate process-wide values: changing one leaves
 * the other alone.
 */
#include "app/ui/toolbars/toolbar_images.h"

#include <QPixmap>

#include "api/IPDE_ResourceSource.h"
#include "app/core/image_resources.h"
#include "app/ui/uimgr/ui_windows.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ui/ResourceModule.h"

namespace {

int g_RunningImageCounter = 0;

}  // namespace

int ToolbarImageList::AddLarge(const QImage& image, const QImage& image2x) {
  if (image.isNull()) return -1;
  Entry entry;
  entry.large = image.convertToFormat(QImage::Format_ARGB32);
  if (!image2x.isNull()) {
    entry.large2x = image2x;
    // The ratio makes Qt lay out a 48-pixel copy as 24 pixels.
    entry.large2x.setDevicePixelRatio(2.0);
  }
  m_Entries.push_back(std::move(entry));
  return GetCount() - 1;
}

bool ToolbarImageList::SetSmall(int index, const QImage& image) {
  if (index < 0 || index >= GetCount() || image.isNull()) return false;
  m_Entries[static_cast<size_t>(index)].small = image.convertToFormat(QImage::Format_ARGB32);
  return true;
}

bool ToolbarImageList::ReplaceLarge(int index, const QImage& image) {
  if (index < 0 || index >= GetCount() || image.isNull()) return false;
  Entry& entry = m_Entries[static_cast<size_t>(index)];
  entry.large = image.convertToFormat(QImage::Format_ARGB32);
  // The old double-resolution copy shows the replaced picture; left in place, GetIcon would still
  // offer it on high-density screens.
  entry.large2x = QImage();
  return true;
}

QImage ToolbarImageList::GetLarge(int index) const {
  if (index < 0 || index >= GetCount()) return QImage();
  return m_Entries[static_cast<size_t>(index)].large;
}

// Null also for a valid entry whose small image was never set.
QImage ToolbarImageList::GetSmall(int index) const {
  if (index < 0 || index >= GetCount()) return QImage();
  return m_Entries[static_cast<size_t>(index)].small;
}

QIcon ToolbarImageList::GetIcon(int index) const {
  if (index < 0 || index >= GetCount()) return QIcon();
  const Entry& entry = m_Entries[static_cast<size_t>(index)];
  QIcon icon;
  if (!entry.small.isNull()) icon.addPixmap(QPixmap::fromImage(entry.small));
  icon.addPixmap(QPixmap::fromImage(entry.large));
  if (!entry.large2x.isNull()) {
    QPixmap twice = QPixmap::fromImage(entry.large2x);
    twice.setDevicePixelRatio(2.0);
    icon.addPixmap(twice);
  }
  return icon;
}

ToolbarImageList& SharedToolbarImages() {
  static ToolbarImageList list;
  return list;
}

int GetRunningImageCounter() { return g_RunningImageCounter; }

void SetRunningImageCounter(int nValue) { g_RunningImageCounter = nValue; }

QImage LoadToolbarImage(IPDE_ResourceSource* pSource, UINT nId, QImage* pImage2x) {
  // Cleared first, so that a null result or an image from a source, which brings no 2x copy,
  // leaves no old picture with the caller.
  if (pImage2x) *pImage2x = QImage();
  if (pSource) {
    std::unique_ptr<CFX_DIBitmap> pBitmap = LoadSourceImage(pSource, nId);
    return ImageFromBitmap(pBitmap.get());
  }
  const platform::ResourceModule* pModule = platform::ResourceModule::Find("Quillon");
  if (!pModule) return QImage();
  if (pImage2x) *pImage2x = pModule->LoadImage2x(nId);
  return pModule->LoadImage(nId);
}

QImage StretchImage(const QImage& image, int size) {
  if (image.isNull()) return QImage();
  if (image.width() == size && image.height() == size) return image;
  // The aspect ratio is not kept: a 32 x 16 image asked for at 24 becomes 24 x 24.
  return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::unique_ptr<CFX_DIBitmap> BitmapFromImage(const QImage& image) {
  if (image.isNull()) return nullptr;
  // This format stores each pixel as one QRgb with plain, not premultiplied, alpha; the cast of
  // the scan lines below depends on it.
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  auto pBitmap = std::make_unique<CFX_DIBitmap>();
  if (!pBitmap->Create(argb.width(), argb.height(), FXDIB_Argb)) return nullptr;
  for (int y = 0; y < argb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x) pBitmap->SetPixel(x, y, line[x]);
  }
  return pBitmap;
}
