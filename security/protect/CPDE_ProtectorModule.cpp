/*
 * Runs the security module: it registers the security methods and event handlers with the
 * application, keeps a policy for each secured document and carries out the security commands.
 * Initialize builds the parts and the destructor takes them down again. Opening a document reads
 * its policy into the map, saving marks it as no longer new, and closing drops it. Requests to
 * change or remove security first find the method that reports itself applied to the document,
 * then go through its permission checks. Task-pane buttons reach RunCommand through a small
 * context object.
 */
#include "security/protect/CPDE_ProtectorModule.h"

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PlatformHandler.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_SecurityMethod.h"
#include "api/IReader_UIMgr.h"
#include "api/IGlobalWnd.h"
#include "app/core/IReader_ContentProviderEx.h"
#include "api/PDE_ToolPaneButtonInfo.h"
#include "app/ui/toolbars/CPE_ResourceModuleSource.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/window_handles.h"
#include "platform/win_window_types.h"
#include "security/protect/CPDE_ProtectorAppEventHandler.h"
#include "security/protect/CPDE_ProtectorCertEncryptMethodImpl.h"
#include "security/protect/CPDE_ProtectorCryptLib.h"
#include "security/protect/CPDE_ProtectorDocEventHandler.h"
#include "security/protect/CPDE_ProtectorDocPolicy.h"
#include "security/protect/CPDE_ProtectorDocPropertyHandler.h"
#include "security/protect/CPDE_ProtectorPasswordEncryptMethodImpl.h"
#include "security/protect/CPDE_ProtectorPasswordPolicy.h"
#include "security/protect/CPDE_ProtectorSecrityToolHandler.h"
#include "security/protect/CPDE_ProtectorSecurityPropertyPage.h"
#include "security/protect/CPSL_Crypt.h"
#include "security/protect/protect_texts.h"

namespace {

constexpr UINT kChangeQuestion = 6611, kRemoveQuestion = 4234, kCaption = 6612, kFolderTitle = 6616;
constexpr UINT kTabName = 4153;
// Every bit set except the lowest two; given to a document once its security has been removed or
// may be changed freely.
constexpr DWORD kAllRights = 0xFFFFFFFC;

// The user data of one task-pane button; the UI manager frees it.
struct ProtectorButtonContext {
  IPDE_App* pApp;
  int nCommand;
};

struct ButtonRow {
  const char* name;
  UINT textId;
  UINT imageId;
  int command;
};
// The command of a row travels in the button's context to RunCommand, so a new row needs a branch
// there.
constexpr ButtonRow kButtons[] = {{"AddPwd", 19902, 281, kProtectorEncryptPassword},
                                  {"RemovePwd", 19903, 283, kProtectorRemoveSecurity},
                                  {"AddDigitalId", 20290, 281, kProtectorAddDigitalId}};

// Compares the fixed name, not the title, which is loaded as language text. A null method matches
// nothing.
bool NameIs(IReader_SecurityMethod* pMethod, const char16_t* name) {
  return pMethod && pMethod->GetName() == CFX_WideString(name);
}

// The module's images: 281 and 283 are the Format toolbar's in "Quillon".
CPE_ResourceModuleSource* ImageSource() {
  // Static, so every LoadCachedImage call gets the same source address and it stays valid after
  // this function returns.
  static CPE_ResourceModuleSource source("Security");
  return &source;
}

}  // namespace

IPDE_Module* CPDE_ProtectorModule::Create(HINSTANCE hInstance, IPDE_App* pApp) {
  auto* pModule = new CPDE_ProtectorModule();
  // With a null application Initialize stops early, and the module returned has none of its parts.
  pModule->Initialize(hInstance, pApp);
  return pModule;
}

CPDE_ProtectorModule* CPDE_ProtectorModule::Get(IPDE_App* pApp) {
  // The cast gives null when no module has that name or when it is of another class, so callers
  // test a single pointer.
  return pApp ? dynamic_cast<CPDE_ProtectorModule*>(pApp->GetModuleByName("Security")) : nullptr;
}

