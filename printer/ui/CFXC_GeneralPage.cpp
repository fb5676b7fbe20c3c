/*
 * Shows the general output settings and passes changes that concern other pages on to them at
 * once. OnInitDialog loads the controls and puts two static procedures in front of existing ones:
 * SheetHook on the parent sheet, to act on OK and Cancel, and ResolutionFilter on the edit part of
 * the resolution box. Both reach the page and the replaced procedures through the static
 * variables, so there is one current page, sheet and edit at a time. Changes to PDF/A-1b and the
 * PDF version are sent as page messages when they are made, while most other values reach the
 * settings in OnApply, which also updates the device mode and writes the job file.
 */
#include "printer/ui/CFXC_GeneralPage.h"

#include <QComboBox>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/fx_number_text.h"
#include "platform/ddi/property_sheet_ui.h"
#include "platform/paths/path_names.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_functions.h"
#include "printer/core/CFXC_UIBaseModule.h"
#include "printer/core/FXC_DEVMODE.h"
#include "printer/core/FXC_PRINTER_CONTEXT.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_PropertyProcMap.h"
#include "printer/core/IFXC_PropertySheet.h"
#include "printer/core/core_access.h"
#include "printer/ui/framework_wrappers.h"
#include "printer/ui/window_framework.h"

namespace {

CFXC_GeneralPage* s_pInstance = nullptr;
// The procedures that were in place before the hooks. Each hook forwards to its own, so these must
// never be set to the hook itself.
WNDPROC s_pfnPreviousSheetProc = nullptr;
HWND s_hHookedSheet = nullptr;
WNDPROC s_pfnPreviousEditProc = nullptr;

// The order matters: the index in this table is the combo box position that PositionFromVersion
// and VersionFromPosition convert.
constexpr UINT kVersionTexts[] = {2240, 2239, 2227, 2228, 2229};
constexpr int kFolderUnits = 260;

bool FolderExists(const CFX_WideString& folder) {
  if (folder.IsEmpty()) return false;
  std::error_code ec;
  // The overload with an error code answers false for a missing or unreadable path instead of
  // throwing.
  return std::filesystem::is_directory(
      platform::ToPosixPath(platform::Utf16ToUtf8(folder.AsStringView())), ec);
}

// Null when the control is absent or is not a combo box, so callers test the result.
QComboBox* Combo(HWND hDialog, int id) {
  return qobject_cast<QComboBox*>(platform::WidgetFromWindow(platform::GetDlgItem(hDialog, id)));
}

int NumberOf(const CFX_WideString& text) { return FX_atoi(text.UTF8Encode().c_str()); }

}  // namespace

CFXC_GeneralPage::CFXC_GeneralPage(HANDLE hInstance, CFXC_GeneralSettings* settings)
    : CFXC_PropertyPage(hInstance, nullptr, FXC_IDD_GENERAL), m_pSettings(settings) {}

CFXC_GeneralPage::~CFXC_GeneralPage() {
  // A sheet that outlives the page (and this library) gets its own procedure
  // back.
  if (s_hHookedSheet && s_pfnPreviousSheetProc &&
      platform::GetWindowLongPtrW(s_hHookedSheet, GWLP_WNDPROC) ==
          reinterpret_cast<LONG_PTR>(&SheetHook)) {
    // Done only while SheetHook is still the sheet's current procedure; otherwise the write would
    // cut off whatever was installed after it.
    platform::SetWindowLongPtrW(s_hHookedSheet, GWLP_WNDPROC,
                                reinterpret_cast<LONG_PTR>(s_pfnPreviousSheetProc));
  }
  s_hHookedSheet = nullptr;
  s_pfnPreviousSheetProc = nullptr;
  if (s_pInstance == this) s_pInstance = nullptr;
}

void CFXC_GeneralPage::GetTitle(FX_WCHAR* buffer, int capacity) {
  GetTitleOr(u"General", buffer, capacity);
}

void CFXC_GeneralPage::RegisterPage() {
  s_pInstance = this;
  IFXC_CoreModule* core = GetCoreModule();
  if (IFXC_PropertyProcMap* map = core ? core->GetPropertyProcMap() : nullptr)
    map->SetProc(FXC_PAGE_GENERAL, &DialogProc);
}

intptr_t CFXC_GeneralPage::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return EnterPage(s_pInstance, hWnd, message, wParam, lParam);
}

HWND CFXC_GeneralPage::ResolutionEdit() const {
  return platform::GetComboBoxEdit(FXC_GetDlgItem(m_hWnd, IDC_GENERAL_RESOLUTION));
}

int CFXC_GeneralPage::ReadResolutionText() const {
  return NumberOf(FXC_GetItemText(m_hWnd, IDC_GENERAL_RESOLUTION));
}

