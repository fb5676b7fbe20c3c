/*
 * Passes progress calls on to one CPE_ProgressCtrl that the constructor creates and nothing
 * replaces, so the methods use m_pWnd without a null test.
 */
#include "app/ui/uimgr/CReader_UIProgressEx.h"

#include "app/ui/uimgr/CPE_ProgressCtrl.h"

CReader_UIProgressEx::CReader_UIProgressEx(QWidget* pParent, int bShowCancel)
    : m_pWnd(std::make_unique<CPE_ProgressCtrl>(pParent, CFX_WideString(u"Progress"), bShowCancel)) {
  m_pWnd->MakeModal();
}

CReader_UIProgressEx::~CReader_UIProgressEx() = default;

void CReader_UIProgressEx::SetText(CFX_WideString text) { m_pWnd->SetText(text); }

void CReader_UIProgressEx::SetRange(int nLower, int nUpper) { m_pWnd->SetRange(nLower, nUpper); }

int CReader_UIProgressEx::SetPos(int nPos) { return m_pWnd->SetPos(nPos); }

void CReader_UIProgressEx::PumpMessages() { m_pWnd->PumpMessages(); }

int CReader_UIProgressEx::IsCancelled() { return m_pWnd->IsCancelled(); }

int CReader_UIProgressEx::GetPos() { return m_pWnd->GetPos(); }

int CReader_UIProgressEx::Cancel(int bRunCommand) {
  // Non-zero takes the window's OnCancel route, zero only calls SetCancelled; the result is 1 for
  // both, so it says nothing about the outcome.
  if (bRunCommand)
    m_pWnd->OnCancel();
  else
    m_pWnd->SetCancelled();
  return 1;
}
