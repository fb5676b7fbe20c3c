/*
 * Lets the user choose the embedding mode and, for the list mode, the font families by ticking
 * rows. Four radio buttons carry the mode, and each choice also sets the ticks and enables or
 * disables the list. The page is tied to the PDF/A-1b box of the General page: that box forces
 * "embed all" here through FXCM_EMBED_ALL_FONTS, and choosing another mode here clears the box
 * through LeavePdfA. Clicks change controls only; OnApply turns them into settings, the printer's
 * face list and the job file.
 */
#include "printer/ui/CFXC_FontPage.h"

#include <vector>

#include "platform/ui/window_functions.h"
#include "printer/core/FXC_PRINTER_CONTEXT.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_PropertyProcMap.h"
#include "printer/core/IFXC_PropertySheet.h"
#include "printer/core/core_access.h"
#include "printer/ui/CFXC_GeneralPage.h"
#include "printer/ui/framework_wrappers.h"
#include "printer/ui/window_framework.h"

namespace {

// The page that DialogProc serves: the one registered last, or null once that page is destroyed.
CFXC_FontPage* s_pInstance = nullptr;
constexpr UINT kFontColumnText = 2238;
// The whole radio group, so that a loop can set one button and clear the other three in the same
// pass.
constexpr int kRadios[] = {IDC_FONTS_EMBED_NONE, IDC_FONTS_EMBED_LIST, IDC_FONTS_EMBED_ALL,
                           IDC_FONTS_EMBED_NONSTANDARD};

int RadioOfMode(int mode) {
  switch (mode) {
    case FXC_EMBED_NONE: return IDC_FONTS_EMBED_NONE;
    case FXC_EMBED_LIST: return IDC_FONTS_EMBED_LIST;
    case FXC_EMBED_ALL: return IDC_FONTS_EMBED_ALL;
    // Any stored number other than the three above is shown as non-standard, so one radio is
    // always selected.
    default: return IDC_FONTS_EMBED_NONSTANDARD;
  }
}

}  // namespace

CFXC_FontPage::CFXC_FontPage(HANDLE hInstance, CFXC_FontSettings* settings)
    : CFXC_PropertyPage(hInstance, nullptr, FXC_IDD_FONTS), m_pSettings(settings) {}

CFXC_FontPage::~CFXC_FontPage() {
  if (s_pInstance == this) s_pInstance = nullptr;
}

void CFXC_FontPage::GetTitle(FX_WCHAR* buffer, int capacity) {
  GetTitleOr(u"Fonts", buffer, capacity);
}

void CFXC_FontPage::RegisterPage() {
  s_pInstance = this;
  IFXC_CoreModule* core = GetCoreModule();
  if (IFXC_PropertyProcMap* map = core ? core->GetPropertyProcMap() : nullptr)
    map->SetProc(FXC_PAGE_FONTS, &DialogProc);
}

intptr_t CFXC_FontPage::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return EnterPage(s_pInstance, hWnd, message, wParam, lParam);
}

HWND CFXC_FontPage::List() const { return FXC_GetDlgItem(m_hWnd, IDC_FONTS_LIST); }

void CFXC_FontPage::TickAll(BOOL tick) {
  HWND list = List();
  for (int i = 0; i < FXC_ListViewGetCount(list); ++i) FXC_ListViewSetCheck(list, i, tick);
}

void CFXC_FontPage::EnableList(BOOL enable) {
  FXC_EnableItem(m_hWnd, IDC_FONTS_LIST, enable);
  FXC_EnableItem(m_hWnd, IDC_FONTS_SELECT_ALL, enable);
  FXC_EnableItem(m_hWnd, IDC_FONTS_CLEAR_ALL, enable);
}

BOOL CFXC_FontPage::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                               LRESULT* result) {
  if (message == FXCM_EMBED_ALL_FONTS) {
    const BOOL done = EmbedAllFonts();
    // The sender gets the answer of EmbedAllFonts as the message result; the returned 1 only says
    // that the message was handled.
    if (result) *result = done;
    return 1;
  }
  return CFXC_PropertyPage::WindowProc(hWnd, message, wParam, lParam, result);
}

BOOL CFXC_FontPage::EmbedAllFonts() {
  // Sets the controls directly and leaves the General page alone, since the request comes from its
  // PDF/A-1b box being ticked.
  for (int radio : kRadios) FXC_Check(m_hWnd, radio, radio == IDC_FONTS_EMBED_ALL);
  TickAll(TRUE);
  EnableList(FALSE);
  return 1;
}

