#pragma once

// A button of a module toolbar (see CReader_ToolbarButton). It stands
// beside one action of its toolbar's window (the "bar button") and carries
// what the action does not: the key name, the command id, the texts, the
// module's callbacks with their user data, and the kind of control it was
// turned into. Copies of a button (favourite copies) share the user data:
// the release callback runs when the last copy goes.

#include <QAction>
#include <QPointer>

#include "api/CReader_ToolbarButton.h"

class QLineEdit;
class CPE_ToolBar;
class CPE_ToolBarImpl;
class CPE_TBCmbBtn;

class CPE_ToolBarBtnImpl : public CReader_ToolbarButton {
 public:
  CPE_ToolBarBtnImpl();
  // A copy for another toolbar: every field but the owning toolbar, the
  // built-in flag, the embedded-drop flag and the option; it shares the
  // user-data holder.
  explicit CPE_ToolBarBtnImpl(const CPE_ToolBarBtnImpl& other);
  CPE_ToolBarBtnImpl& operator=(const CPE_ToolBarBtnImpl&) = delete;
  ~CPE_ToolBarBtnImpl() override;

  // CReader_ToolbarButton:
  FX_RECT GetScreenRect(FX_RECT* pRect) override;
  LRESULT Execute() override;
  int IsSeparator() override { return m_bSeparator; }
  int IsEnabled() override;
  int IsChecked() override;
  PDE_DropDownProc SetDropDownProc(PDE_DropDownProc proc) override;
  PDE_ExecuteProc SetExecuteProc(PDE_ExecuteProc proc) override;
  PDE_ComputeEnabledProc SetEnableProc(PDE_ComputeEnabledProc proc) override;
  void SetCheckProc(PDE_ComputeMarkedProc proc) override { m_Check = proc; }
  void SetDropDownToolbar(CReader_Toolbar* pToolbar) override;
  CReader_Toolbar* GetDropDownToolbar() override;
  void MakeMenuButton(CReader_Menu* pMenu) override;
  void MakeEditBox(int nWidth) override;
  CFX_WideString GetEditText() override;
  QWidget* GetControlWnd() override;
  void FocusEdit() override;
  void SetEditText(CFX_WideString text) override;
  void MakeComboBox(int nWidth, int nKind, PDE_TextChangedProc proc) override;
  QWidget* GetComboWnd() override;
  void SetComboText(CFX_WideString text) override;
  void SetNumberRange(float fMin, float fMax) override;
  void SetChanged() override { m_bChanged = 1; }
  PDE_Value GetUserData() override { return m_UserData; }
  void SetUserData(PDE_Value userData, PDE_ReleaseProc release) override;
  CFX_WideString GetTooltip() override { return m_Tooltip; }
  void SetTooltip(CFX_WideString tooltip) override;
  void SetName(CFX_ByteString name) override { m_Name = name; }
  CFX_ByteString GetName() override { return m_Name; }
  void SetTitle(CFX_WideString title) override;
  CFX_WideString GetTitle() override { return m_Title; }
  int SetImage(CFX_DIBitmap* pImage24, CFX_DIBitmap* pImage16) override;
  int ReplaceImage(CFX_DIBitmap* pImage24, CFX_DIBitmap* pImage16) override;
  int GetOption() override { return m_nOption; }
  void SetOption(int nOption) override { m_nOption = nOption; }
  int GetCommandId() override { return m_nCmdIdReported; }
  void SetOwnerToolbar(CReader_Toolbar* pToolbar) override;
  void SetEditBoxFlag(int bFlag, int nWidth) override { m_bEditBox = bFlag; (void)nWidth; }
  void SetComboBoxFlag(int bFlag, int nWidth) override { m_bComboBox = bFlag; (void)nWidth; }
  int IsEditBox() override { return m_bEditBox; }
  void SetSeparator(int bSeparator) override { m_bSeparator = bSeparator; }

  // Inside the toolbar code.
  CPE_ToolBarImpl* GetOwnerImpl() const { return m_pOwner; }
  QAction* GetBarButton() const { return m_pBarButton.data(); }
  void SetBarButton(QAction* pAction);
  // The id the lookups compare.
  int GetLookupId() const { return m_nCmdId; }
  void SetCommandId(int nCmdId);
  int GetImageIndex() const { return m_nImage; }
  void SetImageIndex(int nImage) { m_nImage = nImage; }
  int IsListed() const { return m_bListed; }
  void SetListed(int bListed) { m_bListed = bListed; }
  int IsBuiltIn() const { return m_bBuiltIn; }
  void SetBuiltIn(int bBuiltIn) { m_bBuiltIn = bBuiltIn; }
  int GetEmbeddedDrop() const { return m_bEmbeddedDrop; }
  void SetEmbeddedDrop(int bDrop) { m_bEmbeddedDrop = bDrop; }
  int IsComboBox() const { return m_bComboBox; }
  int IsMenuButton() const { return m_bMenuButton; }
  CReader_Menu* GetMenu() const { return m_pMenu; }
  int IsChanged() const { return m_bChanged; }
  // Whether the bar button is shown (set visible).
  bool IsShown() const;
  void SetShown(bool bShown);
  PDE_ExecuteProc GetExecuteProc() const { return m_Execute; }
  PDE_ComputeEnabledProc GetEnableProc() const { return m_Enable; }
  PDE_ComputeMarkedProc GetCheckProc() const { return m_Check; }
  PDE_DropDownProc GetDropDownProc() const { return m_DropDown; }
  PDE_TextChangedProc GetTextChangedProc() const { return m_TextChanged; }
  // The drop-down action: the toolbar handler's OnDropDown with the
  // button's screen rectangle, else the drop-down callback; 1 when one ran.
  int RunDropDown();
  // The combo controller of a combo button, null otherwise.
  CPE_TBCmbBtn* GetComboButton() const;
  // Shows the button's image (and texts) on its bar button again.
  void RefreshBarButton();

 private:
  struct UserDataHolder {
    int nRefCount = 1;
    PDE_ReleaseProc release = nullptr;
  };

  CPE_ToolBar* OwnerWindow() const;
  QLineEdit* EditOf() const;
  // Replaces the bar button by a widget and points the object at it.
  void ReplaceBarButton(QWidget* pWidget);
  void ApplyTexts();

  CPE_ToolBarImpl* m_pOwner = nullptr;
  CPE_ToolBarImpl* m_pDropDownToolbar = nullptr;
  QPointer<QAction> m_pBarButton;
  int m_nCmdId = 0;
  int m_nCmdIdReported = 0;
  int m_bSeparator = 0;
  int m_nImage = -1;
  int m_bEditBox = 0;
  int m_bComboBox = 0;
  int m_bMenuButton = 0;
  CReader_Menu* m_pMenu = nullptr;
  int m_bListed = 1;
  PDE_DropDownProc m_DropDown = nullptr;
  PDE_ExecuteProc m_Execute = nullptr;
  PDE_ComputeEnabledProc m_Enable = nullptr;
  PDE_ComputeMarkedProc m_Check = nullptr;
  PDE_TextChangedProc m_TextChanged = nullptr;
  CFX_ByteString m_Name;
  CFX_WideString m_Title;
  CFX_WideString m_Tooltip;
  PDE_Value m_UserData = 0;
  UserDataHolder* m_pHolder = nullptr;
  int m_bBuiltIn = 0;
  int m_bEmbeddedDrop = 0;
  int m_nOption = 1;
  int m_bChanged = 0;
};
