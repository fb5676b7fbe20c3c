#pragma once

// Turns styled text runs into a Rich Text Format document and puts it on
// the clipboard as "Rich Text Format".

#include <vector>

#include "api/IPDE_App.h"
#include "api/IPDE_Module.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "platform/win_window_types.h"

// One run of text with its style.
struct PDE_RTFTextRun {
  CFX_WideString text;
  int bBold = 0;
  int bItalic = 0;
  int nFontSize = 0;  // points
  int nCharset = 0;   // a font's character-set byte (134: GB2312)
  CFX_ByteString fontName;
  COLORREF color = 0;
  int bSubscript = 0;
  int bSuperscript = 0;
  int bUnderline = 0;
  int nHorzScale = 1;  // 1 = 100 percent
  int bParagraphEnd = 0;
  int bRightToLeft = 0;
  double charSpace = 0;  // points
  int bStrikeOut = 0;
};

class IPDE_RTFCreator {
 public:
  virtual ~IPDE_RTFCreator() = default;
  virtual void SetClipboardRTF(const std::vector<PDE_RTFTextRun>& runs) { (void)runs; }
  virtual CFX_WideString GetName() { return CFX_WideString(); }
};

// Offered by the module that owns the creator (the "Clipboard" module).
class IPDE_RTFCreatorAccess {
 public:
  virtual ~IPDE_RTFCreatorAccess() = default;
  virtual IPDE_RTFCreator* GetRTFCreator() { return nullptr; }
};

// The RTF creator of the module named "Clipboard"; null without the module.
inline IPDE_RTFCreator* GetRTFCreator(IPDE_App* pApp) {
  auto* pAccess = pApp ? dynamic_cast<IPDE_RTFCreatorAccess*>(pApp->GetModuleByName("Clipboard")) : nullptr;
  return pAccess ? pAccess->GetRTFCreator() : nullptr;
}
