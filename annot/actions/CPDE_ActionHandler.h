#pragma once

// The program's one action handler: runs the actions of links, bookmarks,
// pages, screen annotations, form fields and the document, each with its
// "Next" chain (depth first, every action dictionary at most once per run).
// Extension handlers are asked first; scripts run only when the document
// has a script runtime, form actions only once the forms module installed
// its handler. Whatever leaves the document asks the user first
// (CPDE_ActionConsent); a file a link names goes to the host's OpenURL,
// which asks itself once it has looked at the file. Relative names are
// taken beside the user's file. Created by the base annotation module and
// handed to the host with IPDE_App::SetActionHandler.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "annot/actions/CPDE_ActionConsent.h"
#include "api/CReader_ActionHandler.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_FormField;
class CPDF_Parser;
class CReader_PluginActionHandler;
class IJS_Context;
class IPDE_App;
class IPDE_FormActionHandler;
struct FieldActionData;

class CPDE_ActionHandler : public CReader_ActionHandler {
 public:
  explicit CPDE_ActionHandler(IPDE_App* pApp);
  ~CPDE_ActionHandler() override;
  CPDE_ActionHandler(const CPDE_ActionHandler&) = delete;
  CPDE_ActionHandler& operator=(const CPDE_ActionHandler&) = delete;

  // CReader_ActionHandler:
  void Release() override;
  // The document's open action (its scripts get the document's Open event).
  int DoAction(const CPDF_Action& action, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView) override;
  // Kind 3: a bookmark's or the view's action; `trigger` is the bookmark
  // dictionary or 0. Any other kind: a page action whose engine trigger
  // (6-11) is `trigger`, run in the document's active view.
  int DoActionWithTrigger(PDE_Value trigger, const CPDF_Action& action, int nKind, IPDE_PEDocument* pDoc) override;
  int DoNamedScriptAction(const CPDF_Action& action, const CFX_WideString& name, IPDE_PEDocument* pDoc,
                          IPDE_DocView* pDocView) override;
  int DoAnnotAAction(const CPDF_Action& action, int nTrigger, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView) override;
  int DoFieldAction(const CPDF_Action& action, int nTrigger, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView,
                    CReader_Annot* pScreen) override;
  int DoDocAction(const CPDF_Action& action, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView) override;
  int AddActionHandler(CReader_PluginActionHandler* pHandler) override;

  // DoAction with the suppress-GoTo flag: a GoTo answers 1 without moving.
  int DoActionEx(const CPDF_Action& action, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView, int bSuppressGoTo);
  // A form field's action chain with the field event of its trigger.
  int DoFieldActionEx(const CPDF_Action& action, int nTrigger, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView,
                      CPDF_FormField* pField, FieldActionData* pData);
  // A single JavaScript action of a form field: 1 when it ran.
  int DoJavaScriptAction(const CPDF_Action& action, int nTrigger, IPDE_PEDocument* pDoc, CPDF_FormField* pField,
                         FieldActionData* pData);

  // Installed once by the forms module.
  void SetFormActionHandler(IPDE_FormActionHandler* pHandler) { m_pFormHandler = pHandler; }
  IPDE_FormActionHandler* GetFormActionHandler() const { return m_pFormHandler; }

  // Where embedded go-to targets are copied: "$frd_" in the user's
  // temporary folder. Tests point it elsewhere.
  void SetTempBase(const std::string& folder) { m_TempBase = folder; }
  // Writes the embedded file of a file specification into a new private
  // folder under the temporary base; the path, or empty.
  CFX_WideString ExtractEmbeddedFile(CPDF_Dictionary* pFileSpec);

 private:
  using EventFn = std::function<void(IJS_Context*)>;
  // Told whether the action just run was a script.
  using CheckFn = std::function<bool(bool bScript)>;

  // `bPageEvent`: page and document event scripts wait while the runtime
  // is blocked in a host call.
  int WalkChain(CPDF_Dictionary* pFirst, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView, int bSuppressGoTo,
                const EventFn& event, const CheckFn& check, bool bPageEvent = false);
  void RunScript(IPDE_PEDocument* pDoc, const CFX_WideString& script, const EventFn& event,
                 bool bPageEvent = false);
  int RunDocumentScript(IPDE_PEDocument* pDoc, const CPDF_Action& action, const CFX_WideString& name);
  int ExecuteActionOfType(const CPDF_Action& action, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView,
                          int bSuppressGoTo);
  int DoGoTo(const CPDF_Action& action, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView);
  int DoGoToRAction(IPDE_PEDocument* pDoc, const CPDF_Action& action);
  int DoGoToEAction(IPDE_PEDocument* pDoc, const CPDF_Action& action);
  int DoLaunchAction(IPDE_PEDocument* pDoc, const CPDF_Action& action);
  int DoURIAction(IPDE_PEDocument* pDoc, const CPDF_Action& action);
  int OpenAddress(IPDE_PEDocument* pDoc, const CFX_WideString& address);
  int OpenLocalFile(IPDE_PEDocument* pDoc, const CFX_WideString& path, const CFX_WideString& params,
                    const CFX_WideString& folder, int bOpen);
  int DoNamedAction(IPDE_PEDocument* pDoc, IPDE_DocView* pDocView, const CPDF_Action& action);
  void DoSetOCGStateAction(IPDE_PEDocument* pDoc, IPDE_DocView* pDocView, const CPDF_Action& action);
  CPDF_Dictionary* ResolveEmbeddedTarget(CPDF_Dictionary* pTarget, CPDF_Dictionary* pFileSpec,
                                         CPDF_Document* pPDFDoc);
  IPDE_PEDocument* FindOpenDocument(const CFX_WideString& path);

  std::vector<CReader_PluginActionHandler*> m_Extensions;
  IPDE_App* m_pApp;
  IPDE_FormActionHandler* m_pFormHandler = nullptr;
  std::vector<std::unique_ptr<CPDF_Parser>> m_Parsers;
  CPDE_ActionConsent m_Consent;
  std::string m_TempBase;
  // Files and folders written for embedded targets, removed with the handler
  // so that no copy of an attachment stays behind in the temporary folder.
  std::vector<std::string> m_TempFiles;
  std::vector<std::string> m_TempFolders;
};
