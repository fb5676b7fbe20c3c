#pragma once

// The source file of a background or watermark opened for the settings
// dialogs' live preview: an image file, or a PDF file kept open so that any
// of its pages can be shown, held as the bitmap the preview draws. PDF
// files are opened interactively: their password is asked for, and
// rights-managed, certificate-protected, damaged and restricted files are
// refused with their messages.

#include <memory>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"

class CFX_DIBitmap;
class CFX_RenderDevice;
class CPDE_PageDesignModule;
class CPDF_Document;
class CPDF_OCContext;
class CPDF_Parser;
class CPDF_RenderOptions;

// The open PDF file of a preview source.
struct PdfSourceRecord {
  PdfSourceRecord();
  ~PdfSourceRecord();
  std::unique_ptr<CPDF_Parser> pParser;  // closing it closes the document
  CPDF_Document* pDocument = nullptr;
  CFX_ByteString password;  // the one that opened the file
  // Viewing optional content and flags 10, as every page-design preview.
  std::unique_ptr<CPDF_OCContext> pOCContext;
  std::unique_ptr<CPDF_RenderOptions> pOptions;
};

class PreviewSource {
 public:
  PreviewSource();
  ~PreviewSource();
  PreviewSource(const PreviewSource&) = delete;
  PreviewSource& operator=(const PreviewSource&) = delete;

  // 1 image loaded, 2 PDF loaded, -1 failure (a missing or unreadable file
  // says so; a refused PDF has said why; other names are refused silently).
  int LoadSourceFile(const CFX_WideString& path, CPDE_PageDesignModule* pModule);
  // Opens a PDF source (algorithm of the password loop and the refusals);
  // 1 when it is now the source with its current page drawn.
  int OpenPdfSource(const CFX_WideString& path, CPDE_PageDesignModule* pModule);
  // Draws another page of the PDF source; the old bitmap stays when the
  // page gives none.
  void RenderSourcePage(int pageIndex);
  // An existing element's picture becomes the source (kind 1).
  void AdoptBitmap(std::unique_ptr<CFX_DIBitmap> bitmap);

  int GetSourcePageCount() const;
  int GetSourceKind() const { return m_Kind; }
  CFX_ByteString GetSourcePassword() const;
  int GetBitmapWidth() const;
  int GetBitmapHeight() const;
  const CFX_DIBitmap* GetBitmap() const { return m_pBitmap.get(); }
  void SetSourceBox(const CFX_FloatRect& box) { m_Box = box; }
  int GetPageIndex() const { return m_PageIndex; }
  void SetPageIndex(int index) { m_PageIndex = index; }

  // The bitmap drawn into the source box, mapped by `matrix` onto the
  // device, with the opacity (0-1).
  void DrawSourceBitmap(const CFX_Matrix& matrix, float opacity, CFX_RenderDevice* pDevice) const;

 private:
  void Release();
  std::unique_ptr<CFX_DIBitmap> RenderPage(PdfSourceRecord* pRecord, int pageIndex) const;

  std::unique_ptr<CFX_DIBitmap> m_pBitmap;
  int m_Kind = -1;
  CFX_FloatRect m_Box;
  std::unique_ptr<PdfSourceRecord> m_pPdf;
  int m_PageIndex = 0;
};
