#pragma once

// The viewer content provider of a document: what every page viewer of the
// document reads its pages through. Made by the document at attach.

#include "api/IPDE_ViewerContentProvider.h"

class CPE_DocumentImpl;

class CPE_RenderContentProvider : public IPDE_ViewerContentProvider {
 public:
  // The most pages a viewer renders ahead.
  static constexpr int kRenderLimit = 400;

  explicit CPE_RenderContentProvider(CPE_DocumentImpl* pDoc) : m_pDoc(pDoc) {}

  CPDF_Document* GetPDFDocument() override;
  // Null for a dynamic XFA document.
  CPDF_Page* GetPDFPage(int nPage) override;
  void ParsePage(int nPage) override;
  int IsPageLocked(int nPage) override;
  int IsDynamicXFA() override;
  void* GetXFAPage(int nPage) override;
  void* Reserved6() override { return nullptr; }
  IPDE_ToRenderPageAttrsProvider* GetPageAttrsProvider() override;
  IPDE_ViewerOwnerDrawer* GetOwnerDrawer() override;
  int Reserved9() override { return 0; }
  int GetRenderLimit() override { return kRenderLimit; }

 private:
  CPE_DocumentImpl* m_pDoc;
};
