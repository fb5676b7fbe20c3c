#pragma once

// The conversion module's types in the Save As dialog: HTML, RTF, Word
// (97-2003 and current), Excel (97-2003 and current), PowerPoint and plain
// text. Text is written by the program; the other types by the conversion
// engine object. Never opens files.

#include <vector>

#include "api/IOwnerFileTypeHandler.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CFXExport_Module;
class CPDF_Document;
class IPDE_App;

class CExport_SaveAsTypeHander : public IOwnerFileTypeHandler {
 public:
  CExport_SaveAsTypeHander(IPDE_App* host, CFXExport_Module* pModule);

  int SaveAs(CFX_ByteString item, const CFX_WideString& path) override;
  int CanSave(CFX_ByteString item, IPDE_PEDocument* pDoc) override;
  int CountItems() override { return static_cast<int>(m_Items.size()); }
  CFX_ByteString GetItem(int index) override;
  CFX_WideString GetItemText(CFX_ByteString item) override;
  // The item's extension ("docx"); sets the target type, the format word
  // and whether the item names a known format.
  CFX_WideString GetItemExtension(CFX_ByteString item) override;
  int HasSettings(CFX_ByteString item) override { (void)item; return 1; }
  int ShowSettings(CFX_ByteString item, PDE_Value owner) override;

  // The page choice back to all pages.
  void Reset();
  int GetTargetType() const { return m_nTargetType; }
  const CFX_WideString& GetFormatWord() const { return m_FormatWord; }

  CFX_WideString m_LanguageText;
  int m_bCurrentPage = 0;
  int m_bAllPages = 1;
  int m_nFirstPage = 1;
  int m_nLastPage = 1;

 private:
  int Message(const CFX_WideString& text, unsigned style);
  CFX_WideString LangText(unsigned id, const FX_WCHAR* fallback) const;

  IPDE_App* m_pHost;
  CFXExport_Module* m_pModule;
  std::vector<CFX_ByteString> m_Items;
  int m_nTargetType = -1;
  CFX_WideString m_FormatWord;
  int m_bKnownFormat = 1;
  CPDF_Document* m_pDocument = nullptr;
};
