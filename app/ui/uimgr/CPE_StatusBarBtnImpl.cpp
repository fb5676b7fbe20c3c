#include "app/ui/uimgr/CPE_StatusBarBtnImpl.h"

CPE_StatusBarBtnImpl::CPE_StatusBarBtnImpl(const PDE_StatusBarBtnInfo& info)
    : m_nCmdId(info.nCmdId),
      m_Name(info.name),
      m_Title(info.title),
      m_nValueA(info.nValueA),
      m_nValueB(info.nValueB) {}

CPE_StatusBarBtnImpl::~CPE_StatusBarBtnImpl() {
  // The button never takes its id from the command-id pool, so it frees
  // none: freeing an id it did not take would hand a live menu item's id
  // out a second time.
  if (m_Release) m_Release(m_UserData);
}

void CPE_StatusBarBtnImpl::SetUserData(PDE_Value userData, PDE_ReleaseProc release) {
  m_UserData = userData;
  m_Release = release;
}
