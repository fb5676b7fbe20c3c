#pragma once

// A button of a module toolbar (see CReader_Toolbar): its key name, command
// id, texts, images, the module's callbacks with one user-data value, and
// the kind of control it was turned into (menu button, edit box, combo box,
// drop-down toolbar button). Images are engine bitmaps the caller keeps.
// Operations keep the slot order of the interface, the destructor included.

#include "api/pde_ui_types.h"
#include "engine/graphics/CFX_FloatRect.h"

class QWidget;
class CReader_Menu;
class CReader_Toolbar;

class CReader_ToolbarButton {
 public:
  virtual void Reserved0(PDE_Value a, PDE_Value b) { (void)a; (void)b; }
  // The button's rectangle in screen pixels (empty when not shown).
  virtual FX_RECT GetScreenRect(FX_RECT* pRect) { if (pRect) *pRect = FX_RECT(); return FX_RECT(); }
  // Sends the button's command to the main window; the handler's result.
  virtual LRESULT Execute() { return 0; }
  virtual int IsSeparator() { return 0; }
  // The enable / check callback's answer for the user data; 0 without one.
  virtual int IsEnabled() { return 0; }
  virtual int IsChecked() { return 0; }
  // Each setter returns the callback it replaced.
  virtual PDE_DropDownProc SetDropDownProc(PDE_DropDownProc proc) { (void)proc; return nullptr; }
  virtual PDE_ExecuteProc SetExecuteProc(PDE_ExecuteProc proc) { (void)proc; return nullptr; }
  virtual PDE_ComputeEnabledProc SetEnableProc(PDE_ComputeEnabledProc proc) { (void)proc; return nullptr; }
  virtual void SetCheckProc(PDE_ComputeMarkedProc proc) { (void)proc; }
  // The button opens the given drop-down toolbar.
  virtual void SetDropDownToolbar(CReader_Toolbar* pToolbar) { (void)pToolbar; }
  virtual CReader_Toolbar* GetDropDownToolbar() { return nullptr; }
  // Turns the button into a menu button showing the menu (null: its
  // drop-down part calls the drop-down callback or the toolbar handler).
  virtual void MakeMenuButton(CReader_Menu* pMenu) { (void)pMenu; }
  // Turns the button into an edit box of that width in pixels.
  virtual void MakeEditBox(int nWidth) { (void)nWidth; }
  virtual CFX_WideString GetEditText() { return CFX_WideString(); }
  // The edit control of an edit box or of an editable combo box.
  virtual QWidget* GetControlWnd() { return nullptr; }
  virtual void FocusEdit() {}
  virtual void SetEditText(CFX_WideString text) { (void)text; }
  // Turns the button into a combo box: kind 0 a drop-down list, 1 an
  // editable combo, 2 an editable number combo; the callback hears text
  // changes.
  virtual void MakeComboBox(int nWidth, int nKind, PDE_TextChangedProc proc) { (void)nWidth; (void)nKind; (void)proc; }
  virtual QWidget* GetComboWnd() { return nullptr; }
  virtual void SetComboText(CFX_WideString text) { (void)text; }
  virtual void SetNumberRange(float fMin, float fMax) { (void)fMin; (void)fMax; }
  virtual void SetChanged() {}
  virtual PDE_Value GetUserData() { return 0; }
  // The release callback is called with the user data when the last copy
  // of the button goes.
  virtual void SetUserData(PDE_Value userData, PDE_ReleaseProc release) { (void)userData; (void)release; }
  virtual CFX_WideString GetTooltip() { return CFX_WideString(); }
  virtual void SetTooltip(CFX_WideString tooltip) { (void)tooltip; }
  virtual void SetName(CFX_ByteString name) { (void)name; }
  virtual CFX_ByteString GetName() { return CFX_ByteString(); }
  virtual void SetTitle(CFX_WideString title) { (void)title; }
  virtual CFX_WideString GetTitle() { return CFX_WideString(); }
  // A 24 x 24 image and a 16 x 16 one (null: made from the first); 0 for
  // other sizes.
  virtual int SetImage(CFX_DIBitmap* pImage24, CFX_DIBitmap* pImage16) { (void)pImage24; (void)pImage16; return 0; }
  virtual int ReplaceImage(CFX_DIBitmap* pImage24, CFX_DIBitmap* pImage16) { (void)pImage24; (void)pImage16; return 0; }
  virtual int GetOption() { return 0; }
  virtual void SetOption(int nOption) { (void)nOption; }
  virtual int GetCommandId() { return 0; }
  virtual ~CReader_ToolbarButton() = default;
  virtual void SetOwnerToolbar(CReader_Toolbar* pToolbar) { (void)pToolbar; }
  virtual void SetEditBoxFlag(int bFlag, int nWidth) { (void)bFlag; (void)nWidth; }
  virtual void SetComboBoxFlag(int bFlag, int nWidth) { (void)bFlag; (void)nWidth; }
  virtual int IsEditBox() { return 0; }
  virtual void SetSeparator(int bSeparator) { (void)bSeparator; }
};
