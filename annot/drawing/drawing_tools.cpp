/*
 * Turns a tool index of the drawing module into a newly allocated handler, passing the application
 * and the module on to its constructor. Nothing is cached or registered here, so asking twice for
 * the same index yields two separate handlers, and the caller takes over the pointer.
 */
#include "annot/drawing/CPDE_DrawingAnnotModule.h"
#include "annot/drawing/CPDE_DrawingAnnotInkToolHandler.h"
#include "annot/drawing/CPDE_DrawingAnnotRubberToolHandler.h"
#include "annot/drawing/CPDE_DrawingAnnotShapeTools.h"

// A new tool needs its own case here besides its constant in the module, otherwise its index falls
// through to the null result.
CPDE_DrawingToolBase* CreateDrawingTool(int nIndex, IPDE_App* pApp,
                                        CPDE_DrawingAnnotModule* pModule) {
  switch (nIndex) {
    case CPDE_DrawingAnnotModule::kRectangle:
      return new CPDE_DrawingAnnotRectangleToolHandler(pApp, pModule);
    case CPDE_DrawingAnnotModule::kEllipse:
      return new CPDE_DrawingAnnotEllipseToolHandler(pApp, pModule);
    case CPDE_DrawingAnnotModule::kLine:
      return new CPDE_DrawingAnnotLineToolHandler(pApp, pModule);
    case CPDE_DrawingAnnotModule::kArrow:
      return new CPDE_DrawingAnnotArrowToolHandler(pApp, pModule);
    case CPDE_DrawingAnnotModule::kPolygon:
      return new CPDE_DrawingAnnotPolygonToolHandler(pApp, pModule);
    case CPDE_DrawingAnnotModule::kPolyLine:
      return new CPDE_DrawingAnnotPolyLineToolHandler(pApp, pModule);
    case CPDE_DrawingAnnotModule::kPencil:
      return new CPDE_DrawingAnnotInkToolHandler(pApp, pModule);
    case CPDE_DrawingAnnotModule::kRubber:
      return new CPDE_DrawingAnnotRubberToolHandler(pApp, pModule);
    case CPDE_DrawingAnnotModule::kDistance:
      return new CPDE_DrawingAnnotDistanceToolHandler(pApp, pModule);
    case CPDE_DrawingAnnotModule::kPerimeter:
      return new CPDE_DrawingAnnotPerimeterToolHandler(pApp, pModule);
    case CPDE_DrawingAnnotModule::kArea:
      return new CPDE_DrawingAnnotAreaToolHandler(pApp, pModule);
    case CPDE_DrawingAnnotModule::kCloudy:
      return new CPDE_DrawingAnnotCloudyToolHandler(pApp, pModule);
    // Callers have to expect null for an index without a handler.
    default:
      return nullptr;
  }
}
