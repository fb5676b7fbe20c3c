#pragma once

// An add-on's print hook, handed to the host with AddShutdownHandler (the
// host owns it and deletes it when the host is destroyed; the print provider
// lists them as CountHostObjects/GetHostObject). The print core asks every
// handler, in registration order, whether it prints a document itself, for
// overlay items to add to each printed page, whether a page must print as a
// bitmap, and lets it draw over each printed page. Every default answers 0.

#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_Matrix.h"

class CFX_DIBitmap;
class CPDF_Page;
class IReader_DocumentWrapper;

// One overlay item of a printed page: text with its font, size and colour,
// or an image, at a position in page space (points) with its matrix.
struct PDE_PrintOverlayItem {
  CFX_WideString text;
  CFX_WideString fontFace;       // LOGFONT face name
  float fontSize = 12;
  DWORD color = 0;               // 0xBBGGRR
  const CFX_DIBitmap* pImage = nullptr;  // observed; lives as long as the handler
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  float scale = 1;
  CFX_Matrix matrix;
};

class IReader_PrintEventHandler {
 public:
  virtual ~IReader_PrintEventHandler() = default;
  // Nonzero when the handler prints the document itself.
  virtual int ClaimDocument(IReader_DocumentWrapper* pDoc) { (void)pDoc; return 0; }
  // Prints a claimed document; pages one-based (null with all pages).
  virtual int PrintDocument(IReader_DocumentWrapper* pDoc, int copies, int allPages, const int* pPages,
                            int pageCount, int reserved, int attr40, int attr10, int attr08,
                            const CFX_ByteString& printer, const CFX_ByteString& printer2,
                            const CFX_ByteString& driver, int reserved2, const CFX_ByteString& port) {
    (void)pDoc; (void)copies; (void)allPages; (void)pPages; (void)pageCount; (void)reserved;
    (void)attr40; (void)attr10; (void)attr08; (void)printer; (void)printer2; (void)driver;
    (void)reserved2; (void)port;
    return 0;
  }
  virtual int CountTextItems(IReader_DocumentWrapper* pDoc, int pageIndex) { (void)pDoc; (void)pageIndex; return 0; }
  virtual int CountImageItems(IReader_DocumentWrapper* pDoc, int pageIndex) { (void)pDoc; (void)pageIndex; return 0; }
  // The item i of the page placed at (left, top, width, height) device pixels.
  virtual int GetTextItem(IReader_DocumentWrapper* pDoc, int pageIndex, int left, int top, int width, int height,
                          int i, PDE_PrintOverlayItem* pItem) {
    (void)pDoc; (void)pageIndex; (void)left; (void)top; (void)width; (void)height; (void)i; (void)pItem;
    return 0;
  }
  virtual int GetImageItem(IReader_DocumentWrapper* pDoc, int pageIndex, int left, int top, int width, int height,
                           int i, PDE_PrintOverlayItem* pItem) {
    (void)pDoc; (void)pageIndex; (void)left; (void)top; (void)width; (void)height; (void)i; (void)pItem;
    return 0;
  }
  // Called after a page printed, with its page-to-device matrix and the
  // printer device context (a platform::PrinterDC).
  virtual void DrawOverPage(IReader_DocumentWrapper* pDoc, const CFX_Matrix& matrix, CPDF_Page* pPage,
                            int pageIndex, void* pDevice) {
    (void)pDoc; (void)matrix; (void)pPage; (void)pageIndex; (void)pDevice;
  }
  // Nonzero to print the page as bitmap bands.
  virtual int WantsBitmapPrint(IReader_DocumentWrapper* pDoc, CPDF_Page* pPage, int pageIndex) {
    (void)pDoc; (void)pPage; (void)pageIndex;
    return 0;
  }
};
