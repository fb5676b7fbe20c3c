#pragma once

// What a portfolio's view offers the print routine: the member files (as
// paths that can be opened) and whether they are all PDF files. The host
// keeps it as its view service value (IPDE_App::SetViewService).

#include <vector>

#include "engine/core/CFX_WideString.h"

class IPDE_PortfolioViewService {
 public:
  virtual ~IPDE_PortfolioViewService() = default;
  // Fills every member file; 1 when all of them are PDF files.
  virtual int GetAllFiles(std::vector<CFX_WideString>& files) = 0;
  // Fills the selected member files; 1 when all of them are PDF files.
  virtual int GetSelectedFiles(std::vector<CFX_WideString>& files) = 0;
};
