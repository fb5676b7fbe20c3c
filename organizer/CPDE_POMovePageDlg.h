#pragma once

// "Move Pages" and "Duplicate Pages" share this: a page range, a destination
// (before or after a page, the beginning or the end of the document) and
// the preview. "Move Pages" moves the range there.

#include "organizer/CPDE_POPreviewDlg.h"

class CPDE_POMovePageDlg : public CPDE_POPreviewDlg {
 public:
  // The pages (or the current page without them) and the target position.
  CPDE_POMovePageDlg(IPDE_App* pApp, int nTarget, const CFX_ArrayTemplate<int>& pages);
  ~CPDE_POMovePageDlg() override;

  // Moves the ascending pages before the zero-based target position.
  int MovePages(int nTarget, const CFX_ArrayTemplate<int>& pages);
  // Refuses (with a message) an empty list and a move that changes nothing.
  int CheckPages(const CFX_ArrayTemplate<int>& pages, int nTarget);
  int GetTarget() const { return m_nTarget; }

 protected:
  struct RangeIds {
    UINT firstRadio, lastRadio;
    UINT beforePlace, afterPlace;
    UINT noteImage;
  };
  CPDE_POMovePageDlg(UINT templateId, IPDE_App* pApp, int nTarget, const CFX_ArrayTemplate<int>& pages,
                     PreviewIds preview, RangeIds range);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;
  // The radio buttons: the move dialog leaves the other edit as it is.
  virtual void OnDestinationClicked(int nChoice);
  // The target position from the destination choice.
  int ComputeTarget();
  // Shared start of OK: the range and the target; 0 when the dialog stays
  // open or closed without acting.
  int ReadRangeAndTarget();

  RangeIds m_Range;
  int m_nTarget;
  std::unique_ptr<CPDE_CMDlg_NumberSpinEdit> m_pBefore;
  std::unique_ptr<CPDE_CMDlg_NumberSpinEdit> m_pAfter;
};
