#pragma once

// What a page viewer reads of the document it shows: the engine document
// and pages, page parsing and locking, the XFA paths and two optional
// helpers for pages the viewer cannot take from the engine.

#include "api/pde_types.h"

class IPDE_ToRenderPageAttrsProvider;
class IPDE_ViewerOwnerDrawer;

class IPDE_ViewerContentProvider {
 public:
  virtual ~IPDE_ViewerContentProvider() = default;
  virtual CPDF_Document* GetPDFDocument() { return nullptr; }
  // The engine page of the index; the viewer keeps it for the page slot's life.
  virtual CPDF_Page* GetPDFPage(int nPage) { (void)nPage; return nullptr; }
  // Makes the page's content ready; asked before every render pass.
  virtual void ParsePage(int nPage) { (void)nPage; }
  // Nonzero keeps the page's render cache when it leaves the view.
  virtual int IsPageLocked(int nPage) { (void)nPage; return 0; }
  virtual int IsDynamicXFA() { return 0; }
  virtual void* GetXFAPage(int nPage) { (void)nPage; return nullptr; }
  // The XFA document object of dynamic XFA content.
  virtual void* Reserved6() { return nullptr; }
  virtual IPDE_ToRenderPageAttrsProvider* GetPageAttrsProvider() { return nullptr; }
  virtual IPDE_ViewerOwnerDrawer* GetOwnerDrawer() { return nullptr; }
  virtual int Reserved9() { return 0; }
  // The most pages a viewer renders ahead.
  virtual int GetRenderLimit() { return 0; }
};
