#pragma once

// The page-design command manager: puts the "Page Design" section with its
// four buttons (header and footer, background, watermark, Bates number) into
// the task pane's "Pages" group, shows each button's Add/Update/Remove menu
// and starts the commands; gives the subsystem its progress windows and
// message boxes, and registers the "Dynamic Preview" control class of the
// settings dialogs for as long as it lives.

#include "api/IReader_AppEventHandler.h"
#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDE_PageDesignModule;
class CPDE_PD_UIMgr;
class IReader_UIProgress;

// The user data of one task-pane button: its index (0 header and footer,
// 1 background, 2 watermark, 3 Bates number) and the manager.
struct PD_ButtonContext {
  int index = 0;
  CPDE_PD_UIMgr* pMgr = nullptr;
};

class CPDE_PD_UIMgr : public IReader_AppEventHandler {
 public:
  // Menu 3143's commands.
  static constexpr UINT kMenuId = 3143;
  static constexpr UINT kAddCommand = 3144;
  static constexpr UINT kUpdateCommand = 3145;
  static constexpr UINT kRemoveCommand = 3146;
  static constexpr const FX_WCHAR* kPreviewClass = u"Dynamic Preview";

  explicit CPDE_PD_UIMgr(CPDE_PageDesignModule* pModule);
  ~CPDE_PD_UIMgr() override;

  // Registers the preview control class and this handler with the host.
  BOOL Init();
  void OnCreateUI() override {}

  // The "Page Design" header and the four buttons, in the "Pages" group of
  // the "Pages" page.
  void RegisterTaskPaneItems();

  // Enable callbacks: a document that allows content changes and whose
  // module value is 0; any host.
  static int CanEditPages(PDE_Value context);
  static int HasHost(PDE_Value context);
  // Drop-down callbacks with the button's screen rectangle.
  static void OnHeaderFooterMenu(PDE_Value context, int left, int top, int right, int bottom);
  static void OnBackgroundMenu(PDE_Value context, int left, int top, int right, int bottom);
  static void OnWatermarkMenu(PDE_Value context, int left, int top, int right, int bottom);
  static void OnBatesMenu(PDE_Value context, int left, int top, int right, int bottom);

  // Menu 3143's first popup (without Update unless `withUpdate`) at the
  // rectangle's lower-left corner: the chosen command, 0 for none, -1 when
  // the menu cannot be loaded.
  int ShowElementMenu(const FX_RECT& rect, BOOL withUpdate);
  // Runs what a command of the kind's menu (0..3) asks for.
  void RunMenuCommand(int kind, int command);

  IReader_UIProgress* OpenProgress(HWND hParent);
  void CloseProgress(IReader_UIProgress* pProgress);
  int ShowMessage(const CFX_WideString& text, UINT style, const CFX_WideString& caption = CFX_WideString(),
                  void* pCheckBox = nullptr, PDE_Value reserved = 0, HWND hOwner = nullptr);

  // The commands. Add and Update run the kind's settings dialog on the
  // active document (Update proposes to update the element found); the
  // Remove commands run their element's Remove pass there.
  void AddHeaderFooter(BOOL bUpdate);
  void AddBackGround(BOOL bUpdate);
  void AddWaterMark(BOOL bUpdate);
  void RemoveHeaderFooter();
  void RemoveBackGround();
  void RemoveWaterMark();
  void AddBatesNumber();
  void RemoveBatesNumber();

  CPDE_PageDesignModule* GetModule() const { return m_pModule; }

 private:
  CPDE_PageDesignModule* m_pModule;
  BOOL m_bRegisteredClass = FALSE;
  BOOL m_bRegisteredHandler = FALSE;
};
