/*
 * Keeps paragraph data in step while the pages of a document change. The notifications sent before
 * a change first end the running edit; some then make the builder forget pages, or save a page's
 * paragraphs before it is rotated or its box changes. RestorePageParas later hands the saved copy
 * back to the builder and discards it. Two maps, keyed by document and page index, hold the
 * paragraphs and the text modes and are filled and erased together.
 */
#include "contentedit/tools/CPDE_CE_POEventHandler.h"

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "contentedit/tools/CPDE_CE_DocEventHandler.h"
#include "contentedit/tools/CPDE_CE_EditToolHandler.h"
#include "contentedit/tools/CPDE_CE_Module.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_TextObject.h"

namespace {

CPDE_CE_ParaBuilder* Builder(IPDE_App* pApp) {
  CPDE_CE_Module* pModule = GetCEModule(pApp);
  return pModule ? pModule->GetParaBuilder() : nullptr;
}

}  // namespace

void CPDE_CE_POEventHandler::DropSelection(IPDE_PEDocument* pDoc) {
  CPDE_CE_Module* pModule = GetCEModule(m_pApp);
  // Acts only while the edit-text tool is current; with another tool the selection is left alone.
  if (pDoc && pModule && m_pApp->GetCurrentTool() == pModule->GetEditTool())
    pDoc->SetSelection("Edit Touchup", nullptr);
}

void CPDE_CE_POEventHandler::OnWillInsertPages(IPDE_PEDocument* pDoc, int, int) { EndContentEditing(m_pApp, pDoc); }

void CPDE_CE_POEventHandler::OnWillDeletePages(IPDE_PEDocument* pDoc, int nFirst, int nCount) {
  EndContentEditing(m_pApp, pDoc);
  CPDE_CE_ParaBuilder* pBuilder = Builder(m_pApp);
  if (!pBuilder || !pDoc) return;
  // The pages still exist at this point, so they can be fetched by index; nFirst 2 and nCount 3
  // forget pages 4, 3 and 2.
  for (int i = nFirst + nCount - 1; i >= nFirst; --i) pBuilder->ForgetPage(pDoc, pDoc->GetPage(i));
}

void CPDE_CE_POEventHandler::OnWillReplacePages(IPDE_PEDocument* pDoc, int nTarget, int, const PageList*) {
  EndContentEditing(m_pApp, pDoc);
  CPDE_CE_ParaBuilder* pBuilder = Builder(m_pApp);
  if (!pBuilder || !pDoc) return;
  // Every page from the target to the end is forgotten, not just the replaced ones: with 10 pages
  // and target 7 these are 7, 8 and 9.
  for (int i = nTarget; i < pDoc->GetPageCount(); ++i) pBuilder->ForgetPage(pDoc, pDoc->GetPage(i));
}

void CPDE_CE_POEventHandler::OnWillSwapPages(IPDE_PEDocument* pDoc, int, int) { EndContentEditing(m_pApp, pDoc); }

void CPDE_CE_POEventHandler::OnWillExtractPages(IPDE_PEDocument* pDoc, const PageList*, PDE_Value) {
  EndContentEditing(m_pApp, pDoc);
}

void CPDE_CE_POEventHandler::OnWillRotatePage(IPDE_PEDocument* pDoc, int nPage, int) {
  // Rotation takes the same path as a box change; the rectangles are not read there, so null will
  // do.
  OnWillChangePageBox(pDoc, nPage, nullptr, nullptr);
}

void CPDE_CE_POEventHandler::OnWillChangePageBox(IPDE_PEDocument* pDoc, int nPage, const CFX_FloatRect*,
                                                 const CFX_FloatRect*) {
  EndContentEditing(m_pApp, pDoc);
  SavePageParas(pDoc, nPage);
}

