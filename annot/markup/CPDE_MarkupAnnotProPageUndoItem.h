#pragma once

// The undo step of one property of one comment changed on the property
// pages or by the format tools: the kind of property, its old and new value
// and the old and new "M".
//
// Kinds: 0 opacity, 1 colour (with its has-colour flag), 2 interior colour
// (with its none flag), 3 border width, 5 border effect, 6 border style, 7
// dash pattern (as a standard style number), 8 effect intensity, 9 start and
// 10 end line ending; 11 author, 12 subject and 13 caption (the General and
// Appearance pages' edits).

#include "api/IPDE_UndoItem.h"
#include "api/pde_types.h"
#include "platform/win_window_types.h"
#include "app/dialogs/controls/CPDE_DateTime.h"
#include "engine/core/CFX_WideString.h"

class CPDF_Dictionary;
class CReader_Annot;

class CPDE_MarkupAnnotProPageUndoItem : public IPDE_UndoItem {
 public:
  explicit CPDE_MarkupAnnotProPageUndoItem(CReader_Annot* pAnnot);

  void RecordOpacity(int nOld, int nNew) { Record(0, nOld, 0, nNew, 0); }
  void RecordColor(COLORREF oldColor, int bOldHas, COLORREF newColor, int bNewHas) {
    Record(1, static_cast<int>(oldColor), bOldHas, static_cast<int>(newColor), bNewHas);
  }
  void RecordFillColor(COLORREF oldColor, int bOldNone, COLORREF newColor, int bNewNone) {
    Record(2, static_cast<int>(oldColor), bOldNone, static_cast<int>(newColor), bNewNone);
  }
  void RecordThickness(int nOld, int nNew) { Record(3, nOld, 0, nNew, 0); }
  void RecordBorderEffect(int nOld, int nNew) { Record(5, nOld, 0, nNew, 0); }
  void RecordBorderType(int nOld, int nNew) { Record(6, nOld, 0, nNew, 0); }
  void RecordDashIndex(int nOld, int nNew) { Record(7, nOld, 0, nNew, 0); }
  void RecordEffectIntensity(int nOld, int nNew) { Record(8, nOld, 0, nNew, 0); }
  void RecordLineStart(int nOld, int nNew) { Record(9, nOld, 0, nNew, 0); }
  void RecordLineEnd(int nOld, int nNew) { Record(10, nOld, 0, nNew, 0); }
  void RecordCaption(int bOld, int bNew) { Record(13, bOld, 0, bNew, 0); }
  void RecordAuthor(const CFX_WideString& oldText, const CFX_WideString& newText) {
    Record(11, 0, 0, 0, 0);
    m_OldText = oldText;
    m_NewText = newText;
  }
  void RecordSubject(const CFX_WideString& oldText, const CFX_WideString& newText) {
    Record(12, 0, 0, 0, 0);
    m_OldText = oldText;
    m_NewText = newText;
  }
  void RecordDates(const CPDE_DateTime& oldDate, const CPDE_DateTime& newDate) {
    m_OldDate = oldDate;
    m_NewDate = newDate;
    m_bDates = 1;
  }

  void Undo() override { Apply(1); }
  void Redo() override { Apply(0); }
  CFX_WideString GetDescription() override;

  int GetKind() const { return m_nKind; }

 private:
  void Record(int nKind, int a0, int a1, int b0, int b1) {
    m_nKind = nKind;
    m_Old[0] = a0;
    m_Old[1] = a1;
    m_New[0] = b0;
    m_New[1] = b1;
  }
  void Apply(int bUndo);

  int m_nKind = -1;
  CPDF_Dictionary* m_pAnnotDict = nullptr;
  IPDE_PEPage* m_pPage = nullptr;
  int m_Old[2] = {0, 0};
  int m_New[2] = {0, 0};
  CFX_WideString m_OldText;
  CFX_WideString m_NewText;
  CPDE_DateTime m_OldDate;
  CPDE_DateTime m_NewDate;
  int m_bDates = 0;
};
