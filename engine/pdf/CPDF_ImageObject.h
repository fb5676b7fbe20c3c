#pragma once

// An image painted with "Do" (an image XObject held by the document) or
// written inline ("BI ... ID ... EI", a stream the object owns). m_Matrix
// maps the unit square onto the page.

#include <memory>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/pdf/CPDF_PageObject.h"
#include "engine/pdf/CPDF_Stream.h"

class CPDF_Document;

class CPDF_ImageObject : public CPDF_PageObject {
 public:
  CPDF_ImageObject() : CPDF_PageObject(PDFPAGE_IMAGE) {}
  ~CPDF_ImageObject() override;

  CPDF_PageObject* Clone() const override;
  void Transform(const CFX_Matrix& matrix) override;
  void CalcBoundingBox() override;

  // The image stream (null when none).
  CPDF_Stream* GetStream() const { return m_pStream; }
  BOOL IsInline() const { return m_bInline; }
  // An image XObject of pDoc (observed).
  void SetStream(CPDF_Stream* pStream, const CFX_ByteString& name = CFX_ByteString());
  // An inline image; takes ownership.
  void SetInlineStream(CPDF_Stream* pStream);
  // For an inline image whose colour space is a resource name: the colour
  // space that name stands for (observed), used when decoding.
  void SetInlineColorSpace(CPDF_Object* pColorSpace) { m_pInlineColorSpace = pColorSpace; }
  // The resource name the content used for it (empty for inline images).
  const CFX_ByteString& GetResourceName() const { return m_ImageName; }
  int GetPixelWidth() const;
  int GetPixelHeight() const;

  // Decodes the image into a bitmap (RGB32, ARGB for images with alpha, an
  // 8-bit mask for stencil masks); null when it cannot be decoded.
  std::unique_ptr<CFX_DIBitmap> LoadDIBitmap(CPDF_Document* pDoc) const;
  // Replaces the image by a bitmap, stored Flate-compressed (alpha as an
  // SMask). The new stream becomes an indirect object of pDoc. FALSE for an
  // empty bitmap.
  BOOL SetImage(const CFX_DIBitmap* pBitmap, CPDF_Document* pDoc);
  // Replaces the image by JPEG bytes kept as they are (DCTDecode); size and
  // colour space come from the JPEG header. FALSE when they are not JPEG.
  BOOL SetJpegImage(const BYTE* pData, DWORD size, CPDF_Document* pDoc);

  CFX_Matrix m_Matrix;

 protected:
  void CopyContent(const CPDF_PageObject& src) override;

 private:
  CPDF_ImageObject(const CPDF_ImageObject& src);
  CPDF_Stream* m_pStream = nullptr;
  std::unique_ptr<CPDF_Stream> m_pOwnedStream;
  BOOL m_bInline = FALSE;
  CFX_ByteString m_ImageName;
  CPDF_Object* m_pInlineColorSpace = nullptr;
};
