#pragma once

// The modal "Zoom To" dialog: one editable combo box with the named zooms
// and the standard factors. After OK: the zoom mode (1 the factor, 2 Actual
// Size, 3 Fit Page, 4 Fit Width, 7 Fit Visible) and the factor (1.0 = 100%).

#include "app/dialogs/controls/CPDE_Dialog.h"

class QComboBox;

class CPDF_DlgZoomToPage : public CPDE_Dialog {
 public:
  CPDF_DlgZoomToPage(double factor, QWidget* parent, IPDE_App* host = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  QComboBox* GetCombo() const;

  int m_nZoomMode = 1;
  double m_fZoom;

  enum { kModeFactor = 1, kModeActualSize = 2, kModeFitPage = 3, kModeFitWidth = 4, kModeFitVisible = 7 };
};
