#pragma once

// Opaque handles and small records that the interfaces between subsystems pass
// around. Windows are identified by opaque handles (the UI layer maps them to
// its widgets); no toolkit type appears here.

#include <cstdint>

#include "engine/core/fx_system.h"

struct HWND__;
using HWND = HWND__*;
struct HDC__;
using HDC = HDC__*;
struct HMENU__;
using HMENU = HMENU__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using FX_HMODULE = void*;

// A pointer position in a window's client pixels.
struct PDE_Point {
  int32_t x = 0;
  int32_t y = 0;
};

// A generic value passed through the host without interpretation.
using PDE_Value = uintptr_t;

class CFX_ByteString;
class CFX_WideString;
class CFX_DIBitmap;
class CFX_FloatRect;
class CFX_RenderDevice;
class CFX_Matrix;
class CPDF_Document;
class CPDF_Page;
template <typename T>
class CFX_ArrayTemplate;

class IPDE_App;
class IPDE_Module;
class IPDE_Tool;
class IPDE_PEDocument;
class IPDE_PEPage;
class IPDE_DocView;
class IPDE_PageView;
class IPDE_SelectionHandler;
class IPDE_PanelHandler;
class IPDE_ViewerContentProvider;
class CReader_Annot;
class IPDE_TextFormatChangedNotify;
class IPDE_CommentsAnnot;
class IReader_AppEventHandler;
class IReader_DocEventHandler;
class IReader_PageEventHandler;
class IReader_POEventHandler;
class IReader_DocViewEventHandler;
class IReader_CaptureHandler;
class IReader_MousePtHandler;
class IReader_FocusHandler;
class IReader_PreferenceHandler;
class IReader_DocPropertyHandler;
class IReader_RegistryManager;
class IReader_UIMgr;
class IReader_TransHandler;
class IReader_StartPageEventHandler;
class IReader_PrintEventHandler;
class IReader_WndProvider;
class IReader_PageOrganizeMgr;
class IReader_TablateMgr;
class IReader_SecurityHandler;
class IReader_Signature3Handler;
class IReader_DataCollector;
class IInner_ContentProvider;
class IOwnerFileTypeHandler;
class IJS_RuntimeFactory;
class IJS_Runtime;
class CReader_RibbonHandler;
class CReader_ActionHandler;
class CReader_AnnotHandlerMgr;
class CPWL_FontMap;
