#pragma once

// The floating Properties box: a tool window beside the main window with
// the tabs of the pages that apply to the current selection, under them
// "&Locked", "S&et Current Properties as Default" and "&Close". Modules
// register pages and sources (IPropertyBox); selecting a kind asks its
// source for the selection's keys, caption and lock state. The box keeps its
// place between runs ("Option\Property", "Position").
//
// While it is visible the box watches the keyboard of its own windows (an
// application event filter that leaves every other window's events alone
// and never ends the filter chain for them): Tab and Shift+Tab move between
// the tabs, the page and the three buttons (message 1025), Alt with a
// letter finds the control with that mnemonic (message 1026), Escape closes
// the box, and Enter closes it unless a multi-line edit has the focus.

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

#include "api/IPropertyBox.h"
#include "engine/core/CFX_ByteString.h"
#include "platform/ui/MessageWindow.h"

class CRP_TabCtrl;
class QCheckBox;
class QPushButton;

class CRP_PropertySheet : public QWidget, public platform::MessageWindow, public IPropertyBox {
 public:
  explicit CRP_PropertySheet(IPDE_App* pApp);
  ~CRP_PropertySheet() override;

  // IPropertyBox
  void AddPage(IRP_PropertyPage* pPage) override;
  void RegisterSource(int nKind, int bShowLocked, IRP_PropertySource* pSource,
                      IRP_PropertyNotify* pNotify) override;
  int GetCurrentKind() override { return m_nCurrentKind; }
  IRP_PropertySource* GetSource(int nKind) override;
  void SelectSource(int nKind) override;
  void Show(int nKind) override;
  void Hide() override;
  int IsVisible() override { return m_bCreated && isVisible() ? 1 : 0; }
  HWND GetWnd() override { return GetSafeHwnd(); }
  IRP_PropertyPage* FindPage(const CFX_WideString& name) override;
  void ActivatePage(IRP_PropertyPage* pPage) override;
  int IsSetAsDefaultChecked() override;

  // Makes the window (once): FALSE when it cannot be made.
  BOOL CreateBox();
  BOOL IsCreated() const { return m_bCreated; }
  // Re-reads the caption, the button texts and the tab texts.
  void RefreshTexts();
  // Around a change of the frame's interface: hides a visible box and
  // shows it again afterwards.
  void OnBeforeUIChange();
  void OnAfterUIChange();

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Controls and state, for the owner and the tests.
  CRP_TabCtrl* GetTabCtrl() const { return m_pTabCtrl; }
  QCheckBox* GetLockedBox() const { return m_pLocked; }
  QCheckBox* GetDefaultBox() const { return m_pDefault; }
  QPushButton* GetCloseButton() const { return m_pClose; }
  IRP_PropertyPage* GetCurrentPage() const { return m_pCurrentPage; }
  const std::vector<IRP_PropertyPage*>& GetTabPages() const { return m_TabPages; }
  const std::vector<CFX_ByteString>& GetCurrentKeys() const { return m_Keys; }
  int IsLocked() const { return m_bLocked; }
  BOOL IsFilterInstalled() const { return m_bFilterInstalled; }

  // Sorts pages by ascending order with the box's own quicksort (pages of
  // equal order do not always keep their registration order).
  static void SortPages(std::vector<IRP_PropertyPage*>& pages);
  // The saved "x,y" text as a screen position: (0, 0) for an empty text;
  // missing or unusable coordinates become a third of the screen size.
  static QPoint ParsePosition(const CFX_WideString& text, const QSize& screen);
  // The window of a page, null when it has none.
  static QWidget* PageWindow(IRP_PropertyPage* pPage);

  // Control ids.
  static constexpr UINT kTabCtrl = 12320;
  static constexpr UINT kLocked = 21000;
  static constexpr UINT kClose = 21001;
  static constexpr UINT kSetAsDefault = 21007;
  // Tab moves (wParam: the focus source, lParam 1 for backward) and Alt
  // mnemonics (wParam: the virtual-key code).
  static constexpr UINT kTabMessage = 1025;
  static constexpr UINT kMnemonicMessage = 1026;
  // The kind whose pages the box moves through itself.
  static constexpr int kSelfNavigatingKind = 99;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  struct SourceRecord {
    int nKind;
    int bShowLocked;
    IRP_PropertySource* pSource;
    IRP_PropertyNotify* pNotify;
  };

  SourceRecord* FindRecord(int nKind) const;
  void RebuildTabs(int nKind, IRP_PropertySource* pSource);
  void SetCaptionFrom(IRP_PropertySource* pSource);
  BOOL PassesEnablingRule(IRP_PropertySource* pSource) const;
  void EnablePage(IRP_PropertyPage* pPage, BOOL bEnable);
  void Layout();
  void SwitchToTab(int index);
  void OnCommand(UINT id);
  void SavePosition();
  void RestorePosition();
  LRESULT OnTabKey(BOOL bBackward);
  LRESULT OnMnemonic(UINT vk);
  std::vector<QWidget*> PageStops() const;
  // The focus goes into the current page: to its first stop, or to the
  // page window itself when it has none.
  void FocusCurrentPage();
  void SetFixedTexts();

  IPDE_App* m_pApp;
  std::vector<IRP_PropertyPage*> m_AllPages;
  std::vector<IRP_PropertyPage*> m_TabPages;
  // The page windows the box took as children.
  std::vector<QPointer<QWidget>> m_PageWindows;
  std::vector<std::unique_ptr<SourceRecord>> m_Records;
  IRP_PropertyPage* m_pCurrentPage = nullptr;
  int m_nCurrentKind = -1;
  int m_bLocked = 0;
  std::vector<CFX_ByteString> m_Keys;
  CRP_TabCtrl* m_pTabCtrl = nullptr;
  QCheckBox* m_pLocked = nullptr;
  QCheckBox* m_pDefault = nullptr;
  QPushButton* m_pClose = nullptr;
  int m_bWasVisible = 0;
  BOOL m_bCreated = FALSE;
  BOOL m_bFilterInstalled = FALSE;
};
