#pragma once

// The built-in mouse-pointer handler "TextLink": the web and mail addresses
// written as plain text on a page. The page view window finds them; a press
// or a move over one shows the pointing hand, a release opens it.

#include "api/IReader_MousePtHandler.h"

class CTextLinkMousePtHandler : public IReader_MousePtHandler {
 public:
  static constexpr UINT kLinkCursor = 6663;

  CFX_ByteString& GetName(CFX_ByteString& name) override;
  CDataType* HitTest(IPDE_PageView* pPageView, int x, int y) override;
  int OnLButtonDown(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) override;
};
