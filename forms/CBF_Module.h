#pragma once

// The module "BaseForm", the hub of interactive forms: owns the widget
// handler and the highlight manager, installs a form object in every
// document that opens, regenerates the widget appearances a form asks for
// (on load and at save), runs the form actions Hide, SubmitForm, ResetForm
// and ImportData for the action handler, keeps the per-document record of
// appearance-stream uses, offers the field creation service for scripts
// and adds "Show/Hide Message Bar" to the toolbars' context menu.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "api/IBaseForm.h"
#include "api/IPDE_BasicForm.h"
#include "api/IPDE_FormActionHandler.h"
#include "api/IPDE_Module.h"
#include "api/IReader_AppEventHandler.h"
#include "api/IReader_DocEventHandler.h"
#include "api/IReader_POEventHandler.h"
#include "api/IReader_PreferenceHandler.h"
#include "engine/core/CFX_ArrayTemplate.h"

class CBF_AnnotHandler;
class CBF_FieldCreationService;
class CBF_HighLight;
class CReader_Annot;
class CReader_Menu;

class CBF_Module : public IPDE_Module,
                   public IBaseForm,
                   public IPDE_FormActionHandler,
                   public IReader_PreferenceHandler,
                   public IPDE_BasicForm {
 public:
  CBF_Module(HINSTANCE hInstance, IPDE_App* pApp);
  ~CBF_Module() override;
  CBF_Module(const CBF_Module&) = delete;
  CBF_Module& operator=(const CBF_Module&) = delete;

  static IPDE_Module* Create(HINSTANCE hInstance, IPDE_App* pApp);

  // IPDE_Module: everything is set up by the constructor.
  int Initialize(HINSTANCE hInstance, IPDE_App* pApp) override {
    (void)hInstance; (void)pApp;
    return 0;
  }
  void Release() override { delete this; }
  CFX_ByteString GetName() override { return "BaseForm"; }
  virtual CFX_ByteString GetModuleName() { return "BaseForm"; }

  // IBaseForm:
  void SetDesignNotify(IBF_DesignNotify* pNotify) override;
  void BeginDesign(PDE_Value value) override;
  void EndDesign(PDE_Value value) override;
  void SetDesignTool(PDE_Value value) override;
  void SetAnnotFiller(IPDE_AnnotFiller* pFiller) override;
  void SetAnnotDesigner(IPDE_AnnotDesigner* pDesigner) override;
  void SetHandlerFlags(IPDE_AnnotHandler* pHandler) override;
  void SetDesignState(void* pObject) override { m_pXFAHandler = pObject; }
  void* GetDesignState() override { return m_pXFAHandler; }
  int IsHighlightOn() override;
  int SetHighlight(int bOn) override;
  void SetHighlightColor(COLORREF color) override;
  COLORREF GetHighlightColor() override;
  COLORREF GetRequiredColor() override;
  int IsDesignerAssistOn() override { return m_bDesignerAssist; }
  int SetDesignerAssist(int bOn) override;
  int IsAutoCompleteEnabled() override;
  int IsOpenPropertyAfterCreate() override;
  IPDE_App* GetApp() override { return m_pApp; }
  void SetFormNotify(IBF_FormNotify* pNotify) override { m_pFormNotify = pNotify; }
  void SetDesignContext(void* pContext) override { m_pDesignContext = pContext; }
  void* GetDesignContext() override { return m_pDesignContext; }
  void SetAutoComplete(IBF_AutoComplete* pAutoComplete) override { m_pAutoComplete = pAutoComplete; }
  void CollectAppearanceStreams(CPDF_Document* pDoc) override;
  int ReleaseAppearanceStreams(CPDF_Document* pDoc) override;
  int FindAppearanceStream(CPDF_Document* pDoc, DWORD objnum, int& count) override;

  // IPDE_FormActionHandler:
  int DoActionHide(const CPDF_Action& action, IPDE_PEDocument* pDoc) override;
  int DoActionSubmitForm(const CPDF_Action& action, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView) override;
  int DoActionResetForm(const CPDF_Action& action, IPDE_PEDocument* pDoc) override;
  int DoActionImportData(const CPDF_Action& action, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView) override;

  // IPDE_BasicForm:
  int CopyFormFields(CPDF_InterForm* pTargetForm, int nInsertAt, CPDF_Document* pSource, int nFirstPage,
                     int nCount) override;
  int IsFormWidget(IPDE_App* pApp, CPDF_Document* pDoc, int nPageIndex, CPDF_Annot* pAnnot) override;
  void UpdatePageWidgetAppearances(IPDE_App* pApp, CPDF_Document* pDoc, int nPageIndex, int bOnlyMissing) override;

  // Event handling (the module's event objects forward here).
  void OnDocDidOpen(IPDE_PEDocument* pDoc);
  void OnDocWillSave(IPDE_PEDocument* pDoc);
  void OnDocFrameCreated(IPDE_DocView* pDocView, HWND hFrame);
  void OnDocFrameDestroy(IPDE_DocView* pDocView, HWND hFrame);
  void OnEnterFullScreen();
  void OnExitFullScreen();
  // Page insertion: the fields of pages taken from another document come
  // along (runs of consecutive source pages), their text values applied at
  // the did-insert that follows.
  void OnWillInsertPages(IPDE_PEDocument* pDoc, int nInsertAt, int nCount);
  void OnPagesImported(CPDF_Document* pDoc, int nInsertAt, CPDF_Document* pSource, const CFX_ArrayTemplate<int>* pPages);
  void OnDidInsertPages(IPDE_PEDocument* pDoc, int nInsertAt, int nCount);
  // Pages deleted or replaced: their fields leave the form.
  void OnPageFieldsRemoved(IPDE_PEDocument* pDoc);

  // A folder of mail attachments, removed when the program ends (the mail
  // program reads the files after the mail was handed over).
  void KeepUntilExit(const std::string& folder);

  // The toolbars' context menu and its item.
  static void OnToolbarContextMenu(PDE_Value userData, CReader_Menu* pMenu);
  static void OnToggleMessageBar(PDE_Value userData);

  // The module still exists (modules go in no fixed order at shut-down).
  static bool IsAlive(const IBaseForm* pModule);

  CBF_HighLight* GetHighLight() const { return m_pHighLight.get(); }
  CBF_AnnotHandler* GetAnnotHandler() const { return m_pAnnotHandler.get(); }

 private:
  class EventHandlers;

  HINSTANCE m_hInstance;
  IPDE_App* m_pApp;
  std::unique_ptr<CBF_HighLight> m_pHighLight;
  // The message-bar switch held while the main frame shows full screen;
  // -1 outside full screen.
  int m_nSavedBarSwitch = -1;
  std::unique_ptr<CBF_AnnotHandler> m_pAnnotHandler;
  IBF_FormNotify* m_pFormNotify = nullptr;
  void* m_pDesignContext = nullptr;
  int m_bDesignerAssist = 1;
  IBF_AutoComplete* m_pAutoComplete = nullptr;
  // Per document: object number -> number of uses by widget appearances.
  std::map<CPDF_Document*, std::map<DWORD, int>> m_AppearanceStreams;
  void* m_pXFAHandler = nullptr;
  std::unique_ptr<EventHandlers> m_pEvents;
  std::unique_ptr<CBF_FieldCreationService> m_pFieldCreation;
  std::vector<std::string> m_KeptFolders;
};

// The widgets regenerated since the document opened or was last saved
// (kept while its form asks for appearances), by their dictionaries'
// object numbers: a widget of a page released and loaded again keeps its
// record, which no pointer to it would; or null.
std::set<DWORD>* GetRegeneratedWidgetList(IBaseForm* pModule, IPDE_PEDocument* pDoc);
// The list, attached to the document when it has none.
std::set<DWORD>* EnsureRegeneratedWidgetList(IBaseForm* pModule, IPDE_PEDocument* pDoc);
// "&", "<", ">", "'" and the double quote as XML entities, in place.
void EscapeXMLText(CFX_WideString& text);
