/*
 * Connects the signing commands to the host application's menu bar, task panel and context menus,
 * and handles the choices made there. Menu items and buttons carry the manager's pointer as user
 * data; the static callbacks turn it back into an object, test the active document's signature
 * list, and then either run a short-lived signing controller or make the signing tool current. One
 * tool serves both placing and certifying, and its mode tells them apart. Init has to come first,
 * because LoadUI and LoadToolPaneButtons do nothing before it. Field context menus, validation and
 * the choice of a field's font build on the same module and application objects.
 */
#include "security/sign/CSG_UIMgr.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>

#include "api/CReader_Menu.h"
#include "api/CReader_MenuBar.h"
#include "api/CReader_MenuItem.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/CReader_InterForm.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PlatformHandler.h"
#include "api/IPDE_SysFont.h"
#include "api/IPDE_Toolbar.h"
#include "api/IReader_UIMgr.h"
#include "api/PDE_ToolPaneButtonInfo.h"
#include "app/dialogs/format/CPDE_FormatToolSysFontImpl.h"
#include "app/ui/toolbars/CPE_ResourceModuleSource.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_EmbeddedFont.h"
#include "engine/pdf/CPDF_Font.h"
#include "platform/ui/menu_functions.h"
#include "platform/ui/menu_handles.h"
#include "security/sign/CSG_AnnotHandler.h"
#include "security/sign/CSG_BasePreDlg.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SignDialogs.h"
#include "security/sign/CSG_SignRules.h"
#include "security/sign/CSG_SignatureC.h"
#include "security/sign/CSG_SignatureF.h"
#include "security/sign/CSG_ToolHandler.h"
#include "security/sign/CSG_XFAAnnotHandler.h"

namespace {

// This one resource holds three popups, picked by position: 0 fills the menu bar's Sign menu, 1 is
// the drop-down of the place button and 2 that of the certify button. Reordering the popups in the
// resource would swap these menus.
constexpr UINT kSignMenu = 20106;
constexpr UINT kSignedFieldMenu = 20111;
constexpr UINT kFillerMenu = 20112;
constexpr UINT kButtonImage = 20104;
constexpr UINT kPlaceTitle = 20302;
constexpr UINT kCertifyTitle = 20300;
constexpr UINT kCertifyPrompt = 19897;
constexpr UINT kTwoFieldsQuestion = 20091;
constexpr UINT kNoHandlerText = 20023;
constexpr UINT kNoFormatText = 20024;
constexpr DWORD kAllowFillAndSign = 0x100;
constexpr const char kSignMenuName[] = "Sign";

// The first eight entries are the normal icons and the last eight the large ones in the same
// order, so a large icon sits 8 places after its normal one. Index 2 gives 20107, and with bLarge
// set it gives entry 10, which is 20110.
const UINT kIconIds[16] = {20109, 20114, 20107, 20119, 20118, 20125, 20117, 20145,
                           20108, 20115, 20110, 20113, 20120, 20126, 20116, 20146};

// The value must have been made from a tagSG_UIMGRIMPL pointer, as LoadMenus and AddSignButton do.
// The cast checks nothing, so a pointer to another type stored as user data would go unnoticed
// here.
tagSG_UIMGRIMPL* Impl(PDE_Value context) { return reinterpret_cast<tagSG_UIMGRIMPL*>(context); }

// Built on the first call and kept until the program ends, so button and icon loads all pass the
// same source object to the image cache.
CPE_ResourceModuleSource* ImageSource() {
  static CPE_ResourceModuleSource source("Signature");
  return &source;
}

// The fallback is used both without an application and when the language resource yields an empty
// string, so callers get their built-in English text instead of a blank label.
CFX_WideString LoadText(IPDE_App* pApp, UINT id, const char16_t* fallback) {
  CFX_WideString text;
  if (pApp) pApp->LoadLangString(text, "Quillon", id);
  return text.IsEmpty() ? CFX_WideString(fallback) : text;
}

// Without a UI manager the result is 0, which equals no button id. A caller that tests for IDYES
// therefore takes a question that could not be shown as a refusal.
int ShowText(IPDE_App* pApp, const CFX_WideString& text, UINT style) {
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  return pUIMgr ? pUIMgr->ShowMessageBox(text.c_str(), style, CFX_WideString(), nullptr, 0, nullptr) : 0;
}

// Runs one controller action with the workflow type.
template <typename Action>
void RunController(CSG_Module* pModule, int type, Action action) {
  // The controller lives on the stack for just this one action, and its type is set before the
  // action runs. Callers here pass 0 for signing and 2 for certifying, the same values as the
  // tool's modes.
  CSG_SignatureC controller(pModule);
  controller.SetWorkflowType(type);
  action(controller);
}

}  // namespace

// Entries are matched by the identity of the field dictionary, not by name. The result points into
// the list, which keeps ownership, and is null when the field has no entry.
CSG_SignatureField* SG_FindListEntry(CSG_Signatures* pList, CSG_SignatureF* pField) {
  if (!pList || !pField) return nullptr;
  for (const auto& entry : pList->GetFields())
    if (entry->field == pField->GetDict()) return entry.get();
  return nullptr;
}

// ---- tagSG_UIMGRIMPL ---------------------------------------------------------------------------

