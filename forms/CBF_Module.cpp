/*
 * Connects the host's application, document and page events to the form objects of the open
 * documents. The constructor registers the handlers and fills the host's slots, and the destructor
 * withdraws what it put into slots, menus and event lists before the objects behind them go.
 * Opening a document gives it a form object, which the form actions, page events and saving later
 * fetch again from the document. Page insertion runs in three steps, will-insert, imported and
 * did-insert, which share one map of pending field values. Appearances are rewritten per page on
 * request, or for the whole form at save, where a list of object numbers attached to the document
 * spares widgets already done.
 */
#include "forms/CBF_Module.h"

#include <algorithm>
#include <set>

#include "annot/actions/CPDE_ActionHandler.h"
#include "api/CReader_Annot.h"
#include "api/CReader_Menu.h"
#include "api/CReader_MenuItem.h"
#include "api/IBF_AutoComplete.h"
#include "api/IPDE_AnnotDesigner.h"
#include "api/IJS_Runtime.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_Undo.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_UIMgr.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "forms/CBF_AnnotHandler.h"
#include "forms/CBF_FiledsCopy.h"
#include "forms/CBF_FieldCreationService.h"
#include "forms/CBF_HighLight.h"
#include "forms/CBF_InterForm.h"
#include "forms/CBF_Widget.h"
#include "forms/form_data_files.h"
#include "forms/widget_appearance.h"

namespace {

// Holds the settings read and written here: EnableDesignerAssist, EnableAutoComplete and
// OpenPropertyAfterCreate.
constexpr const FX_WCHAR* kSection = u"GlobalData\\Widget";
// Outside input: appearance dictionaries are walked this deep at most.
constexpr int kMaxAppearanceDepth = 16;

using WidgetList = std::set<DWORD>;

// Handed to the document together with the list in EnsureRegeneratedWidgetList. The cast must name
// the very type allocated there, since private data travels as void*.
void FreeWidgetList(void* pData) { delete static_cast<WidgetList*>(pData); }

// Gives null for a null document as well as for one without a handler or with a handler of another
// class, so callers need to test only the result.
CBF_InterForm* FormOf(IPDE_PEDocument* pDoc) {
  return dynamic_cast<CBF_InterForm*>(pDoc ? pDoc->GetFormHandler() : nullptr);
}

// Adds one use for every object an appearance entry reaches (references
// followed); dictionaries are walked, not counted, and each dictionary is
// walked once per widget so that a cycle in the file ends.
void CountAppearanceObjects(CPDF_Object* pEntry, std::map<DWORD, int>& counts, std::set<const CPDF_Object*>& seen,
                            int depth) {
  // The entry itself starts at depth 0, so objects down to depth 16 are still counted and anything
  // deeper is ignored.
  CPDF_Object* pDirect = pEntry ? pEntry->GetDirect() : nullptr;
  if (!pDirect || depth > kMaxAppearanceDepth)
    return;
  if (CPDF_Dictionary* pDict = pDirect->IsDictionary() ? pDirect->AsDictionary() : nullptr) {
    // Only dictionaries go into the set. A stream reached by two keys is therefore counted twice,
    // which is the point of the record.
    if (!seen.insert(pDict).second)
      return;
    FX_POSITION pos = pDict->GetStartPos();
    while (pos) {
      CFX_ByteString key;
      CountAppearanceObjects(pDict->GetNextElement(pos, key), counts, seen, depth + 1);
    }
    return;
  }
  // An object without a number cannot be shared by reference and has no key to be counted under.
  // Example: an AP dictionary whose N and D both refer to object 12 leaves counts[12] at 2.
  if (pDirect->GetObjNum())
    ++counts[pDirect->GetObjNum()];
}

}  // namespace

