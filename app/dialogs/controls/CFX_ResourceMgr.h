#pragma once

// Where code can take dialogs, menus, icons, cursors, bitmaps, strings,
// toolbars and accelerators from other than the program's own resources.
// Every operation answers 0, FALSE, null or an empty object by default;
// CPE_ResourceMgrEx implements them over a resource pack. Each load by
// integer id forwards to the load by name, so both behave the same.
//
// A resource name is an integer id in pointer form (MAKEINTRESOURCE, values
// below 0x10000) or a text; packs name their resources by integer id only.

#include <cstdint>
#include <vector>

#include <QCursor>
#include <QIcon>
#include <QImage>

#include "api/pde_ui_types.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/ResourceModule.h"

class QToolBar;
class QWidget;
class CDialogBarEx;
namespace platform {
class CDialog;
}

using PDE_ResName = const FX_WCHAR*;

inline PDE_ResName MAKEINTRESOURCE(UINT id) {
  return reinterpret_cast<PDE_ResName>(static_cast<uintptr_t>(id & 0xFFFF));
}
inline bool IS_INTRESOURCE(PDE_ResName name) {
  return (reinterpret_cast<uintptr_t>(name) >> 16) == 0;
}
inline UINT RESOURCE_ID(PDE_ResName name) {
  return static_cast<UINT>(reinterpret_cast<uintptr_t>(name) & 0xFFFF);
}

// Called for each resource of a type (type, integer id, user value) and for
// each type (type, user value); return FALSE to stop.
using PDE_EnumResNameProc = BOOL (*)(UINT type, UINT name, PDE_Value user);
using PDE_EnumResTypeProc = BOOL (*)(WORD type, PDE_Value user);

class CFX_ResourceMgr {
 public:
  virtual ~CFX_ResourceMgr() = default;
  virtual void Release() { delete this; }
  virtual int Reserved2(PDE_Value a, PDE_Value b, PDE_Value c, PDE_Value d) { return 0; }
  virtual int EnumResourceNames(UINT type, PDE_EnumResNameProc callback, PDE_Value user) { return 0; }
  virtual int EnumResourceTypes(PDE_EnumResTypeProc callback, PDE_Value user) { return 0; }
  // 1-based number of the entry; 0 when there is none.
  virtual int FindResource(PDE_ResName name, UINT type) { return 0; }
  virtual int FindResourceEx(PDE_ResName name, UINT type, WORD language) { return 0; }
  // The entry's decompressed bytes in a new buffer (freed with
  // FreeResource); null for 0 or a failure.
  virtual void* LoadResource(int number) { return nullptr; }
  virtual void* LockResource(void* handle) { return nullptr; }
  virtual int UnlockResource(void* handle) { return 0; }
  virtual int FreeResource(void* buffer) { return 0; }
  virtual DWORD SizeofResource(int number) { return 0; }

  virtual QImage LoadBitmap(UINT id) { return LoadBitmap(MAKEINTRESOURCE(id)); }
  virtual QImage LoadBitmap(PDE_ResName name) { return QImage(); }
  virtual QCursor LoadCursor(UINT id) { return LoadCursor(MAKEINTRESOURCE(id)); }
  virtual QCursor LoadCursor(PDE_ResName name) { return QCursor(); }
  virtual QIcon LoadIcon(UINT id) { return LoadIcon(MAKEINTRESOURCE(id)); }
  virtual QIcon LoadIcon(PDE_ResName name) { return QIcon(); }
  virtual BOOL LoadMenu(UINT id, platform::MenuTemplate* out) { return LoadMenu(MAKEINTRESOURCE(id), out); }
  virtual BOOL LoadMenu(PDE_ResName name, platform::MenuTemplate* out) { return FALSE; }
  virtual CFX_WideString& LoadString(CFX_WideString& out, UINT id) { return LoadString(out, MAKEINTRESOURCE(id)); }
  virtual CFX_WideString& LoadString(CFX_WideString& out, PDE_ResName id) { out.Empty(); return out; }
  // Fills the tool bar with one action per command (its id as the action's
  // data, 0 a separator) and the images of the bitmap of the same name.
  virtual BOOL LoadToolBar(QToolBar* toolbar, UINT id) { return LoadToolBar(toolbar, MAKEINTRESOURCE(id)); }
  virtual BOOL LoadToolBar(QToolBar* toolbar, PDE_ResName name) { return FALSE; }
  // Makes the template the dialog's template; returns it for the dialog to
  // keep (the caller owns it), null when the pack lacks it.
  virtual platform::DialogTemplate* LoadDialogTemplate(platform::CDialog* dialog, UINT id, QWidget* parent) { return LoadDialogTemplate(dialog, MAKEINTRESOURCE(id), parent); }
  virtual platform::DialogTemplate* LoadDialogTemplate(platform::CDialog* dialog, PDE_ResName name, QWidget* parent) { return nullptr; }
  // Builds the dialog from the template at once, as a child of the parent.
  virtual BOOL CreateDialogIndirect(platform::CDialog* dialog, UINT id, QWidget* parent) { return CreateDialogIndirect(dialog, MAKEINTRESOURCE(id), parent); }
  virtual BOOL CreateDialogIndirect(platform::CDialog* dialog, PDE_ResName name, QWidget* parent) { return FALSE; }
  virtual BOOL LoadAccelerators(UINT id, std::vector<PDE_Accel>* out) { return LoadAccelerators(MAKEINTRESOURCE(id), out); }
  virtual BOOL LoadAccelerators(PDE_ResName name, std::vector<PDE_Accel>* out) { return FALSE; }
  virtual int CreateDialogBar(CDialogBarEx* bar, QWidget* parent, UINT id, UINT style, UINT barId) { return CreateDialogBar(bar, parent, MAKEINTRESOURCE(id), style, barId); }
  virtual int CreateDialogBar(CDialogBarEx* bar, QWidget* parent, PDE_ResName name, UINT style, UINT barId) { return 0; }
};