CPDE_ProtectorPolicy* CPDE_ProtectorModule::FindPolicy(IPDE_App* pApp, IPDE_PEDocument* pDoc) {
  CPDE_ProtectorModule* pModule = Get(pApp);
  // Null covers a missing application, module, document, map or entry alike. The map is the last
  // part Initialize makes, so it can be absent while the module already exists.
  return pModule && pDoc && pModule->GetDocPolicy() ? pModule->GetDocPolicy()->Find(pDoc) : nullptr;
}

bool CPDE_ProtectorModule::IsAttachmentOnlyCertificate(IPDE_App* pApp) {
  IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  CPDE_ProtectorPolicy* pPolicy = FindPolicy(pApp, pDoc);
  if (!pPolicy || !pPolicy->IsAttachmentOnly()) return false;
  // pDoc cannot be null here, because FindPolicy finds nothing for a null document.
  return NameIs(pDoc->GetSecurityMethod(), u"Certificate Encryption");
}

int CPDE_ProtectorModule::GetDocumentOpenPassword(IPDE_App* pApp, IPDE_PEDocument* pDoc,
                                                  CFX_WideString* pPassword) {
  CPDE_ProtectorPolicy* pPolicy = FindPolicy(pApp, pDoc);
  // Type 0 is what makes the static_cast below valid. The output is written even when the stored
  // password is empty, in which case the answer is 0.
  if (!pPolicy || pPolicy->GetType() != 0 || !pPassword) return 0;
  *pPassword = static_cast<CPDE_ProtectorPasswordPolicy*>(pPolicy)->GetOpenPassword();
  return pPassword->IsEmpty() ? 0 : 1;
}

CPDE_ProtectorModule::CPDE_ProtectorModule() = default;

CPDE_ProtectorModule::~CPDE_ProtectorModule() {
  EndTimer();
  // Clears the handler only if it is still this module, so one set later by someone else stays in
  // place.
  if (m_pApp && m_pApp->GetSecurityHandler() == this) m_pApp->SetSecurityHandler(nullptr);
  // The host keeps no pointer to the handlers after the module goes.
  if (m_pApp) {
    if (m_pAppEventHandler) m_pApp->UnregisterAppEventHandler(m_pAppEventHandler.get());
    if (m_pDocEventHandler) m_pApp->UnregisterDocEventHandler(m_pDocEventHandler.get());
  }
  m_pSecurityTool.reset();
  m_pPropertyHandler.reset();
  m_pAppEventHandler.reset();
  m_pDocEventHandler.reset();
  m_pCryptLib.reset();
  m_pCrypt.reset();
  m_pDocPolicy.reset();
  // The list owns its methods, so whatever RegisterMethod accepted is deleted here.
  for (IReader_SecurityMethod* pMethod : m_Methods) delete pMethod;
  m_Methods.clear();
  m_pCompactPage.reset();
}