// The module's handlers of application, document and page-organisation
// events; the host releases them at shut-down without deleting them.
class CBF_Module::EventHandlers : public IReader_AppEventHandler,
                                  public IReader_DocEventHandler,
                                  public IReader_POEventHandler {
 public:
  explicit EventHandlers(CBF_Module* pModule) : m_pModule(pModule) {}
  // The module's unique_ptr owns this object, so deleting it here would free it twice.
  void Release() override {}
  void OnEnterFullScreen() override { m_pModule->OnEnterFullScreen(); }
  void OnExitFullScreen() override { m_pModule->OnExitFullScreen(); }
  void OnDocDidOpen(IPDE_PEDocument* pDoc) override { m_pModule->OnDocDidOpen(pDoc); }
  void OnDocWillSave(IPDE_PEDocument* pDoc) override { m_pModule->OnDocWillSave(pDoc); }
  void OnDocFrameCreated(IPDE_DocView* pDocView, HWND hFrame) override {
    m_pModule->OnDocFrameCreated(pDocView, hFrame);
  }
  void OnDocFrameDestroy(IPDE_DocView* pDocView, HWND hFrame) override {
    m_pModule->OnDocFrameDestroy(pDocView, hFrame);
  }
  // The fields' highlight follows the permissions (the first render may
  // have gone by them before the signatures took some away).
  void OnDocPermissionsChanged(IPDE_PEDocument* pDoc) override {
    if (pDoc)
      pDoc->InvalidateOtherViews(nullptr);
  }
  void OnDocViewFirstRender(IPDE_DocView* pDocView) override {
    // The handlers are registered before the constructor makes the highlight manager, and an event
    // arriving in between would find the pointer null.
    if (m_pModule->m_pHighLight && pDocView)
      m_pModule->m_pHighLight->OnFirstRender(pDocView->GetDocument());
  }
  void OnWillInsertPages(IPDE_PEDocument* pDoc, int nInsertAt, int nCount) override {
    m_pModule->OnWillInsertPages(pDoc, nInsertAt, nCount);
  }
  void OnPagesImported(CPDF_Document* pDoc, int nInsertAt, CPDF_Document* pSource, const PageList* pPages,
                       int nFlag) override {
    (void)nFlag;
    m_pModule->OnPagesImported(pDoc, nInsertAt, pSource, pPages);
  }
  void OnDidInsertPages(IPDE_PEDocument* pDoc, int nInsertAt, int nCount) override {
    m_pModule->OnDidInsertPages(pDoc, nInsertAt, nCount);
  }
  void OnDidDeletePages(IPDE_PEDocument* pDoc, int nFirst, int nCount) override {
    (void)nFirst;
    (void)nCount;
    // The page range is not passed on, because the form reads its whole field tree again whichever
    // pages went.
    m_pModule->OnPageFieldsRemoved(pDoc);
  }
  void OnDidReplacePages(IPDE_PEDocument* pDoc, int nTarget, int nCount, const PageList* pSource) override {
    (void)nTarget;
    (void)nCount;
    (void)pSource;
    m_pModule->OnPageFieldsRemoved(pDoc);
  }

 private:
  CBF_Module* m_pModule;
};

// The caller gets a plain pointer and ends the module through Release, which deletes it.
IPDE_Module* CBF_Module::Create(HINSTANCE hInstance, IPDE_App* pApp) { return new CBF_Module(hInstance, pApp); }

namespace {

// A static inside the function is built on first use, so the set exists whenever the first module
// is constructed.
std::set<const IBaseForm*>& LiveModules() {
  static std::set<const IBaseForm*> live;
  return live;
}

}  // namespace

// Compares addresses only and never follows the pointer, so a caller may pass one whose module has
// already been destroyed.
bool CBF_Module::IsAlive(const IBaseForm* pModule) { return pModule && LiveModules().count(pModule) != 0; }

CBF_Module::CBF_Module(HINSTANCE hInstance, IPDE_App* pApp) : m_hInstance(hInstance), m_pApp(pApp) {
  // The cast matters: with several base classes the IBaseForm part can have another address than
  // the object itself, and IsAlive looks for the IBaseForm address.
  LiveModules().insert(static_cast<IBaseForm*>(this));
  m_pAnnotHandler = std::make_unique<CBF_AnnotHandler>(pApp, static_cast<IBaseForm*>(this));
  if (IPDE_Annot* pAnnot = GetBaseAnnot(pApp))
    pAnnot->RegisterAnnotHandler(m_pAnnotHandler.get());
  m_pEvents = std::make_unique<EventHandlers>(this);
  if (pApp) {
    pApp->RegisterAppEventHandler(m_pEvents.get());
    pApp->RegisterDocEventHandler(m_pEvents.get());
    pApp->RegisterPOEventHandler(m_pEvents.get());
  }
  if (auto* pHandler = pApp ? dynamic_cast<CPDE_ActionHandler*>(pApp->GetActionHandler()) : nullptr)
    pHandler->SetFormActionHandler(this);
  m_pHighLight = std::make_unique<CBF_HighLight>(pApp);
  if (IReader_RegistryManager* pStore = pApp ? pApp->GetRegistryManager() : nullptr)
    m_bDesignerAssist = pStore->GetInt(kSection, u"EnableDesignerAssist", 1) ? 1 : 0;
  // The callback is static, so the module travels as the user value. OnToolbarContextMenu casts it
  // back to CBF_Module*, the same type as this has here.
  if (IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr)
    pUIMgr->AddContextMenuAddition("Toolbar", &CBF_Module::OnToolbarContextMenu, reinterpret_cast<PDE_Value>(this));
  // Scripts create fields through the host's service slot.
  m_pFieldCreation = std::make_unique<CBF_FieldCreationService>(this);
  // An occupied slot is left to its present holder. The destructor makes the matching test and
  // empties the slot only while it still holds this module's service.
  if (pApp && !pApp->GetSignatureService())
    pApp->SetSignatureService(m_pFieldCreation.get());
}