tagSG_UIMGRIMPL::tagSG_UIMGRIMPL(CSG_Module* pModule) : m_pModule(pModule) {}

// Tears down in the reverse sense of Register: the application lets go of the handler and the
// current tool first, and the objects are destroyed afterwards.
tagSG_UIMGRIMPL::~tagSG_UIMGRIMPL() {
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  if (pApp && m_bRegistered) {
    pApp->UnregisterAppEventHandler(this);
    // The tool is destroyed a few lines below, so it must not stay the application's current tool;
    // the hand tool takes over first.
    if (pApp->GetCurrentTool() == m_pSignTool.get()) pApp->SetCurrentToolByName("Hand", 0);
  }
  m_pPreferences.reset();
  m_pSignTool.reset();
  for (CFX_DIBitmap*& icon : m_Icons) icon = nullptr;  // the host's image cache keeps them
}

// Creates the tool even without an application, but m_bRegistered is set only after the
// registrations, so the destructor undoes nothing that was never done. The application receives
// raw pointers, while the tool and the preferences page stay owned here.
void tagSG_UIMGRIMPL::Register() {
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  m_pSignTool = std::make_unique<CSG_ToolHandler>(m_pModule);
  if (!pApp) return;
  pApp->RegisterAppEventHandler(this);
  pApp->RegisterTool(m_pSignTool.get());
  m_bRegistered = true;
  // The "Digital Signatures" page of the Preferences dialog.
  m_pPreferences = std::make_unique<CSG_BasePreDlg>(m_pModule);
  pApp->RegisterPreferenceHandler(m_pPreferences.get());
}

// Builds the Sign menu from the resource menu, used purely as a template: each known command
// becomes a host menu item with its callbacks, and the template is destroyed afterwards.
void tagSG_UIMGRIMPL::LoadMenus() {
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  CReader_MenuBar* pBar = pUIMgr ? pUIMgr->GetMenuBar() : nullptr;
  // An existing item named "Sign" ends the call, so loading the UI twice does not add a second
  // menu.
  if (!pBar || pBar->FindItemByName(kSignMenuName, 0)) return;
  HMENU hMenu = platform::LoadMenuHandle("Quillon", kSignMenu);
  QMenu* pSource = hMenu ? platform::GetSubMenu(platform::QMenuFromHMenu(hMenu), 0) : nullptr;
  CReader_Menu* pMenu = pSource ? pUIMgr->CreateMenu() : nullptr;
  if (!pMenu) {
    // The handle may have loaded although its popup or the new menu could not be obtained, so it
    // has to be released on this early way out too.
    if (hMenu) platform::DestroyMenuHandle(hMenu);
    return;
  }
  struct Entry {
    UINT id;
    const char* name;
    PDE_ExecuteProc execute;
    PDE_ComputeEnabledProc enabled;
    PDE_ComputeMarkedProc checked;
  };
  // Ties each command id to its callbacks. A null last column means the item has no check mark;
  // the two commands that start the tool have one.
  static const Entry kEntries[] = {
      {kSGCmdPlaceSignature, "Sign:PlaceSignature", &PlaceSignatureCommand, &IsPlaceSignatureEnabled,
       &IsPlaceSignatureChecked},
      {kSGCmdSignDocument, "Sign:SignDocument", &SignDocumentCommand, &IsSignDocumentEnabled, nullptr},
      {kSGCmdCertifyVisible, "Sign:CertifyVisible", &CertifyVisibleCommand, &IsCertifyEnabled, &IsCertifyChecked},
      {kSGCmdCertifyInvisible, "Sign:CertifyInvisible", &CertifyInvisibleCommand, &IsCertifyEnabled, nullptr},
      {kSGCmdValidateAll, "Sign:ValidateAll", &ValidateAllCommand, &IsValidateAllEnabled, nullptr},
  };
  for (int i = 0; i < platform::GetMenuItemCount(pSource); ++i) {
    const UINT id = platform::GetMenuItemID(pSource, i);
    PDE_MenuItemInfo info;
    const Entry* pEntry = nullptr;
    for (const Entry& entry : kEntries)
      if (entry.id == id) pEntry = &entry;
    // An id of 0 is taken as a separator. A command that is not in the table is skipped, so adding
    // one to the resource has no effect until it also gets a table entry.
    if (id == 0) {
      info.bSeparator = 1;
    } else if (pEntry) {
      info.name = pEntry->name;
      info.title = platform::GetMenuString(pSource, i);
      info.tooltip = info.title;
      // The item is created with a title free of the mnemonic mark, but the tooltip was copied
      // before the removal. The original text with its ampersand is set again through SetTitle
      // once the item exists.
      info.title.Remove(u'&');
    } else {
      continue;
    }
    CReader_MenuItem* pItem = pUIMgr->CreateMenuItem(&info, nullptr, 0);
    if (!pItem) continue;
    if (pEntry) {
      pItem->SetTitle(platform::GetMenuString(pSource, i));
      pItem->SetExecuteProc(pEntry->execute);
      pItem->SetEnableProc(pEntry->enabled);
      if (pEntry->checked) pItem->SetCheckProc(pEntry->checked);
      // This is the context every callback receives and Impl casts back, so the manager has to
      // outlive the use of the menu item.
      pItem->SetUserData(reinterpret_cast<PDE_Value>(this), nullptr);
    }
    pMenu->InsertItem(pItem, pMenu->GetItemCount(), 1);
  }
  platform::DestroyMenuHandle(hMenu);
  PDE_MenuItemInfo info;
  info.name = kSignMenuName;
  info.title = u"&Sign";
  CReader_MenuItem* pSign = pUIMgr->CreateMenuItem(&info, pMenu, 0);
  if (!pSign) return;
  // Before "Window", or else before "Help", so "Help" stays last.
  int nWindow = -1, nHelp = -1;
  for (int i = 0; i < pBar->GetItemCount(); ++i) {
    CReader_MenuItem* pItem = pBar->GetItem(i);
    CFX_WideString title = pItem ? pItem->GetTitle() : CFX_WideString();
    // Titles are compared without the mnemonic mark, so "&Window" matches "Window". The comparison
    // is with the English words.
    title.Remove(u'&');
    if (title == CFX_WideString(u"Window") && nWindow < 0) nWindow = i;
    if (title == CFX_WideString(u"Help") && nHelp < 0) nHelp = i;
  }
  // Inserting at an item's index puts the new menu in front of it: with File, Edit, Window and
  // Help, nWindow is 2 and Sign lands between Edit and Window. When neither title is found, -1 is
  // passed on.
  pBar->InsertItem(pSign, nWindow >= 0 ? nWindow : nHelp, 1);
}

