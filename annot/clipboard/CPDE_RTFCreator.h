#pragma once

// Turns styled text runs into a Rich Text Format document and puts it on the
// clipboard as "Rich Text Format" (text/rtf). Each call builds a document of
// its own runs only; fonts and colours get one table entry each.

#include <vector>

#include "api/IPDE_RTFCreator.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CPDE_RTFCreator : public IPDE_RTFCreator {
 public:
  void SetClipboardRTF(const std::vector<PDE_RTFTextRun>& runs) override;
  CFX_WideString GetName() override { return CFX_WideString(); }

  // The document of the runs (what SetClipboardRTF puts on the clipboard).
  const CFX_WideString& BuildDocument(const std::vector<PDE_RTFTextRun>& runs);

 private:
  int ColorIndex(COLORREF color);
  int FontIndex(const PDE_RTFTextRun& run);

  CFX_WideString m_Document;
  CFX_WideString m_Body;
  CFX_WideString m_ColorTable;
  CFX_WideString m_FontTable;
  std::vector<CFX_ByteString> m_FontNames;
  std::vector<COLORREF> m_Colors;
};
