#pragma once

// Takes the crop tool's rectangle away before pages are deleted, replaced,
// swapped or rotated or a page box changes: a rectangle drawn on a page
// never outlives a change of the pages.

#include "api/IReader_POEventHandler.h"

class CPDE_POCropToolHandler;

class CPDE_POEventHandler : public IReader_POEventHandler {
 public:
  explicit CPDE_POEventHandler(CPDE_POCropToolHandler* pCropTool) : m_pCropTool(pCropTool) {}

  void OnWillDeletePages(IPDE_PEDocument* pDoc, int nFirst, int nCount) override;
  void OnWillReplacePages(IPDE_PEDocument* pDoc, int nTarget, int nCount, const PageList* pSource) override;
  void OnWillSwapPages(IPDE_PEDocument* pDoc, int nPage, int nOther) override;
  void OnWillRotatePage(IPDE_PEDocument* pDoc, int nPage, int nRotation) override;
  void OnWillChangePageBox(IPDE_PEDocument* pDoc, int nPage, const CFX_FloatRect* pMediaBox,
                           const CFX_FloatRect* pCropBox) override;

 private:
  void ResetCropRect();

  CPDE_POCropToolHandler* m_pCropTool;
};