int CPDE_ProtectorModule::Initialize(HINSTANCE hInstance, IPDE_App* pApp) {
  m_hInstance = hInstance;
  m_pApp = pApp;
  // A missing application still counts as success, but nothing is built and the members stay
  // empty.
  if (!pApp) return 1;
  m_pCompactPage = std::make_unique<CPDE_ProtectorSecurityPropertyPage>(pApp);
  m_pPropertyHandler = std::make_unique<CPDE_ProtectorDocPropertyHandler>(pApp);
  pApp->RegisterDocPropertyHandler(m_pPropertyHandler.get());
  m_pAppEventHandler = std::make_unique<CPDE_ProtectorAppEventHandler>(pApp);
  pApp->RegisterAppEventHandler(m_pAppEventHandler.get());
  m_pDocEventHandler = std::make_unique<CPDE_ProtectorDocEventHandler>(pApp);
  pApp->RegisterDocEventHandler(m_pDocEventHandler.get());
  m_pSecurityTool = std::make_unique<CPDE_ProtectorSecrityToolHandler>(pApp);
  // Has to come before the loop below, where the host hands each method back to this handler.
  pApp->SetSecurityHandler(this);
  m_pPasswordMethod = new CPDE_ProtectorPasswordEncryptMethodImpl(pApp);
  m_pCertMethod = new CPDE_ProtectorCertEncryptMethodImpl(pApp);
  // The casts give both entries one common type, and they make the value passed to the host the
  // address of the interface, the type RegisterMethod takes.
  for (IReader_SecurityMethod* pMethod : {static_cast<IReader_SecurityMethod*>(m_pPasswordMethod),
                                          static_cast<IReader_SecurityMethod*>(m_pCertMethod)}) {
    // The host hands each to RegisterMethod; without a host service the
    // module registers it itself.
    if (!pApp->CallSecurityHandler(reinterpret_cast<PDE_Value>(pMethod))) RegisterMethod(pMethod);
  }
  m_pCryptLib = std::make_unique<CPDE_ProtectorCryptLib>();
  m_pCrypt = std::make_unique<CPSL_Crypt>(pApp);
  m_pDocPolicy = std::make_unique<CPDE_ProtectorDocPolicy>();
  // This name is what ShowDocProperties later gets to select the tab. Outside ribbon mode it is
  // text 4153, the same id the property handler uses for its page title, so the two must change
  // together.
  if (pApp->IsRibbonMode())
    m_SecurityTabName = u"File_Propertions_Security";
  else
    m_SecurityTabName = protect::LoadText(pApp, kTabName);
  return 1;
}

// ---- IReader_SecurityHandler -----------------------------------------------------

int CPDE_ProtectorModule::RegisterMethod(IReader_SecurityMethod* pMethod) {
  if (!pMethod) return 0;
  const CFX_WideString name = pMethod->GetName();
  for (IReader_SecurityMethod* pKnown : m_Methods) {
    // Refuses the same object and also another object with a known name. This keeps the list free
    // of duplicates, which the destructor would otherwise delete twice. A refused method is not
    // owned by the module.
    if (pKnown == pMethod || pKnown->GetName() == name) return 0;
  }
  m_Methods.push_back(pMethod);
  return 1;
}

IReader_SecurityMethod* CPDE_ProtectorModule::FindMethod(IPDE_PEDocument* pDoc) {
  // Registration order decides: the first method that reports itself applied wins. The result is
  // null for a document that no method claims.
  for (IReader_SecurityMethod* pMethod : m_Methods) {
    if (pMethod->IsAppliedTo(pDoc)) return pMethod;
  }
  return nullptr;
}

int CPDE_ProtectorModule::HasMethod(IPDE_PEDocument* pDoc) { return FindMethod(pDoc) ? 1 : 0; }

int CPDE_ProtectorModule::CanChangeSecurity(IPDE_PEDocument* pDoc) {
  IReader_SecurityMethod* pMethod = FindMethod(pDoc);
  return pMethod ? pMethod->CanApply(pDoc) : 0;
}

int CPDE_ProtectorModule::CanRemoveSecurity(IPDE_PEDocument* pDoc) {
  IReader_SecurityMethod* pMethod = FindMethod(pDoc);
  if (!pMethod) return 0;
  // For the two built-in methods the permission password decides; any other method is asked
  // through its own CanApply.
  if (NameIs(pMethod, u"Password Encryption") || NameIs(pMethod, u"Certificate Encryption"))
    return m_pSecurityTool->HasPermissionPassword(pDoc);
  return pMethod->CanApply(pDoc);
}

int CPDE_ProtectorModule::ChangeSecurity(IPDE_PEDocument* pDoc) {
  IReader_SecurityMethod* pMethod = FindMethod(pDoc);
  if (!pMethod) return 0;
  // Taken before the password check below, so passing that check does not turn a refusal into a
  // yes.
  const int allowed = pMethod->CanApply(pDoc);
  if (NameIs(pMethod, u"Password Encryption") &&
      !m_pSecurityTool->CheckPermissionPassword(pDoc, protect::MainWidget(m_pApp), 1))
    return 0;
  if (!allowed) return 0;
  // Only this method is removed here, after the user agrees. For the others the answer 1 just
  // means that the change may go ahead, and the document is left as it is.
  if (NameIs(pMethod, u"RMS Encryption")) {
    if (protect::ShowText(m_pApp, kChangeQuestion, MB_OKCANCEL | MB_ICONQUESTION, kCaption) != IDOK) return 0;
    if (!pMethod->Remove(pDoc)) return 0;
    // Runs only after Remove succeeded, so a failed removal leaves the rights and the mark set by
    // OnDocDidOpen alone.
    pDoc->SetPermissions(kAllRights);
    pDoc->SetUserValue(0);
  }
  return 1;
}

