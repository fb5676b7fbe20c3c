#pragma once

// Save Settings: the name a settings profile is saved under. The name is
// kept usable as a file name: at most 100 characters and none of
// \ / : * ? " < > |; a balloon at the name box explains a refused entry for
// a moment. OK only with a name; the caller reads m_Name after OK.

#include "engine/core/CFX_WideString.h"
#include "platform/ui/CDialogEx.h"

class CPDE_PageDesignModule;

class CPDE_PDGetNameOfSetDlg : public platform::CDialogEx {
 public:
  static constexpr UINT kTemplateId = 2720;
  static constexpr UINT kNameEdit = 2724;
  static constexpr UINT_PTR kBalloonTimer = 20130106;
  static constexpr UINT kBalloonMs = 1800;
  static constexpr int kMaxNameLength = 100;

  CPDE_PDGetNameOfSetDlg(QWidget* pOwner, CPDE_PageDesignModule* pModule);

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  // The balloon's text (empty while it is hidden).
  const CFX_WideString& GetBalloonText() const { return m_BalloonText; }
  // The name without the characters a file name cannot hold.
  static CFX_WideString RemoveForbiddenChars(const CFX_WideString& name);
  static BOOL HasForbiddenChars(const CFX_WideString& name);

  CFX_WideString m_Name;

 protected:
  void moveEvent(QMoveEvent* event) override;

 private:
  void NameChanged();
  void ShowBalloon(const CFX_WideString& text);
  void HideBalloon();

  CFX_WideString m_BalloonText;
  int m_bKeepBalloon = 0;
  CPDE_PageDesignModule* m_pModule;
};
