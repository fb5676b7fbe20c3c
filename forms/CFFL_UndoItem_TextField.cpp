#include "forms/CFFL_UndoItem_TextField.h"

#include "forms/CBF_Widget.h"

void CFFL_UndoItem_TextField::Write(bool bUndo) {
  CBF_Widget* pWidget = FindWidget();
  if (!pWidget)
    return;
  const CFX_ByteString rich = (bUndo ? m_OldRich : m_NewRich).UTF8Encode();
  pWidget->SetValue(bUndo ? m_OldValue : m_NewValue, 1, &rich);
  AfterWrite(pWidget, bUndo);
}
