#pragma once

// The base of the value undo items of form filling: a field value written
// by a field filler, kept on the document's main undo stack. The item finds
// its widget again by page and widget dictionary (widget objects may be
// made anew), and does nothing once the widget is gone. Undo and redo write
// with change notification, count a change of the document, and undo drops
// the widget's open controls so that they are rebuilt from the field.

#include "api/IPDE_UndoItem.h"
#include "engine/core/CFX_WideString.h"

class CBF_Widget;
class CPDF_Dictionary;
class IPDE_App;
class IPDE_PEPage;

class CFFL_UndoItem : public IPDE_UndoItem {
 public:
  CFFL_UndoItem(IPDE_App* pApp, IPDE_PEPage* pPage, CPDF_Dictionary* pWidgetDict)
      : m_pApp(pApp), m_pPage(pPage), m_pWidgetDict(pWidgetDict) {}
  // "Change value of %s" with the field's full name, shortened beyond 10
  // characters to its first character, "..." and its last nine.
  CFX_WideString GetDescription() override;

  // The full name as the description shows it.
  static CFX_WideString ShortFieldName(const CFX_WideString& name);

 protected:
  // The widget of the dictionary on the page; null when gone.
  CBF_Widget* FindWidget();
  // After a write: the document changed; for an undo the widget's
  // controls are dropped.
  void AfterWrite(CBF_Widget* pWidget, bool bUndo);

  IPDE_App* m_pApp;
  IPDE_PEPage* m_pPage;
  CPDF_Dictionary* m_pWidgetDict;
};
