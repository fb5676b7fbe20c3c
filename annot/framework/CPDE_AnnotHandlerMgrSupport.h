#pragma once

// What the files of the annotation handler manager share among themselves:
// the cursor kinds of drags, the handler queries run over the selection,
// box arithmetic in device and page space, and the scopes that group an
// operation for the listeners and for undo. Not for other code.

#include "annot/framework/CPDE_AnnotHandlerMgr.h"
#include "annot/framework/annot_utilities.h"
#include "api/IPDE_Undo.h"

class IPDE_AnnotHandler;
class IPDE_PEPage;
class IPDE_PageView;

namespace annot::mgr {

// Cursor kinds of the base module (IPDE_Annot::GetCursor).
constexpr int kCursorCopy = 9;
constexpr int kCursorMove = 10;
constexpr int kCursorNotAllowed = 11;

// A modifier key of a mouse message (MK_CONTROL, MK_SHIFT).
bool HasFlag(UINT nFlags, WPARAM flag);

// Handler queries over the selection (CPDE_AnnotHandlerMgr::AllHandlers).
int QueryCanMove(IPDE_AnnotHandler* pHandler, CReader_Annot* pAnnot);
int QueryCanResize(IPDE_AnnotHandler* pHandler, CReader_Annot* pAnnot);
int QueryCanDelete(IPDE_AnnotHandler* pHandler, CReader_Annot* pAnnot);
int QueryCanCut(IPDE_AnnotHandler* pHandler, CReader_Annot* pAnnot);
int QueryIsWidget(IPDE_AnnotHandler* pHandler, CReader_Annot* pAnnot);
// Copying needs the right to modify as well.
int QueryCanCopy(IPDE_AnnotHandler* pHandler, CReader_Annot* pAnnot);

// The page view that has the focus in the document's active view.
IPDE_PageView* CurrentPageView(IPDE_PEDocument* pDoc);

// Device space: top is the smaller y.
bool Contains(const FX_RECT& outer, const FX_RECT& inner);
// The page box is at least as wide and as high as the box.
bool RoomFor(const FX_RECT& page, int width, int height);
// The corner of a device box that is the page's top-left at the view's
// quarter turns.
void TopLeftCorner(const FX_RECT& rect, IPDE_PageView* pPageView, int& x, int& y);

// Page space: top is the larger y. The box pushed inside the page without
// changing its size.
CFX_FloatRect PushInsidePage(const CFX_FloatRect& box, const CFX_FloatRect& page);
// An empty rectangle adds nothing.
CFX_FloatRect UnionOfPageRects(const CFX_FloatRect& a, const CFX_FloatRect& b);
CFX_FloatRect Shifted(const CFX_FloatRect& rect, float dx, float dy);
// The page's box, empty without an engine page.
CFX_FloatRect PageBoxOf(IPDE_PEPage* pPage);

}  // namespace annot::mgr

// One undo group from construction to destruction, when asked for and the
// application has an undo service.
class CPDE_AnnotHandlerMgr::UndoGroup {
 public:
  UndoGroup(CPDE_AnnotHandlerMgr* pMgr, IPDE_PEDocument* pDoc, bool bOpen, UINT nText)
      : m_pDoc(pDoc), m_pUndo(bOpen ? pMgr->Undo() : nullptr) {
    if (m_pUndo)
      m_pUndo->BeginGroup(pDoc, annot::LoadText(pMgr->m_pApp, nText), 1);
  }
  ~UndoGroup() {
    if (m_pUndo)
      m_pUndo->EndGroup(m_pDoc, 0);
  }
  UndoGroup(const UndoGroup&) = delete;
  UndoGroup& operator=(const UndoGroup&) = delete;

 private:
  IPDE_PEDocument* m_pDoc;
  IPDE_Undo* m_pUndo;
};

// Tells the listeners of an operation on the selection and records it as
// one undo group, from construction to destruction (the group closes before
// the listeners hear the end).
class CPDE_AnnotHandlerMgr::OperationScope {
 public:
  OperationScope(CPDE_AnnotHandlerMgr* pMgr, IPDE_PEDocument* pDoc, int nCode, UINT nText)
      : m_Notice(pMgr, pDoc, nCode), m_Group(pMgr, pDoc, true, nText) {}
  OperationScope(const OperationScope&) = delete;
  OperationScope& operator=(const OperationScope&) = delete;

 private:
  struct Notice {
    Notice(CPDE_AnnotHandlerMgr* pMgr, IPDE_PEDocument* pDoc, int nCode) : m_pMgr(pMgr) {
      m_pMgr->NotifyOperationBegin(pDoc, nCode);
    }
    ~Notice() { m_pMgr->NotifyOperationEnd(); }
    CPDE_AnnotHandlerMgr* m_pMgr;
  };
  Notice m_Notice;
  UndoGroup m_Group;
};
