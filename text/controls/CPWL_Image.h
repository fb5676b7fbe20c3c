#pragma once

// Writes a form XObject into an appearance stream, placed in the control's
// client rectangle: clipped to it, scaled and offset by the virtual rules
// (1 and 0 here; the icon's fit rules in CPWL_Icon) and with the inverse of
// the form's own matrix. The stream is not owned.

#include "text/controls/CPWL_Wnd.h"

class CPDF_Stream;

class CPWL_Image : public CPWL_Wnd {
 public:
  CPWL_Image();
  ~CPWL_Image() override;

  virtual CFX_ByteString GetImageAppStream();
  virtual void GetScale(float& fHScale, float& fVScale);
  virtual void GetImageOffset(float& x, float& y);
  virtual CPDF_Stream* GetPDFStream() { return m_pPDFStream; }

  void SetPDFStream(CPDF_Stream* pStream) { m_pPDFStream = pStream; }
  // Width and height of the form's "BBox"; 0 without a stream.
  void GetImageBBox(float& fWidth, float& fHeight);
  // The form's "Matrix"; the identity without one.
  CFX_Matrix GetImageMatrix();
  // The alias set here, else the form's "Name", else empty.
  CFX_ByteString GetImageAlias();
  void SetImageAlias(const CFX_ByteString& sAlias) { m_sImageAlias = sAlias; }

 protected:
  CPDF_Stream* m_pPDFStream = nullptr;
  CFX_ByteString m_sImageAlias;
};