// Rebuilds the choices and keeps the typed text. With GDI punt on, the list starts at 300;
// otherwise 2400, 1200 and 600 come before it.
void CFXC_GeneralPage::FillResolutionList(BOOL gdiPunt) {
  QComboBox* combo = Combo(m_hWnd, IDC_GENERAL_RESOLUTION);
  if (!combo) return;
  const QString typed = combo->currentText();
  // Blocks the combo box's signals until the function returns, so clearing and refilling do not
  // look like choices made by the user.
  QSignalBlocker quiet(combo);
  combo->clear();
  if (!gdiPunt) combo->addItems({QStringLiteral("2400"), QStringLiteral("1200"), QStringLiteral("600")});
  combo->addItems({QStringLiteral("300"), QStringLiteral("200"), QStringLiteral("144"),
                   QStringLiteral("96"), QStringLiteral("72")});
  // Qt selects the first item when an empty combo box is filled, which would replace the text. The
  // selection is dropped first, and only then is the typed text put back.
  combo->setCurrentIndex(-1);
  combo->setEditText(typed);
}

BOOL CFXC_GeneralPage::OnInitDialog() {
  CFXC_PropertyPage::OnInitDialog();
  IFXC_CoreModule* core = GetCoreModule();
  if (!core || !FXC_GetPrinterContext() || !FXC_FindUIBaseModule() || !m_pSettings) return 1;
  CFXC_GeneralSettings& s = *m_pSettings;

  // The sheet's OK and Cancel pass through this page's hook.
  const auto hook = reinterpret_cast<LONG_PTR>(&SheetHook);
  // Hooking twice would store SheetHook as its own predecessor, and each forwarded message would
  // then recurse without end.
  if (m_hParent && platform::GetWindowLongPtrW(m_hParent, GWLP_WNDPROC) != hook) {
    s_pfnPreviousSheetProc =
        reinterpret_cast<WNDPROC>(platform::SetWindowLongPtrW(m_hParent, GWLP_WNDPROC, hook));
    s_hHookedSheet = m_hParent;
  }

  // A folder that no longer exists is dropped from the settings too, not just left out of the
  // display.
  if (!FolderExists(s.m_Folder)) s.m_Folder = CFX_WideString();
  FXC_SetItemText(m_hWnd, IDC_GENERAL_FOLDER, s.m_Folder);
  FXC_Check(m_hWnd, IDC_GENERAL_OVERWRITE, s.m_bOverwrite);
  FXC_Check(m_hWnd, IDC_GENERAL_DEFAULT_NAME, s.m_bUseDefFileName);
  FXC_Check(m_hWnd, IDC_GENERAL_OPEN_FILE, s.m_bOpenFile);
  FXC_Check(m_hWnd, IDC_GENERAL_GDI_PUNT, s.m_bGDIPunt);
  FXC_Check(m_hWnd, IDC_GENERAL_IMAGE_COMPRESS, s.m_bImageCompress);
  FXC_Check(m_hWnd, IDC_GENERAL_IGNORE_BACKGROUND, s.m_bIgnoreBackground);
  FXC_Check(m_hWnd, IDC_GENERAL_MERGE_IMAGES, s.m_bMergeImages);
  FXC_Check(m_hWnd, IDC_GENERAL_PDFA1B, s.m_bPDFA1B);
  // The box means the opposite of the setting: it is ticked when m_bShowDialog is 0. OnApply turns
  // it back.
  FXC_Check(m_hWnd, IDC_GENERAL_SILENT, s.m_bShowDialog == 0);

  FillResolutionList(s.m_bGDIPunt);
  if (QComboBox* versions = Combo(m_hWnd, IDC_GENERAL_VERSION)) {
    QSignalBlocker quiet(versions);
    versions->clear();
    for (UINT id : kVersionTexts) versions->addItem(platform::ToQString(FXC_LoadText(id)));
    versions->setCurrentIndex(CFXC_GeneralSettings::PositionFromVersion(s.m_nPDFVersion));
  }
  // Starts ticked each time the page opens, whatever the context held before; OnApply reads the
  // user's final choice.
  FXC_Check(m_hWnd, IDC_GENERAL_SAVE_DEFAULT, TRUE);

  // The device mode's print quality takes precedence over the stored resolution when a device mode
  // exists.
  if (FXC_DEVMODE* devMode = core->GetDevMode()) s.m_nDPI = devMode->dmPrintQuality;
  FXC_SetItemText(m_hWnd, IDC_GENERAL_RESOLUTION, CFX_WideString::FormatInteger(s.m_nDPI));
  if (HWND edit = ResolutionEdit()) {
    const auto filter = reinterpret_cast<LONG_PTR>(&ResolutionFilter);
    // The same guard as for the sheet: the filter must not become its own predecessor.
    if (platform::GetWindowLongPtrW(edit, GWLP_WNDPROC) != filter) {
      s_pfnPreviousEditProc =
          reinterpret_cast<WNDPROC>(platform::SetWindowLongPtrW(edit, GWLP_WNDPROC, filter));
    }
  }
  return 1;
}

