#pragma once

// The Headers/Footers page's settings without its window: a saved copy (what
// the per-user store and the job settings file receive) and a current copy
// (what the page's controls edit). Margins are in tenths of a millimetre.

#include "engine/core/CFX_WideString.h"
#include "platform/win_types.h"
#include "platform/win_window_types.h"
#include "printer/core/CFXC_PageSettings.h"
#include "printer/core/page_messages.h"

struct HeadFootStampSettings;

struct FXC_HEADFOOT_VALUES {
  int add = 0;
  int setHead = 1;  // the page edits the headers (1) or the footers (0)
  double left = 10;
  double right = 10;
  double top = 10;
  double bottom = 10;
  int unit = 0;     // 0 inch, 1 centimetre, 2 millimetre
  int italic = 0;
  int bold = 0;
  int fontSize = 10;
  COLORREF color = 0;
  CFX_WideString fontName;
  CFX_WideString headLeft;  // each at most 260 units
  CFX_WideString headCenter;
  CFX_WideString headRight;
  CFX_WideString footLeft;
  CFX_WideString footCenter;
  CFX_WideString footRight;
  // Page state: footers are being edited.
  int editingFooters = 0;
};

class CFXC_HeadFootSettings : public CFXC_PageSettings {
 public:
  int GetPageKind() const override { return FXC_PAGE_HEADFOOT; }
  UINT GetTemplateId() const override { return FXC_IDD_HEADFOOT; }
  // Reads the user's values into the saved copy, then writes the job keys.
  void LoadDefaults() override;
  // Every key of section "HeadAndFoot" from the saved copy, numbers
  // truncated; nothing when the job settings file does not exist.
  void WriteJobFile() override;
  // The per-user values from the saved copy while saving as default.
  void StoreDefaults() override;

  // The record a preview of the current values stamps. FALSE when there is
  // nothing to stamp (add off or no face).
  BOOL FillPreviewStamp(HeadFootStampSettings* pStamp) const;

  FXC_HEADFOOT_VALUES m_Saved;
  FXC_HEADFOOT_VALUES m_Current;
};
