/*
 * Stores the pushed text-format values and hands the font name, the size and the colours on to the
 * toolbar module for display. Module() looks that module up on each call and may give null, so
 * these setters store first and show second. Opacity is not kept here but passed through to the
 * property tools. The font-list functions work directly on the module's combo box, and the arrange
 * functions forward to whatever notify SetNotify was given.
 */
#include "app/dialogs/format/CPDE_FormatToolsImpl.h"

#include <QComboBox>

#include "api/CReader_Toolbar.h"
#include "api/IPDE_PropertyTools.h"
#include "api/IReader_UIMgr.h"
#include "app/dialogs/format/CPDE_FormatToolModule.h"
#include "app/dialogs/format/CPDE_FormatToolSysFontImpl.h"
#include "app/dialogs/format/CPDE_FormatToolbarHandler.h"
#include "app/ui/toolbars/CPE_ToolBar.h"
#include "app/ui/toolbars/CPE_ToolBarImpl.h"
#include "platform/ui/qt_string.h"

CPDE_FormatToolsImpl::CPDE_FormatToolsImpl(IPDE_App* pApp) : m_pApp(pApp) {
  // Slot 0 stays 0 because control indexes count from 1. The loop has to run before the exceptions
  // below, or it would switch them back on.
  for (int i = 1; i <= format::kControlCount; ++i) m_bControlEnabled[i] = 1;
  // Border colour, the indents and word spacing start disabled.
  m_bControlEnabled[4] = 0;
  m_bControlEnabled[18] = 0;
  m_bControlEnabled[19] = 0;
  m_bControlEnabled[20] = 0;
}

CPDE_FormatToolsImpl::~CPDE_FormatToolsImpl() = default;

CPDE_FormatToolModule* CPDE_FormatToolsImpl::Module() const {
  return CPDE_FormatToolModule::Of(m_pApp);
}

CFX_WideString CPDE_FormatToolsImpl::ReplaceStandardNames(const CFX_WideString& name) {
  if (name == u"Times" || name == u"Times-Roman") return CFX_WideString(u"Times Roman");
  if (name == u"ArialMT") return CFX_WideString(u"Arial");
  return name;
}

float CPDE_FormatToolsImpl::NormalizeFontSize(float size) {
  // Computed in single precision, as the size is kept: 0.01 stays 0.01.
  const float hundredths = size * 100.0f;
  // The cast truncates toward zero: 0.004 gives 0.4, then 0, and becomes 9, while 12.5 gives 1250
  // and is kept. Tiny negative sizes become 9 too, but -12 passes through unchanged.
  return static_cast<int>(hundredths) == 0 ? 9.0f : size;
}

void CPDE_FormatToolsImpl::SetFontName(CFX_WideString name) {
  // The replaced name is what gets stored, so after "ArialMT" is set both GetFontName and the
  // toolbar give "Arial".
  m_FontName = ReplaceStandardNames(name);
  if (CPDE_FormatToolModule* pModule = Module()) pModule->ShowFontName(m_FontName);
}

void CPDE_FormatToolsImpl::SetFontSize(float size) {
  m_fFontSize = NormalizeFontSize(size);
  if (CPDE_FormatToolModule* pModule = Module()) pModule->ShowFontSize(m_fFontSize);
}

void CPDE_FormatToolsImpl::SetTextColor(COLORREF color) {
  m_TextColor = color;
  if (CPDE_FormatToolModule* pModule = Module()) pModule->RefreshColorIcon(format::kTextColor, color);
}

// The colour is stored and its icon refreshed even when bPresent is 0; the flag itself comes back
// only as the result of GetBorderColor. SetFillColor works the same way.
void CPDE_FormatToolsImpl::SetBorderColor(COLORREF color, int bPresent) {
  m_BorderColor = color;
  m_bBorderPresent = bPresent;
  if (CPDE_FormatToolModule* pModule = Module()) pModule->RefreshColorIcon(format::kBorderColor, color);
}

void CPDE_FormatToolsImpl::SetFillColor(COLORREF color, int bPresent) {
  m_FillColor = color;
  m_bFillPresent = bPresent;
  if (CPDE_FormatToolModule* pModule = Module()) pModule->RefreshColorIcon(format::kFillColor, color);
}

void CPDE_FormatToolsImpl::SetOpacity(int nOpacity) {
  if (IPDE_PropertyTools* pTools = GetPropertyTools(m_pApp)) pTools->SetOpacity(nOpacity);
}

