/*
 * Runs PDF actions. The entries for whole actions hand WalkChain a function that sets up the
 * script event and a check made after each step; the entries for single scripts go to RunScript
 * directly. WalkChain follows Next and sends scripts to RunScript and other types to
 * ExecuteActionOfType, where 0 ends the chain and 1 lets it go on. Opening files, addresses or
 * embedded targets asks m_Consent on the way. Files taken out of documents go to private temporary
 * folders, and these files, the folders and the parsers of container documents are kept until the
 * destructor.
 */
#include "annot/actions/CPDE_ActionHandler.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

#include "annot/framework/annot_utilities.h"
#include "api/CReader_Annot.h"
#include "api/CReader_InterForm.h"
#include "api/CReader_PluginActionHandler.h"
#include "api/IJS_Context.h"
#include "api/IJS_Runtime.h"
#include "api/IPDE_App.h"
#include "api/IPDE_ConsentService.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_FormActionHandler.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/PDE_EmbeddedOrigin.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPDF_LinkInfoExt.h"
#include "app/core/url_services.h"
#include "app/ui/uimgr/menu_action_names.h"
#include "engine/core/fx_pdf_string.h"
#include "engine/doc/CPDF_Bookmark.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/doc/CPDF_NameTree.h"
#include "engine/doc/CPDF_OCContext.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "platform/paths/special_folders.h"
#include "platform/ui/key_codes.h"
#include "platform/win_window_types.h"
#include "text/controls/FieldActionData.h"

