/*
 * Holds an image's placement and its stream, and builds new image XObjects from bitmaps or JPEG
 * bytes. m_pStream is the pointer that reading and decoding use; m_pOwnedStream is set as well
 * only when the object owns the stream, as for inline images, and then both point to the same one.
 * SetImage and SetJpegImage add their stream to the document first and then switch to it through
 * SetStream, which leaves m_Matrix alone, so the new picture fills the same place.
 */
#include "engine/pdf/CPDF_ImageObject.h"

#include <algorithm>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/fx_mupdf_render.h"

CPDF_ImageObject::~CPDF_ImageObject() = default;

CPDF_ImageObject::CPDF_ImageObject(const CPDF_ImageObject& src)
    : CPDF_PageObject(src), m_Matrix(src.m_Matrix), m_pStream(src.m_pStream), m_bInline(src.m_bInline),
      m_ImageName(src.m_ImageName), m_pInlineColorSpace(src.m_pInlineColorSpace) {
  // The initializer copied the source's pointer, so an owned stream is cloned and m_pStream
  // redirected; otherwise this object would refer to a stream that goes away with the source.
  if (src.m_pOwnedStream) {
    m_pOwnedStream.reset(static_cast<CPDF_Stream*>(src.m_pOwnedStream->Clone(TRUE)));
    m_pStream = m_pOwnedStream.get();
  }
}

CPDF_PageObject* CPDF_ImageObject::Clone() const { return new CPDF_ImageObject(*this); }

void CPDF_ImageObject::CopyContent(const CPDF_PageObject& src) {
  const auto& image = static_cast<const CPDF_ImageObject&>(src);
  m_Matrix = image.m_Matrix;
  m_bInline = image.m_bInline;
  m_ImageName = image.m_ImageName;
  m_pInlineColorSpace = image.m_pInlineColorSpace;
  if (image.m_pOwnedStream) {
    m_pOwnedStream.reset(static_cast<CPDF_Stream*>(image.m_pOwnedStream->Clone(TRUE)));
    m_pStream = m_pOwnedStream.get();
  } else {
    // The source's stream is only observed, so it is shared, and any inline stream held here is
    // released.
    m_pOwnedStream.reset();
    m_pStream = image.m_pStream;
  }
}

void CPDF_ImageObject::Transform(const CFX_Matrix& matrix) {
  m_Matrix.Concat(matrix);
  TransformClipPath(matrix);
  CalcBoundingBox();
}

void CPDF_ImageObject::CalcBoundingBox() {
  // An image fills the unit square before m_Matrix: with a matrix of 200 0 0 100 50 60 the box is
  // left 50, bottom 60, right 250, top 160.
  CFX_FloatRect rect(0, 0, 1, 1);
  m_Matrix.TransformRect(rect);
  m_Left = rect.left;
  m_Right = rect.right;
  m_Bottom = rect.bottom;
  m_Top = rect.top;
}

void CPDF_ImageObject::SetStream(CPDF_Stream* pStream, const CFX_ByteString& name) {
  // Frees the inline stream held so far, so pStream must be a different one, held by the document.
  m_pOwnedStream.reset();
  m_pStream = pStream;
  m_bInline = FALSE;
  m_ImageName = name;
}

void CPDF_ImageObject::SetInlineStream(CPDF_Stream* pStream) {
  m_pOwnedStream.reset(pStream);
  m_pStream = pStream;
  m_bInline = TRUE;
  m_ImageName = CFX_ByteString();
}

int CPDF_ImageObject::GetPixelWidth() const {
  if (!m_pStream) return 0;
  CPDF_Dictionary* d = m_pStream->GetDict();
  // Inline images may use the short key "W"; the full key wins when both are there.
  return d->KeyExist("Width") ? d->GetInteger("Width") : d->GetInteger("W");
}

int CPDF_ImageObject::GetPixelHeight() const {
  if (!m_pStream) return 0;
  CPDF_Dictionary* d = m_pStream->GetDict();
  return d->KeyExist("Height") ? d->GetInteger("Height") : d->GetInteger("H");
}

std::unique_ptr<CFX_DIBitmap> CPDF_ImageObject::LoadDIBitmap(CPDF_Document* pDoc) const {
  if (!m_pStream) return nullptr;
  // The separate colour space counts only for inline images, so one left from an earlier inline
  // stream has no effect after SetStream.
  return engine::detail::DecodeImageStream(pDoc, m_pStream, m_bInline ? m_pInlineColorSpace : nullptr);
}