int CPDE_FormatToolsImpl::GetOpacity() {
  IPDE_PropertyTools* pTools = GetPropertyTools(m_pApp);
  // Without property tools the result is 0, which a caller cannot tell from a real opacity of 0.
  return pTools ? pTools->GetOpacity() : 0;
}

void CPDE_FormatToolsImpl::SetBold(int bBold, int bValid) {
  m_bBold = bBold;
  m_bBoldValid = bValid;
}

void CPDE_FormatToolsImpl::SetItalic(int bItalic, int bValid) {
  m_bItalic = bItalic;
  m_bItalicValid = bValid;
}

CReader_Toolbar* CPDE_FormatToolsImpl::GetToolbar() {
  CPDE_FormatToolModule* pModule = Module();
  return pModule ? pModule->GetFormatToolbar() : nullptr;
}

// Replaces the name in place with the face name the system-font service finds. A result of 0 means
// the service was unavailable and the name is untouched; 1 says only that the lookup ran.
int CPDE_FormatToolsImpl::NormalizeFontName(CFX_WideString& name) {
  IPDE_Toolbar* pToolbar = GetToolbarService(m_pApp);
  IPDE_SysFont* pSysFont = pToolbar ? pToolbar->GetSysFont() : nullptr;
  if (!pSysFont) return 0;
  name = pSysFont->FindFaceName(name);
  return 1;
}

int CPDE_FormatToolsImpl::GetTextColor(COLORREF& color) {
  color = m_TextColor;
  return m_bTextColorFlag;
}

int CPDE_FormatToolsImpl::GetBorderColor(COLORREF& color) {
  color = m_BorderColor;
  return m_bBorderPresent;
}

int CPDE_FormatToolsImpl::GetFillColor(COLORREF& color) {
  color = m_FillColor;
  return m_bFillPresent;
}

int CPDE_FormatToolsImpl::IsFormatBarShown() {
  CReader_Toolbar* pToolbar = GetToolbar();
  return pToolbar ? pToolbar->IsVisible() : 0;
}

int CPDE_FormatToolsImpl::ShowFormatToolbar(int bShow, int nKind) {
  if (nKind != 0 && nKind != 1) return 0;
  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  CReader_Toolbar* pToolbar = pUIMgr ? pUIMgr->GetToolbarByName("Format", nullptr, 0) : nullptr;
  if (!pToolbar) return 0;
  // Both sides are reduced to true or false first, since any non-zero int counts as shown. A
  // toolbar already in the wanted state is left alone and the call still returns 1.
  if ((pToolbar->IsVisible() != 0) != (bShow != 0)) {
    pUIMgr->ShowToolbar(pToolbar, bShow);
    if (bShow) pUIMgr->RefreshToolbar(reinterpret_cast<PDE_Value>(pToolbar));
  }
  return 1;
}

void CPDE_FormatToolsImpl::KeepToolbarClearOf(const FX_RECT& screenArea) {
  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  auto* pToolbar = dynamic_cast<CPE_ToolBarImpl*>(pUIMgr ? pUIMgr->GetToolbarByName("Format", nullptr, 0) : nullptr);
  CPE_ToolBar* pBar = pToolbar ? pToolbar->GetToolBarWnd() : nullptr;
  // The area's right and bottom edges lie just outside it, while a QRect built from two points
  // includes both, hence the minus 1. Left 10 and right 110 give columns 10 to 109, a width of
  // 100.
  if (pBar)
    pBar->KeepClearOf(QRect(QPoint(screenArea.left, screenArea.top), QPoint(screenArea.right - 1, screenArea.bottom - 1)));
}

IPDE_Module* CPDE_FormatToolsImpl::GetToolbarModule() {
  return m_pApp ? m_pApp->GetModuleByName("Toolbar") : nullptr;
}

void CPDE_FormatToolsImpl::Enable(int bEnable) {
  // This also switches on the controls the constructor left disabled. An index above kControlCount
  // is dropped by the range check in EnableControl, so the loop bound cannot write past the array.
  for (int i = 1; i <= 21; ++i) EnableControl(i, bEnable);
  m_bEnabled = bEnable;
}

void CPDE_FormatToolsImpl::SetControlState(int nIndex, int bHide) {
  // Indexes 1 to 3 are refused, so those controls cannot be hidden this way. Hiding leaves the
  // enabled flags as they are.
  if (nIndex < 4 || nIndex > format::kControlCount) return;
  if (CPDE_FormatToolModule* pModule = Module())
    pModule->SetControlHidden(format::CommandOfIndex(nIndex), bHide);
}

