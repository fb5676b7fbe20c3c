/*
 * Looks up a kind's dialog procedure, answering null for unregistered kinds.
 */
#include "printer/ui/CFXC_PropertyProcMap.h"

FXC_DLGPROC CFXC_PropertyProcMap::GetProc(int kind) {
  auto it = m_Procs.find(kind);
  return it == m_Procs.end() ? nullptr : it->second;
}
