#pragma once

// The conversion module "ConvertPDF": pages to image files (PNG, JPEG,
// TIFF, BMP, JPEG 2000), the document's text to a text file, and the
// document to Word, Excel, PowerPoint, RTF and HTML files through the
// conversion engine object. Reached through ExecuteCommand with the ids of
// the main frame's "Convert To" menu; its Save-As file-type handler offers
// the same conversions in the Save As dialog.

#include <memory>

#include "api/IPDE_ExportService.h"
#include "api/IPDE_Module.h"
#include "api/IReader_AppEventHandler.h"
#include "api/IReader_DocEventHandler.h"
#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/core/CFX_WideString.h"

class CExport_CodecManager;
class CExport_SaveAsTypeHander;
class CFXExport_Module;
class CPDF_Document;
class IPDE_App;

// The module's application events (none has an effect).
class CFXExport_EventHandler : public IReader_AppEventHandler {
 public:
  CFXExport_EventHandler(IPDE_App* host, CFXExport_Module* pModule) : m_pHost(host), m_pModule(pModule) {}
  void OnCreateUI() override {}
  void OnBeforeUIChange() override {}

 private:
  IPDE_App* m_pHost;
  CFXExport_Module* m_pModule;
};

// The module's document events (none has an effect).
class CFXExport_DocEventHandle : public IReader_DocEventHandler {
 public:
  explicit CFXExport_DocEventHandle(CFXExport_Module* pModule) : m_pModule(pModule) {}
  void OnDocClosed(IPDE_PEDocument*) override {}
  void OnDocDidSave(IPDE_PEDocument*) override {}
  void OnDocActivate(IPDE_PEDocument*) override {}

 private:
  CFXExport_Module* m_pModule;
};

class CFXExport_Module : public IPDE_Module, public IPDE_ExportService {
 public:
  static IPDE_Module* Create(HINSTANCE hInstance, IPDE_App* pApp);
  CFXExport_Module(HINSTANCE hInstance, IPDE_App* pApp);
  ~CFXExport_Module() override;

  int Initialize(HINSTANCE hInstance, IPDE_App* pApp) override;
  void Release() override { delete this; }
  CFX_ByteString GetName() override { return "ConvertPDF"; }
  void LoadUI() override {}
  void LoadToolPaneButtons() override {}
  void OnReserved6() override {}
  void ExecuteCommand(int nCmdId) override;
  int SelectPageRange(IPDE_PEDocument* pDoc, int* pFirst, int* pLast) override;

  // The text export (command 33371) of the active document.
  void ExportText(IPDE_App* host);
  // The text of the pages, in order: each page's separator and lines.
  CFX_WideString GetPagesText(const CFX_ArrayTemplate<int>& pages);
  CFX_WideString GetPageText(int pageIndex);
  // The conversion of the active document by the conversion engine object.
  void ConvertToFormat(int targetType);

  CExport_CodecManager* GetCodecManager() const { return m_pCodecManager.get(); }
  CExport_SaveAsTypeHander* GetFileTypeHandler() const { return m_pFileTypeHandler.get(); }
  CPDF_Document* GetTextDocument() const { return m_pTextDocument; }
  void SetTextDocument(CPDF_Document* pDoc) { m_pTextDocument = pDoc; }
  IPDE_App* GetHost() const { return m_pHost; }

 private:
  int Message(const CFX_WideString& text, unsigned style);
  CFX_WideString LangText(unsigned id, const FX_WCHAR* fallback) const;

  HINSTANCE m_hInstance;
  IPDE_App* m_pHost;
  std::unique_ptr<CExport_CodecManager> m_pCodecManager;
  std::unique_ptr<CFXExport_EventHandler> m_pAppEventHandler;
  std::unique_ptr<CFXExport_DocEventHandle> m_pDocEventHandler;
  std::unique_ptr<CExport_SaveAsTypeHander> m_pFileTypeHandler;
  CPDF_Document* m_pTextDocument = nullptr;
};

// The module's encoders, null without the module.
CExport_CodecManager* GetConvertCodecManager(IPDE_App* host);
CFXExport_Module* FindConvertModule(IPDE_App* host);