CBF_Module::~CBF_Module() {
  // Comes first so that IsAlive already answers no for whatever runs during the rest of the
  // teardown.
  LiveModules().erase(static_cast<IBaseForm*>(this));
  // Needs m_pApp, as the switch is read from the settings store. With auto-complete turned off the
  // history is not written.
  if (m_pAutoComplete && IsAutoCompleteEnabled())
    m_pAutoComplete->SaveHistory();
  if (m_pApp) {
    if (m_pApp->GetSignatureService() == m_pFieldCreation.get())
      m_pApp->SetSignatureService(nullptr);
    // Another component may have put its own handler there since the constructor ran, so the slot
    // is cleared only if it still points here.
    if (auto* pHandler = dynamic_cast<CPDE_ActionHandler*>(m_pApp->GetActionHandler());
        pHandler && pHandler->GetFormActionHandler() == this)
      pHandler->SetFormActionHandler(nullptr);
    if (IReader_UIMgr* pUIMgr = m_pApp->GetUIMgr())
      pUIMgr->RemoveContextMenuAddition("Toolbar", &CBF_Module::OnToolbarContextMenu);
    // The event object lives until the members are destroyed, so it has to leave the host's three
    // lists before that, or they would keep a dangling pointer.
    m_pApp->UnregisterAppEventHandler(m_pEvents.get());
    m_pApp->UnregisterDocEventHandler(m_pEvents.get());
    m_pApp->UnregisterPOEventHandler(m_pEvents.get());
  }
  m_pAnnotHandler.reset();
  // Shut down in full screen: the setting keeps what it held before.
  if (m_pHighLight && m_nSavedBarSwitch >= 0)
    m_pHighLight->SetBarSwitch(m_nSavedBarSwitch);
  m_pHighLight.reset();
  m_AppearanceStreams.clear();
  for (const std::string& folder : m_KeptFolders)
    RemoveFormDataFolder(folder);
  // The map is not a member and would outlive the module, with keys that are pointers to field
  // dictionaries.
  PendingFieldValues().clear();
}

// Empty names are dropped here, so the destructor passes only real folder names to
// RemoveFormDataFolder.
void CBF_Module::KeepUntilExit(const std::string& folder) {
  if (!folder.empty())
    m_KeptFolders.push_back(folder);
}

// ---------------------------------------------------------------------------
// The design component's objects and the widget handler's parties

void CBF_Module::SetDesignNotify(IBF_DesignNotify* pNotify) { m_pAnnotHandler->SetDesignNotify(pNotify); }

void CBF_Module::BeginDesign(PDE_Value value) {
  // The mode is switched before the notification, so the design component finds the widget handler
  // already in design mode. EndDesign keeps the same order with mode 0.
  m_pAnnotHandler->SetDesignMode(1);
  if (IBF_DesignNotify* pNotify = m_pAnnotHandler->GetDesignNotify())
    pNotify->BeginDesign(value);
}

void CBF_Module::EndDesign(PDE_Value value) {
  m_pAnnotHandler->SetDesignMode(0);
  if (IBF_DesignNotify* pNotify = m_pAnnotHandler->GetDesignNotify())
    pNotify->EndDesign(value);
}

void CBF_Module::SetDesignTool(PDE_Value value) {
  // The widget handler learns of the tool even when no design component is set.
  m_pAnnotHandler->SetDesignTool(value);
  if (IBF_DesignNotify* pNotify = m_pAnnotHandler->GetDesignNotify())
    pNotify->SetDesignTool(value);
}

void CBF_Module::SetAnnotFiller(IPDE_AnnotFiller* pFiller) { m_pAnnotHandler->SetFiller(pFiller); }

void CBF_Module::SetAnnotDesigner(IPDE_AnnotDesigner* pDesigner) { m_pAnnotHandler->SetDesigner(pDesigner); }

void CBF_Module::SetHandlerFlags(IPDE_AnnotHandler* pHandler) { m_pAnnotHandler->SetSignatureHandler(pHandler); }

// ---------------------------------------------------------------------------
// Highlight and settings

int CBF_Module::IsHighlightOn() { return m_pHighLight ? m_pHighLight->IsHighLight() : 0; }

int CBF_Module::SetHighlight(int bOn) {
  if (!m_pHighLight)
    return 0;
  // The new state has to be stored before documents and buttons are refreshed, since both are
  // meant to show it. The return value comes from the button update and is not the highlight
  // state.
  m_pHighLight->SetHighLight(bOn);
  m_pHighLight->RefreshDocuments();
  return m_pHighLight->UpdateHighlightButtons();
}

void CBF_Module::SetHighlightColor(COLORREF color) {
  if (m_pHighLight)
    m_pHighLight->SetHighLightColor(color);
}

COLORREF CBF_Module::GetHighlightColor() { return m_pHighLight ? m_pHighLight->GetHighLightColor() : 0; }

COLORREF CBF_Module::GetRequiredColor() { return m_pHighLight ? m_pHighLight->GetRequiredColor() : 0; }

