#pragma once

// A bar of dialog controls whose template comes from a resource manager (a
// resource pack) instead of the program's resources: built as a child window
// of its parent, shown without taking the focus, its template size kept as
// the bar's default size.

#include <QSize>

#include "app/dialogs/controls/CFX_ResourceMgr.h"
#include "platform/ui/CDialog.h"

class CDialogBarEx : public platform::CDialog {
 public:
  CDialogBarEx();

  // FALSE when the manager lacks the template or the window cannot be built.
  BOOL Create(CFX_ResourceMgr* manager, QWidget* parent, PDE_ResName name, UINT style, UINT id);
  BOOL Create(CFX_ResourceMgr* manager, QWidget* parent, UINT templateId, UINT style, UINT id) {
    return Create(manager, parent, MAKEINTRESOURCE(templateId), style, id);
  }

  UINT GetBarId() const { return m_nBarId; }
  UINT GetBarStyle() const { return m_nBarStyle; }
  QSize GetDefaultSize() const { return m_DefaultSize; }

 private:
  UINT m_nBarId = 0;
  UINT m_nBarStyle = 0;
  QSize m_DefaultSize;
};
