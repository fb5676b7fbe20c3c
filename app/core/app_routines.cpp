/*
 * Gives the shell and the modules small helpers that mostly forward to the host object, the
 * preferences or the language strings. Routines that reach for the host fetch it anew on each call
 * and fall back to a neutral result when it is null. The application-data folder is the one value
 * kept between calls, in the shared application state.
 */
#include "app/core/app_routines.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "api/IPDE_Tool.h"
#include "api/IReader_Theme.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_AppState.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "platform/paths/special_folders.h"

#ifndef FV_VERSION
#define FV_VERSION "1.0.0"
#endif
#ifndef FV_BUILD_NUMBER
#define FV_BUILD_NUMBER 0
#endif

int IsNonEditingToolActive() {
  static const char* const kEditingTools[] = {
      "Annot",      "Push Button", "Check Box",          "Radio Button",   "Combo Box",
      "List Box",   "Text Field",  "Quadrilateral Link", "Rectangle Link", "Movie",
      "Sound",      "Image"};
  CFX_ByteString name;
  CPE_AppImpl* pApp = GetHostApp();
  if (IPDE_Tool* pTool = pApp ? pApp->GetCurrentTool() : nullptr)
    pTool->GetName(name);
  // The match is on the exact tool name. Without a host or a current tool the name stays empty,
  // matches no entry, and the answer is 1.
  for (const char* tool : kEditingTools) {
    if (name == tool)
      return 0;
  }
  return 1;
}

// Going through inches needs one factor per unit instead of one per pair: 25.4 from unit 4 becomes
// 1 inch, which is 6 in unit 3 or 72 in unit 0.
float ConvertUnit(float value, int fromUnit, int toUnit) {
  float inches;
  switch (fromUnit) {
    case 0: inches = value / 72.0f; break;
    case 1: inches = value; break;
    case 2: inches = value / 2.54f; break;
    case 3: inches = value / 6.0f; break;
    case 4: inches = value / 25.4f; break;
    default: return 0.0f;
  }
  switch (toUnit) {
    case 0: return inches * 72.0f;
    case 2: return inches * 2.54f;
    case 3: return inches * 6.0f;
    case 4: return inches * 25.4f;
    default: return inches;
  }
}

int GetUnitType() { return CPE_Preferences::Get().m_nUnitType; }

CFX_WideString GetUnitName(int unit) {
  // Indexed by the unit code, so the order must follow the codes and the range check below must
  // grow with the table.
  static const UINT kStrings[] = {5533, 5189, 5532, 5267, 5256};
  if (unit < 0 || unit > 4)
    return CFX_WideString();
  return LoadLangString("Quillon", kStrings[unit]);
}

CFX_WideString GetUnitNameText(int unit) { return GetUnitName(unit); }

void LocalizeNumberText(CFX_WideString& text, int nDirection) {
  if (CPE_AppImpl* pApp = GetHostApp())
    pApp->ConvertDecimalSeparator(text, nDirection);
}

CFX_WideString GetProductName() {
  CFX_WideString name = LoadLangString("Quillon", 5238);
  return name.IsEmpty() ? CFX_WideString(u"Folivane") : name;
}

CFX_WideString AppLoadLangString(IPDE_StringProvider* pProvider, const CFX_ByteString& section,
                                 UINT number) {
  CFX_WideString text;
  LoadLangStringEx(text, pProvider, section, number);
  return text;
}

void AppTranslateDialog(const char* section, HWND hWnd, PDE_Value dialogId) {
  if (CPE_AppImpl* pApp = GetHostApp())
    pApp->TranslateDialogItems(hWnd, section, dialogId);
}

COLORREF GetThemeBackground(HWND hWnd) {
  CPE_AppImpl* pApp = GetHostApp();
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  IReader_Theme* pTheme = pUIMgr ? pUIMgr->GetTheme() : nullptr;
  return pTheme ? pTheme->GetBackground(hWnd) : 0;
}

CFX_WideString ReadSettingString(const CFX_WideString& section, const CFX_WideString& name,
                                 const CFX_WideString& defValue) {
  // Starts as the default, so a caller gets that value when there is no host to ask.
  CFX_WideString text = defValue;
  if (CPE_AppImpl* pApp = GetHostApp())
    pApp->GetRegistryManager()->GetString(text, section.c_str(), name.c_str(), defValue.c_str());
  return text;
}

void WriteSettingString(const CFX_WideString& section, const CFX_WideString& name,
                        const CFX_WideString& text) {
  if (CPE_AppImpl* pApp = GetHostApp())
    pApp->GetRegistryManager()->WriteString(section.c_str(), name.c_str(), text.c_str());
}

CFX_WideString FileMessageText(const CFX_WideString& path, const CFX_WideString& text) {
  return path.IsEmpty() ? text : path + u"\n" + text;
}

int ShowAppMessageBox(const CFX_WideString& text, UINT nStyle, const CFX_WideString& caption) {
  CPE_AppImpl* pApp = GetHostApp();
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  if (!pUIMgr)
    return 0;
  return pUIMgr->ShowMessageBox(text.c_str(), nStyle, caption, nullptr, 0, nullptr);
}

CFX_WideString GetAppDataFolder() {
  CFX_WideString& cached = CPE_AppState::Get().m_wsAppDataFolder;
  // Empty means not computed yet. When no base folder is found nothing is cached, so a later call
  // tries again.
  if (cached.IsEmpty()) {
    std::string base = platform::GetAppDataDir(true);
    if (base.empty())
      return CFX_WideString();
    std::string folder = base + "/Tessal/Folivane/";
    std::error_code ec;
    // The error_code form keeps a file-system error from being thrown out of this routine.
    std::filesystem::create_directories(folder, ec);
    cached = CFX_WideString::FromUTF8(folder);
  }
  return cached;
}

CFX_WideString FormatVersionString(int major, int minor, int patch, int build, BOOL bWithBuild) {
  // Four ints of at most 11 characters, three dots and the terminator need 48 bytes, so the text
  // is never cut. Build 7 of 1.2.3 gives "1.2.3.0007".
  char buffer[64];
  if (bWithBuild)
    std::snprintf(buffer, sizeof(buffer), "%d.%d.%d.%04d", major, minor, patch, build);
  else
    std::snprintf(buffer, sizeof(buffer), "%d.%d.%d", major, minor, patch);
  return CFX_WideString::FromUTF8(buffer);
}

CFX_WideString GetVersionString(BOOL bWithBuild) {
  int major = 0, minor = 0, patch = 0;
  // Parts the version text lacks keep their 0, so "2.1" is read as 2.1.0.
  std::sscanf(FV_VERSION, "%d.%d.%d", &major, &minor, &patch);
  return FormatVersionString(major, minor, patch, FV_BUILD_NUMBER, bWithBuild);
}

int GetRenderOptionFlag() { return CPE_Preferences::Get().m_bPrintAsImages; }

int CanSummarizeComments() { return 1; }
