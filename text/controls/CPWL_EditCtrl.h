#pragma once

// The base of the windowless text-entry controls: owns an edit engine, shows
// its caret through a caret child and its vertical scroll range through the
// control's scroll bar, and turns keys, characters and the mouse into edit
// operations. CPWL_Edit gives clipboard, menu and appearance their work.

#include <cstdint>

#include "engine/graphics/CFX_FloatRect.h"
#include "text/controls/CPWL_Wnd.h"
#include "text/engine/IFX_Edit_Notify.h"

class CFX_Font;
class CPWL_Caret;
class IFX_Edit;
class IPWL_Edit_Notify;

class CPWL_EditCtrl : public CPWL_Wnd, public IFX_Edit_Notify {
 public:
  CPWL_EditCtrl();
  ~CPWL_EditCtrl() override;

  // CPWL_Wnd.
  int32_t OnKeyDown(uint16_t nKeyCode) override;
  int32_t OnChar(uint16_t nChar) override;
  int32_t OnLButtonDown(const CFX_PointF& point) override;
  int32_t OnLButtonUp(const CFX_PointF& point) override;
  int32_t OnMouseMove(const CFX_PointF& point) override;
  void OnNotify(CPWL_Wnd* pWnd, uint32_t msg, intptr_t wParam = 0, intptr_t lParam = 0) override;
  float GetFontSize() const override;
  bool IsModified() const override;
  void SetFontSize(float fFontSize) override;
  void SetCursor() override;

  // Added virtual operations.
  virtual void SetText(const CFX_WideString& sText);
  virtual void CopyText() {}
  virtual void PasteText() {}
  virtual void CutText() {}
  virtual void ShowVScrollBar(bool bShow) {}
  virtual bool InsertWord(uint16_t word, int32_t nCharset);
  virtual bool InsertReturn();
  virtual bool InsertText(const CFX_WideString& sText);

  // Editing; those that change text do nothing in a read-only control.
  void Clear();
  void Delete();
  void Backspace();
  void SelectAll();
  bool CanUndo() const;
  bool CanRedo() const;
  void Undo();
  void Redo();
  int32_t GetCaret() const;
  void SetCaret(int32_t nPos);
  void EnableRefresh(bool bRefresh);
  CFX_PointF GetScrollPos() const;
  void SetScrollPos(const CFX_PointF& point);
  int32_t GetCharSet() const;
  void SetCharSet(int32_t nCharset) { m_nCharSet = nCharset; }
  // The input language's second value (its code page), kept beside the
  // character set for the input method.
  void SetInputCodePage(uint32_t nCodePage) { m_nInputCodePage = nCodePage; }
  uint32_t GetInputCodePage() const { return m_nInputCodePage; }
  // The caret's head and foot in edit coordinates; unchanged when the caret
  // stands nowhere readable.
  void GetCaretInfo(CFX_PointF& ptHead, CFX_PointF& ptFoot) const;
  // The caret's head in device pixels of the host window, where an input
  // method places its candidate window.
  void GetCaretPos(int32_t& x, int32_t& y) const;
  void SetEditCaret(bool bVisible);
  float GetCaretFontSize() const;
  CFX_Font* GetCaretFont() const;
  bool IsTextHorizontal() const;

  void SetEditNotify(IPWL_Edit_Notify* pNotify) { m_pEditNotify = pNotify; }
  IPWL_Edit_Notify* GetEditNotify() const { return m_pEditNotify; }
  CPWL_Caret* GetCaretWnd() const { return m_pEditCaret; }
  bool IsMouseDown() const { return m_bMouseDown != 0; }

  // IFX_Edit_Notify.
  void IOnSetScrollInfoX(float, float, float, float, float, float) override {}
  void IOnSetScrollInfoY(float fPlateMin, float fPlateMax, float fContentMin, float fContentMax,
                         float fSmallStep, float fBigStep) override;
  void IOnSetScrollPosX(float) override {}
  void IOnSetScrollPosY(float fy) override;
  void IOnSetCaret(int32_t bVisible, const CFX_PointF& ptHead, const CFX_PointF& ptFoot,
                   const CFVT_WordPlace& place) override;
  void IOnCaretChange(const CFVT_SecProps&, const CFVT_WordProps&) override {}
  void IOnContentChange(const CFX_FloatRect& rcContent) override;
  void IOnInvalidateRect(CFX_FloatRect* pRect) override;

 protected:
  void CreateChildWnd(const CPWL_CreateParam& cp) override;
  void RePosChildWnd() override;
  void OnCreate(CPWL_CreateParam& cp) override;
  void OnCreated() override;

  // The word props of typed rich text: the caret word's with the font left
  // to the engine, else the control's defaults.
  CFVT_WordProps GetTypingProps() const;
  // The control's font index, font size and text colour as word props.
  CFVT_WordProps GetDefaultProps() const;
  void ShowCaret(const PWL_CaretInfo& info);

  IFX_Edit* m_pEdit = nullptr;
  CPWL_Caret* m_pEditCaret = nullptr;
  int32_t m_bMouseDown = 0;
  IPWL_Edit_Notify* m_pEditNotify = nullptr;
  int32_t m_nCharSet = 1;
  uint32_t m_nInputCodePage = 0;
};
