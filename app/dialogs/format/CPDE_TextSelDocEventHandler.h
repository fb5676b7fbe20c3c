#pragma once

// Paints the text selection over every drawn document view.

#include "api/IReader_DocEventHandler.h"

class CPDE_TextSelDocEventHandler : public IReader_DocEventHandler {
 public:
  void OnDocViewDidDraw(IPDE_DocView* pDocView, HDC hDC) override;
  // Raised at shutdown on handlers still registered.
  void Release() override { delete this; }
};
