/*
 * Shows how the active document is secured and lets the user choose, change or remove the method.
 * OnCommand passes list and button events to two handlers, which act through the module's methods
 * and then normally let Refresh read the document again, so the page follows the document's real
 * state and not the user's wish. The selected title ties list, method and settings page together:
 * ShowSummary finds the page by it and OnMethodChanged compares a new choice with it, so it must
 * be set before either depends on it.
 */
#include "security/protect/CPDE_ProtectorSecurityPropertyDlg.h"

#include <QComboBox>
#include <QHideEvent>

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_SecurityMethod.h"
#include "api/IReader_UIMgr.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_handles.h"
#include "platform/win_window_types.h"
#include "security/protect/CPDE_ProtectorDocPolicy.h"
#include "security/protect/CPDE_ProtectorModule.h"
#include "security/protect/CPDE_ProtectorPasswordPolicy.h"
#include "security/protect/CPDE_ProtectorSecrityToolHandler.h"
#include "security/protect/protect_texts.h"

namespace {

constexpr UINT kPasswordProtection = 4147, kNoProtection = 4148, kRemoveQuestion = 4234, kCaption = 6612;
constexpr UINT kAllowed = 6414, kNotAllowed = 6418;
constexpr UINT kSummaryGroup = 1224;
// Label and value of each summary line, in the Summary's order.
constexpr UINT kLines[][2] = {{1225, 1024}, {1233, 1234}, {1231, 1232}, {1237, 1238}, {1235, 1236},
                              {1241, 1242}, {1229, 1230}, {1227, 1228}, {1239, 1240}};

// Goes by the fixed English name, not by the title, which is shown to the user and compared with
// loaded texts elsewhere.
bool IsBuiltIn(IReader_SecurityMethod* pMethod) {
  const CFX_WideString name = pMethod->GetName();
  return name == CFX_WideString(u"Password Encryption") || name == CFX_WideString(u"Certificate Encryption");
}

}  // namespace

CPDE_ProtectorSecurityPropertyDlg::CPDE_ProtectorSecurityPropertyDlg(IPDE_App* pApp, QWidget* parent, UINT templateId)
    : CPDE_Dialog(templateId, parent, pApp, nullptr, "Quillon", TRUE, FALSE, TRUE) {}

// May be called again for a page that already exists; it is then left as it is.
BOOL CPDE_ProtectorSecurityPropertyDlg::CreatePage(QWidget* pParent) {
  if (IsCreated()) return TRUE;
  return CreateAsChild(pParent);
}

BOOL CPDE_ProtectorSecurityPropertyDlg::OnInitDialog() {
  CPDE_Dialog::OnInitDialog();
  Refresh();
  return TRUE;
}

void CPDE_ProtectorSecurityPropertyDlg::hideEvent(QHideEvent* event) {
  // Done before the base class handles the event, so that no control on the hidden page keeps the
  // focus.
  if (QWidget* focus = focusWidget()) focus->clearFocus();
  CPDE_Dialog::hideEvent(event);
}

BOOL CPDE_ProtectorSecurityPropertyDlg::OnCommand(UINT id, UINT code) {
  if (id == kMethodList && code == platform::CBN_SELCHANGE) {
    OnMethodChanged();
    return TRUE;
  }
  if (id == kChangeSettings && code == BN_CLICKED) {
    OnChangeSettings();
    return TRUE;
  }
  return CPDE_Dialog::OnCommand(id, code);
}

// A broader right brings the narrower ones with it, so several lines test more than one bit. With
// p = 0x8 alone, changing, assembly, filling and, unless blocked, signing are allowed, and the
// other five lines are not. With p = 0x20 it is commenting, filling and signing.
CPDE_ProtectorSecurityPropertyDlg::Summary CPDE_ProtectorSecurityPropertyDlg::Summarize(DWORD p,
                                                                                       bool bSigningBlocked,
                                                                                       bool bStateValue) {
  Summary s;
  s.printing = p & 0x4;
  s.changing = p & 0x8;
  s.assembly = p & (0x400 | 0x8);
  s.copying = p & 0x10;
  s.accessibility = p & (0x200 | 0x10);
  s.extraction = p & 0x400;
  s.commenting = p & 0x20;
  s.filling = p & (0x100 | 0x8 | 0x20);
  s.signing = (p & (0x100 | 0x8 | 0x20)) && !bSigningBlocked;
  // Comes last because it overrules the permission bits: filling and signing are off even when p
  // grants everything.
  if (bStateValue) s.filling = s.signing = false;
  return s;
}