void tagSG_UIMGRIMPL::LoadButtons() {
  AddPlaceSignatureButton();
  AddCertifyButton();
}

namespace {

// One button of the Sign page's group "Sign": icon, title and drop-down.
void AddSignButton(IPDE_App* pApp, tagSG_UIMGRIMPL* pMgr, const char* name, UINT titleId, const char16_t* title,
                   PDE_ExecuteProc click, PDE_DropDownProc dropDown, PDE_ComputeEnabledProc enabled,
                   PDE_ComputeMarkedProc checked) {
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  if (!pUIMgr) return;
  PDE_ToolPaneButtonInfo info;
  info.name = name;
  info.title = LoadText(pApp, titleId, title);
  info.tooltip = info.title;
  info.pBitmap = pApp->LoadCachedImage(ImageSource(), kButtonImage);
  info.nOption = 3;
  // The button's click, drop-down, enable and check callbacks all get this manager as their
  // context, just as the menu items do.
  info.userData = reinterpret_cast<PDE_Value>(pMgr);
  info.execute = click;
  info.pCallback2 = reinterpret_cast<void*>(dropDown);
  info.enabled = enabled;
  info.checked = checked;
  pUIMgr->AddTaskPanelPageGroupButton("Sign", "Sign", &info);
}

}  // namespace

void tagSG_UIMGRIMPL::AddPlaceSignatureButton() {
  AddSignButton(m_pModule ? m_pModule->GetApp() : nullptr, this, "Place Signature", kPlaceTitle, u"Place Signature",
                &PlaceSignatureCommand, &SignDropDown, &IsPlaceSignatureEnabled, &IsPlaceSignatureChecked);
}

void tagSG_UIMGRIMPL::AddCertifyButton() {
  AddSignButton(m_pModule ? m_pModule->GetApp() : nullptr, this, "CertifywithCertificate", kCertifyTitle,
                u"Sign && Certify", &CertifyVisibleCommand, &CertifyDropDown, &IsCertifyEnabled, &IsCertifyChecked);
}

// Creates the document's signature list if there is none yet, so even an enable test may build it.
// The document pointer is written whenever ppDoc is given, also as null when no document is
// active.
CSG_Signatures* tagSG_UIMGRIMPL::GetActiveList(IPDE_PEDocument** ppDoc) {
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  if (ppDoc) *ppDoc = pDoc;
  return pDoc ? m_pModule->GetOrCreateDocSignatures(pDoc) : nullptr;
}

int tagSG_UIMGRIMPL::IsPlaceSignatureEnabled(PDE_Value context) {
  tagSG_UIMGRIMPL* pThis = Impl(context);
  IPDE_PEDocument* pDoc = nullptr;
  if (!pThis || !pThis->GetActiveList(&pDoc)) return 0;
  if (!pThis->m_pModule->GetApp()->Reserved107() || !SG_CanCertify(pDoc, 0)) return 0;
  // The conditional applies to the whole test before it: a document of kind 1 gives 0 unless a
  // context menu is open. Any other kind gives 1 at this point.
  return !pThis->m_bContextMenu && pDoc->GetDocumentKind() == 1 ? 0 : 1;
}

int tagSG_UIMGRIMPL::IsSignDocumentEnabled(PDE_Value context) {
  tagSG_UIMGRIMPL* pThis = Impl(context);
  IPDE_PEDocument* pDoc = nullptr;
  CSG_Signatures* pList = pThis ? pThis->GetActiveList(&pDoc) : nullptr;
  if (!pList || !SG_HasUnsignedVisibleField(pList)) return 0;
  return !pThis->m_bContextMenu && pDoc->GetDocumentKind() == 1 ? 0 : 1;
}

