/*
 * Lets a module follow a document through its life by overriding just the events it needs, since
 * each default body does nothing or returns 0. Nearly all events are plain notices without an
 * answer. The two that do answer, OnDocWillSaveEx and OnDocQueryClose, default to 0 (not handled),
 * so a handler that overrides only OnDocWillSave still gets that call. Some events name the
 * document, others one of its views or a frame window, so state kept per document needs a way from
 * a view back to it.
 */
#pragma once

// Document events raised by the host around opening, saving, closing,
// printing, views and frames of a document.

#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"

// An override must repeat the parameter list exactly. A differing one declares a new function
// beside the empty default, and the event is silently lost; the override keyword turns that into a
// compile error.
class IReader_DocEventHandler {
 public:
  virtual ~IReader_DocEventHandler() = default;
  virtual void OnDocWillOpen(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual void OnDocDidOpen(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual void OnDocWillClose(IPDE_PEDocument* pDoc) { (void)pDoc; }
  // Data keyed by pDoc should be dropped by now, as a later document may get the same address.
  virtual void OnDocClosed(IPDE_PEDocument* pDoc) { (void)pDoc; }
  // Nonzero: this handler prepared the save itself and gets no OnDocWillSave.
  virtual int OnDocWillSaveEx(IPDE_PEDocument* pDoc, DWORD dwSaveFlags) { (void)pDoc; (void)dwSaveFlags; return 0; }
  virtual void OnDocWillSave(IPDE_PEDocument* pDoc) { (void)pDoc; }
  // Nonzero: handled (set *pCancel to keep the window open).
  virtual int OnDocQueryClose(IPDE_PEDocument* pDoc, int* pCancel) { (void)pDoc; (void)pCancel; return 0; }
  virtual void OnReserved8(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual void OnDocDidSave(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual void OnDocWillReload(IPDE_PEDocument* pDoc, PDE_Value value) { (void)pDoc; (void)value; }
  // Passes a view where OnDocWillReload passes the document, so the two pointers cannot be
  // compared to pair the calls.
  virtual void OnDocDidReload(IPDE_DocView* pDocView, PDE_Value value) { (void)pDocView; (void)value; }
  virtual void OnDocFrameStateChanged(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual void OnDocActivate(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual void OnDocFrameUpdated(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual void OnDocDeactivate(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual void OnReserved16(PDE_Value value) { (void)value; }
  virtual void OnDocWillPrint(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual void OnDocDidPrint(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual void OnDocModified(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual void OnDocPermissionsChanged(IPDE_PEDocument* pDoc) { (void)pDoc; }
  // The name comes by value, so the handler's string is its own.
  virtual void OnDocViewerChanged(IPDE_PEDocument* pDoc, CFX_ByteString viewerName) { (void)pDoc; (void)viewerName; }
  virtual void OnDocViewWillDraw(IPDE_DocView* pDocView, HDC hDC) { (void)pDocView; (void)hDC; }
  virtual void OnDocViewDidDraw(IPDE_DocView* pDocView, HDC hDC) { (void)pDocView; (void)hDC; }
  virtual void OnDocViewFirstRender(IPDE_DocView* pDocView) { (void)pDocView; }
  virtual void OnDocViewCreated(IPDE_DocView* pDocView) { (void)pDocView; }
  virtual void OnDocViewDestroy(IPDE_DocView* pDocView) { (void)pDocView; }
  virtual void OnDocFrameCreated(IPDE_DocView* pDocView, HWND hFrame) { (void)pDocView; (void)hFrame; }
  virtual void OnDocFrameDestroy(IPDE_DocView* pDocView, HWND hFrame) { (void)pDocView; (void)hFrame; }
  // After the document's list of selected annotations changed.
  virtual void OnSelectedAnnotsChanged() {}
  virtual void OnDocViewTimerStarted(IPDE_DocView* pDocView) { (void)pDocView; }
  virtual void OnDocViewTimerStopped(IPDE_DocView* pDocView) { (void)pDocView; }
  virtual void OnDocFrameLayout(IPDE_PEDocument* pDoc, HWND hFrame, int left, int top, int right, int bottom) { (void)pDoc; (void)hFrame; (void)left; (void)top; (void)right; (void)bottom; }
  // Untyped: a cast to the wrong type goes unnoticed by the compiler.
  virtual void OnDocNameListUpdated(void* pProvider) { (void)pProvider; }
  virtual void OnReserved34() {}
  virtual void OnReserved35() {}
  // Called once at shutdown, just before the handler leaves the host's list.
  virtual void Release() {}
};