int CBF_Module::SetDesignerAssist(int bOn) {
  // Any nonzero value is stored as 1. The member changes even without a settings store, in which
  // case the choice lasts for this session and the call returns 0.
  m_bDesignerAssist = bOn ? 1 : 0;
  IReader_RegistryManager* pStore = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  return pStore ? pStore->WriteInt(kSection, u"EnableDesignerAssist", m_bDesignerAssist) : 0;
}

int CBF_Module::IsAutoCompleteEnabled() {
  // Read from the store at each call, unlike the designer-assist switch, which is kept in a
  // member. Without a store the answer is 1, the same as the default passed to GetInt.
  IReader_RegistryManager* pStore = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  return pStore ? pStore->GetInt(kSection, u"EnableAutoComplete", 1) : 1;
}

int CBF_Module::IsOpenPropertyAfterCreate() {
  IReader_RegistryManager* pStore = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  return pStore ? pStore->GetInt(kSection, u"OpenPropertyAfterCreate", 1) : 1;
}

void CBF_Module::OnEnterFullScreen() {
  if (!m_pHighLight)
    return;
  // Must be read before the bar is disabled in the next step, or the saved value would be that 0.
  m_nSavedBarSwitch = m_pHighLight->IsBarEnabled();
  m_pHighLight->SetBarEnabled(0);
}

void CBF_Module::OnExitFullScreen() {
  if (!m_pHighLight || m_nSavedBarSwitch < 0)
    return;
  // The member is back at -1 before the bar is touched, so code called from SetBarEnabled already
  // sees the state outside full screen. An exit without a saved switch returns above.
  const int saved = m_nSavedBarSwitch;
  m_nSavedBarSwitch = -1;
  m_pHighLight->SetBarEnabled(saved);
}

// ---------------------------------------------------------------------------
// Appearance-stream record

void CBF_Module::CollectAppearanceStreams(CPDF_Document* pDoc) {
  if (!pDoc)
    return;
  CPDF_InterForm form(pDoc, FALSE);
  // Creates the record even for a document without fields. Counts add up in it, so call
  // ReleaseAppearanceStreams before collecting the same document again, or the uses are counted
  // twice.
  std::map<DWORD, int>& counts = m_AppearanceStreams[pDoc];
  for (DWORD f = 0; f < form.CountFields(); ++f) {
    CPDF_FormField* pField = form.GetField(f);
    for (int c = 0; pField && c < pField->CountControls(); ++c) {
      CPDF_FormControl* pControl = pField->GetControl(c);
      CPDF_Dictionary* pWidget = pControl ? pControl->GetWidget() : nullptr;
      CPDF_Object* pAP = pWidget ? pWidget->GetElement("AP") : nullptr;
      CPDF_Object* pDirect = pAP ? pAP->GetDirect() : nullptr;
      if (!pDirect)
        continue;
      // A fresh set per control lets a dictionary shared by several widgets count once for each of
      // them. Example: three widgets whose N entry refers to stream 40 give a count of 3 for
      // object 40.
      std::set<const CPDF_Object*> seen;
      CountAppearanceObjects(pAP, counts, seen, 0);
    }
  }
}

// The result is 1 if the document had a record and 0 if not, so a repeated call does no harm.
int CBF_Module::ReleaseAppearanceStreams(CPDF_Document* pDoc) { return m_AppearanceStreams.erase(pDoc) ? 1 : 0; }

int CBF_Module::FindAppearanceStream(CPDF_Document* pDoc, DWORD objnum, int& count) {
  // Uses find rather than the index operator, which would create empty records for documents never
  // collected. The caller's count is written only when the result is 1.
  auto doc = m_AppearanceStreams.find(pDoc);
  if (doc == m_AppearanceStreams.end())
    return 0;
  auto it = doc->second.find(objnum);
  if (it == doc->second.end())
    return 0;
  count = it->second;
  return 1;
}

// ---------------------------------------------------------------------------
// Form actions

int CBF_Module::DoActionHide(const CPDF_Action& action, IPDE_PEDocument* pDoc) {
  CBF_InterForm* pForm = FormOf(pDoc);
  // The document is marked as modified only after the form reports success, so a failed action
  // leaves its state alone. Reset and import follow the same rule.
  if (!pForm || !pForm->DoHideAction(action))
    return 0;
  pDoc->SetModified();
  return 1;
}

int CBF_Module::DoActionSubmitForm(const CPDF_Action& action, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView) {
  (void)pDocView;
  CBF_InterForm* pForm = FormOf(pDoc);
  // Submitting sends data out and does not mark the document as modified, unlike the other three
  // actions.
  return pForm ? pForm->SubmitForm(0, action) : 0;
}