int CPDE_FormatToolsImpl::IsControlEnabled(int nIndex) {
  // An index without a slot is reported as enabled, whereas EnableControl ignores it.
  if (nIndex < 1 || nIndex > format::kControlCount) return 1;
  return m_bControlEnabled[nIndex];
}

void CPDE_FormatToolsImpl::EnableControl(int nIndex, int bEnable) {
  // Indexes 21 and 22 only exist in ribbon mode.
  if (nIndex < 1 || nIndex > format::kControlCount) return;
  m_bControlEnabled[nIndex] = bEnable;
}

namespace {

QComboBox* FontNameCombo(CPDE_FormatToolModule* pModule) {
  return pModule ? pModule->GetFontNameCombo() : nullptr;
}

// Compares whole entries and returns the first match, so with duplicates the one nearest the top
// wins; -1 means none.
int FindTextNoCase(QComboBox* pCombo, const QString& text) {
  for (int i = 0; i < pCombo->count(); ++i) {
    if (pCombo->itemText(i).compare(text, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

}  // namespace

void CPDE_FormatToolsImpl::SetFontNames(const std::vector<CFX_WideString>& names) {
  QComboBox* pCombo = FontNameCombo(Module());
  if (names.empty() || !pCombo) return;
  bool bInserted = false;
  for (size_t i = 0; i < names.size(); ++i) {
    const QString name = platform::ToQString(names[i]);
    // A name already in the list, in any letter case, is skipped, so repeating the call with the
    // same names adds nothing, not even a second separator.
    if (FindTextNoCase(pCombo, name) >= 0) continue;
    pCombo->insertItem(static_cast<int>(i), name, 0);
    bInserted = true;
  }
  // The separator between the document's fonts and the others.
  if (bInserted) pCombo->insertItem(static_cast<int>(names.size()), QString(), -1);
}

void CPDE_FormatToolsImpl::SetFontItems(const std::vector<CFX_WideString>& names) {
  QComboBox* pCombo = FontNameCombo(Module());
  if (names.empty() || !pCombo) return;
  // Undoes SetFontNames from the top of the list. The <= allows one extra removal for the
  // separator, so two names take away three entries; the count check stops the loop once the list
  // is empty.
  for (size_t i = 0; i <= names.size() && pCombo->count() > 0; ++i) pCombo->removeItem(0);
}

// Only looks the name up and leaves the combo's current entry alone. The result is the index, -1
// for no match, or 0 when there is no combo box.
int CPDE_FormatToolsImpl::SelectFontName(CFX_WideString name) {
  QComboBox* pCombo = FontNameCombo(Module());
  if (!pCombo) return 0;
  return FindTextNoCase(pCombo, platform::ToQString(ReplaceStandardNames(name)));
}

int CPDE_FormatToolsImpl::GetFontCount() {
  QComboBox* pCombo = FontNameCombo(Module());
  // -1 means there is no combo box, as opposed to 0 for an empty one. The separator is counted as
  // an entry.
  return pCombo ? pCombo->count() : -1;
}

CFX_WideString CPDE_FormatToolsImpl::GetFontNameAt(int index) {
  QComboBox* pCombo = FontNameCombo(Module());
  if (!pCombo || index < 0 || index >= pCombo->count()) return CFX_WideString();
  return platform::FromQString(pCombo->itemText(index));
}

CReader_ToolbarHandler* CPDE_FormatToolsImpl::GetToolbarHandler() {
  CPDE_FormatToolModule* pModule = Module();
  if (!pModule) return nullptr;
  return pModule->GetFormatHandler();
}

void CPDE_FormatToolsImpl::IsArrangeEnabled(int nKind, int* pEnabled) {
  // Without a notify *pEnabled is not written, so the caller must set it to a default beforehand.
  if (m_pNotify) m_pNotify->IsArrangeEnabled(nKind, pEnabled);
}

void CPDE_FormatToolsImpl::AlignObjects(int nKind) {
  if (m_pNotify) m_pNotify->OnAlignObjects(nKind);
}

void CPDE_FormatToolsImpl::CenterObjects(int nKind) {
  if (m_pNotify) m_pNotify->OnCenterObjects(nKind);
}

void CPDE_FormatToolsImpl::DistributeObjects(int nKind) {
  if (m_pNotify) m_pNotify->OnDistributeObjects(nKind);
}
