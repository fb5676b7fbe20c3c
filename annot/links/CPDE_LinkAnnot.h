#pragma once

// The editor object of a link annotation ("Link"): a rectangle link, or a
// quadrilateral link when "QuadPoints" holds exactly one quadrilateral
// (8 numbers, its box in "Rect"); the rotation "Rotate" that decides the
// side of an underline; the highlight mode "H" (absent reads "N"); the
// action "A" or the destination "Dest", named destinations looked up in
// the document's name tree (or the catalog's older "Dests"); and the
// normal appearance it writes for its border. Every property lives in the
// dictionary.
//
// Name trees are outside input: each node is visited once and "Kids" are
// followed no deeper than the engine's tree readers go.

#include <vector>

#include "annot/framework/CPDE_Annot.h"

class CPDF_Object;

class CPDE_LinkAnnot : public CPDE_Annot {
 public:
  // Highlight modes by "H".
  enum { kHighlightNone = 0, kHighlightInvert = 1, kHighlightOutline = 2, kHighlightPush = 3 };

  CPDE_LinkAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) : CPDE_Annot(pPDFAnnot, pPage) {}

  // CReader_Annot / CPDE_Annot.
  int GetAnnotKind() override { return 2; }
  CPDF_Array* IsReserved32() override { return GetDest(); }
  // The border as a rectangle, quadrilateral, dashed outline or underline.
  void ResetAppearance() override;

  void SetRotate(int nDegrees);
  // "Rotate" modulo 360; a negative value stays negative.
  int GetRotate();
  void SetHighlightMode(int nMode);
  int GetHighlightMode();
  // Null removes "A"; a direct dictionary becomes an indirect object.
  void SetLinkAction(CPDF_Dictionary* pAction);
  CPDF_Dictionary* GetLinkAction();
  // The first four points; "Rect" becomes their box.
  void SetQuadPoints(const std::vector<CFX_PointF>& points);
  void GetQuadPoints(std::vector<CFX_PointF>& points);
  bool HasQuadPoints();
  // The destination array of "Dest" (a name looked up), or null.
  CPDF_Array* GetDest();

  // The value stored under the name in the category's name tree ("Dests"
  // falls back to the catalog's "Dests"), or null.
  static CPDF_Object* FindNamedDest(CPDF_Document* pDoc, const CFX_ByteString& category, const CFX_ByteString& name);
  // Every name of the category's tree, decoded as text; false without a
  // tree.
  static bool EnumNamedDests(CPDF_Document* pDoc, const CFX_ByteString& category, std::vector<CFX_WideString>& out);
  // The key bytes of the first entry whose decoded text is the name, empty
  // when none: a chosen name is written back exactly as the tree holds it.
  static CFX_ByteString FindNamedDestKey(CPDF_Document* pDoc, const CFX_ByteString& category,
                                         const CFX_WideString& name);
};

// The link of an annotation object, or null.
inline CPDE_LinkAnnot* AsLinkAnnot(CReader_Annot* pAnnot) { return dynamic_cast<CPDE_LinkAnnot*>(pAnnot); }
