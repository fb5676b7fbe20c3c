#pragma once

// The page preview of the Swap, Duplicate and Move dialogs: the whole
// MediaBox of one page of a document, turned by the page's rotation,
// rendered through the engine into a bitmap that fits the preview area with
// its aspect kept, drawn centred on white in the area.

#include <QRect>

#include <memory>

#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"
#include "organizer/FileInfo.h"

class CFX_DIBitmap;
class CPDF_Document;
class CPDF_Parser;
class IPDE_App;
class QPainter;

class CPDE_POPreviewer {
 public:
  // A preview of the host's active document over the area (pixels of the
  // target control).
  CPDE_POPreviewer(IPDE_App* pApp, int left, int top, int right, int bottom);
  virtual ~CPDE_POPreviewer();
  CPDE_POPreviewer(const CPDE_POPreviewer&) = delete;
  CPDE_POPreviewer& operator=(const CPDE_POPreviewer&) = delete;

  // Shows the 1-based page when there is a file to show.
  void SetPage(int nPage);
  void RenderPage(int nPage);
  // Fits a page of this size into the area: the scale, with the fitted
  // rectangle kept.
  float FitPageRect(float width, float height);
  // Paints the area: the dialog's colour around, white under the page, the
  // rendered page, and a frame when asked.
  virtual void Draw(QPainter* pPainter, const QColor& background, bool bFrame);

  const FileInfo& GetFile() const { return m_File; }
  QRect GetPreviewRect() const { return m_PreviewRect; }
  QRect GetFittedRect() const { return m_FittedRect; }
  int GetRenderedPage() const { return m_nRenderedPage; }
  CFX_DIBitmap* GetBitmap() const { return m_pBitmap.get(); }
  // How many pages were rendered so far.
  int GetRenderCount() const { return m_nRenderCount; }
  // The matrix that shows the box turned by the rotation (quarter turns
  // clockwise) on a bitmap of that size.
  static CFX_Matrix DisplayMatrixOf(const CFX_FloatRect& box, int nRotation, int width, int height);

 private:
  IPDE_App* m_pApp;
  FileInfo m_File;
  CPDF_Document* m_pDocument = nullptr;
  std::unique_ptr<CPDF_Parser> m_pParser;
  int m_nPage = 1;
  std::unique_ptr<CFX_DIBitmap> m_pBitmap;
  QRect m_PreviewRect;
  QRect m_FittedRect;
  int m_nRenderedPage = 0;
  int m_nRenderCount = 0;
};
