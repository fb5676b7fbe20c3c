#pragma once

// The undo items of the drawn comments. Each holds the page and the
// annotation's dictionary, never the object, and finds the object again
// (IPDE_PEPage::GetAnnotByDict) each time it runs; it restores the
// geometry through the comment classes' own setters and regenerates the
// appearance. Engine arrays an item holds are deep copies it owns.

#include "annot/drawing/drawing_geometry.h"
#include "api/IPDE_UndoItem.h"
#include "app/dialogs/controls/CPDE_DateTime.h"

class CPDE_DrawingAnnotInkToolHandler;
class CPDE_MarkupAnnot;
class CPDF_Array;
class CPDF_Dictionary;
class CPWL_EditCtrl;
class IPDE_PEPage;

// A new shape ("Line", "Arrow", "Oval", "Rect", "Polygon", "PolyLine").
class CPDE_DrawingAnnotUndoCreate : public IPDE_UndoItem {
 public:
  CPDE_DrawingAnnotUndoCreate(IPDE_PEPage* pPage, CPDF_Dictionary* pAnnotDict);
  void Undo() override;
  void Redo() override;
  CFX_WideString GetDescription() override { return m_Description; }

  IPDE_PEPage* m_pPage;
  CPDF_Dictionary* m_pAnnotDict;
  CFX_WideString m_Description;
  CPDF_Dictionary* m_pPopupDict = nullptr;
  CPDE_DateTime m_Date;
};

// One step of the in-place caption editor, on the edit-undo stack.
class CPDE_DrawingAnnotEditUndoItem : public IPDE_UndoItem {
 public:
  explicit CPDE_DrawingAnnotEditUndoItem(CPWL_EditCtrl* pEdit) : m_pEdit(pEdit) {}
  void Undo() override;
  void Redo() override;
  CFX_WideString GetDescription() override { return m_Description; }

  CPWL_EditCtrl* m_pEdit;
  CFX_WideString m_Description;
};

// New or changed ink strokes ("Ink", "Create Ink").
class CPDE_DrawingAnnotUndoInk : public IPDE_UndoItem {
 public:
  CPDE_DrawingAnnotUndoInk(IPDE_PEPage* pPage, CPDF_Dictionary* pAnnotDict, CPDF_Array* pOldInk,
                           CPDF_Array* pNewInk, int bCreated,
                           CPDE_DrawingAnnotInkToolHandler* pTool, int bPressure,
                           CPDF_Array* pOldPressure, CPDF_Array* pNewPressure);
  ~CPDE_DrawingAnnotUndoInk() override;
  void Undo() override;
  void Redo() override;
  CFX_WideString GetDescription() override { return m_Description; }

  IPDE_PEPage* m_pPage;
  CPDF_Dictionary* m_pAnnotDict;
  CPDF_Array* m_pOldInk;
  CPDF_Array* m_pNewInk;
  CPDF_Array* m_pOldPressure = nullptr;
  CPDF_Array* m_pNewPressure = nullptr;
  int m_bCreated;
  int m_bPressure;
  CPDE_DrawingAnnotInkToolHandler* m_pTool;
  CFX_WideString m_Description;
  CPDF_Dictionary* m_pPopupDict = nullptr;
  CPDE_DateTime m_Date;
  CPDE_DateTime m_OldModDate;
  CPDE_DateTime m_NewModDate;

 private:
  void Rebuild(bool bOld);
};

// A drawn comment moved to another page.
class CPDE_DrawingAnnotUndoMoveToPage : public IPDE_UndoItem {
 public:
  CPDE_DrawingAnnotUndoMoveToPage(IPDE_PEPage* pSource, IPDE_PEPage* pTarget,
                                  CPDF_Dictionary* pAnnotDict);
  ~CPDE_DrawingAnnotUndoMoveToPage() override;
  void Undo() override;
  void Redo() override;
  CFX_WideString GetDescription() override { return m_Description; }