// Hiding also destroys the methods' settings pages. Showing creates the page of the method whose
// title is selected, so the title has to be up to date before the call.
void CPDE_ProtectorSecurityPropertyDlg::ShowSummary(bool show) {
  if (!show) DestroyMethodPages();
  for (const auto& line : kLines) {
    for (UINT id : line)
      if (QWidget* w = GetDlgItem(id)) w->setVisible(show);
  }
  if (QWidget* group = GetDlgItem(kSummaryGroup)) group->setVisible(show);
  if (!show) return;
  CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(GetApp());
  if (!pModule) return;
  for (IReader_SecurityMethod* pMethod : pModule->GetMethods()) {
    if (pMethod->GetTitle() != m_SelectedTitle) continue;
    HWND page = pMethod->CreateSettingsPage(GetApp(), GetSafeHwnd());
    // Recorded even when no separate widget results, because the method is asked to destroy
    // whatever it returned.
    m_MethodPages[pMethod] = page;
    // A method may return no page, or this dialog's own handle. Neither may be reparented: a
    // widget cannot become its own child.
    QWidget* widget = page && page != GetSafeHwnd() ? platform::GetHandleWidget(page) : nullptr;
    if (widget) {
      widget->setParent(this);
      widget->show();
    }
    break;
  }
}

// Hands each page back to the method that created it. The module's list leads the loop, so a
// method it no longer holds is not called through an old pointer; the map is emptied in any case.
void CPDE_ProtectorSecurityPropertyDlg::DestroyMethodPages() {
  CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(GetApp());
  if (pModule) {
    for (IReader_SecurityMethod* pMethod : pModule->GetMethods()) {
      auto at = m_MethodPages.find(pMethod);
      if (at != m_MethodPages.end()) pMethod->DestroySettingsPage(at->second);
    }
  }
  m_MethodPages.clear();
}

void CPDE_ProtectorSecurityPropertyDlg::FillSummary(IPDE_PEDocument* pDoc) {
  IReader_SecurityMethod* pMethod = pDoc->GetSecurityMethod();
  // Signing is ruled out under any method that is not built in. When the document has no method,
  // web service encryption rules it out instead.
  const bool blocked = pMethod ? !IsBuiltIn(pMethod) : CPDE_ProtectorSecrityToolHandler::IsWebServiceEncrypted(pDoc) != 0;
  // Saved password security: what the file forbids (its P), also for the
  // user who set it or gave the permission password and so holds every
  // right. Settings not yet saved forbid nothing yet.
  DWORD p = pDoc->GetPermissions();
  CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(GetApp());
  CPDE_ProtectorPolicy* pPolicy = pModule && pModule->GetDocPolicy() ? pModule->GetDocPolicy()->Find(pDoc) : nullptr;
  if (pDoc->IsSecured() && pPolicy && pPolicy->GetType() == 0 && !pPolicy->IsNew())
    p = static_cast<DWORD>(static_cast<CPDE_ProtectorPasswordPolicy*>(pPolicy)->GetPermissions());
  const Summary s = Summarize(p, blocked, pDoc->GetStateValue() != 0);
  // Must keep the order of kLines, since the two are paired by index: values[3], copying, is
  // written to control 1238.
  const bool values[] = {s.printing,   s.changing,   s.assembly,   s.copying, s.accessibility,
                         s.extraction, s.commenting, s.filling,    s.signing};
  const CFX_WideString allowed = protect::LoadText(GetApp(), kAllowed);
  const CFX_WideString notAllowed = protect::LoadText(GetApp(), kNotAllowed);
  for (size_t i = 0; i < std::size(kLines); ++i) SetDlgItemText(kLines[i][1], values[i] ? allowed : notAllowed);
}