BOOL CPDF_ImageObject::SetImage(const CFX_DIBitmap* pBitmap, CPDF_Document* pDoc) {
  if (!pBitmap || pBitmap->GetWidth() <= 0 || pBitmap->GetHeight() <= 0 || !pDoc) return FALSE;
  const int w = pBitmap->GetWidth(), h = pBitmap->GetHeight();
  const bool gray = pBitmap->GetFormat() == FXDIB_8bppRgb || pBitmap->IsAlphaMask();
  const int comps = gray ? 1 : 3;
  // The cast comes first so that the product is not computed in int: 30000 by 30000 pixels with 3
  // components need 2,700,000,000 bytes, more than a 32-bit int holds.
  std::vector<BYTE> rgb(static_cast<size_t>(w) * h * comps);
  std::vector<BYTE> alpha;
  const bool hasAlpha = pBitmap->HasAlpha();
  if (hasAlpha) alpha.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      FX_ARGB argb = pBitmap->GetPixel(x, y);
      size_t i = static_cast<size_t>(y) * w + x;
      if (gray) {
        // A mask has its coverage in the top byte of the pixel value, other gray bitmaps their
        // level in the lowest.
        rgb[i] = pBitmap->IsAlphaMask() ? static_cast<BYTE>(argb >> 24) : static_cast<BYTE>(argb);
      } else {
        // A pixel of 0x80FF4020 is stored as FF 40 20, and its 0x80 goes to the alpha plane, since
        // the colour data has no room for it.
        rgb[i * 3] = static_cast<BYTE>(argb >> 16);
        rgb[i * 3 + 1] = static_cast<BYTE>(argb >> 8);
        rgb[i * 3 + 2] = static_cast<BYTE>(argb);
      }
      if (hasAlpha) alpha[i] = static_cast<BYTE>(argb >> 24);
    }
  }
  auto* pDict = new CPDF_Dictionary;
  pDict->SetAtName("Type", "XObject");
  pDict->SetAtName("Subtype", "Image");
  pDict->SetAtInteger("Width", w);
  pDict->SetAtInteger("Height", h);
  pDict->SetAtName("ColorSpace", gray ? "DeviceGray" : "DeviceRGB");
  pDict->SetAtInteger("BitsPerComponent", 8);
  auto* pStream = new CPDF_Stream(pDict);
  pStream->SetDataFlate(rgb.data(), static_cast<DWORD>(rgb.size()));
  if (hasAlpha) {
    auto* pMaskDict = new CPDF_Dictionary;
    pMaskDict->SetAtName("Type", "XObject");
    pMaskDict->SetAtName("Subtype", "Image");
    pMaskDict->SetAtInteger("Width", w);
    pMaskDict->SetAtInteger("Height", h);
    pMaskDict->SetAtName("ColorSpace", "DeviceGray");
    pMaskDict->SetAtInteger("BitsPerComponent", 8);
    auto* pMask = new CPDF_Stream(pMaskDict);
    pMask->SetDataFlate(alpha.data(), static_cast<DWORD>(alpha.size()));
    // The mask becomes an indirect object first because the image refers to it by object number.
    DWORD maskNum = pDoc->AddIndirectObject(pMask);
    pDict->SetAtReference("SMask", pDoc, maskNum);
  }
  pDoc->AddIndirectObject(pStream);
  // No name is passed, so the old resource name is cleared along with the inline flag.
  SetStream(pStream);
  return TRUE;
}

namespace {
// Width, height and component count from a JPEG's start-of-frame marker.
bool ReadJpegHeader(const BYTE* p, DWORD size, int* w, int* h, int* comps) {
  if (size < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
  DWORD pos = 2;
  // Four bytes are needed for each step: the marker and the length after it.
  while (pos + 4 <= size) {
    if (p[pos] != 0xFF) return false;
    BYTE marker = p[pos + 1];
    // Extra 0xFF bytes may pad a marker, so move on by one and look again.
    if (marker == 0xFF) {
      ++pos;
      continue;
    }
    // These markers stand alone, with no length field to skip by.
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      pos += 2;
      continue;
    }
    // The length counts its own two bytes but not the marker: a segment at position 2 with length
    // 16 ends at 20, where the next marker is expected.
    DWORD len = (p[pos + 2] << 8) | p[pos + 3];
    if (len < 2 || pos + 2 + len > size) return false;
    // C4, C8 and CC lie in the same range but do not start a frame.
    bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      // With at least 8 bytes, the bounds check above also covers the component count at pos + 9.
      if (len < 8) return false;
      *h = (p[pos + 5] << 8) | p[pos + 6];
      *w = (p[pos + 7] << 8) | p[pos + 8];
      *comps = p[pos + 9];
      return *w > 0 && *h > 0 && (*comps == 1 || *comps == 3 || *comps == 4);
    }
    pos += 2 + len;
  }
  return false;
}
}  // namespace

BOOL CPDF_ImageObject::SetJpegImage(const BYTE* pData, DWORD size, CPDF_Document* pDoc) {
  int w = 0, h = 0, comps = 0;
  // The header is checked before anything is created, so a refusal leaves the current image and
  // the document unchanged.
  if (!pData || !pDoc || !ReadJpegHeader(pData, size, &w, &h, &comps)) return FALSE;
  auto* pDict = new CPDF_Dictionary;
  pDict->SetAtName("Type", "XObject");
  pDict->SetAtName("Subtype", "Image");
  pDict->SetAtInteger("Width", w);
  pDict->SetAtInteger("Height", h);
  // Only 1, 3 or 4 components pass the header check, so the last case is always 4.
  pDict->SetAtName("ColorSpace", comps == 1 ? "DeviceGray" : comps == 3 ? "DeviceRGB" : "DeviceCMYK");
  pDict->SetAtInteger("BitsPerComponent", 8);
  pDict->SetAtName("Filter", "DCTDecode");
  auto* pStream = new CPDF_Stream(pDict);
  pStream->SetData(pData, size, TRUE);
  pDoc->AddIndirectObject(pStream);
  SetStream(pStream);
  return TRUE;
}
