#pragma once

// The progress object handed to modules (IReader_UIProgress): a thin adapter
// over the progress window, which it owns.

#include <memory>

#include "api/IReader_UIProgress.h"

class QWidget;
class CPE_ProgressCtrl;

class CReader_UIProgressEx : public IReader_UIProgress {
 public:
  // pParent: the owner window (null: none). The window is made modal at once.
  CReader_UIProgressEx(QWidget* pParent, int bShowCancel);
  ~CReader_UIProgressEx() override;

  void SetText(CFX_WideString text) override;
  void SetRange(int nLower, int nUpper) override;
  int SetPos(int nPos) override;
  void PumpMessages() override;
  int IsCancelled() override;
  int GetPos() override;
  int Cancel(int bRunCommand) override;
  void Release() override { delete this; }

  CPE_ProgressCtrl* GetWindow() const { return m_pWnd.get(); }

 private:
  std::unique_ptr<CPE_ProgressCtrl> m_pWnd;
};
