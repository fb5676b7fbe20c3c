#pragma once

// The modal dialog "Create Link" (template 6690) the link tools open for a
// new link: its upper half edits the link's border, highlight and colour
// live; its lower half chooses what the link does. "Next ..." carries the
// choice out, "Cancel" deletes the link. It remembers its position, the
// appearance and the last choice in the settings section "Annotation\Link".
//
// Results: 0 go to a page view (the caller starts the destination step),
// 1 named position set, 2 file action set, 3 web link set, 4 the Actions
// page shows the link, -1 cancelled (the link is gone).

#include <vector>

#include "engine/core/CFX_WideString.h"
#include "platform/ui/CDialogEx.h"
#include "platform/win_window_types.h"

class CPDE_LinkAnnot;
class IPDE_App;
class IPDE_PEDocument;

// Fills a named-position list (the busy-box step of the dialog).
class CPDE_LinkAnnotBusyBoxNotify {
 public:
  virtual ~CPDE_LinkAnnotBusyBoxNotify() = default;
  virtual void FillNamedPositions(std::vector<CFX_WideString>& names) = 0;
};

class CPDE_LinkAnnotDlgCreate : public platform::CDialogEx, public CPDE_LinkAnnotBusyBoxNotify {
 public:
  static constexpr UINT kDialogId = 6690;

  CPDE_LinkAnnotDlgCreate(IPDE_App* pApp, CPDE_LinkAnnot* pLink, QWidget* pParent);
  ~CPDE_LinkAnnotDlgCreate() override;

  // The modal run with the results above.
  int Run();
  // The host's main window, the parent the link tools give the dialog.
  static QWidget* MainWindowOf(IPDE_App* pApp);

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override { OnNext(); }
  void OnCancel() override;
  void FillNamedPositions(std::vector<CFX_WideString>& names) override;

  // The up-down step (+1 up, -1 down), wrapping 0..12.
  void OnSpinDelta(int nDelta);
  void OnNext();
  COLORREF GetColor() const { return m_Color; }

 private:
  void ApplyToLink();
  void Refresh();
  void ReadSettings();
  void WriteSettings();
  void SetThickness(int nValue);
  int StyleOfSelection();
  int HighlightOfSelection();
  CFX_WideString Text(UINT nId, const char16_t* fallback);

  IPDE_App* m_pApp;
  IPDE_PEDocument* m_pDoc = nullptr;
  CPDE_LinkAnnot* m_pLink;
  COLORREF m_Color = 0x0000FF;
  int m_bInitialised = 0;
  int m_nLastThickness = -1;
  int m_nThickness = 1;
  bool m_bSettingsWritten = false;
};