namespace {

// Nested embedded targets ("T" in "T") are followed this deep at most.
constexpr int kMaxTargetDepth = 32;
// Attempts at a new name when an extracted copy cannot be created.
constexpr int kMaxRenames = 100;

// The version-check scripts some writers put into documents are not run.
bool IsVersionCheckScript(const CFX_WideString& name) {
  // Whole names are compared, so a script whose name merely contains one of these still runs.
  // RunDocumentScript makes this test.
  return name == CFX_WideString(u"!ADBE::0100_VersChkStrings") ||
         name == CFX_WideString(u"!ADBE::0100_VersChkVars") ||
         name == CFX_WideString(u"!ADBE::0200_VersChkCode_XFACheck");
}

// Menu commands that save, send, print, quit, attach or change pages:
// asked first.
bool IsGuardedMenuCommand(const CFX_ByteString& name) {
  static const char* const kGuarded[] = {"SaveAs",      "AcroSendMail:SendMail", "Print",     "Quit",
                                         "AddFileAttachment", "ReplacePages", "ExtractPages", "CropPages",
                                         "RotatePages", "DeletePages",           "Custom Scan"};
  // The name has to match an entry exactly. DoNamedAction runs a name that is not listed without a
  // question, so a new command that saves, sends or changes pages has to be added to the list.
  for (const char* guarded : kGuarded) {
    if (name == guarded)
      return true;
  }
  return false;
}

// The actions under "Next": a dictionary, or the dictionaries of an array up
// to its first element that is none.
std::vector<CPDF_Dictionary*> NextActions(CPDF_Dictionary* pAction) {
  std::vector<CPDF_Dictionary*> next;
  CPDF_Object* pNext = pAction ? pAction->GetElementValue("Next") : nullptr;
  if (!pNext)
    return next;
  if (CPDF_Dictionary* pDict = pNext->AsDictionary()) {
    next.push_back(pDict);
  } else if (CPDF_Array* pArray = pNext->AsArray()) {
    for (DWORD i = 0; i < pArray->GetCount(); ++i) {
      CPDF_Dictionary* pDict = pArray->GetDict(i);
      if (!pDict)
        break;
      next.push_back(pDict);
    }
  }
  return next;
}

bool EndsWithPdf(const CFX_WideString& path) {
  // The name alone decides, not the contents: "A.PDF" counts, and the length test rules out names
  // shorter than the extension.
  return path.GetLength() >= 4 && path.Right(4).EqualNoCase(u".pdf");
}

bool StartsWithNoCase(const CFX_WideString& text, const char16_t* prefix) {
  const FX_STRSIZE n = static_cast<FX_STRSIZE>(std::char_traits<char16_t>::length(prefix));
  // The length is tested first, so a text shorter than the prefix cannot match: "mail" has 4
  // characters against the 7 of "mailto:".
  return text.GetLength() >= n && text.Left(n).EqualNoCase(prefix);
}

std::string Utf8(const CFX_WideString& text) {
  const CFX_ByteString bytes = text.UTF8Encode();
  return std::string(bytes.c_str(), static_cast<size_t>(bytes.GetLength()));
}

bool FileExists(const CFX_WideString& path) {
  struct stat st;
  // stat follows symbolic links, so a link to a regular file counts, while a folder or an empty
  // path does not.
  return !path.IsEmpty() && ::stat(Utf8(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Where the document came from: its own title when a container gave it
// one (a web address, say), else the user's file. Never the private copy a
// document may be read from: the files a document names lie beside the
// user's file.
CFX_WideString DocumentBase(IPDE_PEDocument* pDoc) {
  CFX_WideString path;
  if (pDoc)
    pDoc->GetFilePath(path, 0, 0);
  return path;
}

CFX_WideString DocumentFolder(IPDE_PEDocument* pDoc) {
  const CFX_WideString path = DocumentBase(pDoc);
  // The slash is kept so that a name can be appended directly: "/home/u/a.pdf" has its last slash
  // at 7 and gives "/home/u/". A path without a slash gives an empty folder.
  const FX_STRSIZE slash = path.ReverseFind(u'/');
  return slash >= 0 ? path.Left(slash + 1) : CFX_WideString();
}

// A relative path is taken against the document's folder (a web address
// when the document came from one); "\" separators of paths written
// elsewhere become "/".
// Whether the text begins with a URL scheme: a letter, at least one more
// letter, digit, "+", "-" or ".", then ":" ("c:" is a drive letter).
bool HasUrlScheme(const CFX_WideString& text) {
  FX_STRSIZE i = 0;
  auto isLetter = [](FX_WCHAR c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
  while (i < text.GetLength()) {
    const FX_WCHAR c = text.GetAt(i);
    if (!(isLetter(c) || (i > 0 && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'))))
      break;
    ++i;
  }
  return i >= 2 && i < text.GetLength() && text.GetAt(i) == u':';
}

// For a document at "/home/u/a.pdf", "..\b.pdf" becomes "/home/u/../b.pdf"; the ".." stays until
// CanonicalPath removes it. Paths that begin with a slash and empty paths get no folder in front.
CFX_WideString ResolvePath(IPDE_PEDocument* pDoc, CFX_WideString path) {
  path.Replace(u"\\", u"/");
  if (!path.IsEmpty() && path[0] != u'/')
    path = DocumentFolder(pDoc) + path;
  return path;
}

// The full path the file system gives for an existing file; else the path.
CFX_WideString CanonicalPath(const CFX_WideString& path) {
  // Given a null buffer, realpath allocates the result, which has to be freed here. It fails for a
  // file that does not exist, and the path then comes back unchanged.
  char* pReal = path.IsEmpty() ? nullptr : ::realpath(Utf8(path).c_str(), nullptr);
  if (!pReal)
    return path;
  const CFX_WideString real = CFX_WideString::FromUTF8(pReal);
  std::free(pReal);
  return real;
}

int ActiveViewGoto(IPDE_PEDocument* pTarget, int nPage, int nFit, const CFX_ArrayTemplate<float>& params) {
  IPDE_DocView* pView = pTarget ? pTarget->GetActiveDocView() : nullptr;
  if (!pView)
    return 0;
  // A fit type of 0 or less means that the destination names no particular view, so only the page
  // is changed.
  if (nFit <= 0)
    return pView->GotoPage(nPage);
  return pView->GotoDest(nPage, nFit, &params);
}

// Page index, fit type and numbers of an explicit destination array in a
// document; the page -1 when it is not there.
int ReadDestArray(CPDF_Array* pArray, CPDF_Document* pPDFDoc, int& nFit, CFX_ArrayTemplate<float>& params) {
  nFit = 0;
  // A missing or empty array is no error: it gives page 0 with fit 0. The page is -1 when there is
  // an array but no document to look it up in.
  if (!pArray || pArray->GetCount() == 0)
    return 0;
  const CPDF_Dest dest(pArray);
  nFit = dest.GetZoomMode();
  for (int i = 0; i < dest.GetParamCount(); ++i)
    params.Add(dest.GetParam(i));
  return pPDFDoc ? dest.GetPageIndex(pPDFDoc) : -1;
}

CPDF_Annot* ScreenAnnot(CReader_Annot* pScreen) { return pScreen ? pScreen->GetPDFAnnot() : nullptr; }

}  // namespace

CPDE_ActionHandler::CPDE_ActionHandler(IPDE_App* pApp) : m_pApp(pApp), m_Consent(pApp) {}

// Files go before folders because rmdir removes only empty folders. Both lists are undone from the
// last entry to the first.
CPDE_ActionHandler::~CPDE_ActionHandler() {
  for (auto it = m_TempFiles.rbegin(); it != m_TempFiles.rend(); ++it)
    ::unlink(it->c_str());
  for (auto it = m_TempFolders.rbegin(); it != m_TempFolders.rend(); ++it)
    ::rmdir(it->c_str());
  m_Parsers.clear();
}

// Deletes the registered handlers, the last one first, and then this object, which therefore has
// to come from new and must not be touched after the call. Each handler leaves the list before it
// is deleted.
void CPDE_ActionHandler::Release() {
  while (!m_Extensions.empty()) {
    CReader_PluginActionHandler* pHandler = m_Extensions.back();
    m_Extensions.pop_back();
    delete pHandler;
  }
  delete this;
}

// Takes ownership: Release deletes the handler. Handlers are asked in the order they were added.
// Null is ignored but still answered with 1.
int CPDE_ActionHandler::AddActionHandler(CReader_PluginActionHandler* pHandler) {
  if (pHandler)
    m_Extensions.push_back(pHandler);
  return 1;
}

// ---------------------------------------------------------------------------
// Entries

int CPDE_ActionHandler::DoAction(const CPDF_Action& action, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView) {
  return DoActionEx(action, pDoc, pDocView, 0);
}

int CPDE_ActionHandler::DoActionEx(const CPDF_Action& action, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView,
                                   int bSuppressGoTo) {
  // The first handler that returns nonzero has dealt with the action, and neither the later
  // handlers nor the built-in walk see it. They are asked even without a document, which WalkChain
  // would refuse.
  for (CReader_PluginActionHandler* pHandler : m_Extensions) {
    if (pHandler->DoAction(action, pDoc, pDocView, bSuppressGoTo))
      return 1;
  }
  // A script of the open action runs as the document's Open event.
  return WalkChain(
      action.GetDict(), pDoc, pDocView, bSuppressGoTo,
      [pDoc](IJS_Context* pContext) { pContext->OnDocOpen(pDoc, CFX_WideString()); },
      [pDoc, pDocView](bool) { return pDoc->HasDocView(pDocView) != 0; });
}

// The meaning of the trigger depends on the kind: for kind 3 it is a pointer to the bookmark's
// dictionary, otherwise a trigger number for DoAnnotAAction. The added handlers are asked only on
// that second path.
int CPDE_ActionHandler::DoActionWithTrigger(PDE_Value trigger, const CPDF_Action& action, int nKind,
                                            IPDE_PEDocument* pDoc) {
  if (!pDoc)
    return 0;
  IPDE_DocView* pDocView = pDoc->GetActiveDocView();
  if (nKind != 3)
    return DoAnnotAAction(action, static_cast<int>(trigger), pDoc, pDocView);
  auto* pBookmarkDict = reinterpret_cast<CPDF_Dictionary*>(trigger);
  return WalkChain(
      action.GetDict(), pDoc, pDocView, 0,
      [pBookmarkDict](IJS_Context* pContext) {
        CPDF_Bookmark bookmark(pBookmarkDict);
        pContext->OnBookmarkMouseUp(pBookmarkDict ? &bookmark : nullptr);
      },
      [pDoc, pDocView](bool) { return pDoc->HasDocView(pDocView) != 0; });
}

int CPDE_ActionHandler::DoNamedScriptAction(const CPDF_Action& action, const CFX_WideString& name,
                                            IPDE_PEDocument* pDoc, IPDE_DocView* pDocView) {
  (void)pDocView;
  // Unlike the entries that walk a chain, this one runs a single script and does not follow Next.
  // The result is 1 for a script that RunDocumentScript skips as well.
  for (CReader_PluginActionHandler* pHandler : m_Extensions) {
    if (pHandler->DoNamedScriptAction(action, name, pDoc, 0))
      return 1;
  }
  if (!pDoc || action.GetType() != CPDF_Action::JavaScript || action.GetJavaScript().IsEmpty())
    return 0;
  RunDocumentScript(pDoc, action, name);
  return 1;
}

int CPDE_ActionHandler::DoAnnotAAction(const CPDF_Action& action, int nTrigger, IPDE_PEDocument* pDoc,
                                       IPDE_DocView* pDocView) {
  for (CReader_PluginActionHandler* pHandler : m_Extensions) {
    if (pHandler->DoAnnotAAction(action, nTrigger, pDoc, pDocView))
      return 1;
  }
  if (!pDoc)
    return 0;
  // The trigger number picks the event the script sees, 8 to 11 for pages and 16 to 20 for the
  // document. With another number the script still runs, but no event is set up for it.
  EventFn event = [pDoc, nTrigger](IJS_Context* pContext) {
    switch (nTrigger) {
      case 8: pContext->OnPageInView(pDoc); break;
      case 9: pContext->OnPageOutView(pDoc); break;
      case 10: pContext->OnPageOpen(pDoc); break;
      case 11: pContext->OnPageClose(pDoc); break;
      case 16: pContext->OnDocWillClose(pDoc); break;
      case 17: pContext->OnDocWillSave(pDoc); break;
      case 18: pContext->OnDocDidSave(pDoc); break;
      case 19: pContext->OnDocWillPrint(pDoc); break;
      case 20: pContext->OnDocDidPrint(pDoc); break;
      default: break;
    }
  };
  // The final true marks a page event, so RunScript drops the script while the runtime is blocked.
  // Only this entry passes it.
  return WalkChain(action.GetDict(), pDoc, pDocView, 0, event,
                   [pDoc, pDocView](bool) { return pDoc->HasDocView(pDocView) != 0; }, true);
}

int CPDE_ActionHandler::DoFieldAction(const CPDF_Action& action, int nTrigger, IPDE_PEDocument* pDoc,
                                      IPDE_DocView* pDocView, CReader_Annot* pScreen) {
  if (!pDoc)
    return 0;
  CPDF_Annot* pAnnot = ScreenAnnot(pScreen);
  // The modifier keys are read when a script is about to run, not when the action starts, so each
  // script in the chain gets their state at that moment. A negative key state counts as held down.
  EventFn event = [nTrigger, pAnnot](IJS_Context* pContext) {
    const int bCtrl = platform::GetKeyState(platform::VK_CONTROL) < 0 ? 1 : 0;
    const int bShift = platform::GetKeyState(platform::VK_SHIFT) < 0 ? 1 : 0;
    switch (nTrigger) {
      case 0: pContext->OnScreenMouseEnter(bCtrl, bShift, pAnnot); break;
      case 1: pContext->OnScreenMouseExit(bCtrl, bShift, pAnnot); break;
      case 2: pContext->OnScreenMouseDown(bCtrl, bShift, pAnnot); break;
      case 3: pContext->OnScreenMouseUp(bCtrl, bShift, pAnnot); break;
      case 4: pContext->OnScreenFocus(bCtrl, bShift, pAnnot); break;
      case 5: pContext->OnScreenBlur(bCtrl, bShift, pAnnot); break;
      case 6: pContext->OnScreenOpen(bCtrl, bShift, pAnnot); break;
      case 7: pContext->OnScreenClose(bCtrl, bShift, pAnnot); break;
      case 8: pContext->OnScreenInView(bCtrl, bShift, pAnnot); break;
      case 9: pContext->OnScreenOutView(bCtrl, bShift, pAnnot); break;
      default: break;
    }
  };
  return WalkChain(action.GetDict(), pDoc, pDocView, 0, event,
                   [pDoc, pDocView](bool) { return pDoc->HasDocView(pDocView) != 0; });
}

// Runs an action as a click on a link: scripts get the link's mouse-up event. The added handlers
// are asked first, as in DoActionEx.
int CPDE_ActionHandler::DoDocAction(const CPDF_Action& action, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView) {
  for (CReader_PluginActionHandler* pHandler : m_Extensions) {
    if (pHandler->DoDocAction(action, pDoc, pDocView))
      return 1;
  }
  if (!pDoc)
    return 0;
  return WalkChain(
      action.GetDict(), pDoc, pDocView, 0, [pDoc](IJS_Context* pContext) { pContext->OnLinkMouseUp(pDoc); },
      [pDoc, pDocView](bool) { return pDoc->HasDocView(pDocView) != 0; });
}

namespace {

// The event's reference arguments are the record's own members: what the
// script sets lands in the record after the run.
void PrepareFieldEvent(IJS_Context* pContext, int nTrigger, CPDF_FormField* pField, FieldActionData& d) {
  // The context is given parts of the record by reference, so the record has to outlive the script
  // run and not just this call. Trigger numbers outside the list leave the event unset.
  switch (nTrigger) {
    case 0: pContext->OnFieldMouseEnter(d.modifier, d.shift, pField); break;
    case 1: pContext->OnFieldMouseExit(d.modifier, d.shift, pField); break;
    case 2: pContext->OnFieldMouseDown(d.modifier, d.shift, pField); break;
    case 3: pContext->OnFieldMouseUp(d.modifier, d.shift, pField); break;
    case 4: pContext->OnFieldFocus(d.modifier, d.shift, pField, d.value); break;
    case 5: pContext->OnFieldBlur(d.modifier, d.shift, pField, d.value); break;
    case 12:
      pContext->OnFieldKeystroke(d.commitKey, d.change, d.changeEx, d.keyDown, d.modifier, d.selEnd, d.selStart,
                                 d.shift, pField, d.value, d.willCommit, d.fieldFull, d.rc);
      break;
    case 14:
      pContext->OnFieldValidate(&d.change, d.changeEx, d.keyDown, d.modifier, d.shift, pField, d.value, &d.rc);
      break;
    default: break;
  }
}

// The field still belongs to the document's form: a script may have
// removed it.
bool FieldStillThere(IPDE_App* pApp, IPDE_PEDocument* pDoc, CPDF_FormField* pField) {
  // The application is asked whether the document is still open before pDoc is used, because the
  // script that has just run may have closed it.
  if (!pField || !pApp->IsDocumentOpen(pDoc))
    return false;
  CReader_InterForm* pForm = pDoc->GetFormHandler();
  CPDF_InterForm* pInterForm = pForm ? pForm->GetInterForm() : nullptr;
  if (!pInterForm)
    return false;
  const CFX_WideString name = pField->GetFullName();
  bool bFound = false;
  // Several fields can answer to one name, so each of them is compared by pointer until this very
  // field turns up.
  for (DWORD i = 0; i < pInterForm->CountFields(name) && !bFound; ++i)
    bFound = pInterForm->GetField(i, name) == pField;
  return bFound && pInterForm->GetFieldByDict(pField->GetFieldDict()) != nullptr;
}

}  // namespace

int CPDE_ActionHandler::DoFieldActionEx(const CPDF_Action& action, int nTrigger, IPDE_PEDocument* pDoc,
                                        IPDE_DocView* pDocView, CPDF_FormField* pField, FieldActionData* pData) {
  if (!pDoc)
    return 0;
  // The application is copied to a local so that the check below can ask it about the document
  // without going through this object.
  IPDE_App* pApp = m_pApp;
  // Without a caller's record the scripts get one that lives for the run.
  auto pOwn = std::make_shared<FieldActionData>();
  FieldActionData* pRecord = pData ? pData : pOwn.get();
  // The event function captures pOwn by value although it uses only pRecord: the shared pointer
  // keeps the fallback record alive for as long as the function exists. With a caller's record,
  // what one script writes is seen by the next one and by the caller.
  return WalkChain(
      action.GetDict(), pDoc, pDocView, 0,
      [nTrigger, pField, pRecord, pOwn](IJS_Context* pContext) {
        PrepareFieldEvent(pContext, nTrigger, pField, *pRecord);
      },
      [pApp, pDoc, pDocView, pField](bool bScript) {
        // A script may have removed the field, or closed the document.
        if (bScript && !FieldStillThere(pApp, pDoc, pField))
          return false;
        // The document is tested before its view, since HasDocView is a call on the document
        // itself. A null field makes FieldStillThere fail, so the chain then ends after its first
        // script.
        return pApp->IsDocumentOpen(pDoc) && pDoc->HasDocView(pDocView) != 0;
      });
}

int CPDE_ActionHandler::DoJavaScriptAction(const CPDF_Action& action, int nTrigger, IPDE_PEDocument* pDoc,
                                           CPDF_FormField* pField, FieldActionData* pData) {
  // Runs just this one script: actions under Next are not followed, and neither the view nor the
  // field is checked afterwards. The result 1 means that there was a script to run, not that it
  // succeeded.
  if (!pDoc || action.GetType() != CPDF_Action::JavaScript)
    return 0;
  const CFX_WideString script = action.GetJavaScript();
  if (script.IsEmpty())
    return 0;
  // A record on the stack is enough here, because RunScript sets up the event, runs the script and
  // releases the context before it returns.
  FieldActionData own;
  FieldActionData& record = pData ? *pData : own;
  RunScript(pDoc, script,
            [nTrigger, pField, &record](IJS_Context* pContext) { PrepareFieldEvent(pContext, nTrigger, pField, record); });
  return 1;
}

// ---------------------------------------------------------------------------
// The chain walk

int CPDE_ActionHandler::WalkChain(CPDF_Dictionary* pFirst, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView,
                                  int bSuppressGoTo, const EventFn& event, const CheckFn& check,
                                  bool bPageEvent) {
  // The event, check and chain all depend on a document, so a missing one is refused before a
  // callback can run.
  if (!pFirst || !pDoc)
    return 0;
  // Depth first without recursion: the actions still to run, the next one
  // on top.
  std::set<CPDF_Dictionary*> visited;
  // For A with Next [B, C] and B with Next D, the stack goes from [A] to [C, B], then [C, D], then
  // [C], so the actions run as A, B, D, C.
  std::vector<CPDF_Dictionary*> pending{pFirst};
  while (!pending.empty()) {
    CPDF_Dictionary* pDict = pending.back();
    pending.pop_back();
    // Meeting a dictionary a second time ends the whole walk with 0. This stops loops, but it also
    // applies when two branches share an action without forming a loop.
    if (!visited.insert(pDict).second)
      return 0;
    const CPDF_Action action(pDict);
    const bool bScript = action.GetType() == CPDF_Action::JavaScript;
    if (bScript) {
      // An empty script is passed over and counts as done. A script's own outcome is not reported,
      // so only the check below can end the chain after it.
      const CFX_WideString script = action.GetJavaScript();
      if (!script.IsEmpty())
        RunScript(pDoc, script, event, bPageEvent);
    } else if (!ExecuteActionOfType(action, pDoc, pDocView, bSuppressGoTo)) {
      return 0;
    }
    // The check comes before Next is read, because the action may have closed the view, in which
    // case nothing further may run.
    if (check && !check(bScript))
      return 0;
    const std::vector<CPDF_Dictionary*> next = NextActions(pDict);
    // Pushed in reverse so that the first action of the array lies on top and runs next.
    for (auto it = next.rbegin(); it != next.rend(); ++it)
      pending.push_back(*it);
  }
  return 1;
}

void CPDE_ActionHandler::RunScript(IPDE_PEDocument* pDoc, const CFX_WideString& script, const EventFn& event,
                                   bool bPageEvent) {
  IJS_Runtime* pRuntime = pDoc ? pDoc->GetJSContext() : nullptr;
  // A document without a runtime runs no scripts, and that is not reported. Being blocked matters
  // for page events only; other scripts are still passed on.
  if (!pRuntime || (bPageEvent && pRuntime->IsBlocked()))
    return;
  pRuntime->SetReaderDocument(pDoc);
  // Each script gets a context of its own. The event has to be set up between creating the context
  // and running the script, and the context is given back afterwards whether or not the script
  // succeeded.
  IJS_Context* pContext = pRuntime->NewContext();
  if (!pContext)
    return;
  if (event)
    event(pContext);
  CFX_WideString info;
  // The text the run returns in info is not used.
  pContext->RunScriptAlt(script, info);
  pRuntime->ReleaseContext(pContext);
}

int CPDE_ActionHandler::RunDocumentScript(IPDE_PEDocument* pDoc, const CPDF_Action& action,
                                          const CFX_WideString& name) {
  // The name is tested before the script is started; DoNamedScriptAction does not pass this 0 on
  // to its caller.
  if (IsVersionCheckScript(name))
    return 0;
  RunScript(pDoc, action.GetJavaScript(),
            [pDoc, name](IJS_Context* pContext) { pContext->OnDocOpen(pDoc, name); });
  return 1;
}

// ---------------------------------------------------------------------------
// Single actions

int CPDE_ActionHandler::ExecuteActionOfType(const CPDF_Action& action, IPDE_PEDocument* pDoc,
                                            IPDE_DocView* pDocView, int bSuppressGoTo) {
  CPDF_Document* pPDFDoc = pDoc->GetPDFDocument();
  const CPDF_Action::ActionType type = action.GetType();
  if (type == CPDF_Action::GoTo || type == CPDF_Action::GoToR) {
    const CPDF_Dest dest = action.GetDest(pPDFDoc);
    // An action without a destination object counts as page 0 and passes both tests. In a document
    // of 10 pages, a GoTo to index 10 is refused because the last index is 9. For GoToR the upper
    // bound is left out, since the page belongs to another file.
    const int nPage = dest.GetObject() && pPDFDoc ? dest.GetPageIndex(pPDFDoc) : 0;
    if (nPage < 0)
      return 0;
    // A destination in this document names one of its pages.
    if (type == CPDF_Action::GoTo && pPDFDoc && nPage >= pPDFDoc->GetPageCount())
      return 0;
  }
  switch (type) {
    case CPDF_Action::GoTo:
      // A suppressed GoTo counts as done, so the actions after it still run. The page tests above
      // apply to it all the same.
      return bSuppressGoTo ? 1 : DoGoTo(action, pDoc, pDocView);
    case CPDF_Action::GoToR:
      return DoGoToRAction(pDoc, action);
    case CPDF_Action::GoToE:
      return DoGoToEAction(pDoc, action);
    case CPDF_Action::Launch:
      return DoLaunchAction(pDoc, action);
    case CPDF_Action::URI:
      return DoURIAction(pDoc, action);
    case CPDF_Action::Hide:
      // Without a form handler the form actions do nothing and still return 1, so a missing
      // handler does not stop the chain.
      if (m_pFormHandler)
        m_pFormHandler->DoActionHide(action, pDoc);
      return 1;
    case CPDF_Action::SubmitForm:
      // The host's submission asks before anything is sent.
      if (m_pFormHandler)
        m_pFormHandler->DoActionSubmitForm(action, pDoc, pDocView);
      return 1;
    case CPDF_Action::ResetForm:
      if (m_pFormHandler)
        m_pFormHandler->DoActionResetForm(action, pDoc);
      return 1;
    case CPDF_Action::ImportData:
      if (m_pFormHandler) {
        // Form data come from a file on this computer: an address (a file
        // entry of type URL, "http://...") is neither read nor asked for
        // as a file beside the document.
        if (action.GetFileSpec().IsURL() || HasUrlScheme(action.GetFilePath()))
          return 0;
        // The question shows the full path, resolved against the document's folder. A refusal
        // returns 0 and so also stops the actions that follow.
        const CFX_WideString path = ResolvePath(pDoc, action.GetFilePath());
        if (!m_Consent.Ask(pDoc, IPDE_ConsentService::kImportFile, path))
          return 0;
        m_pFormHandler->DoActionImportData(action, pDoc, pDocView);
      }
      return 1;
    case CPDF_Action::Named:
      return DoNamedAction(pDoc, pDocView, action);
    case CPDF_Action::SetOCGState:
      DoSetOCGStateAction(pDoc, pDocView, action);
      return 1;
    default:
      // Sound, movie and rendition need a multimedia player; none is installed.
      return 1;
  }
}

int CPDE_ActionHandler::DoGoTo(const CPDF_Action& action, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView) {
  // With no view there is nothing to scroll, and the chain goes on.
  if (!pDocView)
    return 1;
  CPDF_Document* pPDFDoc = pDoc->GetPDFDocument();
  const CPDF_Dest dest = action.GetDest(pPDFDoc);
  int nFit = 0;
  CFX_ArrayTemplate<float> params;
  // A destination that has no array gives page 0 with fit 0 and therefore goes to the first page.
  const int nPage = dest.GetArray() ? ReadDestArray(dest.GetArray(), pPDFDoc, nFit, params) : 0;
  if (nFit <= 0)
    pDocView->GotoPage(nPage);
  else
    pDocView->GotoDest(nPage, nFit, &params);
  return 1;
}

IPDE_PEDocument* CPDE_ActionHandler::FindOpenDocument(const CFX_WideString& path) {
  // Both sides are reduced to the path the file system reports, so a document reached through a
  // link or through ".." is recognised as the one already open.
  const CFX_WideString wanted = CanonicalPath(path);
  for (int i = 0; i < m_pApp->CountDocuments(); ++i) {
    IPDE_PEDocument* pOpen = m_pApp->GetDocument(i);
    // The user's file, not the private copy it may be read from.
    CFX_WideString openPath;
    if (pOpen && CanonicalPath(pOpen->GetFilePath(openPath, 1, 0)).EqualNoCase(wanted.c_str()))
      return pOpen;
  }
  return nullptr;
}

int CPDE_ActionHandler::DoGoToRAction(IPDE_PEDocument* pDoc, const CPDF_Action& action) {
  CFX_WideString path = action.GetFilePath();
  // The address test runs before and after resolving. Before, because ResolvePath would put the
  // document's folder in front of an address; after, because a relative name can become an address
  // only by resolving.
  if (IsUrlText(path))
    return OpenAddress(pDoc, path);
  path = ResolvePath(pDoc, path);
  // Beside a document that came from the web the target is a web address.
  if (IsUrlText(path))
    return OpenAddress(pDoc, path);
  path = CanonicalPath(path);
  IPDE_PEDocument* pTarget = FindOpenDocument(path);
  // A document that is already open is only brought to the front, without a question. Only a file
  // that still has to be opened needs the user's consent.
  if (pTarget) {
    m_pApp->ActivateDocument(pTarget);
  } else {
    // The missing file is reported before the consent question, so the user is not asked about
    // something that cannot be opened. The chain goes on with 1, whereas a refusal ends it with 0.
    if (!FileExists(path)) {
      if (IReader_UIMgr* pUIMgr = m_pApp->GetUIMgr())
        pUIMgr->ShowMessageBox(u"File not found. Maybe the file was moved, renamed, or deleted, please check.",
                               MB_OK | MB_ICONEXCLAMATION, CFX_WideString(), nullptr, 0, m_pApp->GetMainHWnd());
      return 1;
    }
    if (!m_Consent.Ask(pDoc, IPDE_ConsentService::kLaunch, path))
      return 0;
    pTarget = m_pApp->OpenFile(path, 0, 1, CFX_WideString(), 1);
    if (!pTarget)
      return 1;
  }
  CPDF_Document* pTargetPDF = pTarget->GetPDFDocument();
  CPDF_Dest dest = action.GetDest();
  // A named destination is looked up in the target document, because its names belong to that file
  // and not to the one holding the action.
  if (dest.IsNamed() && pTargetPDF)
    dest = dest.Resolve(pTargetPDF);
  int nFit = 0;
  CFX_ArrayTemplate<float> params;
  const int nPage = ReadDestArray(dest.GetArray(), pTargetPDF, nFit, params);
  // A page that cannot be found leaves the target open at its present place.
  if (nPage >= 0)
    ActiveViewGoto(pTarget, nPage, nFit, params);
  return 1;
}

int CPDE_ActionHandler::DoLaunchAction(IPDE_PEDocument* pDoc, const CPDF_Action& action) {
  CFX_WideString path = action.GetFilePath();
  CFX_WideString params, folder;
  int bOpen = 1;
  // The "Win" entries refine the launch. A file name there replaces the general one unless it is
  // empty, and only the operation "print" or "Print" sets bOpen to 0; every other value means
  // open.
  if (CPDF_Dictionary* pWin = action.GetDict()->GetDict("Win")) {
    const CFX_WideString winFile = pWin->GetUnicodeText("F");
    if (!winFile.IsEmpty())
      path = winFile;
    params = pWin->GetUnicodeText("P");
    folder = pWin->GetUnicodeText("D");
    bOpen = pWin->GetString("O") == "print" || pWin->GetString("O") == "Print" ? 0 : 1;
  }
  // Nothing to launch is not treated as a failure, so the following actions run.
  if (path.IsEmpty())
    return 1;
  if (IsUrlText(path)) {
    path.Replace(u"\\", u"/");
    return OpenAddress(pDoc, path);
  }
  const CFX_WideString resolved = ResolvePath(pDoc, path);
  if (IsUrlText(resolved))
    return OpenAddress(pDoc, resolved);
  return OpenLocalFile(pDoc, resolved, params, folder, bOpen);
}

int CPDE_ActionHandler::OpenLocalFile(IPDE_PEDocument* pDoc, const CFX_WideString& path,
                                      const CFX_WideString& params, const CFX_WideString& folder, int bOpen) {
  // Anything but a PDF goes to the host's launch operation, which starts
  // nothing: no program is ever run from what a document says.
  if (!EndsWithPdf(path) && m_pApp->Reserved161(path, params, folder, bOpen))
    return 1;
  if (EndsWithPdf(path)) {
    // As in DoGoToRAction, a PDF that is already open is activated without a question.
    if (IPDE_PEDocument* pOpen = FindOpenDocument(path)) {
      m_pApp->ActivateDocument(pOpen);
      return 1;
    }
    if (FileExists(path)) {
      if (!m_Consent.Ask(pDoc, IPDE_ConsentService::kLaunch, path))
        return 0;
      // If OpenFile fails, control falls through to the test below, which shows its message only
      // when the file cannot be found.
      if (m_pApp->GetCurrentPrintScale() == 0) {
        if (m_pApp->OpenFile(path, 0, 1, CFX_WideString(), 1))
          return 1;
      } else if (IReader_UIMgr* pUIMgr = m_pApp->GetUIMgr()) {
        pUIMgr->OpenExternalFile(path);
      }
    }
  }
  if (!FileExists(path.GetLength() >= 260 ? path.Left(260) : path)) {
    if (IReader_UIMgr* pUIMgr = m_pApp->GetUIMgr())
      pUIMgr->ShowMessageBox(u"File not found. Maybe the file was moved, renamed, or deleted, please check.",
                             MB_OK | MB_ICONEXCLAMATION, CFX_WideString(), nullptr, 0, m_pApp->GetMainHWnd());
  }
  return 1;
}

// Sends an address to the host. Files get the host's own question, other permitted addresses get
// one here. A result of 0 ends the action chain.
int CPDE_ActionHandler::OpenAddress(IPDE_PEDocument* pDoc, const CFX_WideString& uri) {
  // A relative link lies beside the user's file.
  const CFX_WideString address = MakeOpenAddress(uri, DocumentBase(pDoc));
  // A file goes to the host as its own links do: a PDF opens in the editor,
  // another file on the desktop, once the user saw its path; programs are
  // refused and a missing file is named. The host asks itself, after it
  // has looked at the file.
  if (StartsWithNoCase(address, u"file:"))
    return m_pApp->OpenURL(address, CFX_WideString()) ? 1 : 0;
  // Web and mail addresses only; scripts, data and other schemes never open.
  if (!IsURLPermitted(address))
    return 0;
  // The address was checked for permission first, so the user is never asked about one that would
  // be refused anyway. The token that comes with the consent is handed to OpenURL as text.
  CFX_ByteString token;
  if (!m_Consent.Ask(pDoc, IPDE_ConsentService::kOpenURL, address, &token))
    return 0;
  // The result of OpenURL is ignored here, unlike for a file: once the user has agreed, the chain
  // goes on.
  m_pApp->OpenURL(address, CFX_WideString::FromUTF8(token.AsStringView()));
  return 1;
}

int CPDE_ActionHandler::DoURIAction(IPDE_PEDocument* pDoc, const CPDF_Action& action) {
  const CFX_ByteString raw = action.GetURI(pDoc->GetPDFDocument());
  const CFX_WideString uri = CFX_WideString::FromUTF8(raw.AsStringView());
  // A URI that is part of the document's own path is no request to start a
  // particular browser with the document: it is handled as any other.
  if (StartsWithNoCase(uri, u"mailto:")) {
    // "mailto:" is 7 characters long, so a bare "mailto:" gives empty recipients. Otherwise the
    // whole text is passed on, prefix included.
    const CFX_WideString recipients = uri.GetLength() > 7 ? uri : CFX_WideString();
    CFX_ByteString token;
    if (!m_Consent.Ask(pDoc, IPDE_ConsentService::kSendMail, recipients, &token))
      return 0;
    // EmailDocument takes no token, so the token is presented just before it; another trusted call
    // in between could take it instead.
    m_Consent.Present(token);
    m_pApp->EmailDocument(pDoc, recipients, CFX_WideString(), CFX_WideString(), CFX_WideString(), CFX_WideString(),
                          0);
    return 1;
  }
  // Only web addresses and files open: javascript:, data:, about: and
  // other schemes are refused.
  if (IsUrlText(uri) && !StartsWithNoCase(uri, u"file:") && !IsURLPermitted(uri))
    return 0;
  // The lower-case copy serves only this test; the address is opened with its original letters.
  // "help" has neither a dot nor "http" and does nothing, while "page.html" goes on to
  // OpenAddress.
  CFX_WideString lower = uri;
  lower.MakeLower();
  // Neither a host name nor a web scheme: there is nothing to open.
  if (lower.Find(u'.') < 0 && lower.Find(u"http") < 0)
    return 1;
  return OpenAddress(pDoc, uri);
}

int CPDE_ActionHandler::DoNamedAction(IPDE_PEDocument* pDoc, IPDE_DocView* pDocView, const CPDF_Action& action) {
  const CFX_ByteString name = action.GetNamedAction();
  // A name that is no menu action ends the chain.
  if (!IsMenuActionName(name))
    return 0;
  // Page navigation goes straight to the view.
  const bool bFirst = name == "FirstPage", bPrev = name == "PrevPage", bNext = name == "NextPage",
             bLast = name == "LastPage";
  // Without a view the four page commands are not handled here and go on to the general command
  // call below.
  if ((bFirst || bPrev || bNext || bLast) && pDocView) {
    IPDE_PageView* pCurrent = pDocView->GetCurrentPageView();
    const int current = pCurrent && pCurrent->GetPage() ? pCurrent->GetPage()->GetPageIndex() : 0;
    const int count = pDoc->GetPageCount();
    // With 10 pages and the last one current, NextPage gives 9 + 1 = 10, which is outside 0 to 9,
    // so the view stays and the chain ends. A document without pages fails the same test for all
    // four commands.
    const int target = bFirst ? 0 : bLast ? count - 1 : bPrev ? current - 1 : current + 1;
    if (target < 0 || target >= count)
      return 0;
    pDocView->GotoPage(target);
    return 1;
  }
  if (IsGuardedMenuCommand(name)) {
    // Nothing to ask about when this program has no such command.
    IReader_UIMgr* pUIMgr = m_pApp->GetUIMgr();
    if (!pUIMgr || !pUIMgr->IsFrameCommandName(name))
      return 0;
    if (!m_Consent.Ask(pDoc, IPDE_ConsentService::kMenuCommand, CFX_WideString::FromUTF8(name.AsStringView())))
      return 0;
  }
  // A zero result ends the chain, so actions meant to follow the command do not run.
  if (!m_pApp->GetUIMgrObject(name))
    return 0;
  // Nothing more runs on a document that is closing.
  return name == "Close" ? 0 : 1;
}

void CPDE_ActionHandler::DoSetOCGStateAction(IPDE_PEDocument* pDoc, IPDE_DocView* pDocView,
                                             const CPDF_Action& action) {
  // Layers need both the document's layer properties and a view, because the visibility states are
  // kept in the view's own context.
  if (!pDoc->GetOCProperties() || !pDocView)
    return;
  CPDF_OCContext* pContext = pDocView->GetOCContext();
  CPDF_Array* pState = action.GetDict()->GetArray("State");
  if (!pContext || !pState)
    return;
  // The states this action chooses, in the order the groups first appear.
  std::vector<std::pair<CPDF_Dictionary*, bool>> chosen;
  CFX_ByteString mode;
  // The array mixes names and groups: a name sets the mode for the groups after it, until the next
  // name. In [ON A B OFF C], A and B are switched on and C off. Items of other types are passed
  // over.
  for (DWORD i = 0; i < pState->GetCount(); ++i) {
    CPDF_Object* pItem = pState->GetElementValue(i);
    if (!pItem)
      continue;
    if (pItem->IsName()) {
      mode = pItem->GetString();
      continue;
    }
    CPDF_Dictionary* pGroup = pItem->AsDictionary();
    if (!pGroup)
      continue;
    auto it = chosen.begin();
    while (it != chosen.end() && it->first != pGroup)
      ++it;
    // A group listed before continues from the state already chosen for it, not from what the view
    // shows. A visible group toggled twice becomes hidden, then visible again, and ends up
    // unchanged.
    const bool bCurrent = it != chosen.end() ? it->second : pContext->CheckOCGVisible(pGroup) != 0;
    // ON and OFF set the state outright; every other mode flips it.
    const bool bNew = mode == "ON" ? true : mode == "OFF" ? false : !bCurrent;
    if (it != chosen.end())
      it->second = bNew;
    else
      chosen.push_back({pGroup, bNew});
  }
  // One counter per visible page view records how many changed groups that page uses, so only the
  // affected pages are redrawn.
  std::vector<int> counters(static_cast<size_t>(pDocView->CountVisiblePageViews()), 0);
  for (const auto& [pGroup, bNew] : chosen) {
    // Groups that already have the chosen state are left alone, which avoids needless
    // notifications and redrawing.
    if ((pContext->CheckOCGVisible(pGroup) != 0) == bNew)
      continue;
    pContext->SetOCGState(pGroup, bNew ? TRUE : FALSE, TRUE);  // notified: layer scripts run
    for (size_t v = 0; v < counters.size(); ++v) {
      IPDE_PageView* pPageView = pDocView->GetVisiblePageView(static_cast<int>(v));
      IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
      CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
      CPDF_Dictionary* pPageDict = pPDFPage ? pPDFPage->GetFormDict() : nullptr;
      if (pPageDict && CPDF_OCContext::IsPageUsingOCG(pPageDict, pGroup))
        ++counters[v];
    }
  }
  // Redrawing waits until all groups are set, so a page that uses several changed groups is
  // invalidated once.
  for (size_t v = 0; v < counters.size(); ++v) {
    if (counters[v] == 0)
      continue;
    IPDE_PageView* pPageView = pDocView->GetVisiblePageView(static_cast<int>(v));
    if (!pPageView)
      continue;
    FX_RECT rect;
    pPageView->GetPageRect(rect);
    if (IPDE_DocView* pView = pPageView->GetDocView())
      pView->UpdateLayout();
    annot::InvalidateDeviceRect(pPageView, rect);
  }
}

// ---------------------------------------------------------------------------
// Embedded go-to targets

CPDF_Dictionary* CPDE_ActionHandler::ResolveEmbeddedTarget(CPDF_Dictionary* pTarget, CPDF_Dictionary* pFileSpec,
                                                           CPDF_Document* pPDFDoc) {
  // Walks down nested targets and returns the file specification found at the last one. For a
  // target naming a.pdf whose "T" names b.pdf, the first round finds a.pdf in pPDFDoc, and the
  // second extracts and parses that file and finds b.pdf inside it. The result is null when a
  // level cannot be resolved.
  std::set<CPDF_Dictionary*> seen;
  for (int depth = 0; pTarget && depth < kMaxTargetDepth; ++depth) {
    if (!seen.insert(pTarget).second)
      return nullptr;  // a "T" loop
    // The first round normally has no file specification and searches the document it was given.
    // From the second round on it holds the file found one level up.
    if (pFileSpec) {
      // The enclosing level's file holds this level's target.
      const CFX_WideString path = ExtractEmbeddedFile(pFileSpec);
      if (path.IsEmpty())
        return nullptr;
      auto pParser = std::make_unique<CPDF_Parser>();
      // StartParse returns 0 on success.
      if (pParser->StartParse(Utf8(path).c_str()) != 0)
        return nullptr;
      pPDFDoc = pParser->GetDocument();
      // The parser is kept because the dictionaries found in its document, including the one
      // returned, belong to it and would not outlive it.
      m_Parsers.push_back(std::move(pParser));
    }
    if (!pPDFDoc)
      return nullptr;
    CPDF_Dictionary* pResult = nullptr;
    const CFX_WideString name = pTarget->GetUnicodeText("N");
    if (!name.IsEmpty()) {
      CPDF_NameTree tree(pPDFDoc, "EmbeddedFiles");
      for (int i = 0; i < tree.GetCount(); ++i) {
        CFX_ByteString key;
        CPDF_Object* pValue = tree.LookupValue(i, key);
        CPDF_Dictionary* pSpec = pValue ? pValue->GetDict() : nullptr;
        // The name is compared with the file name in the specification, "UF" before "F", and not
        // with the key of the name tree. The loop does not stop at a match, so the last match
        // counts.
        if (pSpec && pSpec->GetUnicodeText(pSpec->KeyExist("UF") ? "UF" : "F") == name)
          pResult = pSpec;
      }
    } else if (pTarget->GetString("R") == "C") {
      // Without a name, the file hangs on an annotation given by page and annotation index. A
      // missing number reads as -1 and is refused along with negative ones.
      const int nPage = pTarget->GetInteger("P", -1);
      const int nAnnot = pTarget->GetInteger("A", -1);
      if (nPage < 0 || nAnnot < 0)
        return nullptr;
      CPDF_Dictionary* pPage = pPDFDoc->GetPage(nPage);
      CPDF_Array* pAnnots = pPage ? pPage->GetArray("Annots") : nullptr;
      CPDF_Dictionary* pAnnot = pAnnots ? pAnnots->GetDict(static_cast<DWORD>(nAnnot)) : nullptr;
      pResult = pAnnot ? pAnnot->GetDict("FS") : nullptr;
    }
    CPDF_Dictionary* pNext = pTarget->GetDict("T");
    // Either this was the innermost target, or this level was not found and there is nothing to
    // descend into; in that case the result is null.
    if (!pNext || !pResult)
      return pResult;
    pTarget = pNext;
    pFileSpec = pResult;
  }
  // Reached when there was no target at all, or when the nesting goes deeper than kMaxTargetDepth.
  return nullptr;
}

int CPDE_ActionHandler::DoGoToEAction(IPDE_PEDocument* pDoc, const CPDF_Action& action) {
  CPDF_Dictionary* pDict = action.GetDict();
  CPDF_Dictionary* pTarget = pDict->GetDict("T");
  if (!pTarget)
    return 1;
  // Going up opens no file and needs no consent: it only activates a document that is already
  // open.
  if (pTarget->GetString("R") == "P") {
    // Up to the document this one was opened from.
    std::set<CPDF_Dictionary*> seen;
    int depth = 0;
    // The number of nested targets is the number of levels to go up. A loop or more than
    // kMaxTargetDepth levels ends the chain.
    for (CPDF_Dictionary* p = pTarget; p; p = p->GetDict("T")) {
      if (!seen.insert(p).second || ++depth > kMaxTargetDepth)
        return 0;
    }
    int position = -1;
    for (int i = 0; i < m_pApp->CountDocuments(); ++i) {
      if (m_pApp->GetDocument(i) == pDoc)
        position = i;
    }
    // The levels are counted back in the application's list of documents: from position 3 with
    // depth 2, the document at position 1 is activated. Going back past the first one does
    // nothing.
    if (position < 0 || position - depth < 0)
      return 1;
    m_pApp->ActivateDocument(m_pApp->GetDocument(position - depth));
    return 1;
  }
  // Nothing is read or written before the user agrees.
  CFX_WideString what = pTarget->GetUnicodeText("N");
  if (what.IsEmpty())
    what = u"PDF Attachment";
  // This single question covers everything below, including the intermediate files of nested
  // targets. It shows the target's name, or a general text when the file is given by page and
  // annotation.
  if (!m_Consent.Ask(pDoc, IPDE_ConsentService::kLaunch, what))
    return 0;
  CPDF_Dictionary* pSpec = nullptr;
  // The open document that holds the file, when the target is one level
  // down from one (deeper levels sit in private copies).
  IPDE_PEDocument* pContainer = nullptr;
  const bool bOneLevel = !pTarget->GetDict("T");
  // With "F" the search starts in another file, which is parsed privately and not opened in the
  // program. Without it, only a child target of the current document is followed.
  if (CPDF_Dictionary* pFile = pDict->GetDict("F")) {
    CFX_WideString path = pFile->GetUnicodeText("UF");
    if (path.IsEmpty())
      path = CPDF_FileSpec(pFile).GetFileName();
    path = ResolvePath(pDoc, path);
    auto pParser = std::make_unique<CPDF_Parser>();
    if (pParser->StartParse(Utf8(path).c_str()) == 0) {
      CPDF_Document* pParsed = pParser->GetDocument();
      // Moving the owner into the list does not move the parser itself, so pParsed stays valid for
      // the search that follows.
      m_Parsers.push_back(std::move(pParser));
      pSpec = ResolveEmbeddedTarget(pTarget, nullptr, pParsed);
      // This finds something only when the container also happens to be open in the program;
      // otherwise no origin is recorded.
      if (bOneLevel)
        pContainer = FindOpenDocument(path);
    }
  } else if (pTarget->GetString("R") == "C") {
    pSpec = ResolveEmbeddedTarget(pTarget, nullptr, pDoc->GetPDFDocument());
    if (bOneLevel)
      pContainer = pDoc;
  }
  if (!pSpec)
    return 1;
  const CFX_WideString path = ExtractEmbeddedFile(pSpec);
  if (path.IsEmpty())
    return 1;
  IPDE_PEDocument* pOpened = m_pApp->OpenFile(path, 1, 1, CFX_WideString(), 1);
  if (!pOpened)
    return 1;
  // The opened document remembers where it was taken from, so that links
  // and actions written in it can point back into its container.
  if (auto* pSink = dynamic_cast<IPDE_EmbeddedOriginSink*>(pOpened); pSink && pContainer) {
    PDE_EmbeddedOrigin origin;
    origin.pContainer = pContainer;
    origin.fileName = pSpec->GetUnicodeText(pSpec->KeyExist("UF") ? "UF" : "F");
    // The same rule as in ResolveEmbeddedTarget: a name means the name tree, no name means an
    // annotation. The two indices are filled in only in the second case.
    origin.bInNameTree = pTarget->GetUnicodeText("N").IsEmpty() ? 0 : 1;
    if (!origin.bInNameTree) {
      origin.nPage = pTarget->GetInteger("P", -1);
      origin.nAnnot = pTarget->GetInteger("A", -1);
    }
    pSink->SetEmbeddedOrigin(origin);
  }
  int nFit = 0;
  CFX_ArrayTemplate<float> params;
  CPDF_Array* pDest = pDict->GetArray("D");
  // Without an explicit destination the target opens at its first page.
  int nPage = pDest ? ReadDestArray(pDest, pOpened->GetPDFDocument(), nFit, params) : 0;
  // An explicit destination whose page is not found falls back to the first page, because the file
  // is open by now.
  if (nPage < 0)
    nPage = 0;
  ActiveViewGoto(pOpened, nPage, nFit, params);
  return 1;
}

// Writes the embedded file into a new numbered folder and returns its path, or an empty path when
// the folder or file cannot be created. The folder and the copy are recorded as soon as they
// exist, so the destructor can remove them.
CFX_WideString CPDE_ActionHandler::ExtractEmbeddedFile(CPDF_Dictionary* pFileSpec) {
  if (!pFileSpec)
    return CFX_WideString();
  std::string base = m_TempBase.empty() ? platform::GetTempDir() + "/$frd_" : m_TempBase;
  // The folder is the user's own: made private, never followed through a link.
  if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST)
    return CFX_WideString();
  struct stat st;
  // lstat looks at the entry itself, so a symbolic link to a folder does not pass as one. The
  // folder also has to belong to the effective user. The chmod after this narrows a folder that
  // already existed with wider rights.
  if (::lstat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
    return CFX_WideString();
  ::chmod(base.c_str(), 0700);
  CFX_WideString name = pFileSpec->GetUnicodeText("UF");
  if (name.IsEmpty())
    return CFX_WideString();
  std::string folder;
  // Creating the folder is also the test whether the number is free: mkdir fails with EEXIST when
  // it is taken, so two running programs cannot get the same one. Other errors would repeat for
  // every number and end the search.
  for (int n = 0; n < 100000 && folder.empty(); ++n) {
    char sub[16];
    std::snprintf(sub, sizeof(sub), "/%05d", n);
    if (::mkdir((base + sub).c_str(), 0700) == 0)
      folder = base + sub;
    else if (errno != EEXIST)
      return CFX_WideString();
  }
  if (folder.empty())
    return CFX_WideString();
  m_TempFolders.push_back(folder);
  // The last part of the name, after any of " * / : < > ? \ |.
  FX_STRSIZE cut = -1;
  for (FX_STRSIZE i = 0; i < name.GetLength(); ++i) {
    const FX_WCHAR c = name[i];
    if (c == 34 || c == 42 || c == 47 || c == 58 || c == 60 || c == 62 || c == 63 || c == 92 || c == 124)
      cut = i;
  }
  // For "docs/a:b.pdf" the last separator is the colon at 6, so the name is "b.pdf". Without a
  // separator cut is -1 and the whole name is kept.
  CFX_WideString fileName = name.Mid(cut + 1);
  // An empty name, "." or ".." would refer to a folder, not to a file in it.
  if (fileName.IsEmpty() || fileName == CFX_WideString(u".") || fileName == CFX_WideString(u".."))
    fileName = u"Untitled";
  std::string path = folder + "/" + Utf8(fileName);
  // The length is counted in UTF-8 bytes and includes the folder. Too long a path is replaced by a
  // short fixed name.
  if (path.size() > 260)
    path = folder + "/Temp.pdf";
  int fd = -1;
  for (int k = 0; fd < 0 && k <= kMaxRenames; ++k) {
    // O_EXCL makes open fail if something already has this name, so an existing file is never
    // overwritten. Mode 0600 keeps the copy readable by the user alone.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
      break;
    // A different name in the same folder cannot cure these errors, so no further names are tried.
    if (errno == ENAMETOOLONG || errno == ENOENT || errno == ENOTDIR)
      return CFX_WideString();
    char prefix[16];
    // The next attempts put a number before the name: after "b.pdf" come "00000b.pdf",
    // "00001b.pdf" and so on. With the first name, that makes at most kMaxRenames + 1 attempts.
    std::snprintf(prefix, sizeof(prefix), "/%05d", k);
    path = folder + prefix + Utf8(fileName);
  }
  if (fd < 0)
    return CFX_WideString();
  // Recorded before the contents are written, so the file is removed later even if writing stops
  // early.
  m_TempFiles.push_back(path);
  if (CPDF_Stream* pStream = CPDF_FileSpec(pFileSpec).GetFileStream()) {
    // The accessor owns the data pData points to and has to stay in scope until the last write.
    CPDF_StreamAcc acc;
    if (acc.LoadAllData(pStream)) {
      const BYTE* pData = acc.GetData();
      size_t left = acc.GetSize();
      while (left > 0) {
        // write may take fewer bytes than it was offered, so the loop moves on by what was really
        // written. Of 100 bytes with 60 taken, the next round offers the remaining 40.
        const ssize_t written = ::write(fd, pData, left);
        if (written <= 0)
          break;
        pData += written;
        left -= static_cast<size_t>(written);
      }
    }
  }
  ::close(fd);
  return CFX_WideString::FromUTF8(path);
}
