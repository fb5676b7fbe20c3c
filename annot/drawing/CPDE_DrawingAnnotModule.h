#pragma once

// The module "qle_drawingannot": the drawn comments. It makes and
// registers one annotation handler per subtype (rectangles, ellipses,
// lines and arrows, polygons, polylines, ink), one tool per drawing
// command, its document, application, page-organisation and preference
// handlers, reads the keep-tool setting, hands the tablet manager to the
// host and gives the Comment task pane its tool buttons (group
// "MarkupAnnots"). It owns everything it makes.

#include <memory>
#include <vector>

#include "api/IPDE_Module.h"

class CFX_DIBitmap;
class CPDE_DrawingAnnotEllipseAnnotHandler;
class CPDE_DrawingAnnotHandler;
class CPDE_DrawingAnnotInkAnnotHandler;
class CPDE_DrawingAnnotLineAnnotHandler;
class CPDE_DrawingAnnotPolyLineAnnotHandler;
class CPDE_DrawingAnnotRectangleAnnotHandler;
class CPDE_DrawingAnnotTablateMgr;
class CPDE_DrawingToolBase;
class CReader_ToolbarHandler;
class IReader_AppEventHandler;
class IReader_DocEventHandler;
class IReader_POEventHandler;
class IReader_PreferenceHandler;

class CPDE_DrawingAnnotModule : public IPDE_Module {
 public:
  // The tools, in the order of their task-pane buttons.
  enum ToolIndex {
    kLine,
    kArrow,
    kEllipse,
    kRectangle,
    kPolygon,
    kPolyLine,
    kPencil,
    kRubber,
    // Configurations of the line, polyline and polygon tools, reached from
    // Comment > Drawing.
    kDistance,
    kPerimeter,
    kArea,
    kCloudy,
    kToolCount
  };

  static IPDE_Module* Create(HINSTANCE hInstance, IPDE_App* pApp);

  CPDE_DrawingAnnotModule(HINSTANCE hInstance, IPDE_App* pApp);
  ~CPDE_DrawingAnnotModule() override;
  CPDE_DrawingAnnotModule(const CPDE_DrawingAnnotModule&) = delete;
  CPDE_DrawingAnnotModule& operator=(const CPDE_DrawingAnnotModule&) = delete;

  int Initialize(HINSTANCE hInstance, IPDE_App* pApp) override;
  void Release() override { delete this; }
  CFX_ByteString GetName() override { return "qle_drawingannot"; }
  // The "Flip Line" item of the Comment menu (enabled while a line is
  // selected in the active document).
  void LoadUI() override;
  static void OnFlipLine(PDE_Value userData);

  static int CanFlipLine(PDE_Value userData);
  void LoadToolPaneButtons() override;

  IPDE_App* GetApp() const { return m_pApp; }
  int GetKeepTool() const { return m_bKeepTool; }
  void SetKeepTool(int bKeep) { m_bKeepTool = bKeep; }
  CPDE_DrawingToolBase* GetTool(int nIndex) const;
  // The tool of that name ("Rectangle", "Polygon", ...), or null.
  CPDE_DrawingToolBase* FindTool(const CFX_ByteString& name) const;
  CPDE_DrawingAnnotTablateMgr* GetTabletMgr() const { return m_pTabletMgr; }
  CPDE_DrawingAnnotRectangleAnnotHandler* GetRectangleHandler() const {
    return m_pRectangleHandler.get();
  }
  CPDE_DrawingAnnotEllipseAnnotHandler* GetEllipseHandler() const {
    return m_pEllipseHandler.get();
  }
  CPDE_DrawingAnnotLineAnnotHandler* GetLineHandler() const { return m_pLineHandler.get(); }
  CPDE_DrawingAnnotHandler* GetPolygonHandler() const { return m_pPolygonHandler.get(); }
  CPDE_DrawingAnnotPolyLineAnnotHandler* GetPolyLineHandler() const {
    return m_pPolyLineHandler.get();
  }
  CPDE_DrawingAnnotInkAnnotHandler* GetInkHandler() const { return m_pInkHandler.get(); }

  // The buttons' callbacks; the user data is a {host, tool} record the
  // button owns.
  static void OnButton(PDE_Value userData);
  static int IsButtonEnabled(PDE_Value userData);
  static int IsButtonChecked(PDE_Value userData);
  static void FreeButtonData(PDE_Value userData);

  // 1 when there is an active document that is not a dynamic form and
  // allows annotation changes.
  static int CanDrawOnActiveDocument(IPDE_App* pApp);

 private:
  HINSTANCE m_hInstance;
  IPDE_App* m_pApp;
  std::vector<CFX_DIBitmap*> m_ButtonImages;
  std::unique_ptr<CPDE_DrawingToolBase> m_Tools[kToolCount];
  std::unique_ptr<CPDE_DrawingAnnotRectangleAnnotHandler> m_pRectangleHandler;
  std::unique_ptr<CPDE_DrawingAnnotEllipseAnnotHandler> m_pEllipseHandler;
  std::unique_ptr<CPDE_DrawingAnnotLineAnnotHandler> m_pLineHandler;
  std::unique_ptr<CPDE_DrawingAnnotHandler> m_pPolygonHandler;
  std::unique_ptr<CPDE_DrawingAnnotPolyLineAnnotHandler> m_pPolyLineHandler;
  std::unique_ptr<IReader_POEventHandler> m_pPOHandler;
  std::unique_ptr<CPDE_DrawingAnnotInkAnnotHandler> m_pInkHandler;
  std::unique_ptr<CReader_ToolbarHandler> m_pToolbarHandler;
  std::unique_ptr<IReader_DocEventHandler> m_pDocHandler;
  std::unique_ptr<IReader_AppEventHandler> m_pAppHandler;
  int m_bKeepTool = 1;
  CPDE_DrawingAnnotTablateMgr* m_pTabletMgr = nullptr;
  std::unique_ptr<IReader_PreferenceHandler> m_pPreferenceHandler;
};

// The module, found by name.
CPDE_DrawingAnnotModule* GetDrawingAnnotModule(IPDE_App* pApp);

// The tool of that index made for the module, or null while the tool does
// not exist (drawing_tools.cpp).
CPDE_DrawingToolBase* CreateDrawingTool(int nIndex, IPDE_App* pApp,
                                        CPDE_DrawingAnnotModule* pModule);
