#pragma once

// Small routines of the application core shared by the shell, the views and
// the modules: units, texts, settings and messages through the host, the
// application-data folder, the version text and tool-kind questions.
// Units: 0 points, 1 inch, 2 centimetre, 3 pica, 4 millimetre.

#include "api/pde_types.h"
#include "api/pde_ui_types.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class IPDE_StringProvider;

// 1 unless the current tool is one of the editing tools.
int IsNonEditingToolActive();

// Converts through inches; an unknown from unit gives 0, a to unit other than
// 0, 2, 3 and 4 leaves inches.
float ConvertUnit(float value, int fromUnit, int toUnit);
// The "UnitType" preference.
int GetUnitType();
// The localised unit name (strings 5533, 5189, 5532, 5267, 5256 of
// "Quillon"); empty for another unit.
CFX_WideString GetUnitName(int unit);
CFX_WideString GetUnitNameText(int unit);
// A number text in the interface language's decimal separator: direction 0
// for display, 1 to read a typed text back (the host's conversion).
void LocalizeNumberText(CFX_WideString& text, int nDirection);

// String 5238 of "Quillon" ("Folivane" built in).
CFX_WideString GetProductName();
CFX_WideString AppLoadLangString(IPDE_StringProvider* pProvider, const CFX_ByteString& section,
                                 UINT number);
// Translates a dialog's items from the language file (the host's translation).
void AppTranslateDialog(const char* section, HWND hWnd, PDE_Value dialogId);
// The background colour the program's theme gives the window; 0 without one.
COLORREF GetThemeBackground(HWND hWnd);
CFX_WideString ReadSettingString(const CFX_WideString& section, const CFX_WideString& name,
                                 const CFX_WideString& defValue);
void WriteSettingString(const CFX_WideString& section, const CFX_WideString& name,
                        const CFX_WideString& text);
// Through the host's user-interface manager; 0 without one.
int ShowAppMessageBox(const CFX_WideString& text, UINT nStyle, const CFX_WideString& caption);
// A message about a file that does not open: the file's path on a line of
// its own above the text, so that among several such messages each names
// its file.
CFX_WideString FileMessageText(const CFX_WideString& path, const CFX_WideString& text);

// <application data>/Tessal/Folivane/ (created when missing), computed once;
// with its final separator.
CFX_WideString GetAppDataFolder();
// The program's version, "%d.%d.%d.%04d" with the build, "%d.%d.%d" without.
CFX_WideString GetVersionString(BOOL bWithBuild);
// Formats a version the same way.
CFX_WideString FormatVersionString(int major, int minor, int patch, int build, BOOL bWithBuild);

// The print-as-images preference.
int GetRenderOptionFlag();
int CanSummarizeComments();
