#pragma once

// A saved view of a page viewer: its settings and its layout position. The
// back/forward history holds these, and IPDE_PDViewer::SaveViewState gives
// one (freed with IPDE_PDViewer::FreeViewState). In memory only.

#include "api/PDE_LayoutPosition.h"
#include "api/PDE_ViewerSettings.h"

struct PDE_ViewState {
  PDE_ViewerSettings settings;
  PDE_LayoutPosition position;
};
