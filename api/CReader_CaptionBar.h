#pragma once

// A message strip at the top of a document frame with named buttons whose
// clicks call back into the module (IReader_UIMgr::CreateCaptionBar). The
// interface's own bodies do nothing and return what a bar without buttons
// would.

#include "api/pde_ui_types.h"

class CReader_CaptionBar {
 public:
  virtual ~CReader_CaptionBar() = default;
  // With seconds > 0 a shown bar in a document frame hides itself after
  // that time.
  virtual int Show(int bShow, int bDelay, int nSeconds) { (void)bShow; (void)bDelay; (void)nSeconds; return 0; }
  virtual int IsVisible() { return 0; }
  virtual void SetText(CFX_WideString text, int nOption1, int nOption2) { (void)text; (void)nOption1; (void)nOption2; }
  // A transparent colour of 0 means none.
  virtual void SetIcon(CFX_DIBitmap* pImage, COLORREF transparent, int nOption1, int nOption2, int nOption3) { (void)pImage; (void)transparent; (void)nOption1; (void)nOption2; (void)nOption3; }
  virtual void SetBarOptionA(int nValue) { (void)nValue; }
  // 1 information, 2 warning, 3 error; other values change nothing.
  virtual void SetIconType(int nType) { (void)nType; }
  virtual void SetBarOptionB(int nValue) { (void)nValue; }
  virtual void Reserved8(CFX_WideString a, CFX_WideString b, CFX_WideString c, CFX_WideString d) { (void)a; (void)b; (void)c; (void)d; }
  // Type 0 a push button, other values a button with a drop-down action.
  virtual void AddButton(CFX_ByteString name, CFX_WideString title, CFX_DIBitmap* pImage, int nType, int bRelayout) { (void)name; (void)title; (void)pImage; (void)nType; (void)bRelayout; }
  virtual int AddImage(CFX_DIBitmap* pImage) { (void)pImage; return -1; }
  virtual int GetButtonImage(CFX_ByteString name) { (void)name; return -1; }
  virtual void SetButtonText(CFX_ByteString name, CFX_WideString text, int nImage) { (void)name; (void)text; (void)nImage; }
  virtual void SetBarOptionC(int nValue) { (void)nValue; }
  virtual int SetButtonCallback(CFX_ByteString name, PDE_ExecuteProc proc) { (void)name; (void)proc; return 0; }
  virtual int SetButtonDropDownProc(CFX_ByteString name, PDE_DropDownProc proc) { (void)name; (void)proc; return 0; }
  virtual int SetButtonData(CFX_ByteString name, PDE_Value userData) { (void)name; (void)userData; return 0; }
  virtual int SetButtonTooltip(CFX_ByteString name, CFX_WideString tooltip) { (void)name; (void)tooltip; return 0; }
  virtual int SetButtonState(CFX_ByteString name, int nValue) { (void)name; (void)nValue; return 0; }
  // Repaints the bar; the button's state value.
  virtual int RefreshButton(CFX_ByteString name) { (void)name; return 1; }
  virtual int SetButtonFlag(CFX_ByteString name, int nValue) { (void)name; (void)nValue; return 0; }
  virtual HWND GetFrame() { return nullptr; }
};
