#pragma once

// The create parameters of a windowless control: a plain value record that
// each control copies and keeps. Hosts fill it (starting from the defaults
// of the constructor) and pass it to CPWL_Wnd::Create.

#include <cstdint>

#include "api/pde_types.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"
#include "text/appearance/PWL_Color.h"
#include "text/appearance/pwl_device_painting.h"

class CPWL_InputRouter;
class CPWL_Wnd;
class IPDE_PlatformHandler;
class IPWL_FocusHandler;
class IPWL_FontMap;
class IPWL_Provider;
class IPWL_SpellCheck;

struct CPWL_CreateParam {
  // Rectangle 0, pointers null, flags 0, transparent colours, solid border
  // 1 wide, font 0 at 9 points, opaque, not XFA, dash 3/0/0, arrow cursor, identity
  // child matrix.
  CPWL_CreateParam();

  CFX_FloatRect rect;  // in the parent's space; page space for a root
  IPDE_PlatformHandler* systemHandler;
  IPWL_FontMap* fontMap;
  IPWL_Provider* provider;
  IPWL_FocusHandler* focusHandler;
  uint32_t flags;
  PWL_Color backgroundColor;
  HWND attachedHWnd;  // the host window repainted and owning menus
  IPWL_SpellCheck* spellCheck;
  int32_t borderStyle;  // PWL_BorderStyle
  int32_t borderWidth;
  int32_t fontIndex;
  PWL_Color borderColor;
  PWL_Color textColor;
  PWL_Color textStrokeColor;
  int32_t transparency;  // 0..255, 255 opaque
  float fontSize;
  int32_t xfa;  // 1 for a control of a static XFA form
  PWL_Dash dash;
  void* attachedData;  // handed back to the host in its interfaces
  CPWL_Wnd* parent;
  CPWL_InputRouter* inputRouter;  // null lets Create make one
  int32_t cursorType;
  CFX_Matrix childMatrix;  // used only with PWL_STYLE_CHILDMATRIX
};