// Certifying is offered only while the list counts no signed field; a single signature turns it
// off. The context menu flag goes into SG_CanCertify here, whereas the placing test passes 0 there
// and looks at the document kind itself.
int tagSG_UIMGRIMPL::IsCertifyEnabled(PDE_Value context) {
  tagSG_UIMGRIMPL* pThis = Impl(context);
  IPDE_PEDocument* pDoc = nullptr;
  CSG_Signatures* pList = pThis ? pThis->GetActiveList(&pDoc) : nullptr;
  if (!pList || !pThis->m_pModule->GetApp()->Reserved107() || !SG_CanCertify(pDoc, pThis->m_bContextMenu)) return 0;
  return pList->CountSigned() <= 0 ? 1 : 0;
}

int tagSG_UIMGRIMPL::IsPlaceSignatureChecked(PDE_Value context) {
  tagSG_UIMGRIMPL* pThis = Impl(context);
  IPDE_App* pApp = pThis && pThis->m_pModule ? pThis->m_pModule->GetApp() : nullptr;
  CSG_ToolHandler* pTool = pThis ? pThis->m_pSignTool.get() : nullptr;
  // Being the current tool is not enough, since certifying uses the same object. Mode 0 marks
  // placing and mode 2 certifying, so the two commands are never shown checked together.
  return pApp && pTool && pApp->GetCurrentTool() == pTool && pTool->GetMode() == 0 ? 1 : 0;
}

int tagSG_UIMGRIMPL::IsCertifyChecked(PDE_Value context) {
  tagSG_UIMGRIMPL* pThis = Impl(context);
  IPDE_App* pApp = pThis && pThis->m_pModule ? pThis->m_pModule->GetApp() : nullptr;
  CSG_ToolHandler* pTool = pThis ? pThis->m_pSignTool.get() : nullptr;
  return pApp && pTool && pApp->GetCurrentTool() == pTool && pTool->GetMode() == 2 ? 1 : 0;
}

int tagSG_UIMGRIMPL::IsValidateAllEnabled(PDE_Value context) {
  tagSG_UIMGRIMPL* pThis = Impl(context);
  CSG_Signatures* pList = pThis ? pThis->GetActiveList() : nullptr;
  return pList && pList->CountSigned() > 0 ? 1 : 0;
}

// Shows one popup of a resource menu and returns the chosen command, or 0 when the menu or popup
// could not be had. The menu is loaded afresh for each call, so items removed or greyed for one
// field do not carry over to the next.
int tagSG_UIMGRIMPL::TrackMenu(UINT menuId, int popup, int x, int y, HWND hOwner, const UINT* remove,
                               int removeCount, const UINT* grey, int greyCount) {
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  HMENU hMenu = pApp ? platform::LoadMenuHandle("Quillon", menuId) : nullptr;
  if (!hMenu) return 0;
  pApp->TranslateMenu(1, nullptr, "Quillon", hMenu, menuId);
  QMenu* pPopup = platform::GetSubMenu(platform::QMenuFromHMenu(hMenu), popup);
  int command = 0;
  if (pPopup) {
    // Removal comes before tracking, and a command missing from this popup is passed over, so
    // callers may list ids without knowing whether the popup holds them.
    for (int i = 0; i < removeCount; ++i)
      if (QAction* pAction = platform::FindMenuCommand(pPopup, remove[i])) pPopup->removeAction(pAction);
    for (int i = 0; i < greyCount; ++i) platform::EnableMenuCommand(pPopup, grey[i], FALSE);
    command = pApp->TrackAppPopupMenu(platform::HMenuFromQMenu(pPopup), x, y, 1, hOwner, nullptr, 0);
  }
  // The popup belongs to this handle, so the handle is destroyed only after tracking has returned
  // the command.
  platform::DestroyMenuHandle(hMenu);
  return command;
}

void tagSG_UIMGRIMPL::SignDropDown(PDE_Value context, int left, int top, int right, int bottom) {
  (void)top;
  (void)right;
  tagSG_UIMGRIMPL* pThis = Impl(context);
  if (!pThis) return;
  UINT grey[2];
  int n = 0;
  // Uses the same enable tests as the menu bar, so the drop-down and the menu agree. At most two
  // ids are added, which is the size of the array.
  if (!IsSignDocumentEnabled(context)) grey[n++] = kSGCmdSignDocument;
  if (!IsPlaceSignatureEnabled(context)) grey[n++] = kSGCmdPlaceSignature;
  // The popup opens at the button's left and bottom edges, directly beneath it, which is why the
  // top and right values are not needed.
  const int command = pThis->TrackMenu(kSignMenu, 1, left, bottom, nullptr, nullptr, 0, grey, n);
  if (command == static_cast<int>(kSGCmdSignDocument))
    SignDocumentCommand(context);
  else if (command == static_cast<int>(kSGCmdPlaceSignature))
    PlaceSignatureCommand(context);
}

void tagSG_UIMGRIMPL::CertifyDropDown(PDE_Value context, int left, int top, int right, int bottom) {
  (void)top;
  (void)right;
  tagSG_UIMGRIMPL* pThis = Impl(context);
  if (!pThis) return;
  const UINT grey[2] = {kSGCmdCertifyVisible, kSGCmdCertifyInvisible};
  // Both certify commands share one enable test, so the count is 0 or 2 and they are greyed
  // together or not at all.
  const int n = IsCertifyEnabled(context) ? 0 : 2;
  const int command = pThis->TrackMenu(kSignMenu, 2, left, bottom, nullptr, nullptr, 0, grey, n);
  if (command == static_cast<int>(kSGCmdCertifyVisible))
    CertifyVisibleCommand(context);
  else if (command == static_cast<int>(kSGCmdCertifyInvisible))
    CertifyInvisibleCommand(context);
}

