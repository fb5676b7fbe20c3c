#pragma once

// Page-organisation events of content editing and the page-reload cache:
// before a page's boxes or rotation change its cached paragraphs are kept
// aside, with the text rendering modes of their objects, and handed back to
// the builder once the page has been parsed again. Entries are keyed by
// document and page index, so that a page of one document never receives
// another document's paragraphs.

#include <map>
#include <utility>
#include <vector>

#include "api/IReader_POEventHandler.h"
#include "contentedit/paragraphs/CPDE_CE_ParaBuilder.h"

class IPDE_App;

class CPDE_CE_POEventHandler : public IReader_POEventHandler {
 public:
  explicit CPDE_CE_POEventHandler(IPDE_App* pApp) : m_pApp(pApp) {}

  void OnWillInsertPages(IPDE_PEDocument* pDoc, int nInsertAt, int nCount) override;
  void OnDidInsertPages(IPDE_PEDocument* pDoc, int, int) override { DropSelection(pDoc); }
  void OnWillDeletePages(IPDE_PEDocument* pDoc, int nFirst, int nCount) override;
  void OnDidDeletePages(IPDE_PEDocument* pDoc, int, int) override { DropSelection(pDoc); }
  void OnWillReplacePages(IPDE_PEDocument* pDoc, int nTarget, int nCount, const PageList* pSource) override;
  void OnDidReplacePages(IPDE_PEDocument* pDoc, int, int, const PageList*) override { DropSelection(pDoc); }
  void OnWillSwapPages(IPDE_PEDocument* pDoc, int nPage, int nOther) override;
  void OnDidSwapPages(IPDE_PEDocument* pDoc, int, int) override { DropSelection(pDoc); }
  void OnWillRotatePage(IPDE_PEDocument* pDoc, int nPage, int nRotation) override;
  void OnDidRotatePage(IPDE_PEDocument* pDoc, int, int) override { DropSelection(pDoc); }
  void OnWillChangePageBox(IPDE_PEDocument* pDoc, int nPage, const CFX_FloatRect* pMediaBox,
                           const CFX_FloatRect* pCropBox) override;
  void OnDidChangePageBox(IPDE_PEDocument* pDoc, int, const CFX_FloatRect*, const CFX_FloatRect*) override {
    DropSelection(pDoc);
  }
  void OnWillExtractPages(IPDE_PEDocument* pDoc, const PageList* pPages, PDE_Value value) override;
  void OnDidExtractPages(IPDE_PEDocument* pDoc, const PageList*, PDE_Value) override { DropSelection(pDoc); }

  // Keeps the cached paragraphs of the page aside until its next parse.
  void SavePageParas(IPDE_PEDocument* pDoc, int nPage);
  // After a parse: the kept paragraphs on the new objects, with their modes.
  void RestorePageParas(IPDE_PEPage* pPage);
  void DropPage(IPDE_PEDocument* pDoc, int nPage);
  void ClearPageCache();
  // Keeps the page's paragraphs as they are now, when an entry waits.
  void ResavePage(IPDE_PEDocument* pDoc, int nPage);
  bool HasSavedPage(IPDE_PEDocument* pDoc, int nPage) const;

 private:
  using Key = std::pair<IPDE_PEDocument*, int>;
  void DropSelection(IPDE_PEDocument* pDoc);

  IPDE_App* m_pApp;
  std::map<Key, CE_ParaList> m_SavedParas;
  std::map<Key, std::map<int32_t, int32_t>> m_SavedTextModes;
};