BOOL CFXC_FontPage::OnInitDialog() {
  CFXC_PropertyPage::OnInitDialog();
  if (!GetCoreModule() || !FXC_GetLanguage() || !m_pSettings) return 1;
  CFXC_FontSettings& s = *m_pSettings;
  if (IFXC_PropertySheet* sheet = FXC_GetPropertySheet()) {
    if (HWND general = sheet->GetPageWindow(FXC_PAGE_GENERAL)) {
      // The live box is read because the user may have ticked it without applying yet. Without a
      // General window the stored flag stays, and the mode is not forced.
      s.m_bPDFA1B = FXC_IsChecked(general, IDC_GENERAL_PDFA1B);
      if (s.m_bPDFA1B) s.m_nEmbedMode = FXC_EMBED_ALL;
    }
  }
  const int selected = RadioOfMode(s.m_nEmbedMode);
  for (int radio : kRadios) FXC_Check(m_hWnd, radio, radio == selected);
  FXC_Check(m_hWnd, IDC_FONTS_WARN, s.m_bWarnMessage != 0);
  FXC_SetItemText(m_hWnd, IDC_FONTS_BITMAP_SIZE,
                  CFX_WideString::FormatInteger(static_cast<int>(s.m_nBitmapFontSize)));

  HWND list = List();
  // Old rows go first, so that filling the list again does not double the families.
  FXC_ListViewDeleteAll(list);
  FXC_ListViewInsertColumn(list, 0, FXC_LoadText(kFontColumnText), 0, -1);
  FXC_ListViewEnableCheckBoxes(list);
  for (const CFX_WideString& face : CFXC_FontSettings::ListInstalledFaces())
    FXC_ListViewInsertItem(list, -1, face);

  switch (s.m_nEmbedMode) {
    case FXC_EMBED_LIST: {
      EnableList(TRUE);
      FXC_PRINTER_CONTEXT* context = FXC_GetPrinterContext();
      const std::vector<CFX_WideString> chosen =
          CFXC_FontSettings::ReadFaces(context ? context->hOwnPrinter : nullptr);
      // Names are matched exactly and the first matching row is ticked. With rows A, B, C and
      // saved names B and D, only B is ticked, and D is ignored.
      for (const CFX_WideString& name : chosen) {
        for (int i = 0; i < FXC_ListViewGetCount(list); ++i) {
          if (FXC_ListViewGetText(list, i) == name) {
            FXC_ListViewSetCheck(list, i, TRUE);
            break;
          }
        }
      }
      break;
    }
    case FXC_EMBED_ALL:
    case FXC_EMBED_NONSTANDARD:
      EnableList(FALSE);
      // In these modes the ticks are display only; OnApply takes all rows whether ticked or not.
      TickAll(TRUE);
      break;
    default:
      EnableList(FALSE);
      break;
  }
  return 1;
}

// PDF/A-1 requires embedded fonts, so any mode other than "embed all" ends it. The box is cleared
// first, then the pages that depend on it are told with 0, the value the General page sends when
// the user clears the box.
void CFXC_FontPage::LeavePdfA() {
  if (IFXC_PropertySheet* sheet = FXC_GetPropertySheet()) {
    if (HWND general = sheet->GetPageWindow(FXC_PAGE_GENERAL))
      FXC_Check(general, IDC_GENERAL_PDFA1B, FALSE);
  }
  for (int kind : {FXC_PAGE_HEADFOOT, FXC_PAGE_WATERMARK, FXC_PAGE_SECURITY, FXC_PAGE_DOCINFO})
    FXC_SendPageMessage(kind, FXCM_PDFA_CHANGED, 0, 0);
}

BOOL CFXC_FontPage::OnCommand(HWND hControl, UINT id) {
  switch (id) {
    case IDC_FONTS_EMBED_ALL:
      // The one mode that PDF/A-1b allows, so LeavePdfA is not called here as it is for the other
      // three.
      TickAll(TRUE);
      EnableList(FALSE);
      return 1;
    case IDC_FONTS_EMBED_NONSTANDARD:
      TickAll(TRUE);
      EnableList(FALSE);
      LeavePdfA();
      return 1;
    case IDC_FONTS_EMBED_LIST:
      // The ticks stay as they are: coming from "embed all" the user starts with every row ticked,
      // coming from "none" with no row ticked.
      EnableList(TRUE);
      LeavePdfA();
      return 1;
    case IDC_FONTS_EMBED_NONE:
      TickAll(FALSE);
      EnableList(FALSE);
      LeavePdfA();
      return 1;
    case IDC_FONTS_SELECT_ALL:
      TickAll(TRUE);
      return 1;
    case IDC_FONTS_CLEAR_ALL:
      TickAll(FALSE);
      return 1;
    default:
      return 0;
  }
}

BOOL CFXC_FontPage::OnApply(NMHDR* header) {
  FXC_PRINTER_CONTEXT* context = FXC_GetPrinterContext();
  if (!context || !m_pSettings) return 0;
  CFXC_FontSettings& s = *m_pSettings;
  // If no radio is checked, the chain falls through and the earlier mode is kept.
  if (FXC_IsChecked(m_hWnd, IDC_FONTS_EMBED_NONE))
    s.m_nEmbedMode = FXC_EMBED_NONE;
  else if (FXC_IsChecked(m_hWnd, IDC_FONTS_EMBED_LIST))
    s.m_nEmbedMode = FXC_EMBED_LIST;
  else if (FXC_IsChecked(m_hWnd, IDC_FONTS_EMBED_ALL))
    s.m_nEmbedMode = FXC_EMBED_ALL;
  else if (FXC_IsChecked(m_hWnd, IDC_FONTS_EMBED_NONSTANDARD))
    s.m_nEmbedMode = FXC_EMBED_NONSTANDARD;
  s.m_bWarnMessage = FXC_IsChecked(m_hWnd, IDC_FONTS_WARN);
  s.m_nBitmapFontSize =
      CFXC_FontSettings::ParseBitmapFontSize(FXC_GetItemText(m_hWnd, IDC_FONTS_BITMAP_SIZE));

  std::vector<CFX_WideString> names;
  HWND list = List();
  if (s.m_nEmbedMode != FXC_EMBED_NONE) {
    for (int i = 0; i < FXC_ListViewGetCount(list); ++i) {
      // With rows A, B, C and only B ticked, list mode collects B, while the all and non-standard
      // modes collect A, B and C. In mode none the loop is skipped and the names stay empty.
      if (s.m_nEmbedMode != FXC_EMBED_LIST || FXC_ListViewGetCheck(list, i))
        names.push_back(FXC_ListViewGetText(list, i));
    }
  }
  // Written in every mode, so a list saved earlier is replaced even when no names were collected.
  CFXC_FontSettings::WriteFaces(context->hOwnPrinter, CFXC_FontSettings::BuildFacesValue(names));
  s.WriteJobFile();
  return 1;
}
