#pragma once

// The record with which a paragraph edit run begins: one per paragraph box,
// made by the edit tools from their targets (MakeParaEditContexts).

#include "api/pde_types.h"
#include "contentedit/paragraphs/CPDE_CE_ParaBuilder.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDF_Page;
class IPDE_App;
class IPDE_FormatTools;
class IPDE_PageView;
class IPDE_PEDocument;
class IPDE_PlatformHandler;
class IPDE_SysFont;
class IReader_TextPage;

struct ParaEditContext {
  HWND window = nullptr;  // the page view's viewer window, the carets' host
  CPDF_Page* page = nullptr;
  CE_ParaInfo paragraph;
  IPDE_PlatformHandler* systemHandler = nullptr;
  IPDE_App* app = nullptr;
  CFX_FloatRect pageBox;
  IPDE_FormatTools* formatTools = nullptr;
  IPDE_SysFont* sysFonts = nullptr;
  IPDE_PageView* pageView = nullptr;
  IPDE_PEDocument* document = nullptr;
  IReader_TextPage* textPage = nullptr;
  // Loading failures are silent and no spell-check marks are drawn.
  int quiet = 0;
};