void CPDE_ProtectorSecurityPropertyDlg::SelectTitle(const CFX_WideString& title) {
  auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kMethodList));
  // When the title is not in the list, findText gives -1 and the list is left with no selection.
  if (combo) combo->setCurrentIndex(combo->findText(platform::ToQString(title)));
}

CFX_WideString CPDE_ProtectorSecurityPropertyDlg::ListText() const {
  auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kMethodList));
  return combo ? platform::FromQString(combo->currentText()) : CFX_WideString();
}

// Can be called at any time to bring the page back in line with the document, so the handlers use
// it after success and refusal alike.
void CPDE_ProtectorSecurityPropertyDlg::Refresh() {
  CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(GetApp());
  IPDE_PEDocument* pDoc = GetApp() ? GetApp()->GetActiveDocument() : nullptr;
  if (!pModule || !pDoc) return;
  // Without a security method, every permission bit above the lowest two must be set. A single
  // missing one, as in 0xFFFFFFF8, locks the list and the button.
  const bool changeable = pDoc->GetSecurityMethod() || (pDoc->GetExtraPermissions() & 0xFFFFFFFC) == 0xFFFFFFFC;
  if (!changeable) {
    EnableDlgItem(kChangeSettings, FALSE);
    EnableDlgItem(kMethodList, FALSE);
  }
  auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kMethodList));
  if (combo) {
    // Clearing and filling change the current entry. Unblocked, these signals could be taken for a
    // choice by the user while the list is half built. The block ends with this scope, before
    // SelectTitle runs.
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItem(platform::ToQString(protect::LoadText(GetApp(), kNoProtection)));
    if (!pModule->GetMethods().empty())
      combo->addItem(platform::ToQString(pModule->GetMethods().front()->GetTitle()));
  }
  if (pDoc->IsSecured()) {
    IReader_SecurityMethod* pMethod = pDoc->GetSecurityMethod();
    if (!pMethod) return;
    // Password encryption stays enabled even when CanApply refuses, because the handlers ask for
    // the permission password themselves.
    const BOOL enable =
        pMethod->GetName() == CFX_WideString(u"Password Encryption") || pMethod->CanApply(pDoc) ? TRUE : FALSE;
    EnableDlgItem(kChangeSettings, enable);
    EnableDlgItem(kMethodList, enable);
    CFX_WideString title = pMethod->GetTitle();
    if (title.GetLength() > 259) title = title.Left(259);
    if (title.IsEmpty()) return;
    // Set before ShowSummary, which looks for the settings page under this title.
    m_SelectedTitle = title;
    ShowSummary(!m_SelectedTitle.EqualNoCase(protect::LoadText(GetApp(), kPasswordProtection).AsStringView()));
  } else {
    m_SelectedTitle = protect::LoadText(GetApp(), kNoProtection);
    // An unsecured document has no settings to change; the list remains the way to choose a
    // method.
    EnableDlgItem(kChangeSettings, FALSE);
    if (!changeable) EnableDlgItem(kMethodList, FALSE);
  }
  FillSummary(pDoc);
  SelectTitle(m_SelectedTitle);
  // Stands after both branches so that it overrules whatever they enabled.
  if (pDoc->IsEmbedded()) {
    EnableDlgItem(kChangeSettings, FALSE);
    EnableDlgItem(kMethodList, FALSE);
  }
}

