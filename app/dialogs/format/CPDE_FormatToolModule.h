#pragma once

// The module named "Toolbar": owns the format tools and the property tools,
// their two toolbar handlers, the toolbar service and the installed-font
// list, and builds the "Format" toolbar (hidden at start). It writes the
// format tools' values into the toolbar's controls with the display guard
// set, so that the change callbacks those writes cause tell nobody.
//
// The toolbar gives its buttons run-time command ids; the module remembers
// which control each one is, so that the handler and the format tools speak
// of the controls by their own commands (3338-3357).

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "api/IPDE_Module.h"
#include "api/IPDE_Toolbar.h"
#include "api/IReader_AppEventHandler.h"
#include "api/pde_ui_types.h"

class QComboBox;
class CReader_Toolbar;
class CReader_ToolbarButton;
class CPDE_FormatToolbarHandler;
class CPDE_PropertyToolbarHandler;
class CPDE_FormatToolsImpl;
class CPDE_PropertyToolImpl;
class CTB_Toolbar;
class CPDE_FormatToolSysFontImpl;

class CPDE_FormatToolModule : public IPDE_Module, public IPDE_ToolbarAccess {
 public:
  // The module table's factory: creates and initialises the module.
  static IPDE_Module* Create(HINSTANCE hInstance, IPDE_App* pApp);
  // The module of the host, null without it.
  static CPDE_FormatToolModule* Of(IPDE_App* pApp);
  // Where the installed-font list comes from (tests give a fixed list);
  // null restores the engine's list.
  using FontListSource = std::function<std::unique_ptr<CPDE_FormatToolSysFontImpl>()>;
  static void SetFontListSource(FontListSource source);

  CPDE_FormatToolModule();
  ~CPDE_FormatToolModule() override;
  CPDE_FormatToolModule(const CPDE_FormatToolModule&) = delete;
  CPDE_FormatToolModule& operator=(const CPDE_FormatToolModule&) = delete;

  // IPDE_Module:
  int Initialize(HINSTANCE hInstance, IPDE_App* pApp) override;
  void Release() override;
  CFX_ByteString GetName() override { return "Toolbar"; }
  void LoadUI() override {}
  // Builds the "Format" toolbar.
  void LoadToolPaneButtons() override;
  void OnReserved6() override {}
  // State code 5 shows the toolbar, every other code hides it.
  void OnStateChange(void* pContext, int nState) override;
  int OnReserved10(PDE_Value a, PDE_Value b) { (void)a; (void)b; return 0; }

  // IPDE_ToolbarAccess:
  IPDE_Toolbar* GetToolbar() override;
  IPDE_FormatTools* GetFormatTools() override;
  IPDE_PropertyTools* GetPropertyTools() override;

  IPDE_App* GetApp() const { return m_pApp; }
  CPDE_FormatToolsImpl* GetFormatToolsImpl() const { return m_pFormatTools.get(); }
  CPDE_FormatToolbarHandler* GetFormatHandler() const { return m_pFormatHandler.get(); }
  CPDE_PropertyToolbarHandler* GetPropertyHandler() const { return m_pPropertyHandler.get(); }
  // The installed-font list, built on first use.
  CPDE_FormatToolSysFontImpl* GetSysFont();

  // The "Format" toolbar of the current frame; null when it does not exist.
  CReader_Toolbar* GetFormatToolbar();
  // The control of a command (3338-3357) on the "Format" toolbar.
  CReader_ToolbarButton* FindControl(int nControlCmd);
  // The control command a toolbar command stands for (3338-3357 stay as
  // they are); 0 when it is no control's.
  int ControlCommandOf(int nCmdId) const;
  // The combo boxes of the font-name and font-size controls.
  QComboBox* GetFontNameCombo();
  QComboBox* GetFontSizeCombo();

  int IsDisplayGuardSet() const { return m_bDisplayGuard; }
  // Shows a font name or size the way the format tools' setters do.
  void ShowFontName(const CFX_WideString& name);
  void ShowFontSize(float size);
  // Shows the name (an entry equal to it selected) or the size (an entry
  // with its value selected) as the update pass does after a refresh
  // request.
  void RefreshFontName(const CFX_WideString& name);
  void RefreshFontSize(float size);
  // Recolours the icon of a colour control (3340, 3341, 3342).
  void RefreshColorIcon(int nControlCmd, COLORREF color);
  // Hides or shows a control.
  int SetControlHidden(int nControlCmd, int bHide);
  // Adds the installed families to the font-name control (once).
  void AddSystemFonts();
  int AreSystemFontsAdded() const { return m_bSysFontsAdded; }
  // The name the system font list records beside a family (compared
  // without blanks and dashes); the name itself when none.
  CFX_WideString GetAlternateName(const CFX_WideString& fontName);

  // The text a combo box shows: its edit's, the selected entry's, else the
  // text shown without selection.
  static CFX_WideString GetShownText(QComboBox* pCombo);

 private:
  // The application-event part: every event does nothing; Release too (the
  // host releases event handlers and modules separately).
  class AppEvents : public IReader_AppEventHandler {};

  void FillFontNameControl();
  void FillFontSizeControl();
  void SetControlTexts();
  void RememberCommands(CReader_Toolbar* pToolbar);

  HINSTANCE m_hInstance = nullptr;
  IPDE_App* m_pApp = nullptr;
  AppEvents m_AppEvents;
  std::unique_ptr<CPDE_FormatToolbarHandler> m_pFormatHandler;
  std::unique_ptr<CPDE_PropertyToolbarHandler> m_pPropertyHandler;
  std::unique_ptr<CPDE_FormatToolsImpl> m_pFormatTools;
  std::unique_ptr<CPDE_PropertyToolImpl> m_pPropertyTools;
  std::unique_ptr<CTB_Toolbar> m_pToolbarService;
  std::unique_ptr<CPDE_FormatToolSysFontImpl> m_pSysFont;
  int m_bSysFontsAdded = 0;
  int m_bDisplayGuard = 0;
  // Run-time command of each control of the built toolbar.
  std::vector<std::pair<int, int>> m_ControlCommands;
};
