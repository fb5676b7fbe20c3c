#pragma once

// A toolbar of a frame, as modules hold it (IReader_UIMgr::CreateToolbar,
// GetToolbarByName, CreateFloatingToolbar, GetToolbar). Button names and the
// toolbar name are byte strings compared exactly; only the toolbar named
// "Favorite" may hold a name that another toolbar of its frame has. Lookups
// that find nothing return null, 0 or -1.

#include "api/CReader_ToolbarButton.h"
#include "api/pde_ui_types.h"

class IPDE_ResourceSource;

// What a module fills to add a button (CReader_Toolbar::AddButton). Title,
// tooltip and callbacks are set afterwards on the returned button.
struct PDE_ToolbarButtonInfo {
  CFX_ByteString name;
  int bSeparator = 0;
  CFX_DIBitmap* pImage24 = nullptr;  // required for a button
  PDE_Value reserved4 = 0;
  CFX_DIBitmap* pImage16 = nullptr;  // null: a 16-px copy of another image
  PDE_Value reserved6 = 0;
  CFX_DIBitmap* pFallbackImage = nullptr;  // for the small image when neither is given
};

// Docking sides for EnableDocking.
constexpr int PDE_DOCK_LEFT = 0x1000;
constexpr int PDE_DOCK_TOP = 0x2000;
constexpr int PDE_DOCK_RIGHT = 0x4000;
constexpr int PDE_DOCK_BOTTOM = 0x8000;
constexpr int PDE_DOCK_ANY = 0xF000;

class CReader_Toolbar {
 public:
  virtual ~CReader_Toolbar() = default;
  // Creates the window without buttons (null frame: the current frame).
  virtual int Create(HWND hFrame, int bOwned) { (void)hFrame; (void)bOwned; return 0; }
  // Creates the window and loads the buttons of a toolbar resource.
  virtual int LoadButtons(IPDE_ResourceSource* pSource, HWND hFrame, UINT nResId) { (void)pSource; (void)hFrame; (void)nResId; return 0; }
  // The same from the program's own resources.
  virtual int LoadModuleButtons(PDE_Value unused, HWND hFrame, UINT nResId) { (void)unused; (void)hFrame; (void)nResId; return 0; }
  // Adds button images by id (24-px, and 16-px or null for stretched
  // copies); a null source means the program's own resources.
  virtual void SetImages(IPDE_ResourceSource* pSource, const UINT* ids24, const UINT* ids16, int nCount) { (void)pSource; (void)ids24; (void)ids16; (void)nCount; }
  virtual void LoadImages(IPDE_ResourceSource* pModule, const UINT* ids24, const UINT* ids16, int nCount) { (void)pModule; (void)ids24; (void)ids16; (void)nCount; }
  virtual void Reserved5(PDE_Value a, PDE_Value b, PDE_Value c, PDE_Value d) { (void)a; (void)b; (void)c; (void)d; }
  virtual void Reserved6(PDE_Value a, PDE_Value b, PDE_Value c, PDE_Value d) { (void)a; (void)b; (void)c; (void)d; }
  virtual void Reserved7(PDE_Value a) { (void)a; }
  virtual void Reserved8(PDE_Value a) { (void)a; }
  virtual void AddDefaultStyles() {}
  virtual void EnableDocking(int nSides) { (void)nSides; }
  // The window that receives the bar's commands.
  virtual void SetCommandTarget(HWND hWnd) { (void)hWnd; }
  virtual int IsDropDown() { return 0; }
  virtual int IsVisible() { return 0; }
  virtual CReader_ToolbarButton* FindButtonByCommand(int nCmdId) { (void)nCmdId; return nullptr; }
  virtual void Show(int bShow, int bDelay) { (void)bShow; (void)bDelay; }
  virtual void SetHiddenWhenEmbedded() {}
  virtual int EnableButton(CFX_ByteString name, int bEnable) { (void)name; (void)bEnable; return 0; }
  virtual int EnableButtonByCommand(int nCmdId, int bEnable) { (void)nCmdId; (void)bEnable; return 0; }
  virtual int SetButtonHidden(CFX_ByteString name, int bHide) { (void)name; (void)bHide; return 0; }
  virtual int SetButtonHiddenByCommand(int nCmdId, int bHide) { (void)nCmdId; (void)bHide; return 0; }
  // Buttons with the flag are dropped while the program runs embedded.
  virtual int SetButtonFlag(CFX_ByteString name, int nValue) { (void)name; (void)nValue; return 0; }
  virtual CFX_ByteString GetName() { return CFX_ByteString(); }
  virtual CFX_WideString GetTitle() { return CFX_WideString(); }
  virtual void SetTitle(CFX_WideString title) { (void)title; }
  virtual void SetDescription(CFX_WideString description) { (void)description; }
  virtual int GetButtonCount() { return 0; }
  virtual CReader_ToolbarButton* GetButton(int index) { (void)index; return nullptr; }
  virtual CReader_ToolbarButton* FindButton(CFX_ByteString name) { (void)name; return nullptr; }
  virtual int GetButtonIndex(CFX_ByteString name) { (void)name; return -1; }
  // Adds a button before the position (-1: at the end); null when refused.
  virtual CReader_ToolbarButton* AddButton(const PDE_ToolbarButtonInfo* pInfo, int nPos) { (void)pInfo; (void)nPos; return nullptr; }
  virtual void SetReady() {}
  // Hides separators that would stand at an end or next to another.
  virtual void UpdateSeparators() {}
  virtual int GetOption() { return 0; }
  virtual void SetOption(int nOption) { (void)nOption; }
  virtual int RegisterButtonName(CFX_ByteString name) { (void)name; return 0; }
  virtual HWND GetFrame() { return nullptr; }
};
