#pragma once

// The page viewer's page-size provider of a document with a render owner:
// the viewer's question goes to the owner with the document in front.

#include "api/IPDE_RenderOwner.h"
#include "api/IPDE_ToRenderPageAttrsProvider.h"

class CPE_RenderPageAttrProvider : public IPDE_ToRenderPageAttrsProvider {
 public:
  CPE_RenderPageAttrProvider(IPDE_RenderOwner* pTarget, IPDE_PEDocument* pDoc)
      : m_pTarget(pTarget), m_pDoc(pDoc) {}

  int GetPageAttrs(int nPage, float& width, float& height) override {
    return m_pTarget ? m_pTarget->GetPageAttrs(m_pDoc, nPage, width, height) : 0;
  }

 private:
  IPDE_RenderOwner* m_pTarget;
  IPDE_PEDocument* m_pDoc;
};