int CBF_Module::DoActionResetForm(const CPDF_Action& action, IPDE_PEDocument* pDoc) {
  CBF_InterForm* pForm = FormOf(pDoc);
  if (!pForm || !pForm->DoResetFormAction(action))
    return 0;
  pDoc->SetModified();
  // Undo items recorded before the reset refer to values it has replaced, so they are discarded
  // for this document.
  if (IPDE_Undo* pUndo = GetUndo(m_pApp))
    pUndo->ClearUndo(pDoc);
  return 1;
}

int CBF_Module::DoActionImportData(const CPDF_Action& action, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView) {
  (void)pDocView;
  CBF_InterForm* pForm = FormOf(pDoc);
  if (!pForm || !pForm->DoImportDataAction(0, action))
    return 0;
  // Imported values replace what the undo items would bring back.
  pDoc->SetModified();
  if (IPDE_Undo* pUndo = GetUndo(m_pApp))
    pUndo->ClearUndo(pDoc);
  return 1;
}

// ---------------------------------------------------------------------------
// Page services

int CBF_Module::CopyFormFields(CPDF_InterForm* pTargetForm, int nInsertAt, CPDF_Document* pSource, int nFirstPage,
                               int nCount) {
  // The target pages must already exist, since both passes fetch them by index. With nFirstPage 4,
  // nInsertAt 10 and nCount 3, source pages 4, 5 and 6 pair with target pages 10, 11 and 12. Pairs
  // with a missing page are skipped.
  CPDF_Document* pTarget = pTargetForm ? pTargetForm->GetDocument() : nullptr;
  if (!pTarget || !pSource || nCount <= 0)
    return 0;
  CPDF_InterForm sourceForm(pSource, FALSE);
  // The copies take each widget's field as the whole form has it (a second
  // dictionary of a name belongs to the first one's field).
  sourceForm.LoadFieldTree();
  CBF_FiledsCopy copier(pTarget, pSource, pTargetForm);
  // All pages are paired before the first control is copied, so the copier knows the whole run and
  // not just the page being worked on.
  for (int k = 0; k < nCount; ++k) {
    CPDF_Dictionary* pSourcePage = pSource->GetPage(nFirstPage + k);
    CPDF_Dictionary* pTargetPage = pTarget->GetPage(nInsertAt + k);
    if (pSourcePage && pTargetPage)
      copier.MapPage(pSourcePage, pTargetPage);
  }
  int copied = 0;
  for (int k = 0; k < nCount; ++k) {
    CPDF_Dictionary* pSourcePage = pSource->GetPage(nFirstPage + k);
    CPDF_Dictionary* pTargetPage = pTarget->GetPage(nInsertAt + k);
    if (!pSourcePage || !pTargetPage)
      continue;
    // Has to precede the widget lookup below, which goes through the source form and skips a
    // widget that has no control there.
    sourceForm.FixPageFields(pSourcePage);
    CPDF_Array* pTargetAnnots = pTargetPage->GetArray("Annots");
    if (!pTargetAnnots) {
      pTargetAnnots = new CPDF_Array;
      pTargetPage->SetAt("Annots", pTargetAnnots);
    }
    CPDF_Array* pAnnots = pSourcePage->GetArray("Annots");
    for (DWORD i = 0; pAnnots && i < pAnnots->GetCount(); ++i) {
      CPDF_Dictionary* pWidget = pAnnots->GetDict(i);
      if (!pWidget || pWidget->GetString("Subtype") != "Widget")
        continue;
      CPDF_FormControl* pControl = GetWidgetFormControl(&sourceForm, pWidget);
      CPDF_FormField* pField = pControl ? pControl->GetField() : nullptr;
      if (!pField)
        continue;
      // A signature field is not merged into one of the same name in the target; its widget is
      // left out. Fields of other types are passed to the copier even when the name exists.
      if (pField->GetFieldType() == FIELDTYPE_SIGNATURE && pTargetForm->GetFieldByFullName(pField->GetFullName()))
        continue;
      CPDF_FormControl* pNew = copier.CopyControl(pControl);
      CPDF_Dictionary* pNewWidget = pNew ? pNew->GetWidget() : nullptr;
      if (!pNewWidget)
        continue;
      // The page's array holds references, which need an object number, so a widget that is still
      // a direct object is registered with the document first.
      if (!pNewWidget->GetObjNum())
        pTarget->AddIndirectObject(pNewWidget);
      pTargetAnnots->AddReference(pTarget, pNewWidget->GetObjNum());
      // P names the page a widget sits on, and here it must be the target page.
      if (pTargetPage->GetObjNum())
        pNewWidget->SetAtReference("P", pTarget, pTargetPage->GetObjNum());
      ++copied;
    }
  }
  // Counts widgets, not fields: a field with three copied widgets adds 3.
  return copied;
}

void CBF_Module::OnWillInsertPages(IPDE_PEDocument* pDoc, int nInsertAt, int nCount) {
  (void)pDoc;
  (void)nInsertAt;
  (void)nCount;
  // Values left from an insertion that never reached its did-insert must not be applied to this
  // one.
  PendingFieldValues().clear();
}