void tagSG_UIMGRIMPL::PlaceSignatureCommand(PDE_Value context) {
  tagSG_UIMGRIMPL* pThis = Impl(context);
  IPDE_App* pApp = pThis && pThis->m_pModule ? pThis->m_pModule->GetApp() : nullptr;
  if (!pApp || !pThis->m_pSignTool) return;
  if (GetSignDialogs()->RunSignPrompt(pThis->m_pModule, 0) == IDCANCEL) return;
  // When the tool is already current in mode 0, nothing more is done. Going on would record the
  // signing tool as its own predecessor and lose the tool to return to.
  if (IsPlaceSignatureChecked(context)) return;
  pThis->m_pSignTool->SetPreviousTool(pApp->GetCurrentTool());
  pThis->m_pSignTool->SetMode(0);
  pApp->SetCurrentTool(pThis->m_pSignTool.get(), 0, 0);
}

// Signs the first unsigned field that is not read-only, without using the tool. The user is asked
// once if there is a second such field.
void tagSG_UIMGRIMPL::SignDocumentCommand(PDE_Value context) {
  tagSG_UIMGRIMPL* pThis = Impl(context);
  if (!pThis || !pThis->m_pModule) return;
  if (GetSignDialogs()->RunSignPrompt(pThis->m_pModule, 0) == IDCANCEL) return;
  CSG_Signatures* pList = pThis->GetActiveList();
  if (!pList || !SG_HasUnsignedVisibleField(pList)) return;
  CSG_SignatureF* pCandidate = nullptr;
  // The loop stops at the second usable field. With a read-only field A followed by B, C and D, A
  // is skipped, B becomes the candidate, C raises the question and D is never looked at; Yes signs
  // B.
  for (CSG_SignatureF* pField : SG_CollectUnsignedFields(pList)) {
    if (SG_IsFieldReadOnly(pField)) continue;
    if (!pCandidate) {
      pCandidate = pField;
      continue;
    }
    IPDE_App* pApp = pThis->m_pModule->GetApp();
    const CFX_WideString question = LoadText(pApp, kTwoFieldsQuestion,
                                             u"More than one unsigned fields have been found, but only the first "
                                             u"signature field will be signed, do you want to continue?");
    // Every answer but Yes, including the 0 returned when no box could be shown, drops the
    // candidate so nothing is signed.
    if (ShowText(pApp, question, MB_YESNO | MB_ICONQUESTION) != IDYES) pCandidate = nullptr;
    break;
  }
  if (!pCandidate) return;
  RunController(pThis->m_pModule, 0, [&](CSG_SignatureC& c) { c.SignExistingField(pCandidate, 0, 0); });
}

void tagSG_UIMGRIMPL::CertifyVisibleCommand(PDE_Value context) {
  tagSG_UIMGRIMPL* pThis = Impl(context);
  IPDE_App* pApp = pThis && pThis->m_pModule ? pThis->m_pModule->GetApp() : nullptr;
  if (!pApp || !pThis->m_pSignTool || IsCertifyChecked(context)) return;
  if (GetSignDialogs()->RunSignPrompt(pThis->m_pModule, kCertifyPrompt) == IDCANCEL) return;
  pThis->m_pSignTool->SetMode(2);
  // The controller runs to its end before the tool becomes current. The argument 1 marks the
  // visible variant, while CertifyInvisibleCommand passes 0 and never switches tools.
  RunController(pThis->m_pModule, 2, [](CSG_SignatureC& c) { c.CertifyInvisible(1); });
  pThis->m_pSignTool->SetPreviousTool(pApp->GetCurrentTool());
  pApp->SetCurrentTool(pThis->m_pSignTool.get(), 0, 0);
}

void tagSG_UIMGRIMPL::CertifyInvisibleCommand(PDE_Value context) {
  tagSG_UIMGRIMPL* pThis = Impl(context);
  if (!pThis || !pThis->m_pModule) return;
  if (GetSignDialogs()->RunSignPrompt(pThis->m_pModule, kCertifyPrompt) == IDCANCEL) return;
  RunController(pThis->m_pModule, 2, [](CSG_SignatureC& c) { c.CertifyInvisible(0); });
}

void tagSG_UIMGRIMPL::ValidateAllCommand(PDE_Value context) {
  if (tagSG_UIMGRIMPL* pThis = Impl(context)) pThis->ValidateAll();
}

// Returns how many signatures could be checked, not how many are valid: results of 0, 3 and -1 for
// three signed fields give 2. It returns 0 without a list or a signed field.
int tagSG_UIMGRIMPL::ValidateAll() {
  IPDE_PEDocument* pDoc = nullptr;
  CSG_Signatures* pList = GetActiveList(&pDoc);
  if (!pList || pList->CountSigned() <= 0) return 0;
  // Qt keeps override cursors on a stack, so each one set needs its own restore; a return added
  // between the two calls would leave the wait cursor on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  int n = 0;
  for (int i = 0; i < pList->CountSigned(); ++i)
    if (pList->Verify(pList->GetSigned(i), *m_pModule) >= 0) ++n;
  QApplication::restoreOverrideCursor();
  // The fields' status icons are drawn anew.
  pDoc->RefreshAllViews();
  return n;
}

