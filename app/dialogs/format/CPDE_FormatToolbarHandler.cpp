/*
 * Carries the user's actions on the "Format" toolbar into the format tools and on to their notify,
 * and shows the tools' state on the buttons. Commands, updates and value menus each first turn the
 * run-time id into a control command through the module. When a value is changed here, it is
 * stored in the tools before the notify is told, so a notify that reads the tools finds the new
 * value. A missing notify is allowed: the tools still change.
 */
#include "app/dialogs/format/CPDE_FormatToolbarHandler.h"

#include <QCursor>
#include <QMenu>

#include "api/CCmdUI.h"
#include "api/CReader_ToolbarButton.h"
#include "api/IPDE_App.h"
#include "app/dialogs/common/cmdlg_routines.h"
#include "app/dialogs/format/CPDE_FormatToolColorPanel.h"
#include "app/dialogs/format/CPDE_FormatToolModule.h"
#include "app/dialogs/format/CPDE_FormatToolsImpl.h"
#include "app/dialogs/format/format_controls.h"
#include "platform/ui/menu_functions.h"
#include "platform/ui/menu_handles.h"

namespace {

// The values menu of the horizontal scale.
constexpr UINT kValueMenu = 3125;
// Has no entry in the scale table, since it stands for no fixed percentage.
constexpr UINT kMoreScales = 3132;
// Pairs a menu command with its percentage. ShowValueMenu reads the table both ways: from scale to
// command for the tick, and from command to scale for the choice.
struct ScaleItem {
  UINT nCmdId;
  int nScale;
};
constexpr ScaleItem kScaleItems[] = {{3126, 200}, {3127, 150}, {3128, 125},
                                     {3129, 100}, {3130, 75},  {3131, 50}};

// The colour panel opens with its top-left corner this far left of the
// pointer, at the pointer's height.
constexpr int kPanelOffset = 120;

}  // namespace