void CPDE_ProtectorSecurityPropertyDlg::OnMethodChanged() {
  CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(GetApp());
  IPDE_PEDocument* pDoc = GetApp() ? GetApp()->GetActiveDocument() : nullptr;
  if (!pModule || !pDoc) return;
  const CFX_WideString noProtection = protect::LoadText(GetApp(), kNoProtection);
  const CFX_WideString selected = ListText();
  // Choosing the current entry again does nothing. This also stops a change notice that
  // SelectTitle may raise for the title already stored.
  if (selected.EqualNoCase(m_SelectedTitle.AsStringView())) return;
  m_SelectedTitle = selected;
  if (pDoc->IsSecured()) {
    IReader_SecurityMethod* pCurrent = pDoc->GetSecurityMethod();
    const bool may = pCurrent && pCurrent->CanApply(pDoc);
    if (pCurrent && pCurrent->GetName() == CFX_WideString(u"Password Encryption") &&
        !pModule->GetSecurityTool()->CheckPermissionPassword(pDoc, protect::MainWidget(GetApp()), 1)) {
      // The new title is already stored here, so Refresh is needed to put the document's actual
      // method back into the list.
      Refresh();
      return;
    }
    // Past this point pCurrent cannot be null, as CanApply was asked only of an existing method.
    if (!may) {
      Refresh();
      return;
    }
    if (selected == noProtection) {
      // The order matters: the method is removed only after OK, and the rights are raised only
      // when the removal succeeded.
      if (protect::ShowText(GetApp(), kRemoveQuestion, MB_OKCANCEL | MB_ICONQUESTION, kCaption) == IDOK &&
          pCurrent->Remove(pDoc)) {
        pDoc->SetPermissions(0xFFFFFFFC);
        pDoc->SetUserValue(0);
      }
    } else if (!selected.EqualNoCase(pCurrent->GetName().AsStringView())) {
      // The document must agree to give up its present security before another method is applied.
      // If it refuses, nothing is applied and Refresh shows the old state.
      if (pDoc->ChangeSecurity()) {
        if (IReader_SecurityMethod* pMethod = pModule->FindMethodByTitle(selected)) {
          int result = 0;
          pMethod->Apply(pDoc, GetSafeHwnd(), &result);
        }
      }
    }
  } else {
    for (IReader_SecurityMethod* pMethod : pModule->GetMethods()) {
      if (pMethod->GetTitle() == selected) {
        int result = 0;
        pMethod->Apply(pDoc, GetSafeHwnd(), &result);
        break;
      }
    }
  }
  // The results of Apply are not looked at; a cancelled or failed attempt shows up when the
  // document is read again.
  Refresh();
}

void CPDE_ProtectorSecurityPropertyDlg::OnChangeSettings() {
  CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(GetApp());
  IPDE_PEDocument* pDoc = GetApp() ? GetApp()->GetActiveDocument() : nullptr;
  if (!pModule || !pDoc || !pDoc->GetPDFDocument()) return;
  m_SelectedTitle = ListText();
  IReader_SecurityMethod* pChosen = pModule->FindMethodByTitle(m_SelectedTitle);
  int result = 0;
  if (pDoc->IsSecured()) {
    IReader_SecurityMethod* pCurrent = pDoc->GetSecurityMethod();
    const bool may = pCurrent && pCurrent->CanApply(pDoc);
    // The same two conditions as in OnMethodChanged. With no current method, may is false, so
    // pCurrent can be used freely below.
    if ((pCurrent && pCurrent->GetName() == CFX_WideString(u"Password Encryption") &&
         !pModule->GetSecurityTool()->CheckPermissionPassword(pDoc, protect::MainWidget(GetApp()), 1)) ||
        !may) {
      Refresh();
      return;
    }
    if (pChosen) {
      // Editing the settings of the present method needs no ChangeSecurity; only a switch to
      // another method does.
      if (pChosen->GetName() == pCurrent->GetName())
        pCurrent->Apply(pDoc, GetSafeHwnd(), &result);
      else if (pDoc->ChangeSecurity())
        pChosen->Apply(pDoc, GetSafeHwnd(), &result);
    }
  } else if (pChosen) {
    pChosen->Apply(pDoc, GetSafeHwnd(), &result);
  }
  const bool rms = pChosen && pChosen->GetName() == CFX_WideString(u"RMS Encryption");
  // For this one method the page is left alone when the document was secured or Apply reported a
  // non-zero result. With an unsecured document and result 0 it is refreshed as usual.
  if (!(rms && (pDoc->IsSecured() || result))) Refresh();
}
