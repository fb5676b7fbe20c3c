#pragma once

// The printer's property pages: their kinds (by which pages find each other
// and under which their dialog procedures are kept), their templates and the
// messages they send each other.

#include "engine/core/fx_system.h"

// Page kinds.
constexpr int FXC_PAGE_ABOUT = 1;
constexpr int FXC_PAGE_FONTS = 3;
constexpr int FXC_PAGE_LAYOUT = 4;
constexpr int FXC_PAGE_GENERAL = 5;
constexpr int FXC_PAGE_WATERMARK = 6;
constexpr int FXC_PAGE_HEADFOOT = 7;
constexpr int FXC_PAGE_SECURITY = 8;
constexpr int FXC_PAGE_DOCINFO = 9;

// Dialog templates of the base module's pages.
constexpr UINT FXC_IDD_ABOUT = 1000;
constexpr UINT FXC_IDD_DOCINFO = 1500;
constexpr UINT FXC_IDD_FONTS = 1600;
constexpr UINT FXC_IDD_GENERAL = 1700;
constexpr UINT FXC_IDD_LAYOUT = 1800;
// The watermark and header/footer plug-ins' pages.
constexpr UINT FXC_IDD_WATERMARK = 2100;
constexpr UINT FXC_IDD_HEADFOOT = 2000;
// The security plug-in's page and the two dialogs shown inside it.
constexpr UINT FXC_IDD_SECURITY = 1300;
constexpr UINT FXC_IDD_PASSWORD = 1200;
constexpr UINT FXC_IDD_CERTIFICATE = 1100;

// Page messages, sent to a page window found by its kind.
// PDF/A-1b was ticked on the General page: the Fonts page embeds all fonts.
constexpr UINT FXCM_EMBED_ALL_FONTS = 2024;
// wParam 1 when PDF/A-1b is on, 0 when off.
constexpr UINT FXCM_PDFA_CHANGED = 2025;
// lParam points to an FXC_PAPER_NOTICE.
constexpr UINT FXCM_PAPER_CHANGED = 2026;
// wParam is the PDF version code, 13 to 17.
constexpr UINT FXCM_VERSION_CHANGED = 2027;

// The paper the Layout page shows: orientation 1 portrait, 2 landscape;
// width and height in whole tenths of a millimetre.
struct FXC_PAPER_NOTICE {
  int orientation;
  float width;
  float height;
};
static_assert(sizeof(FXC_PAPER_NOTICE) == 12);
