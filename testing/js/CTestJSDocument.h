#pragma once

// A document for script tests: an engine document with a catalog, a path,
// permissions and private data, and the runtime the host's factory makes
// for it, as the host's documents do.

#include <map>
#include <memory>
#include <utility>

#include "api/IJS_RuntimeFactory.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "engine/pdf/CPDF_Document.h"

namespace fvtest {

class CTestJSDocument : public IPDE_PEDocument {
 public:
  CTestJSDocument(IPDE_App* pApp, const CFX_WideString& path) : m_pApp(pApp), m_Path(path) {
    m_pPDFDoc->CreateNewDoc();
  }
  ~CTestJSDocument() override {
    if (m_pRuntime && m_pApp && m_pApp->GetServiceFactory())
      m_pApp->GetServiceFactory()->DeleteJSRuntime(m_pRuntime);
    for (auto& entry : m_PrivateData) {
      if (entry.second.second)
        entry.second.second(entry.second.first);
    }
  }

  IPDE_App* GetApp() override { return m_pApp; }
  CPDF_Document* GetPDFDocument() override { return m_pPDFDoc.get(); }
  int GetDocumentKind() override { return m_nKind; }
  int IsJSEnabled() override { return m_bJSEnabled; }
  DWORD IsAllowed(DWORD dwMask) override { return (m_dwPermissions & dwMask) == dwMask ? 1 : 0; }
  CFX_WideString& GetFilePath(CFX_WideString& path, int, int) override {
    path = m_Path;
    return path;
  }
  IJS_Runtime* GetJSContext() override {
    IJS_RuntimeFactory* pFactory = m_pApp ? m_pApp->GetServiceFactory() : nullptr;
    if (!pFactory || !m_bJSEnabled)
      return nullptr;
    if (!m_pRuntime)
      m_pRuntime = pFactory->NewJSRuntime(m_pApp, 0, 0, this);
    return m_pRuntime;
  }
  void SetPrivateData(void* pKey, void* pData, PD_CALLBACK_FREEDATA callback) override {
    auto it = m_PrivateData.find(pKey);
    if (it != m_PrivateData.end() && it->second.second)
      it->second.second(it->second.first);
    m_PrivateData[pKey] = {pData, callback};
  }
  void* GetPrivateData(void* pKey) override {
    auto it = m_PrivateData.find(pKey);
    return it == m_PrivateData.end() ? nullptr : it->second.first;
  }

  int m_nKind = 0;
  int m_bJSEnabled = 1;
  DWORD m_dwPermissions = 0xFFFFFFFF;

 private:
  IPDE_App* m_pApp;
  CFX_WideString m_Path;
  std::unique_ptr<CPDF_Document> m_pPDFDoc = std::make_unique<CPDF_Document>();
  IJS_Runtime* m_pRuntime = nullptr;
  std::map<void*, std::pair<void*, PD_CALLBACK_FREEDATA>> m_PrivateData;
};

}  // namespace fvtest