void CBF_Module::OnPagesImported(CPDF_Document* pDoc, int nInsertAt, CPDF_Document* pSource,
                                 const CFX_ArrayTemplate<int>* pPages) {
  IPDE_PEDocument* pEditorDoc = m_pApp && pDoc ? m_pApp->GetDocumentByHandle(pDoc) : nullptr;
  CBF_InterForm* pForm = FormOf(pEditorDoc);
  // Pages taken from the same document are not handled here, nor is a target without an editor
  // form.
  if (!pForm || !pSource || pSource == pDoc || !pPages || pPages->GetSize() == 0)
    return;
  // Copied through a form of the target without notifications (the
  // document's own form reads the new fields afterwards).
  CPDF_InterForm target(pDoc, FALSE);
  int first = 0;
  // Splits the page list into runs of consecutive numbers. With pages 3, 4, 5, 9 and nInsertAt 2,
  // the first call copies three pages from source page 3 to target page 2, the second copies page
  // 9 to target page 5. A descending list such as 5, 4 gives two runs of one page.
  while (first < pPages->GetSize()) {
    int last = first;
    while (last + 1 < pPages->GetSize() && (*pPages)[last + 1] == (*pPages)[last] + 1)
      ++last;
    CopyFormFields(&target, nInsertAt + first, pSource, (*pPages)[first], last - first + 1);
    first = last + 1;
  }
  // Once, after all runs, so the tree is read only when every new field is in it.
  pForm->ReloadFields();
}

void CBF_Module::OnPageFieldsRemoved(IPDE_PEDocument* pDoc) {
  // The page organizer took the pages' widgets (and the fields left without
  // one) out of the field tree; the editor's form reads the tree again so it
  // no longer lists them.
  if (CBF_InterForm* pForm = FormOf(pDoc))
    pForm->ReloadFields();
}

void CBF_Module::OnDidInsertPages(IPDE_PEDocument* pDoc, int nInsertAt, int nCount) {
  (void)nInsertAt;
  std::map<CPDF_Dictionary*, CFX_WideString> pending;
  // Swapping empties the shared map on every path, including the early return below, and leaves
  // nothing in it while SetValue runs.
  pending.swap(PendingFieldValues());
  CBF_InterForm* pForm = FormOf(pDoc);
  if (!pForm || nCount <= 0)
    return;
  for (const auto& [pFieldDict, value] : pending) {
    if (value.IsEmpty())
      continue;
    // The dictionary pointer serves only as a lookup key in the document's own form, which
    // OnPagesImported has reloaded by then. A dictionary the form does not know is skipped.
    if (CPDF_FormField* pField = pForm->GetInterForm()->GetFieldByDict(pFieldDict))
      pField->SetValue(value, TRUE);
  }
}

// Works on the application passed in, not on the module's own. The result is the field type, with
// 0 for anything that is not a form widget on that page of an open document.
int CBF_Module::IsFormWidget(IPDE_App* pApp, CPDF_Document* pDoc, int nPageIndex, CPDF_Annot* pAnnot) {
  IPDE_PEDocument* pEditorDoc = pApp && pDoc ? pApp->GetDocumentByHandle(pDoc) : nullptr;
  if (!pEditorDoc || pEditorDoc->GetPDFDocument() != pDoc || !pAnnot)
    return 0;
  IPDE_PEPage* pPage = pEditorDoc->GetPage(nPageIndex);
  CReader_Annot* pObject = pPage ? pPage->GetAnnotByDict(pAnnot->GetAnnotDict()) : nullptr;
  auto* pWidget = dynamic_cast<CBF_Widget*>(pObject);
  // Both tests are needed: the annotation type says what the object stands for, the cast makes
  // sure that GetFieldType can be called on it.
  if (!pObject || pObject->GetType() != "Widget" || !pWidget)
    return 0;
  return pWidget->GetFieldType();
}