  IPDE_PEPage* m_pSource;
  IPDE_PEPage* m_pTarget;
  CPDF_Dictionary* m_pAnnotDict;
  CFX_WideString m_Description;
  CFX_FloatRect m_Rect;
  CFX_PointF m_Start;
  CFX_PointF m_End;
  CPDF_Array* m_pOldList = nullptr;
  CPDF_Array* m_pNewList = nullptr;
  CPDF_Dictionary* m_pPopupDict = nullptr;
  CPDE_DateTime m_OldModDate;
  CPDE_DateTime m_NewModDate;
  int m_bNoteOpen = 0;
  CFX_FloatRect m_OldPopupRect;
  CFX_FloatRect m_NewPopupRect;

 private:
  void Apply(bool bUndo);
};

// A changed geometry on one page (resize, move, placement, flip).
class CPDE_DrawingAnnotUndoResize : public IPDE_UndoItem {
 public:
  CPDE_DrawingAnnotUndoResize(IPDE_PEPage* pPage, CPDF_Dictionary* pAnnotDict);
  ~CPDE_DrawingAnnotUndoResize() override;
  void Undo() override;
  void Redo() override;
  CFX_WideString GetDescription() override { return m_Description; }

  IPDE_PEPage* m_pPage;
  CPDF_Dictionary* m_pAnnotDict;
  CFX_WideString m_Description;
  CFX_FloatRect m_Rect;
  CFX_PointF m_Start;
  CFX_PointF m_End;
  int m_nGrip = 0;
  CPDF_Array* m_pOldList = nullptr;
  CPDF_Array* m_pNewList = nullptr;
  CPDE_DateTime m_OldModDate;
  CPDE_DateTime m_NewModDate;
  CFX_WideString m_Text;
  // Squares and circles: 1 when m_Rect is the whole "Rect", 0 the shape
  // rectangle inside "RD".
  int m_bWholeRect = 0;

 private:
  void Apply(bool bUndo);
};

// An ink comment changed or removed by the eraser ("Rubber").
class CPDE_DrawingAnnotUndoRubber : public IPDE_UndoItem {
 public:
  CPDE_DrawingAnnotUndoRubber(IPDE_PEPage* pPage, CPDF_Dictionary* pAnnotDict, CPDF_Array* pOldInk,
                              CPDF_Array* pNewInk, int bDeleted, CPDF_Array* pOldPressure,
                              CPDF_Array* pNewPressure, int bPressure);
  ~CPDE_DrawingAnnotUndoRubber() override;
  void Undo() override;
  void Redo() override;
  CFX_WideString GetDescription() override { return m_Description; }

  CPDE_DateTime m_OldModDate;
  CPDE_DateTime m_NewModDate;
  CPDE_DateTime m_CreationDate;
  IPDE_PEPage* m_pPage;
  CPDF_Dictionary* m_pAnnotDict;
  CPDF_Array* m_pOldInk;
  CPDF_Array* m_pNewInk;
  CPDF_Array* m_pOldPressure;
  CPDF_Array* m_pNewPressure;
  int m_bDeleted;
  int m_bPressure;
  CFX_WideString m_Description;
};

// A changed line caption (inside the group "Edit Line").
class CPDE_DrawingAnnotUndoShowTextInLine : public IPDE_UndoItem {
 public:
  CPDE_DrawingAnnotUndoShowTextInLine(IPDE_PEPage* pPage, CPDF_Dictionary* pAnnotDict,
                                      const CFX_WideString& text)
      : m_pPage(pPage), m_pAnnotDict(pAnnotDict), m_Text(text) {}
  void Undo() override { Apply(true); }
  void Redo() override { Apply(false); }
  CFX_WideString GetDescription() override { return m_Description; }

  CPDE_DateTime m_OldModDate;
  CPDE_DateTime m_NewModDate;
  IPDE_PEPage* m_pPage;
  CPDF_Dictionary* m_pAnnotDict;
  CFX_WideString m_Text;
  CFX_WideString m_Description;

 private:
  void Apply(bool bUndo);
};

// Deep copies for the items: the array (null for null).
CPDF_Array* DrawingTool_CopyArray(CPDF_Array* pArray);
// A vertex or stroke list as an engine array: [x0 y0 x1 y1 ...] / an array
// of such arrays.
CPDF_Array* DrawingTool_PointsToArray(const DrawingTool_PointArray& points);
void DrawingTool_ArrayToPoints(CPDF_Array* pArray, DrawingTool_PointArray& out);
