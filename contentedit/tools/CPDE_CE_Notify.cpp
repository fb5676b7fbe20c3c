/*
 * Passes format changes made by the user to the content-editing tools. A change enters through one
 * of the notify methods, which wraps it in a small function; ToBothTools finds the module and runs
 * that function on the edit-text tool and then on the add-text tool. Bold and italic go through
 * StyleChanged first, because the tools take font name, bold and italic in one call.
 */
#include "contentedit/tools/CPDE_CE_Notify.h"

#include "contentedit/tools/CPDE_CE_AddTextToolHandler.h"
#include "contentedit/tools/CPDE_CE_Module.h"

template <typename Call>
void CPDE_CE_Notify::ToBothTools(Call call) {
  // The module is looked up by name for every change; if it is not found, the change is dropped
  // without an error.
  auto* pModule = m_pApp ? dynamic_cast<CPDE_CE_Module*>(m_pApp->GetModuleByName("EditContent")) : nullptr;
  if (!pModule) return;
  if (CPDE_CE_EditToolHandler* pTool = pModule->GetEditTool()) call(pTool);
  if (CPDE_CE_EditToolHandler* pTool = pModule->GetAddTextTool()) call(pTool);
}

void CPDE_CE_Notify::OnFontChanged(CFX_WideString fontName, CFX_WideString altName) {
  ToBothTools([&](CPDE_CE_EditToolHandler* t) { t->ChangFont(fontName, altName); });
}
void CPDE_CE_Notify::OnFontSizeChanged(float size) {
  ToBothTools([&](CPDE_CE_EditToolHandler* t) { t->ChangFontSize(size); });
}
void CPDE_CE_Notify::OnTextColorChanged(COLORREF color) {
  ToBothTools([&](CPDE_CE_EditToolHandler* t) { t->ChangFontClr(color); });
}
void CPDE_CE_Notify::StyleChanged(int bOn, int bBold) {
  IPDE_FormatTools* pTools = GetFormatTools(m_pApp);
  const CFX_WideString font = pTools ? pTools->GetFontName() : CFX_WideString();
  // Only one bit is new; the other is read from the format tools. With italic already on,
  // OnBoldChanged(1) gives bold 1 and italic 1, and a following OnItalicChanged(0) gives italic 0
  // with bold taken from IsBold(). Without format tools the font name is empty and the other bit
  // is 0.
  const int bold = bBold ? bOn : pTools ? pTools->IsBold() : 0;
  const int italic = bBold ? pTools ? pTools->IsItalic() : 0 : bOn;
  ToBothTools([&](CPDE_CE_EditToolHandler* t) { t->ChangFontStyle(font, bold, italic, bBold); });
}
void CPDE_CE_Notify::OnBoldChanged(int bBold, int) { StyleChanged(bBold, 1); }
void CPDE_CE_Notify::OnItalicChanged(int bItalic, int) { StyleChanged(bItalic, 0); }
void CPDE_CE_Notify::OnAlignChanged(int nAlign) {
  ToBothTools([&](CPDE_CE_EditToolHandler* t) { t->ChangAlign(nAlign); });
}
void CPDE_CE_Notify::OnCharSpaceChanged(float space) {
  ToBothTools([&](CPDE_CE_EditToolHandler* t) { t->ChangCharSpace(space); });
}
void CPDE_CE_Notify::OnHorzScaleChanged(int nScale) {
  ToBothTools([&](CPDE_CE_EditToolHandler* t) { t->ChangTextHScale(nScale); });
}
void CPDE_CE_Notify::OnLineLeadingChanged(float leading) {
  ToBothTools([&](CPDE_CE_EditToolHandler* t) { t->ChangLineLeading(leading); });
}
void CPDE_CE_Notify::OnUnderlineChanged(int bOn) {
  ToBothTools([&](CPDE_CE_EditToolHandler* t) { t->UseUnderLine(bOn); });
}
void CPDE_CE_Notify::OnStrikeoutChanged(int bOn) {
  ToBothTools([&](CPDE_CE_EditToolHandler* t) { t->UseStrikeOut(bOn); });
}
void CPDE_CE_Notify::OnSuperscriptChanged(int bOn) {
  ToBothTools([&](CPDE_CE_EditToolHandler* t) { t->UseSuperScript(bOn); });
}
void CPDE_CE_Notify::OnSubscriptChanged(int bOn) {
  ToBothTools([&](CPDE_CE_EditToolHandler* t) { t->UseSubScript(bOn); });
}
void CPDE_CE_Notify::OnIncreaseIndent() {
  ToBothTools([](CPDE_CE_EditToolHandler* t) { t->IncreaseIndent(); });
}
void CPDE_CE_Notify::OnDecreaseIndent() {
  ToBothTools([](CPDE_CE_EditToolHandler* t) { t->DecreaseIndent(); });
}
