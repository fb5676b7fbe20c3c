#pragma once

// The markup module's listener to application, document and page events:
// it keeps comment notes in step with what shows (notes of a closing
// document view or of pages about to go are destroyed; notes hide while
// the magnifier or loupe is the tool, in read mode and while a view scrolls
// on its own), and remembers per open document which comments were created
// since it was opened (a new comment's note may open).

#include <map>
#include <set>
#include <vector>

#include "api/IReader_AppEventHandler.h"
#include "api/IReader_DocEventHandler.h"
#include "api/IReader_PageEventHandler.h"
#include "api/pde_types.h"

class CPDF_Dictionary;
class CReader_Annot;
class IRP_PropertyPage;

class CPDE_MarkupAnnotEventHandlerMgr : public IReader_AppEventHandler,
                                        public IReader_DocEventHandler,
                                        public IReader_PageEventHandler {
 public:
  explicit CPDE_MarkupAnnotEventHandlerMgr(IPDE_App* pApp) : m_pApp(pApp) {}

  void SetAppearancePage(IRP_PropertyPage* pPage) { m_pAppearancePage = pPage; }
  void SetGeneralPage(IRP_PropertyPage* pPage) { m_pGeneralPage = pPage; }
  void SetHistoryPage(IRP_PropertyPage* pPage) { m_pHistoryPage = pPage; }

  // The comments created since their document was opened.
  void MarkAnnotCreated(CReader_Annot* pAnnot);
  int IsAnnotCreated(CReader_Annot* pAnnot);
  // 1 for a document the manager knows (it opens with 1), else 0.
  int GetDocPopupFlag(IPDE_PEDocument* pDoc);
  // Nonzero while that view's 50 ms timer runs.
  int GetTimerViewValue(IPDE_DocView* pDocView);
  int IsViewTimerRunning(IPDE_DocView* pDocView) { return GetTimerViewValue(pDocView); }

  // Hides the open notes of the visible pages (their open state stays) and
  // shows them again.
  void HideOpenNotes();
  void ReshowNotes();

  // IReader_AppEventHandler:
  void OnActiveToolChanged(IPDE_Tool* pOldTool, IPDE_Tool* pNewTool) override;
  void OnEnterReadMode() override { HideOpenNotes(); }
  void OnExitReadMode() override { ReshowNotes(); }
  // IReader_DocEventHandler:
  void OnDocDidOpen(IPDE_PEDocument* pDoc) override;
  void OnDocClosed(IPDE_PEDocument* pDoc) override;
  void OnDocPermissionsChanged(IPDE_PEDocument* pDoc) override;
  void OnDocViewDestroy(IPDE_DocView* pDocView) override;
  void OnDocViewTimerStarted(IPDE_DocView* pDocView) override;
  void OnDocViewTimerStopped(IPDE_DocView* pDocView) override;
  // IReader_PageEventHandler:
  void OnPageVisible(IPDE_PageView* pPageView) override;
  void OnPageInvisible(IPDE_PageView* pPageView) override;
  // The page gives back its state: its comments' note windows nobody sees
  // go with it.
  void OnPageStateWillRelease(IPDE_PEPage* pPage) override;
  // Three bases declare it; the host's teardown finds nothing to free here.
  void Release() override {}

 private:
  struct DocRecord {
    std::set<CPDF_Dictionary*> created;
    int nPopupFlag = 1;
  };

  IPDE_App* m_pApp;
  IRP_PropertyPage* m_pAppearancePage = nullptr;
  IRP_PropertyPage* m_pGeneralPage = nullptr;
  IRP_PropertyPage* m_pHistoryPage = nullptr;
  std::map<IPDE_PEDocument*, DocRecord> m_CreatedComments;
  // Per visible page, the comments whose open notes HideOpenNotes hid.
  std::map<IPDE_PEPage*, std::vector<CPDF_Dictionary*>> m_HiddenNotes;
  std::set<IPDE_DocView*> m_TimerViews;
};

// The "MarkupAnnot" module's event-handler manager, null without it.
CPDE_MarkupAnnotEventHandlerMgr* MKA_GetEventHandlerMgr(IPDE_App* pApp);
