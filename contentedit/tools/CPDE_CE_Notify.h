#pragma once

// The format tools' notify while content editing is active: every change
// the user makes goes to the edit-text tool and then to the add-text tool.

#include "api/IPDE_FormatTools.h"

class CPDE_CE_Notify : public IPDE_FormatToolsNotify {
 public:
  explicit CPDE_CE_Notify(IPDE_App* pApp) : m_pApp(pApp) {}

  void OnFontChanged(CFX_WideString fontName, CFX_WideString altName) override;
  void OnFontSizeChanged(float size) override;
  void OnTextColorChanged(COLORREF color) override;
  void OnBorderColorChanged(COLORREF, int) override {}
  void OnFillColorChanged(COLORREF, int) override {}
  // The style is completed from the format tools: their font name and the
  // other bit.
  void OnBoldChanged(int bBold, int bValid) override;
  void OnItalicChanged(int bItalic, int bValid) override;
  void OnAlignChanged(int nAlign) override;
  void OnCharSpaceChanged(float space) override;
  void OnHorzScaleChanged(int nScale) override;
  void OnLineLeadingChanged(float leading) override;
  void OnUnderlineChanged(int bUnderline) override;
  void OnStrikeoutChanged(int bStrikeout) override;
  void OnSuperscriptChanged(int bSuperscript) override;
  void OnSubscriptChanged(int bSubscript) override;
  void OnIncreaseIndent() override;
  void OnDecreaseIndent() override;

 private:
  template <typename Call>
  void ToBothTools(Call call);
  // A style bit changed (bBold: the bold one, else italic).
  void StyleChanged(int bOn, int bBold);

  IPDE_App* m_pApp;
};