void CPDE_CE_POEventHandler::SavePageParas(IPDE_PEDocument* pDoc, int nPage) {
  CPDE_CE_ParaBuilder* pBuilder = Builder(m_pApp);
  IPDE_PEPage* pPage = pDoc ? pDoc->GetPage(nPage) : nullptr;
  if (!pBuilder || !pPage) return;
  CE_ParaList copy;
  if (!pBuilder->CopyPageParas(pDoc, pPage, copy, 0)) return;
  RebindParaObjectsByPosition(pPage->GetPDFPage(), copy);
  const Key key(pDoc, nPage);
  pBuilder->ForgetPage(pDoc, pPage);
  std::map<int32_t, int32_t> modes;
  for (const CE_ParaInfo& p : copy) {
    for (size_t k = 0; k < p.objects.size(); ++k) {
      const CPDF_PageObject* pObj = p.objects[k];
      const bool text = pObj && pObj->GetType() == PDFPAGE_TEXT;
      // -1 marks an object that is not text, 0 a text object without a text state. Restoring
      // applies only values of 0 and above, so -1 is never written back.
      modes.emplace(p.indices[k], text ? pObj->m_TextState.GetObject() ? pObj->m_TextState->m_TextMode : 0 : -1);
    }
  }
  // An entry already waiting for the page is kept.
  m_SavedParas.emplace(key, std::move(copy));
  m_SavedTextModes.emplace(key, std::move(modes));
}

void CPDE_CE_POEventHandler::RestorePageParas(IPDE_PEPage* pPage) {
  if (!pPage) return;
  const Key key(pPage->GetDocument(), pPage->GetPageIndex());
  auto saved = m_SavedParas.find(key);
  if (saved == m_SavedParas.end()) return;
  CE_ParaList& list = saved->second;
  CPDF_Page* pPDFPage = pPage->GetPDFPage();
  // Loops over a copy, because the rebinding call is given the list itself and could change it
  // under the loop.
  for (const CE_ParaInfo& p : CE_ParaList(list)) RebindParaObjectsByIndex(pPDFPage, p.id, list);
  auto modes = m_SavedTextModes.find(key);
  for (CE_ParaInfo& p : list) {
    for (size_t k = 0; k < p.objects.size(); ++k) {
      CPDF_PageObject* pObj = p.objects[k];
      if (!pObj || pObj->GetType() != PDFPAGE_TEXT || modes == m_SavedTextModes.end()) continue;
      auto mode = modes->second.find(p.indices[k]);
      if (mode != modes->second.end() && mode->second >= 0) pObj->m_TextState.GetModify()->m_TextMode = mode->second;
    }
  }
  // Must come before the erase below, which destroys the list passed here.
  if (CPDE_CE_ParaBuilder* pBuilder = Builder(m_pApp)) pBuilder->SetPageParas(key.first, pPage, 0, &list, 1);
  m_SavedParas.erase(saved);
  if (modes != m_SavedTextModes.end()) m_SavedTextModes.erase(modes);
}

void CPDE_CE_POEventHandler::DropPage(IPDE_PEDocument* pDoc, int nPage) {
  m_SavedParas.erase(Key(pDoc, nPage));
  m_SavedTextModes.erase(Key(pDoc, nPage));
}

void CPDE_CE_POEventHandler::ClearPageCache() {
  m_SavedParas.clear();
  m_SavedTextModes.clear();
}

bool CPDE_CE_POEventHandler::HasSavedPage(IPDE_PEDocument* pDoc, int nPage) const {
  return m_SavedParas.count(Key(pDoc, nPage)) != 0;
}

void CPDE_CE_POEventHandler::ResavePage(IPDE_PEDocument* pDoc, int nPage) {
  IPDE_PEPage* pPage = pDoc ? pDoc->GetPage(nPage) : nullptr;
  const int index = pPage ? pPage->GetPageIndex() : nPage;
  if (!HasSavedPage(pDoc, index)) return;
  // The old entry has to go first, since SavePageParas keeps an entry that is already there.
  DropPage(pDoc, index);
  SavePageParas(pDoc, nPage);
}
