#pragma once

// A windowless container that stacks its children from the top, each as
// wide as the client area less the child's margins and as high as the child
// says (GetItemHeight), and scrolls them as one block. Content space has
// its origin at the top-left corner with y growing upwards, so the children
// lie at negative y; each child is placed through its child matrix.

#include <cstdint>

#include "text/controls/CPWL_Wnd.h"

class CPWL_ListCtrl : public CPWL_Wnd {
 public:
  CPWL_ListCtrl();
  ~CPWL_ListCtrl() override;

  // Kept inside the content rectangle.
  void SetScrollPos(const CFX_PointF& point);
  CFX_PointF GetScrollPos() const { return m_ptScroll; }
  CFX_FloatRect GetContentRect() const { return m_rcContent; }

  // Take effect at the next layout.
  void SetItemSpace(float fSpace) { m_fItemSpace = fSpace; }
  void SetTopSpace(float fSpace) { m_fTopSpace = fSpace; }
  void SetBottomSpace(float fSpace) { m_fBottomSpace = fSpace; }

  // The height the stacked children take at a width.
  float GetContentsHeight(float fLimitWidth);
  // Places the children from nStart on; with bMove they are measured and
  // moved, else only their scroll offset is reapplied.
  void ResetAll(bool bMove, int32_t nStart);
  void ResetFace();
  // Measures and moves the children from nStart on.
  void ResetContent(int32_t nStart);
  CFX_PointF ClientToContent(const CFX_PointF& point) const;
  // -1 for a window that is no child.
  int32_t GetItemIndex(const CPWL_Wnd* pItem) const;

 protected:
  void RePosChildWnd() override;
  void DrawChildAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) override;

 private:
  CFX_FloatRect m_rcContent;
  CFX_PointF m_ptScroll;
  float m_fItemSpace = 0;
  float m_fTopSpace = 0;
  float m_fBottomSpace = 0;
};
