#pragma once

// The page viewer's owner drawer of a document with a render owner: the
// viewer's drawing request goes to the owner with the document in front.

#include "api/IPDE_RenderOwner.h"
#include "api/IPDE_ViewerOwnerDrawer.h"

class CPE_OwnerRender : public IPDE_ViewerOwnerDrawer {
 public:
  CPE_OwnerRender(IPDE_RenderOwner* pTarget, IPDE_PEDocument* pDoc)
      : m_pTarget(pTarget), m_pDoc(pDoc) {}

  int OnOwnerDraw(int nPage, CFX_DIBitmap* pBitmap, int x, int y, int width, int height) override {
    return m_pTarget ? m_pTarget->OnOwnerDraw(m_pDoc, nPage, pBitmap, x, y, width, height) : 0;
  }

 private:
  IPDE_RenderOwner* m_pTarget;
  IPDE_PEDocument* m_pDoc;
};