// Returns 1 when the command was one of the controls', even if no notify is set. It returns 0
// without tools or module, for a foreign command, and for font name or size changes made under the
// display guard.
int CPDE_FormatToolbarHandler::OnCommand(int nCmdId) {
  CPDE_FormatToolModule* pModule = CPDE_FormatToolModule::Of(m_pApp);
  if (!m_pTools || !pModule) return 0;
  const int nCmd = pModule->ControlCommandOf(nCmdId);
  // ControlCommandOf gives 0 for a command that is no control's, which falls below the range and
  // is refused here.
  if (nCmd < format::kFirstCommand || nCmd > format::kLastCommand) return 0;
  IPDE_FormatToolsNotify* pNotify = m_pTools->GetNotify();
  switch (nCmd) {
    case format::kFontName: {
      const CFX_WideString name = m_pTools->GetFontName();
      // The guard is set while the module itself writes to the combo box. Without this exit,
      // showing the font of a selection would be reported as if the user had chosen it.
      if (pModule->IsDisplayGuardSet()) return 0;
      if (pNotify) pNotify->OnFontChanged(name, pModule->GetAlternateName(name));
      break;
    }
    case format::kFontSize: {
      const float size = m_pTools->GetFontSize();
      // Same guard as for the font name: a size written by the module is not passed on.
      if (pModule->IsDisplayGuardSet()) return 0;
      if (pNotify) pNotify->OnFontSizeChanged(size);
      break;
    }
    case format::kTextColor:
      ChooseTextColor();
      break;
    case format::kBorderColor:
      if (pNotify) {
        // The notify gets the address of a local value; what it leaves there is not read.
        int value = 0;
        pNotify->OnReservedB(&value);
      }
      break;
    case format::kFillColor:
      if (pNotify) {
        int value = 1;
        pNotify->QueryEnabled(&value);
      }
      break;
    case format::kBold: {
      const int bBold = m_pTools->IsBold() ? 0 : 1;
      // A click flips the value but passes the validity on as it stands, to the tools and the
      // notify alike. Italic does the same.
      const int bValid = m_pTools->IsBoldValid();
      m_pTools->SetBold(bBold, bValid);
      if (pNotify) pNotify->OnBoldChanged(bBold, bValid);
      break;
    }
    case format::kItalic: {
      const int bItalic = m_pTools->IsItalic() ? 0 : 1;
      const int bValid = m_pTools->IsItalicValid();
      m_pTools->SetItalic(bItalic, bValid);
      if (pNotify) pNotify->OnItalicChanged(bItalic, bValid);
      break;
    }
    case format::kAlignLeft:
    case format::kAlignCenter:
    case format::kAlignRight: {
      // Relies on the three alignment commands being consecutive: left gives 0, centre 1, right 2.
      // A click on the alignment already set changes nothing and is not reported.
      const int nAlign = nCmd - format::kAlignLeft;
      if (m_pTools->GetAlign() != nAlign) {
        m_pTools->SetAlign(nAlign);
        if (pNotify) pNotify->OnAlignChanged(nAlign);
      }
      break;
    }
    case format::kCharSpace:
      if (pNotify) pNotify->OnCharSpaceChanged(m_pTools->GetCharSpace());
      break;
    case format::kHorzScale:
      if (pNotify) pNotify->OnHorzScaleChanged(m_pTools->GetHorzScale());
      break;
    case format::kLineLeading:
      if (pNotify) pNotify->OnLineLeadingChanged(m_pTools->GetLineLeading());
      break;
    case format::kUnderline: {
      const int bOn = m_pTools->IsUnderline() ? 0 : 1;
      m_pTools->SetUnderline(bOn);
      if (pNotify) pNotify->OnUnderlineChanged(bOn);
      break;
    }
    case format::kStrikeout: {
      const int bOn = m_pTools->IsStrikeout() ? 0 : 1;
      m_pTools->SetStrikeout(bOn);
      if (pNotify) pNotify->OnStrikeoutChanged(bOn);
      break;
    }
    case format::kSuperscript: {
      const int bOn = m_pTools->IsSuperscript() ? 0 : 1;
      m_pTools->SetSuperscript(bOn);
      if (pNotify) pNotify->OnSuperscriptChanged(bOn);
      // Superscript and subscript exclude each other; the notify is told
      // only of the one the user chose.
      if (bOn && m_pTools->IsSubscript()) m_pTools->SetSubscript(0);
      break;
    }
    case format::kSubscript: {
      const int bOn = m_pTools->IsSubscript() ? 0 : 1;
      m_pTools->SetSubscript(bOn);
      if (pNotify) pNotify->OnSubscriptChanged(bOn);
      // The same exclusion as for superscript, the other way round. Turning subscript off leaves
      // superscript alone.
      if (bOn && m_pTools->IsSuperscript()) m_pTools->SetSuperscript(0);
      break;
    }
    case format::kIncreaseIndent:
      if (pNotify) pNotify->OnIncreaseIndent();
      break;
    case format::kDecreaseIndent:
      if (pNotify) pNotify->OnDecreaseIndent();
      break;
    case format::kWordSpacing:
      if (pNotify) pNotify->OnReservedA(m_pTools->GetSpacingValue());
      break;
    default:
      break;
  }
  return 1;
}

// Runs the colour panel as a modal dialog and applies the result on OK. It uses the tools without
// a null test, so callers must have made that test, as OnCommand does.
void CPDE_FormatToolbarHandler::ChooseTextColor() {
  COLORREF color = 0;
  m_pTools->GetTextColor(color);
  const QPoint cursor = QCursor::pos();
  const int left = cursor.x() - kPanelOffset;
  QWidget* pParent = cmdlg::WidgetOf(m_pApp ? m_pApp->GetMainHWnd() : nullptr);
  CPDE_FormatToolColorPanel panel(m_pApp, left, cursor.y(), left, cursor.y(), pParent, FALSE);
  // The panel starts from the current text colour; leaving it by anything but OK stores and
  // reports nothing.
  panel.m_Color = color;
  if (panel.DoModal() != IDOK) return;
  // The tools and the notify may have gone while the panel was open.
  CPDE_FormatToolModule* pModule = CPDE_FormatToolModule::Of(m_pApp);
  // The module is fetched afresh, and the old tools pointer is just compared until it is known to
  // be the module's current one; using it earlier could touch a destroyed object.
  if (!pModule || pModule->GetFormatToolsImpl() != m_pTools) return;
  m_pTools->SetTextColor(panel.m_Color);
  if (IPDE_FormatToolsNotify* pNotify = m_pTools->GetNotify()) pNotify->OnTextColorChanged(panel.m_Color);
}

