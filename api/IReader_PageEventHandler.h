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
  // The page is about to drop its parsed content and text page (it left the
  // view, and the memory budget wants them back): whoever holds its page
  // objects or text page lets go of them now. The page parses again, with
  // the parse notices, when next asked.
  virtual void OnPageStateWillRelease(IPDE_PEPage* pPage) { (void)pPage; }
  virtual void Release() {}
};