// ---- CSG_UIMgr ---------------------------------------------------------------------------------

CSG_UIMgr::~CSG_UIMgr() = default;

// A repeated call reports success but keeps the first manager and its module; the new argument is
// ignored, and nothing is registered twice.
int CSG_UIMgr::Init(CSG_Module* pModule) {
  if (m_pImpl) return 1;
  m_pImpl = std::make_unique<tagSG_UIMGRIMPL>(pModule);
  m_pImpl->Register();
  return 1;
}

void CSG_UIMgr::LoadUI(int) {
  if (m_pImpl) m_pImpl->LoadMenus();
}

void CSG_UIMgr::LoadToolPaneButtons(int) {
  if (m_pImpl) m_pImpl->LoadButtons();
}

UINT CSG_UIMgr::IconId(int tableIndex) { return tableIndex >= 0 && tableIndex < 16 ? kIconIds[tableIndex] : 0; }

// Loads icons on first use and then hands out the stored pointer. The range check is made on the
// combined index, so index 7 with bLarge reaches the last entry, 15, and index 8 with bLarge gives
// null.
CFX_DIBitmap* CSG_UIMgr::GetIconImage(int index, int bLarge) {
  const int at = index + (bLarge ? 8 : 0);
  if (!m_pImpl || at < 0 || at >= 16) return nullptr;
  // The slot is a reference, so the assignment below fills the manager's table. A failed load
  // leaves null there and is tried again on the next request.
  CFX_DIBitmap*& slot = m_pImpl->IconSlot(at);
  if (slot) return slot;
  IPDE_App* pApp = m_pImpl->GetModule() ? m_pImpl->GetModule()->GetApp() : nullptr;
  slot = pApp ? pApp->LoadCachedImage(ImageSource(), kIconIds[at]) : nullptr;
  return slot;
}

// Starts from the application's default face and replaces it only if the font list returns a
// non-empty mapping. The face can stay empty without an application, and the return value is 9 in
// every case.
int CSG_UIMgr::GetDefaultFont(CFX_WideString* pFace) {
  IPDE_App* pApp = m_pImpl && m_pImpl->GetModule() ? m_pImpl->GetModule()->GetApp() : nullptr;
  CFX_WideString face;
  if (pApp) pApp->GetDefaultFontName(face);
  // The installed face the system font list maps the name to.
  IPDE_Toolbar* pToolbar = GetToolbarService(pApp);
  IPDE_SysFont* pFonts = pToolbar ? pToolbar->GetSysFont() : nullptr;
  const CFX_WideString mapped = pFonts ? pFonts->FindFaceName(face) : CFX_WideString();
  if (!mapped.IsEmpty()) face = mapped;
  if (pFace) *pFace = face;
  return 9;
}

// Picks a charset that the installed fonts offer. The screen's own charset wins at once; otherwise
// the order is default (1), ANSI (0), then the first charset met. With screen charset 134 and
// fonts offering 238 and 0 the result is 0; with 238 and 204 it is 238.
uint8_t CSG_UIMgr::ChooseFieldFontCharset(IPDE_SysFont* pFonts, uint8_t screenCharset) {
  constexpr uint8_t kAnsi = 0, kDefault = 1;
  if (!pFonts) return screenCharset;
  bool bDefault = false, bAnsi = false, bFirst = false;
  uint8_t first = screenCharset;
  for (int i = 0; i < pFonts->GetFontCount(); ++i) {
    CFX_WideString family, alt;
    pFonts->GetFont(i, family, alt);
    CPDE_FormatToolLogFontsImpl styles;
    pFonts->EnumFontStyles(family, &styles);
    for (int k = 0; k < styles.GetCount(); ++k) {
      const uint8_t charset = styles.GetAt(k)->lfCharSet;
      if (charset == screenCharset) return screenCharset;
      bDefault = bDefault || charset == kDefault;
      bAnsi = bAnsi || charset == kAnsi;
      // Only the first style seen sets this value. If no style is listed at all, it keeps the
      // screen charset it began with.
      if (!bFirst) first = charset;
      bFirst = true;
    }
  }
  if (bDefault) return kDefault;
  if (bAnsi) return kAnsi;
  return first;
}