void CBF_Module::UpdatePageWidgetAppearances(IPDE_App* pApp, CPDF_Document* pDoc, int nPageIndex,
                                             int bOnlyMissing) {
  CPDF_Dictionary* pPageDict = pDoc && nPageIndex >= 0 && nPageIndex < pDoc->GetPageCount()
                                   ? pDoc->GetPage(nPageIndex)
                                   : nullptr;
  CPDF_Array* pAnnots = pPageDict ? pPageDict->GetArray("Annots") : nullptr;
  if (!pAnnots)
    return;
  CPDF_InterForm form(pDoc, FALSE);
  IJS_Runtime* pRuntime = pApp ? pApp->GetServiceIfEnabled() : nullptr;
  // A form that asks for appearances does not vouch for those already present, so every widget on
  // the page is then rewritten, not just those without one.
  if (bOnlyMissing && form.NeedConstructAP())
    bOnlyMissing = 0;
  IPDE_PEDocument* pEditorDoc = pApp ? pApp->GetDocumentByHandle(pDoc) : nullptr;
  // Null when the document is not open in the editor; the appearances are written all the same.
  IPDE_PEPage* pPage = pEditorDoc ? pEditorDoc->GetPage(nPageIndex) : nullptr;
  for (DWORD i = 0; i < pAnnots->GetCount(); ++i) {
    // GetDict would accept a direct dictionary too, so the raw element is tested first and only
    // widgets stored as indirect objects go on.
    CPDF_Object* pEntry = pAnnots->GetElement(i);
    if (!pEntry || !pEntry->IsReference())
      continue;
    CPDF_Dictionary* pWidget = pAnnots->GetDict(i);
    if (!pWidget || pWidget->GetString("Subtype") != "Widget")
      continue;
    if (bOnlyMissing && DictHasAppearance(pWidget))
      continue;
    CPDF_FormControl* pControl = GetWidgetFormControl(&form, pWidget);
    CPDF_FormField* pField = pControl ? pControl->GetField() : nullptr;
    if (!pField)
      continue;
    IBaseForm* pModule = this;
    switch (pField->GetType()) {
      case CPDF_FormField::PushButton:
        WritePushButtonAppearance(&form, pModule, pDoc, pPage, pWidget, 1);
        break;
      case CPDF_FormField::RadioButton:
        WriteRadioButtonAppearance(&form, pModule, pDoc, pPage, pWidget, 1);
        break;
      case CPDF_FormField::CheckBox:
        WriteCheckBoxAppearance(&form, pModule, pDoc, pPage, pWidget, 1);
        break;
      case CPDF_FormField::ListBox:
        WriteListBoxAppearance(&form, pModule, pDoc, pPage, pWidget, 1);
        break;
      case CPDF_FormField::Text:
      case CPDF_FormField::ComboBox: {
        // The text drawn can differ from the value stored: if a format script turns 1234.5 into
        // 1,234.50, the latter is drawn. Without a script runtime, or if nothing was formatted,
        // the stored value is drawn.
        CFX_WideString value;
        int bFormatted = 0;
        if (pRuntime)
          FormatFieldValue(value, pRuntime, pField, 0, bFormatted, nullptr);
        if (!bFormatted)
          value = pField->GetValue();
        if (pField->GetType() == CPDF_FormField::Text)
          WriteTextFieldAppearance(&form, pModule, pDoc, pPage, pWidget, &value, 1);
        else
          WriteComboBoxAppearance(&form, pModule, pDoc, pPage, pWidget, &value, 1);
        break;
      }
      // Signature fields and other types end here with their appearance unchanged.
      default:
        break;
    }
  }
}

// ---------------------------------------------------------------------------
// Documents

std::set<DWORD>* GetRegeneratedWidgetList(IBaseForm* pModule, IPDE_PEDocument* pDoc) {
  // The key is the module's IBaseForm address. Both list functions take that type, so a CBF_Module
  // pointer is converted to the same key in each of them.
  return pDoc && pModule ? static_cast<WidgetList*>(pDoc->GetPrivateData(pModule)) : nullptr;
}

std::set<DWORD>* EnsureRegeneratedWidgetList(IBaseForm* pModule, IPDE_PEDocument* pDoc) {
  if (!pDoc || !pModule)
    return nullptr;
  if (WidgetList* pList = GetRegeneratedWidgetList(pModule, pDoc))
    return pList;
  auto* pList = new WidgetList;
  // From here the document owns the list and frees it through the callback; callers must not
  // delete it. Later calls return this same list.
  pDoc->SetPrivateData(pModule, pList, &FreeWidgetList);
  return pList;
}

void CBF_Module::OnDocDidOpen(IPDE_PEDocument* pDoc) {
  if (!pDoc)
    return;
  // The document keeps the form object as its handler. The form is built with the notification
  // object set so far, so SetFormNotify should come before documents open.
  auto* pForm = new CBF_InterForm(this, pDoc, m_pFormNotify);
  pDoc->SetFormHandler(pForm);
  if (pForm->GetInterForm()->NeedConstructAP())
    EnsureRegeneratedWidgetList(this, pDoc);
}