LRESULT CFXC_GeneralPage::ResolutionFilter(HWND hWnd, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  if (message == WM_CHAR) {
    const bool digit = wParam >= u'0' && wParam <= u'9';
    // Digits and backspace (8) pass; any other character is swallowed before the edit control sees
    // it.
    if (!digit && wParam != 8) return 0;
    // The edit control takes the character first, so the check below sees the new number. With a
    // maximum of 300, typing 5 after 30 gives 305, which is replaced by 300.
    const LRESULT result =
        platform::CallWindowProcW(s_pfnPreviousEditProc, hWnd, message, wParam, lParam);
    const BOOL gdiPunt = s_pInstance && FXC_IsChecked(s_pInstance->GetSafeHwnd(),
                                                      IDC_GENERAL_GDI_PUNT);
    const int maximum = CFXC_GeneralSettings::MaximumResolution(gdiPunt);
    if (NumberOf(platform::GetWindowTextW(hWnd)) > maximum)
      platform::SetWindowTextW(hWnd, CFX_WideString::FormatInteger(maximum).c_str());
    return result;
  }
  const LRESULT result =
      platform::CallWindowProcW(s_pfnPreviousEditProc, hWnd, message, wParam, lParam);
  // The lower limit waits until the focus leaves, because a number passes through small values
  // while it is typed: 600 is first 6, then 60. A 50 left behind becomes 72.
  if (message == WM_KILLFOCUS && NumberOf(platform::GetWindowTextW(hWnd)) < 72)
    platform::SetWindowTextW(hWnd, u"72");
  return result;
}

LRESULT CFXC_GeneralPage::SheetHook(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    // Cancel drops the wish to save as default before the sheet handles the button.
    if (FXC_PRINTER_CONTEXT* context = FXC_GetPrinterContext()) context->bSaveAsDefault = 0;
  } else if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
    // The sheet must handle OK first, since that is when a property sheet has its pages apply.
    // StoreDefaults then runs after the new values were taken over.
    if (s_pfnPreviousSheetProc)
      platform::CallWindowProcW(s_pfnPreviousSheetProc, hWnd, message, wParam, lParam);
    if (IFXC_CoreModule* core = GetCoreModule()) core->StoreDefaults();
    // The message was already forwarded above; falling through would hand the same OK to the sheet
    // a second time.
    return 0;
  }
  return s_pfnPreviousSheetProc
             ? platform::CallWindowProcW(s_pfnPreviousSheetProc, hWnd, message, wParam, lParam)
             : 0;
}

BOOL CFXC_GeneralPage::OnCommand(HWND hControl, UINT id) {
  if (!m_pSettings) return 0;
  switch (id) {
    case IDC_GENERAL_BROWSE: {
      FX_WCHAR folder[kFolderUnits + 1] = {};
      // A cancelled choice leaves the field as it was. A chosen folder goes into the field only
      // and reaches the settings in OnApply.
      if (!BrowseForFolder(m_hWnd, folder, kFolderUnits + 1)) return 1;
      FXC_PRINTER_CONTEXT* context = FXC_GetPrinterContext();
      if (context && !context->bNoOutputDevMode)
        FXC_SetItemText(m_hWnd, IDC_GENERAL_FOLDER, CFX_WideString(folder));
      return 1;
    }
    case IDC_GENERAL_GDI_PUNT: {
      const BOOL gdiPunt = FXC_IsChecked(m_hWnd, IDC_GENERAL_GDI_PUNT);
      int value = ReadResolutionText();
      FillResolutionList(gdiPunt);
      // Turning GDI punt on lowers 600 to 300. Turning it off does not bring 600 back, it only
      // makes the higher choices available again.
      if (gdiPunt && value > 300) value = 300;
      if (value < 72) value = 72;
      FXC_SetItemText(m_hWnd, IDC_GENERAL_RESOLUTION, CFX_WideString::FormatInteger(value));
      return 1;
    }
    case IDC_GENERAL_PDFA1B: {
      const BOOL on = FXC_IsChecked(m_hWnd, IDC_GENERAL_PDFA1B);
      // Sent only when the box is ticked; clearing it leaves the font mode as it is. A Fonts page
      // initialised later reads the box itself, so either order of opening gives the same mode.
      if (on) FXC_SendPageMessage(FXC_PAGE_FONTS, FXCM_EMBED_ALL_FONTS, 0, 0);
      for (int kind : {FXC_PAGE_HEADFOOT, FXC_PAGE_WATERMARK, FXC_PAGE_SECURITY, FXC_PAGE_DOCINFO})
        FXC_SendPageMessage(kind, FXCM_PDFA_CHANGED, on ? 1 : 0, 0);
      return 1;
    }
    default:
      return 0;
  }
}