int CPDE_ProtectorModule::IsPermissionProtected(IPDE_PEDocument* pDoc) {
  IReader_SecurityMethod* pMethod = FindMethod(pDoc);
  // Differs from CanRemoveSecurity in this case only: without a method the answer is 1 rather than
  // 0.
  if (!pMethod) return 1;
  if (NameIs(pMethod, u"Password Encryption") || NameIs(pMethod, u"Certificate Encryption"))
    return m_pSecurityTool->HasPermissionPassword(pDoc);
  return pMethod->CanApply(pDoc);
}

int CPDE_ProtectorModule::RemoveSecurity(IPDE_PEDocument* pDoc) {
  IReader_SecurityMethod* pMethod = FindMethod(pDoc);
  if (!pMethod) return 0;
  const int allowed = pMethod->CanApply(pDoc);
  if (NameIs(pMethod, u"Password Encryption") &&
      !m_pSecurityTool->CheckPermissionPassword(pDoc, protect::MainWidget(m_pApp), 1))
    return 0;
  // The order of the conditions matters: the question appears only when the change is allowed,
  // Remove runs only after OK, and the document's rights are reset only when Remove succeeded.
  if (allowed && protect::ShowText(m_pApp, kRemoveQuestion, MB_OKCANCEL | MB_ICONQUESTION, kCaption) == IDOK &&
      pMethod->Remove(pDoc)) {
    pDoc->SetPermissions(kAllRights);
    pDoc->SetUserValue(0);
  }
  return 0;
}

// ---- Buttons and commands ------------------------------------------------------

void CPDE_ProtectorModule::LoadToolPaneButtons() {
  IReader_UIMgr* pUI = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  if (!pUI) return;
  for (const ButtonRow& row : kButtons) {
    PDE_ToolPaneButtonInfo info;
    info.name = row.name;
    info.title = protect::LoadText(m_pApp, row.textId);
    info.tooltip = info.title;
    info.pBitmap = m_pApp->LoadCachedImage(ImageSource(), row.imageId);
    info.nOption = 1;
    // Each button gets its own context, since FreeButtonContext deletes one per button; sharing
    // one would free it twice.
    info.userData = reinterpret_cast<PDE_Value>(new ProtectorButtonContext{m_pApp, row.command});
    info.execute = &CPDE_ProtectorModule::ExecuteButton;
    info.enabled = &CPDE_ProtectorModule::IsButtonEnabled;
    info.checked = &CPDE_ProtectorModule::IsButtonChecked;
    info.release = &CPDE_ProtectorModule::FreeButtonContext;
    pUI->AddTaskPanelPageGroupButton("Protection", "Protection", &info);
  }
}

void CPDE_ProtectorModule::ExecuteButton(PDE_Value userData) {
  auto* pContext = reinterpret_cast<ProtectorButtonContext*>(userData);
  // The context holds the application, not the module, so the module is looked up at the click and
  // nothing happens when it is not found.
  CPDE_ProtectorModule* pModule = pContext ? Get(pContext->pApp) : nullptr;
  if (pModule) pModule->RunCommand(pContext->nCommand);
}

int CPDE_ProtectorModule::IsButtonEnabled(PDE_Value userData) {
  auto* pContext = reinterpret_cast<ProtectorButtonContext*>(userData);
  if (!pContext || !pContext->pApp || pContext->pApp->IsInPlaceActive()) return 0;
  IPDE_PEDocument* pDoc = pContext->pApp->GetActiveDocument();
  // With no document open the button stays enabled, which adding a digital ID relies on;
  // RunCommand itself drops the commands that need a document. With one open, its state value must
  // be 0.
  return !pDoc || pDoc->GetStateValue() == 0 ? 1 : 0;
}

