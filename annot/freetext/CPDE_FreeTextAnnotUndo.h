#pragma once

// The undo items of free-text comments. Each keeps dictionaries and values,
// never annotation objects, and finds its annotation again by dictionary on
// its page, so an item stays valid while objects are released and made
// anew. Create takes a new annotation (and its popup) off the page and puts
// it back; Move restores rectangle, fringe, call-out line and date (and the
// page, for a move to another page); the property items change a colour, the
// fill, the opacity or the text and restore the geometry with it; PlateRect
// lives in the in-place editor's own undo list and restores the text area
// and the alignment.
//
// Typical use: construct the item before the change (it records the old
// values), change the annotation, call the item's CaptureNew, add it to the
// document's undo service.

#include "annot/markup/CPDE_MarkupAnnotDashPattern.h"
#include "api/IPDE_UndoItem.h"
#include "app/dialogs/controls/CPDE_DateTime.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "platform/win_window_types.h"
#include "text/engine/IFX_Edit_UndoItem.h"

class CPDE_FreeTextAnnot;
class CPDE_FreeTextAnnotEdit;
class CPDE_FreeTextAnnotModule;
class CPDF_Dictionary;
class IPDE_PEDocument;
class IPDE_PEPage;

// Rectangle, fringe, call-out line and date of one side of a change.
struct FreeTextGeometry {
  CFX_FloatRect rect;
  bool bFringe = false;
  CFX_FloatRect fringe;
  CFX_PointF start;
  bool bKnee = false;
  CFX_PointF knee;
  CFX_PointF end;
  bool bDate = false;
  CPDE_DateTime date;

  void Capture(CPDE_FreeTextAnnot* pAnnot);
  // Back into the annotation (a missing date is removed).
  void Apply(CPDE_FreeTextAnnot* pAnnot) const;
};

class CPDE_FreeTextAnnotUndo : public IPDE_UndoItem {
 public:
  CPDE_FreeTextAnnotUndo(IPDE_PEPage* pPage, CPDE_FreeTextAnnot* pAnnot);

  CPDF_Dictionary* GetAnnotDict() const { return m_pAnnotDict; }
  IPDE_PEPage* GetPage() const { return m_pPage; }

 protected:
  CPDE_FreeTextAnnot* Find(IPDE_PEPage* pPage) const;
  int Kind() const;

  IPDE_PEPage* m_pPage;
  IPDE_PEDocument* m_pDoc;
  CPDF_Dictionary* m_pAnnotDict;
};

class CPDE_FreeTextAnnotUndo_Create : public CPDE_FreeTextAnnotUndo {
 public:
  CPDE_FreeTextAnnotUndo_Create(IPDE_PEPage* pPage, CPDE_FreeTextAnnot* pAnnot);
  void Undo() override;
  void Redo() override;
  CFX_WideString GetDescription() override;

 private:
  CPDF_Dictionary* m_pPopupDict = nullptr;
};

class CPDE_FreeTextAnnotUndo_Move : public CPDE_FreeTextAnnotUndo {
 public:
  // bMoved: 1 for a move, 0 for a resize or reshape.
  CPDE_FreeTextAnnotUndo_Move(IPDE_PEPage* pPage, CPDE_FreeTextAnnot* pAnnot, int bMoved);
  // The annotation after the change, on its (new) page.
  void CaptureNew(CPDE_FreeTextAnnot* pAnnot, IPDE_PEPage* pDestPage);
  void Undo() override;
  void Redo() override;
  CFX_WideString GetDescription() override;

 private:
  void Apply(int bUndo);

  FreeTextGeometry m_Old;
  FreeTextGeometry m_New;
  IPDE_PEPage* m_pDestPage;
  int m_bMoved;
};

class CPDE_FreeTextAnnotUndo_Prop : public CPDE_FreeTextAnnotUndo {
 public:
  CPDE_FreeTextAnnotUndo_Prop(IPDE_PEPage* pPage, CPDE_FreeTextAnnot* pAnnot);
  // Also records the new geometry.
  virtual void CaptureNew(CPDE_FreeTextAnnot* pAnnot);
  void Undo() override { Apply(1); }
  void Redo() override { Apply(0); }

  virtual void ApplyOld(CPDE_FreeTextAnnot* pAnnot) = 0;
  virtual void ApplyNew(CPDE_FreeTextAnnot* pAnnot) = 0;

 private:
  void Apply(int bUndo);

  FreeTextGeometry m_Old;
  FreeTextGeometry m_New;
};

