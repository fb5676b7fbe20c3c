#pragma once

// The dialog procedure of each page kind.

#include <map>

#include "printer/core/IFXC_PropertyProcMap.h"

class CFXC_PropertyProcMap : public IFXC_PropertyProcMap {
 public:
  FXC_DLGPROC GetProc(int kind) override;
  // An entry that exists is kept.
  void SetProc(int kind, FXC_DLGPROC proc) override { m_Procs.emplace(kind, proc); }

 private:
  std::map<int, FXC_DLGPROC> m_Procs;
};
