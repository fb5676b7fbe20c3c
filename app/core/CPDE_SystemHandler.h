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

  // The kind of the cursor last set; -1 before the first.
  int32_t GetCursorKind() const { return m_nCursorKind; }

 private:
  IPDE_App* m_pApp;
  int32_t m_nCursorKind = -1;
};
