#pragma once

// The application clipboard of the module "Clipboard": records (XML
// elements, normally annotation records) put on the system clipboard under
// the program's private format and read back. Copy: Open(1), AddItem per
// record, Close. Paste: Open(0), GetItemCount and GetItem, Close. Every
// successful Open is paired with a Close. Reached with GetClipboard.

#include "api/IPDE_App.h"
#include "api/IPDE_Module.h"
#include "engine/core/CFX_ByteString.h"

class CXML_Element;

class IPDE_Clipboard {
 public:
  virtual ~IPDE_Clipboard() = default;
  // 1 opened; reading gives 0 when the clipboard holds no records of ours.
  virtual int Open(int bWrite) { (void)bWrite; return 0; }
  // Writes the records held (in both modes) and forgets them.
  virtual int Close() { return 0; }
  virtual int GetItemCount() { return 0; }
  virtual CXML_Element* GetItem(int index) { (void)index; return nullptr; }
  // The clipboard owns the record from now on.
  virtual void AddItem(CXML_Element* pItem) { (void)pItem; }
  virtual int RemoveItem(CXML_Element* pItem) { (void)pItem; return 0; }
  // The 16-byte MD5 digest of the records' XML text; empty without records.
  virtual CFX_ByteString& GetData(CFX_ByteString& digest) { digest.Empty(); return digest; }
};

// The clipboard of the module named "Clipboard"; null without the module.
inline IPDE_Clipboard* GetClipboard(IPDE_App* pApp) {
  return pApp ? dynamic_cast<IPDE_Clipboard*>(pApp->GetModuleByName("Clipboard")) : nullptr;
}
