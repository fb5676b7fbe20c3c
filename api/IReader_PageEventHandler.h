#pragma once

// Page events raised by the host for page views and parsed pages.

#include "api/pde_types.h"

class IReader_PageEventHandler {
 public:
  virtual ~IReader_PageEventHandler() = default;
  virtual void OnPageOpened(IPDE_PageView* pPageView) { (void)pPageView; }
  virtual void OnPageWillClose(IPDE_PageView* pPageView) { (void)pPageView; }
  virtual void OnPageVisible(IPDE_PageView* pPageView) { (void)pPageView; }
  virtual void OnPageInvisible(IPDE_PageView* pPageView) { (void)pPageView; }
  virtual void OnPageContentChanged(IPDE_PEPage* pPage) { (void)pPage; }
  virtual void OnPageWillParse(IPDE_PEPage* pPage, PDE_Value pageViewValue) { (void)pPage; (void)pageViewValue; }
  virtual void OnPageParsed(IPDE_PEPage* pPage, PDE_Value pageViewValue) { (void)pPage; (void)pageViewValue; }
  virtual void Release() {}
};