int CPDE_ProtectorModule::IsButtonChecked(PDE_Value userData) {
  auto* pContext = reinterpret_cast<ProtectorButtonContext*>(userData);
  CPDE_ProtectorModule* pModule = pContext ? Get(pContext->pApp) : nullptr;
  // The command is not looked at, so all the module's buttons show the same checked state.
  return pModule && pContext->pApp->GetCurrentTool() == pModule->GetSecurityTool() ? 1 : 0;
}

void CPDE_ProtectorModule::FreeButtonContext(PDE_Value userData) {
  delete reinterpret_cast<ProtectorButtonContext*>(userData);
}

void CPDE_ProtectorModule::RunCommand(int nCommand) {
  if (!m_pApp) return;
  QWidget* pMain = protect::MainWidget(m_pApp);
  IPDE_PEDocument* pDoc = m_pApp->GetActiveDocument();
  if (nCommand == kProtectorEncryptPassword || nCommand == kProtectorEncryptCertificate) {
    if (!pDoc) return;
    // A document that already has security must pass its present method's checks before a new one
    // is applied: password security goes through the permission password, certificate security
    // needs nothing beyond CanApply, and any other method asks the user first.
    if (IReader_SecurityMethod* pMethod = pDoc->GetSecurityMethod()) {
      if (!pMethod->CanApply(pDoc)) return;
      // This host has no attachment-security service to ask first.
      if (NameIs(pMethod, u"Password Encryption")) {
        if (!m_pSecurityTool->CheckPermissionPassword(pDoc, pMain, 1)) return;
      } else if (!NameIs(pMethod, u"Certificate Encryption")) {
        if (protect::ShowText(m_pApp, kChangeQuestion, MB_OKCANCEL | MB_ICONQUESTION, kCaption) != IDOK) return;
      }
    }
    int result = 0;
    IReader_SecurityMethod* pMethod = nCommand == kProtectorEncryptPassword
                                          ? static_cast<IReader_SecurityMethod*>(m_pPasswordMethod)
                                          : static_cast<IReader_SecurityMethod*>(m_pCertMethod);
    // The result is not read: what follows is up to the method, and the command ends here.
    pMethod->Apply(pDoc, nullptr, &result);
    return;
  }
  switch (nCommand) {
    case kProtectorPolicyFolder: {
      IReader_RegistryManager* pRegistry = m_pApp->GetRegistryManager();
      CFX_WideString folder;
      if (pRegistry) pRegistry->GetString(folder, u"Security", u"PolicyFilePath", u"");
      // Only an empty setting leads to BrowsePolicyFolder. If that gives no folder, nothing is
      // written, so the next run of the command tries again.
      if (folder.IsEmpty()) {
        folder = BrowsePolicyFolder(m_pApp->GetMainHWnd());
        if (!folder.IsEmpty() && pRegistry) pRegistry->WriteString(u"Security", u"PolicyFilePath", folder.c_str());
      }
      break;
    }
    case kProtectorProperties:
      if (IReader_UIMgr* pUI = m_pApp->GetUIMgr()) pUI->ShowDocProperties(m_SecurityTabName.UTF8Encode());
      break;
    case kProtectorAddDigitalId:
      if (IGlobalWnd* pGlobal = GetGlobalWnd(m_pApp)) {
        CFX_WideString path, password;
        HCERTSTORE hStore = pGlobal->AddDigitalId(m_pApp->GetMainHWnd(), path, password);
        // The password comes back through the reference but is not needed here, so it is wiped
        // before the string goes out of scope.
        WipeSecret(password);
        // The wizard's service keeps the store it hands out.
        (void)hStore;
      }
      break;
    case kProtectorRemoveSecurity:
      // Goes through the handler the application has now, not straight to this object, so a
      // handler that replaced this module gets the request.
      if (pDoc && m_pApp->GetSecurityHandler()) m_pApp->GetSecurityHandler()->RemoveSecurity(pDoc);
      break;
    default:
      break;
  }
}

