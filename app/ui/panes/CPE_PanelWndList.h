// The panel windows one panel handler made: one per document and bar, and
// the window each document shows as its active one.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "api/IPDE_App.h"
#include "api/IPDE_Module.h"
#include "api/pde_types.h"

class CPDF_Document;

template <class TWnd>
class CPE_PanelWndList {
 public:
  TWnd* Add(std::unique_ptr<TWnd> pWnd) {
    m_Windows.push_back(std::move(pWnd));
    return m_Windows.back().get();
  }

  TWnd* Find(CPDF_Document* pDoc, HWND hParent) const {
    for (const auto& pWnd : m_Windows) {
      if (pWnd->GetDocument() == pDoc && pWnd->GetParent() == hParent)
        return pWnd.get();
    }
    return nullptr;
  }

  void Destroy(CPDF_Document* pDoc, HWND hParent) {
    for (auto it = m_Windows.begin(); it != m_Windows.end(); ++it) {
      if ((*it)->GetDocument() != pDoc || (*it)->GetParent() != hParent)
        continue;
      // The document's active window must not outlive it.
      auto active = m_Active.find(pDoc);
      if (active != m_Active.end() && active->second == it->get())
        m_Active.erase(active);
      m_Windows.erase(it);
      return;
    }
  }

  TWnd* SetActive(CPDF_Document* pDoc, HWND hParent) {
    TWnd* pWnd = Find(pDoc, hParent);
    if (pWnd)
      m_Active[pDoc] = pWnd;
    return pWnd;
  }

  TWnd* GetActive(CPDF_Document* pDoc) const {
    auto it = m_Active.find(pDoc);
    return it != m_Active.end() ? it->second : nullptr;
  }

  void Clear() {
    m_Active.clear();
    m_Windows.clear();
  }

  int Count() const { return static_cast<int>(m_Windows.size()); }

 private:
  std::vector<std::unique_ptr<TWnd>> m_Windows;
  std::map<CPDF_Document*, TWnd*> m_Active;
};

// A navigation panel's module: it makes its panel handler and registers it
// with the host. TSelf names the module and is what the factory makes.
template <class TSelf, class THandler>
class CPE_PanelModule : public IPDE_Module {
 public:
  static IPDE_Module* Create(HINSTANCE hInstance, IPDE_App* pApp) {
    auto* pModule = new TSelf;
    pModule->Initialize(hInstance, pApp);
    return pModule;
  }
  ~CPE_PanelModule() override { delete m_pProvider; }
  int Initialize(HINSTANCE hInstance, IPDE_App* pApp) override {
    m_hInstance = hInstance;
    m_pApp = pApp;
    m_pProvider = new THandler;
    if (pApp)
      pApp->RegisterPanelHandler(m_pProvider);
    return 1;
  }
  void Release() override { delete this; }

 protected:
  IPDE_App* m_pApp = nullptr;
  HINSTANCE m_hInstance = nullptr;
  THandler* m_pProvider = nullptr;
};
