#pragma once

// The modal "Blank Page Settings" dialog of the new-blank-document command:
// a named paper size with an orientation, or a custom width and height in a
// unit. After OK: the width and height in points.

#include <vector>

#include "api/IPDE_App.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/CDialogEx.h"

class QComboBox;

// One entry of the paper list: sizes in hundredths of a point.
struct _FixedPageSize {
  CFX_WideString name;
  int width = 0;
  int height = 0;
};

class CPE_BlankPageSettingDlg : public platform::CDialogEx {
 public:
  explicit CPE_BlankPageSettingDlg(QWidget* parent, IPDE_App* host = nullptr);

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override;
  void DoDataExchange(platform::CDataExchange* pDX) override;

  // The paper list text: name, width and height on three lines each.
  static std::vector<_FixedPageSize> ParsePaperList(const CFX_WideString& text);
  // Points in one unit (0 points, 1 inches, 2 centimetres, 3 picas, 4 mm).
  static float PointsPerUnit(int unit);

  QComboBox* GetCombo(UINT id) const;

  // Results (points) and the state the controls show.
  float m_fWidth = 612;
  float m_fHeight = 792;
  float m_fCustomWidth = 0;
  float m_fCustomHeight = 0;
  int m_nMode = 0;  // 0 fixed size, 1 custom
  int m_nUnit;
  int m_nOrientation = 0;

 private:
  void EnableForMode();
  void OnPaperChanged();
  void OnUnitChanged();

  IPDE_App* m_pApp;
  std::vector<_FixedPageSize> m_Papers;
};
