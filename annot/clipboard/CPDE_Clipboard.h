#pragma once

// The application clipboard's records on the system clipboard, under the
// program's private format "TESSALPDEDATA": the XML text of a root element
// "Quillon" whose children are the records. Clipboard data are outside
// input: a block that does not parse gives no records.

#include <memory>

#include "api/IPDE_Clipboard.h"

class CPDE_Clipboard : public IPDE_Clipboard {
 public:
  static constexpr const char16_t* kFormatName = u"TESSALPDEDATA";

  explicit CPDE_Clipboard(IPDE_App* pApp) : m_pApp(pApp) {}
  ~CPDE_Clipboard() override;

  int Open(int bWrite) override;
  int Close() override;
  int GetItemCount() override;
  CXML_Element* GetItem(int index) override;
  void AddItem(CXML_Element* pItem) override;
  int RemoveItem(CXML_Element* pItem) override;
  CFX_ByteString& GetData(CFX_ByteString& digest) override;

 private:
  IPDE_App* m_pApp;
  std::unique_ptr<CXML_Element> m_pRoot;
  // Set between an Open and its Close.
  bool m_bOpen = false;
  int m_bWrite = 1;
};
