#pragma once

// The action editing of the base annotation module: the Actions page with
// its back-ends for annotations (kind 0), bookmarks (1) and pages (2), added
// to the Properties box, and the page's right-click entry "Page Properties..."
// that shows the actions of the current page (with the page as the box's
// source of kind 2 when no other module gives one), and over a link
// "Link Properties..." that selects the link and shows its actions.

#include <memory>

#include "api/IPropertyBox.h"
#include "api/pde_types.h"

class CPDE_PageActHandler;
class CReader_Annot;
class CPDE_PropertyActs;
class CReader_Menu;
class IPDE_AnnotActPageHandler;
class IPDE_App;

class CPDE_ActionEditors {
 public:
  explicit CPDE_ActionEditors(IPDE_App* pApp);
  ~CPDE_ActionEditors();
  CPDE_ActionEditors(const CPDE_ActionEditors&) = delete;
  CPDE_ActionEditors& operator=(const CPDE_ActionEditors&) = delete;

  // IPDE_Annot::RegisterActPageHandler forwards here.
  void RegisterActPageHandler(int nKind, IPDE_AnnotActPageHandler* pHandler);
  CPDE_PropertyActs* GetPage() const { return m_pPage.get(); }

  // The current page of the active document as the box's page source.
  class CurrentPageSource : public IRP_PropertySource {
   public:
    explicit CurrentPageSource(IPDE_App* pApp) : m_pApp(pApp) {}
    IPDE_PEDocument* GetDocument() override;
    int GetCount() override { return GetAt(0) ? 1 : 0; }
    void* GetAt(int index) override;
    int GetAll(std::vector<CFX_ByteString>& keys) override;
    void GetTitle(CFX_WideString& title, const CFX_ByteString& key) override;

   private:
    IPDE_App* m_pApp;
  };

  // The page menu's addition and its command (the user data is the editors).
  static void AddPageMenuItem(PDE_Value userData, CReader_Menu* pMenu);
  static void ShowPageProperties(PDE_Value userData);
  static void ShowLinkProperties(PDE_Value userData);

 private:
  // The link annotation under the mouse pointer in the active view, or null.
  CReader_Annot* LinkUnderPointer();

  IPDE_App* m_pApp;
  // The link the page menu was opened over.
  CReader_Annot* m_pMenuLink = nullptr;
  IPropertyBox* m_pBox = nullptr;
  std::unique_ptr<CPDE_PropertyActs> m_pPage;
  std::unique_ptr<CPDE_PageActHandler> m_pAnnotHandler;
  std::unique_ptr<CPDE_PageActHandler> m_pBmkHandler;
  std::unique_ptr<CPDE_PageActHandler> m_pPageHandler;
  std::unique_ptr<CurrentPageSource> m_pPageSource;
};
