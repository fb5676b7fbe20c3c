#pragma once
// A destination: an explicit array [page fit params...] (page as a page
// reference, or as a number in remote destinations), or a name/string that
// names one.
#include <vector>
#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

class CPDF_Array;
class CPDF_Document;
class CPDF_Object;

// Fit types ("zoom modes") of an explicit destination.
enum PDFZOOM {
  PDFZOOM_UNKNOWN = 0,
  PDFZOOM_XYZ = 1,
  PDFZOOM_FITPAGE = 2,
  PDFZOOM_FITHORZ = 3,
  PDFZOOM_FITVERT = 4,
  PDFZOOM_FITRECT = 5,
  PDFZOOM_FITBBOX = 6,
  PDFZOOM_FITBHORZ = 7,
  PDFZOOM_FITBVERT = 8,
};

class CPDF_Dest {
 public:
  CPDF_Dest() = default;
  explicit CPDF_Dest(CPDF_Object* pObj) : m_pObj(pObj) {}

  CPDF_Object* GetObject() const { return m_pObj; }
  CPDF_Array* GetArray() const;
  BOOL IsNamed() const;
  // The name of a named destination (empty for an explicit one).
  CFX_ByteString GetRemoteName() const;

  // The explicit destination this one stands for in pDoc: itself, or the
  // array a name resolves to through the Dests tree and catalog Dests.
  CPDF_Dest Resolve(CPDF_Document* pDoc) const;

  // Page index: 0 without a destination, the number itself for a numeric
  // first element, the page's index for a page reference, -1 for a page
  // that is not in pDoc. A name is resolved in pDoc first.
  int GetPageIndex(CPDF_Document* pDoc) const;
  // Object number of the page reference (0 when the page is not a reference).
  DWORD GetPageObjNum() const;
  // PDFZOOM_* of the second element.
  int GetZoomMode() const;
  static int GetZoomModeFromName(const CFX_ByteString& name);
  static CFX_ByteString GetZoomModeName(int zoomMode);
  // Parameters: the elements from the third on, as numbers (null reads 0).
  int GetParamCount() const;
  float GetParam(int index) const;
  // Whether a parameter is null ("keep the current value").
  BOOL IsParamNull(int index) const;

  // Builds an explicit destination [page /fit params...]: a reference to the
  // page's dictionary, or for a remote destination (bRemote) the page index.
  // Returns a standalone array; null when the page is not in pDoc.
  static CPDF_Array* CreateDestArray(CPDF_Document* pDoc, int pageIndex, int zoomMode,
                                     const std::vector<float>& params, BOOL bRemote = FALSE);

 private:
  CPDF_Object* m_pObj = nullptr;
};
