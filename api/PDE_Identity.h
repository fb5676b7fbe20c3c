#pragma once

// The user's identity as the host reports it (IPDE_App::GetIdentity).

#include "engine/core/CFX_WideString.h"

struct PDE_Identity {
  CFX_WideString name;
  CFX_WideString title;
  CFX_WideString organizationName;
  CFX_WideString organizationUnit;
  CFX_WideString emailAddress;
};