// Finds or creates the form font for a face and returns its resource tag in name, which is also
// the returned reference. An empty face means the default one. The tag stays empty on failure, so
// callers can test for that.
CFX_ByteString& CSG_UIMgr::ResolveFieldFont(CFX_ByteString& name, const CFX_WideString& face, IPDE_PEDocument* pDoc) {
  name.Empty();
  CFX_WideString wanted = face;
  if (wanted.IsEmpty()) GetDefaultFont(&wanted);
  CReader_InterForm* handler = pDoc ? pDoc->GetFormHandler() : nullptr;
  CPDF_InterForm* form = handler ? handler->GetInterForm() : nullptr;
  CPDF_Document* pdf = pDoc ? pDoc->GetPDFDocument() : nullptr;
  if (!form || !pdf || wanted.IsEmpty()) return name;
  const CFX_ByteString base = wanted.UTF8Encode();
  for (DWORD i = 0; i < form->CountFormFonts(); ++i) {
    CFX_ByteString tag;
    CPDF_Dictionary* font = form->GetFormFont(i, tag);
    // A font already in the form is reused, which keeps repeated calls from adding the same face
    // again. The match is exact: a BaseFont of "Arial,Bold" does not serve a request for "Arial".
    if (font && font->GetString("BaseFont") == base) {
      name = tag;
      return name;
    }
  }
  IPDE_App* pApp = m_pImpl && m_pImpl->GetModule() ? m_pImpl->GetModule()->GetApp() : nullptr;
  IPDE_Toolbar* pToolbar = GetToolbarService(pApp);
  const uint8_t charset = ChooseFieldFontCharset(pToolbar ? pToolbar->GetSysFont() : nullptr,
                                                 CPDE_FormatToolSysFontImpl::GetScreenCharset());
  IPDE_PlatformHandler* pPlatform = GetPlatformHandler(pApp);
  CPDF_Font* font = nullptr;
  // A standard font is added by name alone; any other face is looked up in the system, and only
  // that path uses the charset chosen above.
  if (pPlatform && pPlatform->IsStandardFont(base)) {
    font = CPDF_Font::AddStandardFont(pdf, base);
  } else if (CPDF_EmbeddedFont* native =
                 CPDF_EmbeddedFont::AddSystemFont(pdf, base, 0, FALSE, charset, FALSE, FALSE)) {
    font = native->GetPDFFont();
  }
  CFX_ByteString tag;
  // The tag is handed out only once the form has accepted the font dictionary, so a non-empty name
  // always refers to a registered form font.
  if (font && font->GetFontDict() && form->AddFormFont(font->GetFontDict(), tag)) name = tag;
  return name;
}

void CSG_UIMgr::SignField(CSG_SignatureF* pField, int bCertify) {
  IPDE_PEDocument* pDoc = pField ? pField->GetDocument() : nullptr;
  // The document's permission is tested here, before a controller exists; without it the call ends
  // silently.
  if (!m_pImpl || !pDoc || !pDoc->IsAllowed(kAllowFillAndSign)) return;
  RunController(m_pImpl->GetModule(), bCertify ? 2 : 0,
                [&](CSG_SignatureC& c) { c.SignExistingField(pField, bCertify ? 1 : 0, pField->IsXFA()); });
}

// Returns 1 only when signing or certifying was started. Going to the field, closing the menu and
// a missing page or document all return 0.
int CSG_UIMgr::ShowXFAFieldContextMenu(CReader_Annot* pAnnot, int x, int y, HWND hOwner, int bGoTo) {
  IPDE_PEPage* pPage = pAnnot ? pAnnot->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!m_pImpl || !pDoc) return 0;
  const UINT remove[1] = {kSGCmdGoToField};
  // The array always holds the go-to command, but its length is passed as 0 when bGoTo is set, so
  // the command is then kept.
  const int command = m_pImpl->TrackMenu(kFillerMenu, 0, x, y, hOwner, remove, bGoTo ? 0 : 1, nullptr, 0);
  if (command == static_cast<int>(kSGCmdGoToField)) {
    GoToXFAField(pAnnot);
    return 0;
  }
  if (command != static_cast<int>(kSGCmdFillerSign) && command != static_cast<int>(kSGCmdFillerCertify)) return 0;
  IPDE_DocView* pView = pDoc->GetActiveDocView();
  IPDE_PageView* pPageView = pView ? pView->GetPageView(pPage->GetPageIndex()) : nullptr;
  RunController(m_pImpl->GetModule(), command == static_cast<int>(kSGCmdFillerCertify) ? 2 : 0,
                [&](CSG_SignatureC& c) { c.SignFromXFAWidget(pAnnot, pPageView); });
  return 1;
}

// Brings the widget into view and gives it the focus. Two rectangles are needed: the layer's own
// widget box for ShowRect, and the box in page space for the document views, each of which is
// scrolled.
void CSG_UIMgr::GoToXFAField(CReader_Annot* pAnnot) {
  const SG_XFAWidgetRef xfa = SG_ResolveXFAWidget(m_pImpl ? m_pImpl->GetModule() : nullptr, pAnnot);
  CFX_FloatRect box;
  if (!xfa.ok() || !xfa.layer->GetWidgetRect(xfa.widget, box)) return;
  xfa.layer->ShowRect(xfa.page->GetXFAPage(), box);
  xfa.page->SetFocusAnnot(pAnnot);
  // The views take page space: the widget's top-left corner there.
  CFX_FloatRect onPage;
  if (!xfa.handler->GetWidgetPageRect(pAnnot, onPage)) return;
  for (int i = 0; i < xfa.doc->CountDocViews(); ++i)
    if (IPDE_DocView* pView = xfa.doc->GetDocView(i))
      pView->GotoPagePoint(xfa.page->GetPageIndex(), onPage.left, onPage.top);
}

