#pragma once

// What the header/footer stamp draws, read from the job settings file at the
// end of a job or filled by the Headers/Footers page for its preview. The
// six templates stay UTF-16 from the job file to the page; their tokens are
// expanded per page, and the settings document keeps them as typed.

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "platform/win_types.h"
#include "platform/win_window_types.h"
#include "printer/core/page_stamping.h"

class IFXC_DataExchange;

// Positions, in the order they are stamped on every page.
constexpr int FXC_HF_HEAD_LEFT = 1;
constexpr int FXC_HF_HEAD_CENTER = 2;
constexpr int FXC_HF_HEAD_RIGHT = 3;
constexpr int FXC_HF_FOOT_LEFT = 4;
constexpr int FXC_HF_FOOT_CENTER = 5;
constexpr int FXC_HF_FOOT_RIGHT = 6;

struct HeadFootStampSettings {
  CFX_WideString fontFace = u"Helvetica";
  int fontSize = 12;  // points
  BYTE bold = 0;
  BYTE italic = 0;
  // Margins in whole millimetres.
  float top = 0;
  float left = 0;
  float bottom = 0;
  float right = 0;
  COLORREF color = 0;
  int shrink = 0;
  int fixedPrint = 0;
  FXC_PAGE_RANGE pageRange;
  int pageOffset = 0;
  // Starts at 1 in a run and rises with every settings document written.
  int pageIndexFormat = 1;
  BYTE dateFields[3] = {0, 0, 0};
  CFX_WideString headLeft;
  CFX_WideString headCenter;
  CFX_WideString headRight;
  CFX_WideString footLeft;
  CFX_WideString footCenter;
  CFX_WideString footRight;

  // The template at a position (1..6); empty for another number.
  const CFX_WideString& Template(int position) const;
};

// Fills the record from section "HeadAndFoot" of the job settings file:
// *pAdd is "AddHeadfoot" (a missing key counts as on; only its low byte is
// kept), cleared without reading more when "PDFA1B" of "General" is 1.
// FALSE, with nothing read, when the file is missing.
BOOL FXC_ReadHeadFootJob(IFXC_DataExchange* pJob, HeadFootStampSettings* pSettings, int* pAdd);
