/*
 * Records the focused and the capturing control of a tree, each with its chain of parents, so that
 * a control can ask whether it lies on the way to either.
 */
#include "text/controls/CPWL_InputRouter.h"

#include <algorithm>

#include "text/controls/CPWL_Wnd.h"

namespace {

std::vector<CPWL_Wnd*> PathToRoot(CPWL_Wnd* pWnd) {
  std::vector<CPWL_Wnd*> path;
  // The control comes first and the root last; null gives an empty path. The path is a snapshot,
  // so a later change of parents does not alter it.
  for (CPWL_Wnd* p = pWnd; p; p = p->GetParent()) path.push_back(p);
  return path;
}

}  // namespace

bool CPWL_InputRouter::IsOnMousePath(const CPWL_Wnd* pWnd) const {
  return pWnd && std::find(m_MousePath.begin(), m_MousePath.end(), pWnd) != m_MousePath.end();
}

bool CPWL_InputRouter::IsOnFocusPath(const CPWL_Wnd* pWnd) const {
  return pWnd && std::find(m_FocusPath.begin(), m_FocusPath.end(), pWnd) != m_FocusPath.end();
}

void CPWL_InputRouter::SetCapture(CPWL_Wnd* pWnd) {
  m_pCapture = pWnd;
  m_MousePath = PathToRoot(pWnd);
}

void CPWL_InputRouter::ReleaseCapture() {
  m_pCapture = nullptr;
  m_MousePath.clear();
}

void CPWL_InputRouter::SetFocus(CPWL_Wnd* pWnd) {
  m_pFocus = pWnd;
  m_FocusPath = PathToRoot(pWnd);
}

void CPWL_InputRouter::ClearFocus() {
  m_pFocus = nullptr;
  m_FocusPath.clear();
}