IReader_SecurityMethod* CPDE_ProtectorModule::FindMethodByTitle(const CFX_WideString& title) {
  // Both sides are cut to 259 characters, so a 300-character title still matches its own shortened
  // form. Titles that differ only after that point count as equal, and the method registered first
  // is returned.
  CFX_WideString wanted = title.GetLength() > 259 ? title.Left(259) : title;
  for (IReader_SecurityMethod* pMethod : m_Methods) {
    CFX_WideString own = pMethod->GetTitle();
    if (own.GetLength() > 259) own = own.Left(259);
    if (own == wanted) return pMethod;
  }
  return nullptr;
}

CFX_WideString CPDE_ProtectorModule::BrowsePolicyFolder(HWND hOwner) {
  CFX_WideString folder;
  if (!m_pApp) return folder;
  m_pApp->GetAppDataFolder(folder);
  // The application-data folder is taken without asking; the dialog is shown only when there is
  // none.
  if (!folder.IsEmpty()) return folder;
  platform::IModalService* pModal = platform::GetModalService();
  // The browser belongs to the window that asked; without one, to the main
  // window.
  QWidget* pOwner = hOwner ? platform::GetHandleWidget(hOwner) : nullptr;
  if (!pOwner) pOwner = protect::MainWidget(m_pApp);
  CFX_WideString chosen;
  // A cancelled dialog, a missing modal service and a path of more than 260 characters all end in
  // the empty string: 260 characters are accepted, 261 are not.
  if (pModal &&
      pModal->BrowseForFolder(pOwner, protect::LoadText(m_pApp, kFolderTitle), CFX_WideString(), &chosen) &&
      chosen.GetLength() <= 260)
    return chosen;
  return CFX_WideString();
}

// ---- Events ------------------------------------------------------------------------

void CPDE_ProtectorModule::OnDocDidOpen(IPDE_PEDocument* pDoc) {
  // Testing m_pCrypt covers m_pDocPolicy too: Initialize makes the two one after the other, and
  // the destructor drops m_pCrypt first.
  if (!pDoc || !m_pCrypt) return;
  if (CPDE_ProtectorPolicy* pPolicy = m_pCrypt->ReadDocumentPolicy(pDoc)) {
    // The map takes ownership of the policy and deletes the one held before. A document without a
    // readable policy leaves both the map and the user value alone.
    m_pDocPolicy->Set(pDoc, pPolicy);
    pDoc->SetUserValue(1);
  }
}

void CPDE_ProtectorModule::OnDocClosed(IPDE_PEDocument* pDoc) {
  // Null erases the entry and deletes the policy, so pointers obtained from FindPolicy must not be
  // used after the close.
  if (m_pDocPolicy) m_pDocPolicy->Set(pDoc, nullptr);
}

void CPDE_ProtectorModule::OnDocDidSave(IPDE_PEDocument* pDoc) {
  CPDE_ProtectorPolicy* pPolicy = m_pDocPolicy ? m_pDocPolicy->Find(pDoc) : nullptr;
  if (!pPolicy) return;
  // Must come before CanChangeSecurity: a certificate policy answers 1 for as long as it is new,
  // and only afterwards looks at the permissions in the saved file.
  pPolicy->SetIsNew(0);
  if (pPolicy->CanChangeSecurity(pDoc)) pDoc->SetPermissions(kAllRights);
}

void CPDE_ProtectorModule::OnDocFrameCreated(IPDE_PEDocument* pDoc) {
  // Marks a secured document even when OnDocDidOpen could not read a policy for it.
  if (pDoc && pDoc->GetPDFDocument() && pDoc->IsSecured()) pDoc->SetUserValue(1);
}

void CPDE_ProtectorModule::TimerProc() {
  // Stopped first, so the timer fires once and cannot open the properties again while they are
  // showing.
  EndTimer();
  if (IReader_UIMgr* pUI = m_pApp ? m_pApp->GetUIMgr() : nullptr)
    pUI->ShowDocProperties(m_SecurityTabName.UTF8Encode());
}

IPDE_PlatformHandler* CPDE_ProtectorModule::GetSystemHandler() const { return GetPlatformHandler(m_pApp); }
