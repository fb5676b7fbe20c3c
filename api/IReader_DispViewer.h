#pragma once

// An off-screen viewer of a document view's pages: a module places a page
// point at the centre of a bitmap of its size at a zoom, fetches the bitmap
// and drives the rendering itself (Render until it answers 0). Made by
// IPDE_DocView::CreateDispViewer; the module ends it with Release.

class CFX_DIBitmap;

class IReader_DispViewer {
 public:
  virtual ~IReader_DispViewer() = default;
  virtual void Release() {}
  virtual void SetViewSize(int width, int height) { (void)width; (void)height; }
  // The view bitmap (owned by the viewer), rendering started; null before
  // SetViewSize.
  virtual CFX_DIBitmap* GetBitmap() { return nullptr; }
  // 1 while rendering work remains, 0 when done.
  virtual int Render() { return 0; }
  // The page-space point (x, y) of the page at the view's centre, at the zoom
  // (1.0 is 100 %).
  virtual void SetPosition(int nPage, double zoom, float x, float y) { (void)nPage; (void)zoom; (void)x; (void)y; }
  // The same constant for every instance of a class.
  virtual const void* GetTypeTag() { return nullptr; }
};