// Sets the check and enabled state of one control from the tools. Returns 0 when the tools are
// missing or disabled, after greying the control, and for a command it does not know.
int CPDE_FormatToolbarHandler::OnUpdateCommand(int nCmdId, CCmdUI* pCmdUI) {
  if (!pCmdUI) return 0;
  if (!m_pTools || !m_pTools->IsEnabled()) {
    pCmdUI->SetCheck(0);
    pCmdUI->Enable(FALSE);
    return 0;
  }
  CPDE_FormatToolModule* pModule = CPDE_FormatToolModule::Of(m_pApp);
  // The installed fonts are added at the first update with enabled tools, not when the toolbar is
  // built. The flag is set before the call, so an update arriving during it does not start a
  // second one.
  if (!m_bFirstUpdate) {
    m_bFirstUpdate = 1;
    if (pModule) pModule->AddSystemFonts();
  }
  // Without a module the id is taken as a control command already.
  const int nCmd = pModule ? pModule->ControlCommandOf(nCmdId) : nCmdId;
  // Takes a control index, not a command: 2 is the font name, 3 the size, 6 bold and 7 italic;
  // IndexOfCommand gives the index for the others.
  auto enabled = [this](int nIndex) { return m_pTools->IsControlEnabled(nIndex) ? TRUE : FALSE; };
  switch (nCmd) {
    case format::kFontName:
      pCmdUI->SetCheck(0);
      pCmdUI->Enable(enabled(2));
      // A refresh request is answered once: it is cleared before the combo box is written, so
      // later updates do not rewrite the box until a new request comes.
      if (m_pTools->IsFontNameRefreshRequested()) {
        m_pTools->EnableFontName(0);
        if (pModule) pModule->RefreshFontName(m_pTools->GetFontName());
      }
      break;
    case format::kFontSize:
      pCmdUI->SetCheck(0);
      pCmdUI->Enable(enabled(3));
      if (m_pTools->IsFontSizeRefreshRequested()) {
        m_pTools->EnableFontSize(0);
        if (pModule) pModule->RefreshFontSize(m_pTools->GetFontSize());
      }
      break;
    case format::kTextColor:
    case format::kBorderColor:
    case format::kFillColor:
    case format::kCharSpace:
    case format::kHorzScale:
    case format::kLineLeading:
    case format::kIncreaseIndent:
    case format::kDecreaseIndent:
    case format::kWordSpacing:
      pCmdUI->SetCheck(0);
      pCmdUI->Enable(enabled(format::IndexOfCommand(nCmd)));
      break;
    case format::kBold:
    case format::kItalic: {
      const bool bBold = nCmd == format::kBold;
      if (!enabled(bBold ? 6 : 7)) {
        pCmdUI->SetCheck(0);
        pCmdUI->Enable(FALSE);
      } else if (bBold ? m_pTools->IsBoldValid() : m_pTools->IsItalicValid()) {
        pCmdUI->SetCheck(bBold ? m_pTools->GetStoredBold() : m_pTools->GetStoredItalic());
      }
      // Enabled but not valid (a mixed selection): the check stays as it is.
      break;
    }
    case format::kAlignLeft:
    case format::kAlignCenter:
    case format::kAlignRight:
      // The stored alignment is compared with 0, 1 or 2, so at most one of the three buttons is
      // checked.
      pCmdUI->SetCheck(m_pTools->GetAlign() == nCmd - format::kAlignLeft ? 1 : 0);
      pCmdUI->Enable(enabled(format::IndexOfCommand(nCmd)));
      break;
    case format::kUnderline:
    case format::kStrikeout:
    case format::kSuperscript:
    case format::kSubscript: {
      const int nIndex = format::IndexOfCommand(nCmd);
      if (!enabled(nIndex)) {
        pCmdUI->SetCheck(0);
        pCmdUI->Enable(FALSE);
        break;
      }
      int bOn = 0;
      if (nCmd == format::kUnderline) bOn = m_pTools->IsUnderline();
      if (nCmd == format::kStrikeout) bOn = m_pTools->IsStrikeout();
      if (nCmd == format::kSuperscript) bOn = m_pTools->IsSuperscript();
      if (nCmd == format::kSubscript) bOn = m_pTools->IsSubscript();
      // The check follows the stored state both ways, so that turning
      // underline or strikeout off also clears the button.
      pCmdUI->SetCheck(bOn ? 1 : 0);
      break;
    }
    default:
      return 0;
  }
  return 1;
}