class CPDE_FreeTextAnnotUndo_BorderColor : public CPDE_FreeTextAnnotUndo_Prop {
 public:
  CPDE_FreeTextAnnotUndo_BorderColor(IPDE_PEPage* pPage, CPDE_FreeTextAnnot* pAnnot);
  void CaptureNew(CPDE_FreeTextAnnot* pAnnot) override;
  CFX_WideString GetDescription() override { return u"Change Border Color"; }
  void ApplyOld(CPDE_FreeTextAnnot* pAnnot) override;
  void ApplyNew(CPDE_FreeTextAnnot* pAnnot) override;

 private:
  COLORREF m_Old = 0;
  COLORREF m_New = 0;
};

class CPDE_FreeTextAnnotUndo_FillColor : public CPDE_FreeTextAnnotUndo_Prop {
 public:
  CPDE_FreeTextAnnotUndo_FillColor(IPDE_PEPage* pPage, CPDE_FreeTextAnnot* pAnnot);
  void CaptureNew(CPDE_FreeTextAnnot* pAnnot) override;
  CFX_WideString GetDescription() override { return u"Change Fill color"; }
  void ApplyOld(CPDE_FreeTextAnnot* pAnnot) override;
  void ApplyNew(CPDE_FreeTextAnnot* pAnnot) override;

 private:
  bool m_bOldFill = false;
  bool m_bNewFill = false;
  COLORREF m_Old = 0;
  COLORREF m_New = 0;
};

class CPDE_FreeTextAnnotUndo_Opacity : public CPDE_FreeTextAnnotUndo_Prop {
 public:
  CPDE_FreeTextAnnotUndo_Opacity(IPDE_PEPage* pPage, CPDE_FreeTextAnnot* pAnnot);
  void CaptureNew(CPDE_FreeTextAnnot* pAnnot) override;
  CFX_WideString GetDescription() override { return u"Change Opacity"; }
  void ApplyOld(CPDE_FreeTextAnnot* pAnnot) override;
  void ApplyNew(CPDE_FreeTextAnnot* pAnnot) override;

 private:
  int m_Old = 100;
  int m_New = 100;
};

// Typing: both "Contents" and "RC" of each side come back, so other
// viewers and the comment list show the text of that side.
class CPDE_FreeTextAnnotUndo_Contents : public CPDE_FreeTextAnnotUndo_Prop {
 public:
  CPDE_FreeTextAnnotUndo_Contents(IPDE_PEPage* pPage, CPDE_FreeTextAnnot* pAnnot);
  void CaptureNew(CPDE_FreeTextAnnot* pAnnot) override;
  CFX_WideString GetDescription() override { return u"Typing"; }
  void ApplyOld(CPDE_FreeTextAnnot* pAnnot) override;
  void ApplyNew(CPDE_FreeTextAnnot* pAnnot) override;

 private:
  struct Side {
    CFX_WideString contents;
    bool bRich = false;
    CFX_WideString rich;
  };
  static void Read(CPDE_FreeTextAnnot* pAnnot, Side& side);
  static void Write(CPDE_FreeTextAnnot* pAnnot, const Side& side);

  Side m_Old;
  Side m_New;
};

class CPDE_FreeTextAnnotUndo_PlateRect : public IFX_Edit_UndoItem {
 public:
  CPDE_FreeTextAnnotUndo_PlateRect(CPDE_FreeTextAnnotEdit* pEdit, CPDE_FreeTextAnnotModule* pModule,
                                   const CFX_WideString& title, const CFX_FloatRect& oldArea,
                                   const CFX_FloatRect& newArea, int nOldAlign, int nNewAlign);
  void Undo() override { Apply(m_OldArea, m_nOldAlign); }
  void Redo() override { Apply(m_NewArea, m_nNewAlign); }
  CFX_WideString GetUndoTitle() override { return m_Title; }
  int32_t CanBeBoundary() override { return 0; }
  void SetFirst(int32_t bFirst) override { m_bFirst = bFirst; }
  int32_t IsFirst() override { return m_bFirst; }
  void SetLast(int32_t bLast) override { m_bLast = bLast; }
  int32_t IsLast() override { return m_bLast; }

 private:
  void Apply(const CFX_FloatRect& area, int nAlign);

  CPDE_FreeTextAnnotEdit* m_pEdit;
  CPDE_FreeTextAnnotModule* m_pModule;
  CFX_WideString m_Title;
  CFX_FloatRect m_OldArea;
  CFX_FloatRect m_NewArea;
  int m_nOldAlign;
  int m_nNewAlign;
  int32_t m_bFirst = 0;
  int32_t m_bLast = 0;
};