void CBF_Module::OnDocWillSave(IPDE_PEDocument* pDoc) {
  CBF_InterForm* pForm = FormOf(pDoc);
  CPDF_InterForm* pInterForm = pForm ? pForm->GetInterForm() : nullptr;
  // A form that does not ask for appearances is saved as it stands.
  if (!pInterForm || !pInterForm->NeedConstructAP())
    return;
  // What was made stays from now on: it is what the file gets.
  CPDF_Document* pPDFDoc = pInterForm->GetDocument();
  if (pPDFDoc)
    pPDFDoc->KeepGeneratedEdits();
  // Called for its effect, not its result: the widgets belong to loaded pages, and a control whose
  // widget cannot be found counts as incomplete below.
  for (int i = 0; i < pDoc->GetPageCount(); ++i)
    pDoc->GetPage(i);
  WidgetList* pList = GetRegeneratedWidgetList(this, pDoc);
  bool bIncomplete = false;
  for (DWORD f = 0; f < pInterForm->CountFields(); ++f) {
    CPDF_FormField* pField = pInterForm->GetField(f);
    if (!pField) {
      bIncomplete = true;
      continue;
    }
    for (int c = 0; c < pField->CountControls(); ++c) {
      CPDF_FormControl* pControl = pField->GetControl(c);
      CBF_Widget* pWidget = pControl ? pForm->GetWidget(pControl) : nullptr;
      if (!pWidget) {
        bIncomplete = true;
        continue;
      }
      const DWORD objnum = pWidget->GetAnnotDict() ? pWidget->GetAnnotDict()->GetObjNum() : 0;
      // Skips a widget already regenerated, unless its generated edit was dropped in the meantime.
      // With 12 and 15 listed and the edit of 15 dropped, 12 is skipped while 15 and an unlisted
      // 18 are updated. A widget without an object number is never found in the list and is
      // updated each time.
      if (pList && objnum && pList->count(objnum) && !(pPDFDoc && pPDFDoc->TakeDroppedGeneratedEdit(objnum)))
        continue;
      // A signed signature keeps its appearance.
      if (pWidget->GetKindName() == "Signature" && pWidget->GetAnnotDict()->GetDict("AP"))
        continue;
      pWidget->UpdateAppearance();
    }
  }
  // Emptied, not deleted, because the document still owns it. The next save starts a new record.
  if (pList)
    pList->clear();
  // The request is withdrawn only if every control was reached. Otherwise it stays in the form, so
  // that the appearances still missing can be made later.
  if (!bIncomplete)
    pInterForm->NeedConstructAP(FALSE);
}

void CBF_Module::OnDocFrameCreated(IPDE_DocView* pDocView, HWND hFrame) {
  if (m_pHighLight && pDocView)
    m_pHighLight->CreateMessageBar(pDocView->GetDocument(), hFrame);
}

void CBF_Module::OnDocFrameDestroy(IPDE_DocView* pDocView, HWND hFrame) {
  if (m_pHighLight && pDocView)
    m_pHighLight->RemoveMessageBar(pDocView->GetDocument(), hFrame);
}

// ---------------------------------------------------------------------------
// The toolbars' context menu

void CBF_Module::OnToolbarContextMenu(PDE_Value userData, CReader_Menu* pMenu) {
  auto* pModule = reinterpret_cast<CBF_Module*>(userData);
  IPDE_App* pApp = pModule ? pModule->GetApp() : nullptr;
  IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  // The module pointer can be followed here without a test of its own, because pDoc is null
  // whenever pModule is. A document without form fields gets neither separator nor item.
  if (!pDoc || !pUIMgr || !pMenu || !pModule->m_pHighLight || !pModule->m_pHighLight->HasFormFields(pDoc))
    return;
  PDE_MenuItemInfo separator;
  separator.bSeparator = 1;
  if (CReader_MenuItem* pItem = pUIMgr->CreateMenuItem(&separator, nullptr, 1))
    pMenu->InsertItem(pItem, -1, 1);
  PDE_MenuItemInfo info;
  info.name = "ShowHighlight";
  // The title is chosen each time the menu is built, so it names what a click would do at that
  // moment.
  info.title = pModule->m_pHighLight->IsMessageBarVisible(pDoc) ? u"Hide &Message Bar" : u"Show &Message Bar";
  if (CReader_MenuItem* pItem = pUIMgr->CreateMenuItem(&info, nullptr, 1)) {
    pItem->SetExecuteProc(&CBF_Module::OnToggleMessageBar);
    // Passes the same module value on to the item, as OnToggleMessageBar is static too and casts
    // it back the same way.
    pItem->SetUserData(userData, nullptr);
    pMenu->InsertItem(pItem, -1, 1);
  }
}

void CBF_Module::OnToggleMessageBar(PDE_Value userData) {
  auto* pModule = reinterpret_cast<CBF_Module*>(userData);
  IPDE_App* pApp = pModule ? pModule->GetApp() : nullptr;
  // Document and visibility are read again at the click rather than carried over from the building
  // of the menu.
  IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  if (!pDoc || !pModule->m_pHighLight)
    return;
  pModule->m_pHighLight->ShowMessageBar(pDoc, pModule->m_pHighLight->IsMessageBarVisible(pDoc) ? 0 : 1);
}

void EscapeXMLText(CFX_WideString& text) {
  // The ampersand must come first, since the later replacements insert ampersands of their own:
  // done last, it would turn a finished &lt; into &amp;lt;. Text that is already escaped gets
  // escaped again, so call this once per text.
  text.Replace(u"&", u"&amp;");
  text.Replace(u"<", u"&lt;");
  text.Replace(u">", u"&gt;");
  text.Replace(u"'", u"&apos;");
  text.Replace(u"\"", u"&quot;");
}
