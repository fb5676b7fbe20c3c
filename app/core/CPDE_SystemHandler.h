#pragma once

// The platform handler of the "SystemHandle" module: cursors, popup menus,
// repainting, the clipboard, key states, local time and the font names the
// text engine asks about, on the Qt stand-ins of platform/ui.

#include "api/IPDE_PlatformHandler.h"

class CPDE_SystemHandler : public IPDE_PlatformHandler {
 public:
  explicit CPDE_SystemHandler(IPDE_App* pApp);
  ~CPDE_SystemHandler() override;

  void SetCursor(int32_t nCursorType) override;
  HMENU CreatePopupMenu() override;
  int32_t AppendMenuItem(HMENU hMenu, UINT nCmdId, const CFX_WideString& text) override;
  int32_t EnableMenuItem(HMENU hMenu, UINT nCmdId, int32_t bEnable) override;
  int32_t TrackPopupMenu(HMENU hMenu, int32_t x, int32_t y, HWND hOwner) override;
  int32_t DestroyMenu(HMENU hMenu) override;
  int32_t InvalidateRect(HWND hWnd, int32_t left, int32_t top, int32_t right,
                         int32_t bottom) override;
  int32_t ClientPointToScreen(HWND hWnd, int32_t& x, int32_t& y) override;
  int32_t ClientToScreenEx(HWND hWnd, int32_t& x, int32_t& y) override;
  CFX_WideString GetClipboardText(HWND hWnd) override;
  int32_t SetClipboardText(HWND hWnd, const CFX_WideString& text) override;
  int32_t IsShiftKeyDown() override;
  int32_t IsCtrlKeyDown() override;
  int32_t IsAltKeyDown() override;
  int32_t IsInsertKeyOn() override;
  PDE_DateTime GetLocalTime() override;
  int32_t IsStandardFont(const CFX_ByteString& name) override;
  int32_t GetDefaultFontForCharset(CFX_ByteString& faceName, int32_t nCharset) override;
  int32_t GetFontFaceCharset(const CFX_WideString& faceName, int32_t& nCharset) override;
  void AddStyleSuffix(CFX_ByteString& name, int32_t bBold, int32_t bItalic) override;
  // Fonts into documents and the names of fonts (CPDE_SystemHandlerFonts.cpp).
  CFX_ByteString GetNativeFontName(int32_t nCharset) override;
  int32_t FindNativeFont(int32_t nCharset, const CFX_ByteString& faceName) override;
  CPDF_Font* AddNativeFontToDocument(CPDF_Document* pDoc, const CFX_ByteString& faceName,
                                     int32_t nCharset, int32_t bBold, int32_t bItalic) override;
  CPDF_Font* AddFontToDocument(CPDF_Document* pDoc, int32_t nCharset, CFX_Font* pFont) override;
  int32_t LoadSubstituteFont(CFX_Font* pFont, const CFX_ByteString& name, int32_t nReserved,
                             int32_t nCharset, int32_t bBold, int32_t bItalic) override;
  CPDF_Font* GetOrAddFont(CPDF_Document* pDoc, const CFX_ByteString& fontName, int32_t nCharset,
                          int32_t bBold, int32_t bItalic) override;
  int32_t SetTimer(int32_t nElapse, PDE_TimerProc lpTimerFunc) override;
  int32_t KillTimer(int32_t nId) override;
  int32_t GetCharsetFromCodePage(int32_t& nCharset) override;
  CPDF_Font* GetDefaultAppearanceFont(CPDF_Document* pDoc, CPDF_Dictionary* pDict,
                                      CFX_ByteString& fontName) override;
  int32_t IsBoldFontName(const CFX_ByteString& name) override;
  int32_t IsItalicFontName(const CFX_ByteString& name) override;
  int32_t GetBaseFontName(const CFX_ByteString& name, CFX_ByteString& baseName) override;
  int32_t AddFontToResources(CPDF_Dictionary* pDict, CPDF_Document* pDoc, CPDF_Font* pFont,
                             const CFX_ByteString& resourceName,
                             const CFX_ByteString& stateName) override;
  // The charset of a Windows code page (0 for the ones without a table row).
  static int32_t CharsetOfCodePage(UINT codePage);
  // The standard font a name stands for with a style (bit 0 bold, bit 1
  // italic), by the standard style table; empty when no row matches.
  static CFX_ByteString StandardStyleName(const CFX_ByteString& name, int32_t nStyle);

  // The kind of the cursor last set; -1 before the first.
  int32_t GetCursorKind() const { return m_nCursorKind; }

 private:
  IPDE_App* m_pApp;
  int32_t m_nCursorKind = -1;
};