// Checks one signature and tells the user the outcome. The entry does not lead back to its list,
// so the lists of the open documents are searched for it by address; an entry found in none of
// them is left alone.
void CSG_UIMgr::ValidateSignature(CSG_SignatureField* pField) {
  CSG_Module* pModule = m_pImpl ? m_pImpl->GetModule() : nullptr;
  IPDE_App* pApp = pModule ? pModule->GetApp() : nullptr;
  if (!pModule || !pField || !pField->value) return;
  CSG_Signatures* pList = nullptr;
  for (int i = 0; i < pApp->CountDocuments() && !pList; ++i) {
    // GetDocSignatures may give null for a document, hence the test in the loop below. Both loops
    // also stop as soon as pList is set.
    CSG_Signatures* pCandidate = pModule->GetDocSignatures(pApp->GetDocument(i));
    for (size_t k = 0; pCandidate && k < pCandidate->GetFields().size() && !pList; ++k)
      if (pCandidate->GetFields()[k].get() == pField) pList = pCandidate;
  }
  if (!pList) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The module's verification: the outside handler when one is attached,
  // unsaved changes judged in a copy of the current state, and the time it
  // was last checked.
  const int status = pList->Verify(pField, *pModule);
  QApplication::restoreOverrideCursor();
  // The field's status icon is drawn anew.
  if (IPDE_PEDocument* pDoc = pList->GetDocument()) pDoc->RefreshAllViews();
  // Status 3 gets a plain message naming the filter, because no handler judged the signature. The
  // other values from 0 to 6 open the status dialog, and anything outside that range shows
  // nothing.
  if (status == 3) {
    const CFX_WideString filter = pField->value->GetUnicodeText("Filter");
    const CFX_WideString subFilter = pField->value->GetUnicodeText("SubFilter");
    CFX_WideString text;
    // The verification leaves a result (without handler) when no handler
    // took the format: the filter's handler cannot support it.
    if (pField->result) {
      text.Format(LoadText(pApp, kNoFormatText, u"The '%s' signature handler could not support '%s' format.").c_str(),
                  filter.c_str(), subFilter.c_str());
    } else {
      text.Format(LoadText(pApp, kNoHandlerText, u"The '%s' signature handler could not be found.").c_str(),
                  filter.c_str());
    }
    ShowText(pApp, text, MB_ICONINFORMATION);
  } else if (status >= 0 && status <= 6) {
    GetSignDialogs()->RunSigCheckStatus(pModule, pField, pApp->GetMainHWnd());
  }
}

void CSG_UIMgr::ShowSignatureProperties(CSG_SignatureField* pField) {
  CSG_Module* pModule = m_pImpl ? m_pImpl->GetModule() : nullptr;
  IPDE_App* pApp = pModule ? pModule->GetApp() : nullptr;
  if (pApp && pField) GetSignDialogs()->RunSigProperties(pModule, pField, pApp->GetMainHWnd());
}

// Returns 1 after validating, signing or clearing, and 0 after going to the field, showing
// properties or choosing nothing.
int CSG_UIMgr::ShowFieldContextMenu(CSG_SignatureF* pField, int x, int y, HWND hOwner, int bGoTo) {
  CSG_Module* pModule = m_pImpl ? m_pImpl->GetModule() : nullptr;
  CSG_Signatures* pList = pField ? pField->GetOwner() : nullptr;
  if (!pModule || !pList) return 0;
  // While this flag is set, the enable tests treat documents of kind 1 differently. It has to be
  // reset at the end, so the code in between must not return early.
  m_pImpl->SetContextMenuOpen(1);
  CSG_SignatureField* pEntry = SG_FindListEntry(pList, pField);
  const bool bSigned = pEntry && pEntry->value;
  UINT remove[3];
  int nRemove = 0;
  UINT grey[1];
  int nGrey = 0;
  int command = 0;
  if (!bSigned) {
    // With both signing commands removed, an unsigned field can only offer the go-to command. If
    // bGoTo is 0 that goes too, nRemove reaches 3 and no menu opens.
    remove[nRemove++] = kSGCmdFillerSign;
    remove[nRemove++] = kSGCmdFillerCertify;
    if (!bGoTo) remove[nRemove++] = kSGCmdGoToField;
    // Nothing left to offer: no menu.
    if (nRemove < 3) command = m_pImpl->TrackMenu(kFillerMenu, 0, x, y, hOwner, remove, nRemove, grey, 0);
  } else {
    // Clearing is missing from the menu until the signature has been verified. After that it is
    // shown, but greyed when ShouldDropOwnSignature says no.
    if (!pEntry->verified)
      remove[nRemove++] = kSGCmdClear;
    else if (!sigfield::ShouldDropOwnSignature(pModule, pField))
      grey[nGrey++] = kSGCmdClear;
    if (!bGoTo) remove[nRemove++] = kSGCmdGoToField;
    command = m_pImpl->TrackMenu(kSignedFieldMenu, 0, x, y, hOwner, remove, nRemove, grey, nGrey);
  }
  int result = 0;
  switch (command) {
    case kSGCmdGoToField:
      pField->GoToField();
      break;
    case kSGCmdValidate:
      ValidateSignature(pEntry);
      result = 1;
      break;
    case kSGCmdProperties:
      ShowSignatureProperties(pEntry);
      break;
    case kSGCmdFillerSign:
    case kSGCmdFillerCertify:
      SignField(pField, command == static_cast<int>(kSGCmdFillerCertify) ? 1 : 0);
      result = 1;
      break;
    case kSGCmdClear:
      pField->ClearSignature();
      // Clearing changes the document's content, so the document is marked as modified afterwards.
      if (IPDE_PEDocument* pDoc = pField->GetDocument()) pDoc->SetModified();
      result = 1;
      break;
    default:
      break;
  }
  m_pImpl->SetContextMenuOpen(0);
  return result;
}