// Handles the value menu of a control. Line leading has no menu here: its current value is stored
// and reported again. Horizontal scale opens a popup under its button. The result is 1 on every
// path.
int CPDE_FormatToolbarHandler::ShowValueMenu(int nCmdId) {
  CPDE_FormatToolModule* pModule = CPDE_FormatToolModule::Of(m_pApp);
  if (!m_pTools || !pModule) return 1;
  const int nCmd = pModule->ControlCommandOf(nCmdId);
  if (nCmd == format::kLineLeading) {
    const float leading = m_pTools->GetLineLeading();
    m_pTools->SetLineLeading(leading);
    if (IPDE_FormatToolsNotify* pNotify = m_pTools->GetNotify()) pNotify->OnLineLeadingChanged(leading);
    return 1;
  }
  if (nCmd != format::kHorzScale) return 1;
  HMENU hMenu = platform::LoadMenuHandle(format::kSection, kValueMenu);
  QMenu* pPopup = platform::GetSubMenu(platform::QMenuFromHMenu(hMenu), 0);
  if (!pPopup) {
    // The menu handle is released on this exit too, since nothing after it would do so.
    platform::DestroyMenuHandle(hMenu);
    return 1;
  }
  const int nScale = m_pTools->GetHorzScale();
  for (const ScaleItem& item : kScaleItems) {
    // The tick needs an exact match: a scale of 125 ticks command 3128, while 110 leaves the menu
    // without a tick.
    if (item.nScale == nScale) platform::CheckMenuCommand(pPopup, item.nCmdId, TRUE);
  }
  FX_RECT rect;
  if (CReader_ToolbarButton* pControl = pModule->FindControl(format::kHorzScale)) pControl->GetScreenRect(&rect);
  // The call returns the chosen command. The popup is a submenu of the loaded menu, so the handle
  // is destroyed only after the call.
  const int nChosen = m_pApp->TrackAppPopupMenu(platform::HMenuFromQMenu(pPopup), rect.left, rect.bottom, 1,
                                                m_pApp->GetMainHWnd(), nullptr, 0);
  platform::DestroyMenuHandle(hMenu);
  // A percentage sets that scale; "More..." keeps the current one.
  int nNewScale = -1;
  if (nChosen == static_cast<int>(kMoreScales)) nNewScale = nScale;
  for (const ScaleItem& item : kScaleItems) {
    if (static_cast<int>(item.nCmdId) == nChosen) nNewScale = item.nScale;
  }
  if (nNewScale < 0) return 1;
  m_pTools->SetHorzScale(nNewScale);
  if (IPDE_FormatToolsNotify* pNotify = m_pTools->GetNotify()) pNotify->OnHorzScaleChanged(nNewScale);
  return 1;
}
