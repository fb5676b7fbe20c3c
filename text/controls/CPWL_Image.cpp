/*
 * Produces the PDF operators that draw a form XObject inside the control's client rectangle.
 * GetImageAppStream gathers the alias, the scale, the offset and the inverse of the form's matrix,
 * and writes them between q and Q so that the clip and transforms end with the image. Subclasses
 * change the placement by overriding GetScale and GetImageOffset.
 */
#include "text/controls/CPWL_Image.h"

#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/core/fx_pdf_string.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Stream.h"

CPWL_Image::CPWL_Image() = default;

CPWL_Image::~CPWL_Image() = default;

void CPWL_Image::GetScale(float& fHScale, float& fVScale) {
  fHScale = 1.0f;
  fVScale = 1.0f;
}

void CPWL_Image::GetImageOffset(float& x, float& y) {
  x = 0;
  y = 0;
}

void CPWL_Image::GetImageBBox(float& fWidth, float& fHeight) {
  fWidth = 0;
  fHeight = 0;
  CPDF_Dictionary* pDict = m_pPDFStream ? m_pPDFStream->GetDict() : nullptr;
  if (!pDict) return;
  const CFX_FloatRect rect = pDict->GetRect("BBox");
  fWidth = rect.right - rect.left;
  fHeight = rect.top - rect.bottom;
}

CFX_Matrix CPWL_Image::GetImageMatrix() {
  CPDF_Dictionary* pDict = m_pPDFStream ? m_pPDFStream->GetDict() : nullptr;
  return pDict ? pDict->GetMatrix("Matrix") : CFX_Matrix();
}

CFX_ByteString CPWL_Image::GetImageAlias() {
  if (!m_sImageAlias.IsEmpty()) return m_sImageAlias;
  CPDF_Dictionary* pDict = m_pPDFStream ? m_pPDFStream->GetDict() : nullptr;
  return pDict ? pDict->GetString("Name") : CFX_ByteString();
}

CFX_ByteString CPWL_Image::GetImageAppStream() {
  if (!m_pPDFStream) return CFX_ByteString();
  // The alias is the name the Do operator looks up among the XObject resources, so without one
  // nothing can be drawn and the stream stays empty.
  const CFX_ByteString sAlias = GetImageAlias();
  if (sAlias.IsEmpty()) return CFX_ByteString();
  const CFX_FloatRect rcPlate = GetClientRect();
  float fHScale = 1.0f;
  float fVScale = 1.0f;
  GetScale(fHScale, fVScale);
  float x = 0;
  float y = 0;
  GetImageOffset(x, y);
  CFX_Matrix mt;
  const CFX_Matrix mtImage = GetImageMatrix();
  // A singular matrix has no inverse: the identity stands in.
  if (mtImage.a * mtImage.d - mtImage.b * mtImage.c != 0) mt = mtImage.GetInverse();

  CFX_ByteTextBuf sAppStream;
  sAppStream << "q\n";
  sAppStream << rcPlate.left << " " << rcPlate.bottom << " " << rcPlate.right - rcPlate.left << " "
             << rcPlate.top - rcPlate.bottom << " re W n\n";
  // A later cm acts on the form first: Do applies the form's own matrix, the inverse below cancels
  // it, and then this line scales and places the result. With the default scale and offset and a
  // plate at 10, 20 it reads "1 0 0 1 10 20 cm".
  sAppStream << fHScale << " 0 0 " << fVScale << " " << rcPlate.left + x << " "
             << rcPlate.bottom + y << " cm\n";
  sAppStream << mt.a << " " << mt.b << " " << mt.c << " " << mt.d << " " << mt.e << " " << mt.f
             << " cm\n";
  // The alias comes from a document: written as a name, never as operators.
  sAppStream << "0 g 0 G 1 w /" << PDF_NameEncode(sAlias.AsStringView()) << " Do\n";
  sAppStream << "Q\n";
  return CFX_ByteString(sAppStream.AsStringView());
}
