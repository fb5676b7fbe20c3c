#pragma once

// The contents of background and watermark profiles: what the dialogs save
// (their edits' values, not the fractions of the settings) and read back,
// each value held to the range of the control that shows it.

#include <string>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/CXML_Element.h"
#include "engine/core/fx_system.h"

struct _tagPDE_PD_ALIGNMENT;
struct _tagPDE_PD_PAGERANGE;
struct _tagPDE_PD_SOURCEFILE;
class CPDE_PDNumberEdit;

// What a background and a watermark profile share.
struct PDE_ImageProfile {
  int nType = 0;  // 0 colour (or text), 3 file
  CFX_WideString fileName;
  int sourceType = -1;  // -1 none, 1 image, 2 PDF
  int page = 0;
  CFX_ByteString password;
  double absoluteScale = 100;  // percent
  double rotation = 0;         // degrees
  double opacity = 100;        // percent
  double relativeScale = 100;  // percent
  int relative = 1;
  int onScreen = 1;
  int onPrint = 1;
  int unit = 1;
  int horizAlign = 1;
  int vertAlign = 1;
  double horizValue = 0;
  double vertValue = 0;
  int even = -1;
  int odd = -1;
  int start = -1;
  int end = -1;
};

struct PDE_BackgroundProfile : PDE_ImageProfile {
  DWORD color = 0xFFFFFF;
};

struct PDE_WatermarkProfile : PDE_ImageProfile {
  CFX_WideString content;
  CFX_WideString fontName;
  double fontSize = 24;
  int underline = 0;
  DWORD color = 0;
  int onTop = 1;
  int fixedPrint = 0;
};

// A header/footer profile: the settings as they are (margins in points).
struct PDE_HeaderFooterProfile {
  CFX_WideString fontName;
  double fontSize = 9;
  int underline = 0;
  int embed = 0;
  DWORD color = 0;
  double left = 72, top = 36, right = 72, bottom = 36;
  CFX_WideString texts[6];  // header left, centre, right; footer left, centre, right
  int dateFormat = 0;
  int pageNumberFormat = 0;
  int offset = 0;
  int shrink = 0;
  int fixedPrint = 0;
  int allPages = 1;
  int start = -1;
  int end = -1;
  CFX_WideString oddEven;
};

// "<PageFormat_Background>" with its four lines and the end tag.
std::string WriteBackgroundProfile(const PDE_BackgroundProfile& profile);
// "<WaterMark .../>" and CR LF.
std::string WriteWatermarkProfile(const PDE_WatermarkProfile& profile);
// FALSE when the root is not the kind's.
BOOL ReadBackgroundProfile(const CXML_Element* pRoot, PDE_BackgroundProfile* pProfile);
BOOL ReadWatermarkProfile(const CXML_Element* pRoot, PDE_WatermarkProfile* pProfile);
// "<headerFooter .../>" and CR LF (nStart and nEnd only for a partial range).
std::string WriteHeaderFooterProfile(const PDE_HeaderFooterProfile& profile);
// FALSE for another root or without "OddEven". Margins are held to
// 0..the smallest page size, the font size above 0 and formats outside
// their tables read as 0.
BOOL ReadHeaderFooterProfile(const CXML_Element* pRoot, double maxWidth, double maxHeight,
                             PDE_HeaderFooterProfile* pProfile);

// What every image profile takes from the dialog: the source, the four
// edits' values and the relative box, the placement and the page range.
void FillImageProfile(int sourceKind, const _tagPDE_PD_SOURCEFILE& source, CPDE_PDNumberEdit& absolute,
                      CPDE_PDNumberEdit& rotation, CPDE_PDNumberEdit& opacity, CPDE_PDNumberEdit& relative,
                      int relativeChecked, const _tagPDE_PD_ALIGNMENT& alignment, const _tagPDE_PD_PAGERANGE& range,
                      PDE_ImageProfile* pProfile);
// The placement and page range of a profile into the settings, as saved: a
// range beyond the document is held only when Page Range Options loads it,
// and OK refuses one that selects no page.
void TakeProfilePlacement(const PDE_ImageProfile& profile, _tagPDE_PD_ALIGNMENT* pAlignment,
                          _tagPDE_PD_PAGERANGE* pRange);

// A page range read from a file held to the document: a start or end at
// or beyond the last page becomes the first or last page.
void HoldRangeToDocument(_tagPDE_PD_PAGERANGE* pRange, int pageCount);
