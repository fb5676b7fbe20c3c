#pragma once

// Undo items of links. Each finds its link again by dictionary on the page
// that holds it. Create (kind 0) and delete (kind 1) take the link off its
// page and put the same dictionary back at the end of "Annots"; Resize
// restores the rectangle or the quadrilateral of a link moved or reshaped
// on its page; MoveToPage takes a link moved to another page back to its
// first page and shape, and again to the second.

#include <vector>

#include "api/IPDE_UndoItem.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDE_LinkAnnot;
class CPDF_Dictionary;
class IPDE_PEPage;

class CPDE_LinkAnnotUndoCreate : public IPDE_UndoItem {
 public:
  CPDE_LinkAnnotUndoCreate(IPDE_PEPage* pPage, CPDF_Dictionary* pDict, int nKind)
      : m_pPage(pPage), m_pDict(pDict), m_nKind(nKind) {}
  void Undo() override { Apply(m_nKind == 0 ? 0 : 1); }
  void Redo() override { Apply(m_nKind == 0 ? 1 : 0); }
  CFX_WideString GetDescription() override { return m_Description; }
  void SetDescription(const CFX_WideString& text) { m_Description = text; }

 private:
  // bPresent: the link is put back (1) or taken off (0).
  void Apply(int bPresent);

  IPDE_PEPage* m_pPage;
  CPDF_Dictionary* m_pDict;
  int m_nKind;
  CFX_WideString m_Description;
};

// The link's shape before and after a change: the creator fills the pair
// the item's quadrilateral flag selects.
class CPDE_LinkAnnotUndoShapes {
 public:
  void SetRects(const CFX_FloatRect& oldRect, const CFX_FloatRect& newRect) {
    m_OldRect = oldRect;
    m_NewRect = newRect;
  }
  void SetQuads(const std::vector<CFX_PointF>& oldQuad, const std::vector<CFX_PointF>& newQuad) {
    m_OldQuad = oldQuad;
    m_NewQuad = newQuad;
  }

 protected:
  std::vector<CFX_PointF> m_OldQuad;
  std::vector<CFX_PointF> m_NewQuad;
  CFX_FloatRect m_OldRect;
  CFX_FloatRect m_NewRect;
};

class CPDE_LinkAnnotUndoResize : public IPDE_UndoItem, public CPDE_LinkAnnotUndoShapes {
 public:
  // Starts with no quadrilaterals and zero rectangles; the creator fills
  // the pair bQuad selects (the quadrilaterals when nonzero, else the
  // rectangles).
  CPDE_LinkAnnotUndoResize(IPDE_PEPage* pPage, CPDF_Dictionary* pDict, int bQuad)
      : m_pPage(pPage), m_pDict(pDict), m_bQuad(bQuad != 0) {}
  void Undo() override { Apply(1); }
  void Redo() override { Apply(0); }
  CFX_WideString GetDescription() override { return m_Description; }
  void SetDescription(const CFX_WideString& text) { m_Description = text; }

 private:
  void Apply(int bUndo);

  IPDE_PEPage* m_pPage;
  CPDF_Dictionary* m_pDict;
  bool m_bQuad;
  CFX_WideString m_Description;
};

class CPDE_LinkAnnotUndoMoveToPage : public IPDE_UndoItem, public CPDE_LinkAnnotUndoShapes {
 public:
  // Starts empty like the resize item; the creator fills the pair bQuad
  // selects, in the source page's space before and the target's after.
  CPDE_LinkAnnotUndoMoveToPage(IPDE_PEPage* pSource, IPDE_PEPage* pTarget, CPDF_Dictionary* pDict, int bQuad)
      : m_pSource(pSource), m_pTarget(pTarget), m_pDict(pDict), m_bQuad(bQuad != 0) {}
  void Undo() override { Apply(m_pTarget, m_pSource, m_OldQuad, m_OldRect); }
  void Redo() override { Apply(m_pSource, m_pTarget, m_NewQuad, m_NewRect); }
  CFX_WideString GetDescription() override { return m_Description; }
  void SetDescription(const CFX_WideString& text) { m_Description = text; }

 private:
  void Apply(IPDE_PEPage* pFrom, IPDE_PEPage* pTo, const std::vector<CFX_PointF>& quad, const CFX_FloatRect& rect);

  IPDE_PEPage* m_pSource;
  IPDE_PEPage* m_pTarget;
  CPDF_Dictionary* m_pDict;
  bool m_bQuad;
  CFX_WideString m_Description;
};
