#pragma once

// The built-in module "Clipboard": the application clipboard service
// (records under the private format) for copying and pasting annotations
// and other objects, and the RTF creator (GetRTFCreator).

#include <memory>

#include "api/IPDE_Clipboard.h"
#include "api/IPDE_Module.h"
#include "api/IPDE_RTFCreator.h"

class CPDE_Clipboard;
class CPDE_RTFCreator;

class CPDE_ClipboardModule : public IPDE_Module, public IPDE_Clipboard, public IPDE_RTFCreatorAccess {
 public:
  // The module table's factory.
  static IPDE_Module* Create(HINSTANCE hInstance, IPDE_App* pApp);

  CPDE_ClipboardModule();
  ~CPDE_ClipboardModule() override;
  CPDE_ClipboardModule(const CPDE_ClipboardModule&) = delete;
  CPDE_ClipboardModule& operator=(const CPDE_ClipboardModule&) = delete;

  // IPDE_Module:
  int Initialize(HINSTANCE hInstance, IPDE_App* pApp) override;
  void Release() override { delete this; }
  CFX_ByteString GetName() override { return "Clipboard"; }

  // IPDE_Clipboard, forwarded to the clipboard object.
  int Open(int bWrite) override;
  int Close() override;
  int GetItemCount() override;
  CXML_Element* GetItem(int index) override;
  void AddItem(CXML_Element* pItem) override;
  int RemoveItem(CXML_Element* pItem) override;
  CFX_ByteString& GetData(CFX_ByteString& digest) override;

  // IPDE_RTFCreatorAccess:
  IPDE_RTFCreator* GetRTFCreator() override;

 private:
  HINSTANCE m_hInstance = nullptr;
  IPDE_App* m_pApp = nullptr;
  std::unique_ptr<CPDE_Clipboard> m_pClipboard;
  std::unique_ptr<CPDE_RTFCreator> m_pRTFCreator;
};
