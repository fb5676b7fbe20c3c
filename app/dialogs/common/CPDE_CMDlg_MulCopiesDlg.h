#pragma once

// "Create Multiple Copies of Fields": how many copies across (columns) and
// down (rows), 1 to 20 each, and the spacing between them in the user's
// unit. The copies step from each field's own place by its size plus the
// spacing, to the right and downwards, and stay inside the page's box (the
// counts are capped so that every copy fits). Every change is told to the
// caller's notify, with the Preview choice; OK applies.

#include <QDialog>

#include <vector>

#include "api/IGlobalWnd.h"

class QCheckBox;
class QDoubleSpinBox;
class QSpinBox;

class CPDE_CMDlg_MulCopiesDlg : public QDialog {
 public:
  CPDE_CMDlg_MulCopiesDlg(IPDE_App* pApp, QWidget* parent, IFieldMulCopiesNotify* pNotify,
                          const std::vector<PDE_FieldCopySource>& sources, const CFX_FloatRect& pageBox);

  // The copies of every source for the counts and spacings (points).
  static std::vector<PDE_FieldCopies> Layout(const std::vector<PDE_FieldCopySource>& sources,
                                             const CFX_FloatRect& pageBox, int across, int down, float hSpace,
                                             float vSpace);
  // The most copies of every source that fit in the box (at least 1).
  static void MaxCounts(const std::vector<PDE_FieldCopySource>& sources, const CFX_FloatRect& pageBox, float hSpace,
                        float vSpace, int& across, int& down);

 private:
  void Changed();
  float ToPoints(double value) const;

  IPDE_App* m_pApp;
  IFieldMulCopiesNotify* m_pNotify;
  std::vector<PDE_FieldCopySource> m_Sources;
  CFX_FloatRect m_PageBox;
  int m_nUnit = 0;
  QSpinBox* m_pAcross;
  QSpinBox* m_pDown;
  QDoubleSpinBox* m_pHSpace;
  QDoubleSpinBox* m_pVSpace;
  QCheckBox* m_pPreview;
};
