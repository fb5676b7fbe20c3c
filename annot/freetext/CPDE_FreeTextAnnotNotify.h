#pragma once

// What the format and property tool bars tell free text: every change goes
// to the format operation of the kind handler whose notify is current,
// and the keyboard goes back to the page view.

#include "api/IPDE_FormatTools.h"

class CPDE_FreeTextAnnotBaseAnnotHandler;

class CPDE_FreeTextAnnotFormatToolsNotify : public IPDE_FormatToolsNotify {
 public:
  CPDE_FreeTextAnnotFormatToolsNotify(IPDE_App* pApp, CPDE_FreeTextAnnotBaseAnnotHandler* pHandler)
      : m_pApp(pApp), m_pHandler(pHandler) {}

  void OnFontChanged(CFX_WideString fontName, CFX_WideString altName) override;
  void OnFontSizeChanged(float size) override;
  void OnTextColorChanged(COLORREF color) override;
  void OnBorderColorChanged(COLORREF color, int bPresent) override;
  void OnFillColorChanged(COLORREF color, int bPresent) override;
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
  void OnIncreaseIndent() override {}
  void OnDecreaseIndent() override {}
  void OnWritingDirectionChanged(int nDirection) override;
  void OnOpacityChanged(int nOpacity) override;

 private:
  IPDE_App* m_pApp;
  CPDE_FreeTextAnnotBaseAnnotHandler* m_pHandler;
};
