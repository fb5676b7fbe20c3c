#pragma once

// The operating-system services of the "SystemHandle" module: cursors, popup
// menus, repainting, the clipboard, timers, key states, local time and the
// fonts written into documents. Reached with GetPlatformHandler. Every
// operation acts at once on the calling (user-interface) thread.
//
// Window handles are those of the UI layer; rectangles and points are in
// the window's client pixels unless said otherwise.

#include <cstdint>

#include "api/IPDE_App.h"
#include "api/IPDE_Module.h"
#include "api/PDE_DateTime.h"
#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CFX_Font;
class CPDF_Dictionary;
class CPDF_Font;

// A timer callback of IPDE_PlatformHandler::SetTimer: the timer id and the
// tick time of the timer message.
using PDE_TimerProc = void (*)(int32_t nTimerId, uint32_t dwTime);

class IPDE_PlatformHandler {
 public:
  // 0 arrow, 1 and 2 diagonal resize, 3 I-beam, 4 rotated-text I-beam, 5
  // pointing hand; other kinds change nothing.
  virtual void SetCursor(int32_t nCursorType) {}
  virtual HMENU CreatePopupMenu() { return nullptr; }
  // Command id 0 appends a separator. Nonzero on success.
  virtual int32_t AppendMenuItem(HMENU hMenu, UINT nCmdId, const CFX_WideString& text) { return 0; }
  // Returns the previous state (0 enabled, 3 grayed); -1 when the menu has
  // no such command.
  virtual int32_t EnableMenuItem(HMENU hMenu, UINT nCmdId, int32_t bEnable) { return -1; }
  // Shows the menu at screen (x, y); the chosen command, 0 when dismissed.
  virtual int32_t TrackPopupMenu(HMENU hMenu, int32_t x, int32_t y, HWND hOwner) { return 0; }
  virtual int32_t DestroyMenu(HMENU hMenu) { return 0; }
  virtual CFX_ByteString GetNativeFontName(int32_t nCharset) { return CFX_ByteString(); }
  virtual int32_t FindNativeFont(int32_t nCharset, const CFX_ByteString& faceName) { return 0; }
  virtual CPDF_Font* AddNativeFontToDocument(CPDF_Document* pDoc, const CFX_ByteString& faceName,
                                             int32_t nCharset, int32_t bBold, int32_t bItalic) {
    return nullptr;
  }
  virtual int32_t LoadSubstituteFont(CFX_Font* pFont, const CFX_ByteString& name,
                                     int32_t nReserved, int32_t nCharset, int32_t bBold,
                                     int32_t bItalic) {
    return 0;
  }
  virtual CPDF_Font* AddFontToDocument(CPDF_Document* pDoc, int32_t nCharset, CFX_Font* pFont) {
    return nullptr;
  }
  virtual CPDF_Font* GetOrAddFont(CPDF_Document* pDoc, const CFX_ByteString& fontName,
                                  int32_t nCharset, int32_t bBold, int32_t bItalic) {
    return nullptr;
  }
  // Marks the rectangle for repainting without erasing the background.
  virtual int32_t InvalidateRect(HWND hWnd, int32_t left, int32_t top, int32_t right,
                                 int32_t bottom) {
    return 0;
  }
  // Client point to screen point, in place.
  virtual int32_t ClientPointToScreen(HWND hWnd, int32_t& x, int32_t& y) { return 0; }
  virtual int32_t ClientToScreenEx(HWND hWnd, int32_t& x, int32_t& y) { return 0; }
  // The clipboard's Unicode text; empty for a null window.
  virtual CFX_WideString GetClipboardText(HWND hWnd) { return CFX_WideString(); }
  // 1 after putting the text on the clipboard, 0 for a null window.
  virtual int32_t SetClipboardText(HWND hWnd, const CFX_WideString& text) { return 0; }
  virtual int32_t SetTimer(int32_t nElapse, PDE_TimerProc lpTimerFunc) { return 0; }
  virtual int32_t KillTimer(int32_t nId) { return 0; }
  virtual int32_t IsShiftKeyDown() { return 0; }
  virtual int32_t IsCtrlKeyDown() { return 0; }
  virtual int32_t IsAltKeyDown() { return 0; }
  virtual int32_t IsInsertKeyOn() { return 0; }
  virtual PDE_DateTime GetLocalTime() { return PDE_DateTime(); }
  virtual int32_t IsStandardFont(const CFX_ByteString& name) { return 0; }
  virtual int32_t GetCharsetFromCodePage(int32_t& nCharset) { return 0; }
  // The default face of a charset; 0 and the face unchanged when it has none.
  virtual int32_t GetDefaultFontForCharset(CFX_ByteString& faceName, int32_t nCharset) { return 0; }
  virtual CPDF_Font* GetDefaultAppearanceFont(CPDF_Document* pDoc, CPDF_Dictionary* pDict,
                                              CFX_ByteString& fontName) {
    return nullptr;
  }
  virtual int32_t IsBoldFontName(const CFX_ByteString& name) { return 0; }
  virtual int32_t IsItalicFontName(const CFX_ByteString& name) { return 0; }
  virtual int32_t GetBaseFontName(const CFX_ByteString& name, CFX_ByteString& baseName) { return 0; }
  // The charset of the face when it has exactly one installed variant, else
  // 1. Returns 1.
  virtual int32_t GetFontFaceCharset(const CFX_WideString& faceName, int32_t& nCharset) { return 0; }
  virtual int32_t AddFontToResources(CPDF_Dictionary* pDict, CPDF_Document* pDoc,
                                     CPDF_Font* pFont, const CFX_ByteString& resourceName,
                                     const CFX_ByteString& stateName) {
    return 0;
  }
  // Appends the bold and italic suffix of the name's kind (standard names
  // "-Bold", "-Oblique", "-BoldOblique"; others ",Bold", ",Italic",
  // ",BoldItalic"); an empty name stays empty.
  virtual void AddStyleSuffix(CFX_ByteString& name, int32_t bBold, int32_t bItalic) {}
  virtual ~IPDE_PlatformHandler() = default;
};

// What the "SystemHandle" module offers to name lookups.
class IPDE_PlatformHandlerAccess {
 public:
  virtual ~IPDE_PlatformHandlerAccess() = default;
  virtual IPDE_PlatformHandler* GetPlatformHandler() = 0;
};

// The platform handler of the module named "SystemHandle"; null when the
// module is absent.
inline IPDE_PlatformHandler* GetPlatformHandler(IPDE_App* pApp) {
  if (!pApp)
    return nullptr;
  auto* pAccess = dynamic_cast<IPDE_PlatformHandlerAccess*>(pApp->GetModuleByName("SystemHandle"));
  return pAccess ? pAccess->GetPlatformHandler() : nullptr;
}
