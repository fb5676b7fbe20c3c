#pragma once

// A control that shows text without editing it: an edit lays the text out
// in the client rectangle; the label paints it and writes it as appearance
// text. Its style bits are the edit styles (alignment, password, multiple
// lines, word wrap, automatic font size, overflowing text).

#include "text/controls/CPWL_Wnd.h"

class IFX_Edit;

class CPWL_Label : public CPWL_Wnd {
 public:
  CPWL_Label();
  ~CPWL_Label() override;

  CFX_ByteString GetClassName() const override;
  float GetFontSize() const override;
  void SetFontSize(float fFontSize) override;
  virtual void SetDirectionRTL(bool bRTL, bool bWhole);

  void SetText(const CFX_WideString& sText);
  CFX_WideString GetText() const;
  // The rectangle the laid-out text takes, in the label's coordinates.
  CFX_FloatRect GetContentRect() const;
  void SetLimitChar(int32_t nLimitChar);
  int32_t GetTotalWords() const;
  // Copies the style bits into the edit.
  void SetParamByFlag();
  // "BT ... ET" of the whole text moved by the offset; empty without text.
  CFX_ByteString GetTextAppearanceStream(const CFX_PointF& ptOffset) const;
  IFX_Edit* GetEdit() const { return m_pEdit; }

 protected:
  void RePosChildWnd() override;
  void GetThisAppearanceStream(CFX_ByteTextBuf& sAppStream) override;
  void DrawThisAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) override;
  void OnCreated() override;

 private:
  IFX_Edit* m_pEdit;
};
