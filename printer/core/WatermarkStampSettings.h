#pragma once

// What the watermark stamp draws, read from the job settings file at the end
// of a job or filled by the Watermarks page for its preview. Lengths are in
// points; the text and the font face stay UTF-16 from the job file to the
// page, so that any script can be stamped.

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "platform/win_types.h"
#include "platform/win_window_types.h"
#include "printer/core/page_stamping.h"

class IFXC_DataExchange;

struct WatermarkStampSettings {
  float scale = -0.5f;   // 1 = 100 %
  float rotation = 0;    // degrees, counter-clockwise
  float opacity = 1;     // 0..1
  int onTop = 1;         // 1: in front of the page content
  COLORREF color = 0;    // text colour, 0x00BBGGRR
  CFX_ByteString reserved1;
  CFX_ByteString reserved2;
  int onScreen = 1;
  int onPrint = 1;
  int fixedPrint = 1;
  CFX_WideString fontFace = u"\u5B8B\u4F53";  // SimSun
  CFX_ByteString fontType;
  float fontSize = 12;   // points
  int bold = 0;
  int italic = 0;
  int alignUnit = 1;
  float horizValue = 0;  // written to the settings document only
  float vertValue = 0;
  int horizAlign = 1;    // 0 left, 1 centre, 2 right
  int vertAlign = 1;     // 0 bottom, 1 middle, 2 top
  FXC_PAGE_RANGE pageRange;
  CFX_WideString imagePath;  // empty for a text watermark
  CFX_WideString text;       // empty for an image watermark
  float width = 0;           // image size in points
  float height = 0;
  float left = 0;            // offset from the page box's left edge
  float top = 0;             // offset from its top edge, stored negated
};

// What the job asks of the watermark step.
struct WatermarkJob {
  int add = 0;   // "AddWatermark", forced to 0 by PDF/A-1b
  int type = 0;  // "WatermarkType": 1 image, else text
};

// Fills the record from section "WaterMark" of the job settings file (and
// "PDFA1B" of "General"). FALSE, with nothing read, when the file is
// missing. An image path counts only while its file exists.
BOOL FXC_ReadWatermarkJob(IFXC_DataExchange* pJob, WatermarkStampSettings* pSettings,
                          WatermarkJob* pWhat);
