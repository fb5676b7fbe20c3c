#include "js/app/CJS_FullScreen.h"

#include <QApplication>
#include <QCursor>

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "js/app/CJS_Timer.h"
#include "js/runtime/js_define.h"

namespace {

#define PROPERTY(n) {#n, &JSPropertyThunkOf<FullScreen, &FullScreen::n>, &JSPropertyThunkOf<FullScreen, &FullScreen::n>}
const JSPropertyEntry kProperties[] = {
    PROPERTY(backgroundColor), PROPERTY(cursor),     PROPERTY(isFullScreen),
    PROPERTY(timeDelay),       PROPERTY(useTimer),   PROPERTY(usePageTiming),
    {nullptr, nullptr, nullptr},
};
#undef PROPERTY

// The cursor display count as override cursors: a hide pushes a blank
// cursor, a show takes one of ours away.
int g_nHiddenCursors = 0;

void ShowCursorOnce() {
  if (g_nHiddenCursors <= 0 || !qobject_cast<QApplication*>(QCoreApplication::instance()))
    return;
  --g_nHiddenCursors;
  QApplication::restoreOverrideCursor();
}

void HideCursorOnce() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return;
  ++g_nHiddenCursors;
  QApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
}

}  // namespace

const JSClassDefinition& CJS_FullScreen::GetClass() {
  static const JSClassDefinition def = {"FullScreen", 0, kProperties, nullptr, 6, 0};
  return def;
}

int CJS_FullScreen::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_FullScreen(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "FullScreen", pWrapper, new FullScreen(pWrapper));
}

int FullScreen::CountHiddenCursors() { return g_nHiddenCursors; }

FullScreen::~FullScreen() {
  if (m_pTimer)
    StopTimer(m_pTimer);
  m_pTimer = nullptr;
}

bool FullScreen::backgroundColor(CJS_Value&, CFX_WideString&, bool) { return true; }

bool FullScreen::cursor(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    m_nCursor = vp.ToInt();
  else
    vp.SetInt(m_nCursor);
  return true;
}

bool FullScreen::isFullScreen(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!bPut) {
    vp.SetBool(m_pApp && m_pApp->GetMainFrameState() == 1);
    return true;
  }
  if (!m_pApp || !vp.ToBool() || m_pApp->GetMainFrameState() != 0)
    return true;
  if (!m_pApp->GetActiveDocument())
    return false;
  m_pApp->RefreshActiveView();
  if (m_pApp->GetMainFrameState() == 0)
    return false;
  if (m_nCursor == 0)
    ShowCursorOnce();
  else if (m_nCursor == 1 || m_nCursor == 2)
    HideCursorOnce();
  return true;
}

bool FullScreen::timeDelay(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    m_nTimeDelay = vp.ToInt();
  else
    vp.SetInt(m_nTimeDelay);
  return true;
}

bool FullScreen::useTimer(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!bPut) {
    vp.SetBool(m_bUseTimer != 0);
    return true;
  }
  m_bUseTimer = vp.ToBool() ? 1 : 0;
  // Without an application there are no pages to turn.
  if (!m_pApp)
    return true;
  if (m_bUseTimer && m_nTimeDelay != 0) {
    if (!m_bTimerRunning) {
      if (m_pTimer)
        StopTimer(m_pTimer);
      m_pTimer = StartTimer(static_cast<unsigned int>(m_nTimeDelay) * 1000u);
    }
    m_bTimerRunning = 1;
  } else if (m_bTimerRunning && m_pTimer) {
    StopTimer(m_pTimer);
    m_pTimer = nullptr;
    m_bTimerRunning = 0;
  }
  return true;
}

bool FullScreen::usePageTiming(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    m_bUsePageTiming = vp.ToBool() ? 1 : 0;
  else
    vp.SetBool(m_bUsePageTiming != 0);
  return true;
}

void FullScreen::OnTimer(CJS_Timer*) {
  if (!m_pApp || m_pApp->GetMainFrameState() == 0)
    return;
  IPDE_PEDocument* pDoc = m_pApp->GetActiveDocument();
  IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  if (!pView)
    return;
  const int count = pDoc->GetPageCount();
  if (count <= 0)
    return;
  IPDE_PageView* pPageView = pView->GetCurrentPageView();
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  const int index = pPage ? pPage->GetPageIndex() : 0;
  pView->GotoPage((index + 1) % count);
}
