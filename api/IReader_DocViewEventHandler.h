/*
 * Offers a module the keyboard and mouse input of a document view ahead of its usual receivers.
 * Each input default returns 0, so messages that are not overridden pass on. Key events carry the
 * document view, mouse events a page view.
 */
#pragma once

// An input hook asked before capture handlers, mouse-point handlers and the
// current tool; a nonzero answer takes the message.

#include "api/pde_types.h"

class IReader_DocViewEventHandler {
 public:
  virtual ~IReader_DocViewEventHandler() = default;
  virtual int OnKeyDown(IPDE_DocView* pDocView, UINT nKey, UINT nFlags) { (void)pDocView; (void)nKey; (void)nFlags; return 0; }
  virtual int OnKeyUp(IPDE_DocView* pDocView, UINT nKey, UINT nFlags) { (void)pDocView; (void)nKey; (void)nFlags; return 0; }
  virtual int OnChar(IPDE_DocView* pDocView, UINT nChar, UINT nFlags) { (void)pDocView; (void)nChar; (void)nFlags; return 0; }
  // Each message is answered separately: a handler that takes the press should also take the
  // matching OnLButtonUp, or later receivers see a release without a press.
  virtual int OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)nFlags; (void)point; return 0; }
  virtual int OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)nFlags; (void)point; return 0; }
  // By Windows convention this replaces the second press of a double click, so the order is down,
  // up, double click, up.
  virtual int OnLButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)nFlags; (void)point; return 0; }
  virtual int OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)nFlags; (void)point; return 0; }
  virtual int OnRButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)nFlags; (void)point; return 0; }
  virtual int OnRButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)nFlags; (void)point; return 0; }
  virtual int OnRButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)nFlags; (void)point; return 0; }
  // zDelta is signed; by Windows convention 120 is one notch forward and -120 one back.
  virtual int OnMouseWheel(IPDE_PageView* pPageView, UINT nFlags, short zDelta, const PDE_Point& point) { (void)pPageView; (void)nFlags; (void)zDelta; (void)point; return 0; }
  // The host never calls it.
  virtual void Release() {}
};