BOOL CFXC_GeneralPage::OnSelChange(HWND hControl, UINT id) {
  if (id != IDC_GENERAL_VERSION || !m_pSettings) return 0;
  QComboBox* versions = Combo(m_hWnd, IDC_GENERAL_VERSION);
  if (!versions || versions->currentIndex() < 0) return 1;
  // Stored at once rather than in OnApply, and the same number goes to the dependent pages as
  // wParam.
  m_pSettings->m_nPDFVersion = CFXC_GeneralSettings::VersionFromPosition(versions->currentIndex());
  for (int kind : {FXC_PAGE_HEADFOOT, FXC_PAGE_WATERMARK, FXC_PAGE_SECURITY})
    FXC_SendPageMessage(kind, FXCM_VERSION_CHANGED, m_pSettings->m_nPDFVersion, 0);
  return 1;
}

BOOL CFXC_GeneralPage::OnApply(NMHDR* header) {
  FXC_PRINTER_CONTEXT* context = FXC_GetPrinterContext();
  if (!context || !m_pSettings) return 0;
  // Reports success without storing anything: with this flag set, the settings, the device mode
  // and the job file stay untouched.
  if (context->bNoOutputDevMode) return 1;
  CFXC_GeneralSettings& s = *m_pSettings;
  s.m_bOverwrite = FXC_IsChecked(m_hWnd, IDC_GENERAL_OVERWRITE);
  s.m_bUseDefFileName = FXC_IsChecked(m_hWnd, IDC_GENERAL_DEFAULT_NAME);
  s.m_bOpenFile = FXC_IsChecked(m_hWnd, IDC_GENERAL_OPEN_FILE);
  s.m_bGDIPunt = FXC_IsChecked(m_hWnd, IDC_GENERAL_GDI_PUNT);
  s.m_bImageCompress = FXC_IsChecked(m_hWnd, IDC_GENERAL_IMAGE_COMPRESS);
  s.m_bIgnoreBackground = FXC_IsChecked(m_hWnd, IDC_GENERAL_IGNORE_BACKGROUND);
  s.m_bMergeImages = FXC_IsChecked(m_hWnd, IDC_GENERAL_MERGE_IMAGES);
  s.m_bPDFA1B = FXC_IsChecked(m_hWnd, IDC_GENERAL_PDFA1B);
  context->bSaveAsDefault = FXC_IsChecked(m_hWnd, IDC_GENERAL_SAVE_DEFAULT);
  s.m_bShowDialog = FXC_IsChecked(m_hWnd, IDC_GENERAL_SILENT) ? 0 : 1;
  // The text is cut to 260 units before it is normalised, matching the limit of the Browse buffer.
  s.m_Folder = CFXC_GeneralSettings::NormalizeFolder(
      FXC_GetItemText(m_hWnd, IDC_GENERAL_FOLDER).Left(kFolderUnits));
  // Repeats the lower limit, since the text can be read here without the edit having lost the
  // focus.
  s.m_nDPI = std::max(72, ReadResolutionText());
  if (IFXC_CoreModule* core = GetCoreModule()) {
    // dmPrintQuality is a short, so the value is capped to avoid wrapping to a negative one: 40000
    // is stored there as 32767, while m_nDPI keeps 40000.
    if (FXC_DEVMODE* devMode = core->GetDevMode())
      devMode->dmPrintQuality = static_cast<short>(std::min(s.m_nDPI, 32767));
  }
  if (QComboBox* versions = Combo(m_hWnd, IDC_GENERAL_VERSION)) {
    // With nothing selected the index is -1 and the stored version is kept.
    if (versions->currentIndex() >= 0)
      s.m_nPDFVersion = CFXC_GeneralSettings::VersionFromPosition(versions->currentIndex());
  }
  if (IFXC_PropertySheet* sheet = FXC_GetPropertySheet()) {
    // Tells the common property sheet that hosts the pages to report CPSUI_OK as its result. This
    // is skipped when no callback is available.
    if (FXC_PFNCOMPROPSHEET report = sheet->GetComPropSheetFunc()) {
      HANDLE hSheet = sheet->GetComPropSheet();
      report(hSheet, CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(hSheet), CPSUI_OK);
    }
  }
  // Comes last, so that the file receives all the values gathered above.
  s.WriteJobFile();
  return 1;
}
