#pragma once

// The image lists of toolbar buttons: one indexed store per list whose
// entries hold a 24-pixel image (with its double-resolution copy when one is
// known) and a 16-pixel image. Normal toolbars share one store; drop-down
// toolbars keep their own. A button remembers the index of its images, so
// indexes never move: entries are only added or replaced.

#include <QIcon>
#include <QImage>

#include <memory>
#include <vector>

#include "api/pde_types.h"

class IPDE_ResourceSource;

class ToolbarImageList {
 public:
  static constexpr int kLargeSize = 24;
  static constexpr int kSmallSize = 16;

  int GetCount() const { return static_cast<int>(m_Entries.size()); }
  // Adds an entry with the large image (and its 2x copy); -1 for a null
  // image.
  int AddLarge(const QImage& image, const QImage& image2x = QImage());
  // Sets the small image of an entry; false for a bad index or image.
  bool SetSmall(int index, const QImage& image);
  // Replaces the large image of an entry; false for a bad index or image.
  bool ReplaceLarge(int index, const QImage& image);
  QImage GetLarge(int index) const;
  QImage GetSmall(int index) const;
  // The entry's icon: the large image, its 2x copy and the small image;
  // null for a bad index.
  QIcon GetIcon(int index) const;
  void Clear() { m_Entries.clear(); }

 private:
  struct Entry {
    QImage large;
    QImage large2x;
    QImage small;
  };
  std::vector<Entry> m_Entries;
};

// The store every normal toolbar shares.
ToolbarImageList& SharedToolbarImages();
// The number of images the loaded toolbar resources have claimed so far: a
// toolbar loaded from a resource takes the indexes from this value on, and
// the images added for it afterwards land there.
int GetRunningImageCounter();
void SetRunningImageCounter(int nValue);

// An image of a resource source, or of the program's own resources when the
// source is null (then `pImage2x` receives the double-resolution copy when
// there is one); null when missing.
QImage LoadToolbarImage(IPDE_ResourceSource* pSource, UINT nId, QImage* pImage2x = nullptr);
// A copy stretched to size x size (smoothly); null for null.
QImage StretchImage(const QImage& image, int size);
// An engine bitmap of an image (32-bit ARGB); null for a null image.
std::unique_ptr<CFX_DIBitmap> BitmapFromImage(const QImage& image);
