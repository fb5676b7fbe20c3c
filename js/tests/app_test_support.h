#pragma once

// The world of the app object's tests: the real host with the real "app"
// class, whose documents, opening, mail, addresses, menu commands, full
// screen and forms module a test sets and records.

#include <memory>
#include <string>
#include <vector>

#include "api/CReader_InterForm.h"
#include "api/IBaseForm.h"
#include "api/IPDE_Module.h"
#include "js/tests/js_test_support.h"

namespace jstest {

// The forms module's switches, recorded.
class CFakeBaseForm : public IPDE_Module, public IBaseForm {
 public:
  CFX_ByteString GetName() override { return "BaseForm"; }
  int IsHighlightOn() override { return m_bHighlight; }
  int SetHighlight(int bOn) override { return m_bHighlight = bOn; }
  void SetHighlightColor(COLORREF color) override { m_Color = color; }
  COLORREF GetHighlightColor() override { return m_Color; }
  int m_bHighlight = 0;
  COLORREF m_Color = 0;
};

class CFakeInterForm : public CReader_InterForm {
 public:
  void SetCalculateEnabled(int bEnabled) override { m_nCalculate = bEnabled; }
  int m_nCalculate = -1;
};

// A document with a form whose calculate switch is recorded.
class CFormDocument : public fvtest::CTestJSDocument {
 public:
  using fvtest::CTestJSDocument::CTestJSDocument;
  CReader_InterForm* GetFormHandler() override { return &m_Form; }
  CFakeInterForm m_Form;
};

class CAppHost : public CRestrictingHost {
 public:
  struct Mail {
    bool bAttachment;
    CFX_WideString to, cc, bcc, subject, message;
    int bUI;
    std::vector<int> options;
  };

  int CountDocuments() override { return static_cast<int>(m_Docs.size()); }
  IPDE_PEDocument* GetDocument(int index) override { return m_Docs[index]; }
  IPDE_PEDocument* GetActiveDocument() override { return m_pActive; }
  IPDE_PEDocument* OpenFile(const CFX_WideString& path, int, PDE_Value, const CFX_WideString&, PDE_Value) override {
    m_Opened.push_back(path);
    return m_pOpenResult;
  }
  IPDE_PEDocument* OpenNewDocument(float, float) override { return m_pOpenResult; }
  void GetLanguageIdTo(int& nId) override { nId = m_nLanguage; }
  PDE_Value GetMainFrameState() override { return m_nFrameState; }
  void RefreshActiveView() override {
    ++m_nRefreshes;
    if (m_bRefreshEntersFullScreen)
      m_nFrameState = 1;
  }
  int SendDocumentByMail(const CFX_WideString* pFilePath, const CFX_WideString& to, const CFX_WideString& cc,
                         const CFX_WideString& bcc, const CFX_WideString& subject, const CFX_WideString& message,
                         int& bUI, int n1, int n2, int n3, int n4, IPDE_PEDocument* pDoc = nullptr,
                         const CFX_WideString* pTitle = nullptr) override {
    m_Mails.push_back({pFilePath != nullptr, to, cc, bcc, subject, message, bUI, {n1, n2, n3, n4}});
    m_bBlockedInHost = m_pWatched && m_pWatched->IsBlocked();
    if (m_bRealMail)
      return CRestrictingHost::SendDocumentByMail(pFilePath, to, cc, bcc, subject, message, bUI, n1, n2, n3, n4,
                                                  pDoc, pTitle);
    return 1;
  }
  int OpenURL(const CFX_WideString& url, const CFX_WideString& extra) override {
    m_URLs.push_back(url);
    m_bBlockedInHost = m_pWatched && m_pWatched->IsBlocked();
    return CRestrictingHost::OpenURL(url, extra);
  }
  int GetUIMgrObject(const CFX_ByteString& name) override {
    m_MenuItems.push_back(name.c_str());
    return 1;
  }
  IPDE_Module* GetModuleByName(CFX_ByteString name) override {
    if (name == "BaseForm")
      return &m_Form;
    return CRestrictingHost::GetModuleByName(name);
  }
  // Popup menus go to the modal service as the host's own do.
  int TrackAppPopupMenu(HMENU hMenu, int x, int y, int bReturnCmd, HWND hOwner, PDE_PopupMenuCallback callback,
                        UINT nFlags) override {
    return CPE_AppImpl::TrackAppPopupMenu(hMenu, x, y, bReturnCmd, hOwner, callback, nFlags);
  }

  HWND GetMainHWnd() override { return m_hMain ? m_hMain : CRestrictingHost::GetMainHWnd(); }

  HWND m_hMain = nullptr;
  std::vector<IPDE_PEDocument*> m_Docs;
  IPDE_PEDocument* m_pActive = nullptr;
  IPDE_PEDocument* m_pOpenResult = nullptr;
  std::vector<CFX_WideString> m_Opened;
  int m_nLanguage = 0;
  PDE_Value m_nFrameState = 0;
  int m_nRefreshes = 0;
  bool m_bRefreshEntersFullScreen = true;
  std::vector<Mail> m_Mails;
  bool m_bRealMail = false;
  std::vector<CFX_WideString> m_URLs;
  std::vector<std::string> m_MenuItems;
  CFakeBaseForm m_Form;
  // The runtime whose blocking flag the host calls look at.
  IJS_Runtime* m_pWatched = nullptr;
  bool m_bBlockedInHost = false;
};

class AppTest : public JSTest {
 protected:
  AppTest();
  CAppHost* Host() { return static_cast<CAppHost*>(host_.get()); }
  // The number of timers in the list of the runtime's app object.
  static int CountAppTimers(IJS_Runtime* pRuntime);
};

// A document shown in a view whose current page a test sets; GotoPage
// moves it.
class CViewedDocument : public fvtest::CTestJSDocument {
 public:
  CViewedDocument(IPDE_App* pApp, const CFX_WideString& path, int nPages);
  ~CViewedDocument() override;
  int GetPageCount() override { return m_nPages; }
  IPDE_DocView* GetActiveDocView() override;
  int m_nPages;
  int m_nCurrent = 0;
  std::vector<int> m_GotoPages;

 private:
  struct View;
  std::unique_ptr<View> m_pView;
};

}  // namespace jstest
