#pragma once

// Page-organisation events: "will" before a document's pages change, "did"
// after the change and the view refresh, with the same arguments. Page
// numbers are 0-based.

#include <stdexcept>

#include "api/pde_types.h"
#include "engine/core/CFX_ArrayTemplate.h"

class IReader_POEventHandler {
 public:
  using PageList = CFX_ArrayTemplate<int>;

  virtual ~IReader_POEventHandler() = default;
  virtual void OnWillInsertPages(IPDE_PEDocument* pDoc, int nInsertAt, int nCount) { (void)pDoc; (void)nInsertAt; (void)nCount; }
  virtual void OnPagesImported(CPDF_Document* pDoc, int nInsertAt, CPDF_Document* pSource, const PageList* pPages, int nFlag) { (void)pDoc; (void)nInsertAt; (void)pSource; (void)pPages; (void)nFlag; }
  virtual void OnDidInsertPages(IPDE_PEDocument* pDoc, int nInsertAt, int nCount) { (void)pDoc; (void)nInsertAt; (void)nCount; }
  virtual void OnWillDeletePages(IPDE_PEDocument* pDoc, int nFirst, int nCount) { (void)pDoc; (void)nFirst; (void)nCount; }
  virtual void OnDidDeletePages(IPDE_PEDocument* pDoc, int nFirst, int nCount) { (void)pDoc; (void)nFirst; (void)nCount; }
  virtual void OnWillReplacePages(IPDE_PEDocument* pDoc, int nTarget, int nCount, const PageList* pSource) { (void)pDoc; (void)nTarget; (void)nCount; (void)pSource; }
  virtual void OnDidReplacePages(IPDE_PEDocument* pDoc, int nTarget, int nCount, const PageList* pSource) { (void)pDoc; (void)nTarget; (void)nCount; (void)pSource; }
  virtual void OnWillSwapPages(IPDE_PEDocument* pDoc, int nPage, int nOther) { (void)pDoc; (void)nPage; (void)nOther; }
  virtual void OnDidSwapPages(IPDE_PEDocument* pDoc, int nPage, int nOther) { (void)pDoc; (void)nPage; (void)nOther; }
  virtual void OnWillRotatePage(IPDE_PEDocument* pDoc, int nPage, int nRotation) { (void)pDoc; (void)nPage; (void)nRotation; }
  virtual void OnDidRotatePage(IPDE_PEDocument* pDoc, int nPage, int nRotation) { (void)pDoc; (void)nPage; (void)nRotation; }
  virtual void OnWillChangePageBox(IPDE_PEDocument* pDoc, int nPage, const CFX_FloatRect* pMediaBox, const CFX_FloatRect* pCropBox) { (void)pDoc; (void)nPage; (void)pMediaBox; (void)pCropBox; }
  virtual void OnDidChangePageBox(IPDE_PEDocument* pDoc, int nPage, const CFX_FloatRect* pMediaBox, const CFX_FloatRect* pCropBox) { (void)pDoc; (void)nPage; (void)pMediaBox; (void)pCropBox; }
  virtual void OnWillExtractPages(IPDE_PEDocument* pDoc, const PageList* pPages, PDE_Value value) { (void)pDoc; (void)pPages; (void)value; }
  virtual void OnDidExtractPages(IPDE_PEDocument* pDoc, const PageList* pPages, PDE_Value value) { (void)pDoc; (void)pPages; (void)value; }
  virtual void OnWillModifyPages(IPDE_PEDocument* pDoc, int nFirst, int nCount) { (void)pDoc; (void)nFirst; (void)nCount; }
  virtual void OnDidModifyPages(IPDE_PEDocument* pDoc, int nFirst, int nCount) { (void)pDoc; (void)nFirst; (void)nCount; }
  virtual void OnWillMovePages(IPDE_PEDocument* pDoc, int nTarget, const PageList* pPages) { (void)pDoc; (void)nTarget; (void)pPages; }
  virtual void OnDidMovePages(IPDE_PEDocument* pDoc, int nTarget, const PageList* pPages) { (void)pDoc; (void)nTarget; (void)pPages; }
  virtual void Release() {}
};
