#include "js/runtime/CJS_Context.h"

#include "engine/doc/CPDF_FormField.h"
#include "js/binding/CJS_EngineContext.h"
#include "js/runtime/CJS_Module.h"
#include "js/runtime/CJS_Runtime.h"

namespace {

CFX_WideString FieldName(CPDF_FormField* pField) {
  return pField ? pField->GetFullName() : CFX_WideString();
}

}  // namespace

CJS_Context::CJS_Context(CJS_Runtime* pRuntime)
    : m_pRuntime(pRuntime), m_pEventHandler(std::make_unique<CJS_EventHandler>(this)) {}

CJS_Context::~CJS_Context() = default;

IJS_Runtime* CJS_Context::GetJSRuntime() { return m_pRuntime; }

IPDE_App* CJS_Context::GetReaderApp() const { return m_pRuntime->GetApp(); }

IPDE_PEDocument* CJS_Context::GetReaderDocument() const { return m_pRuntime->GetReaderDocument(); }

int CJS_Context::RunScript(const CFX_WideString& script, CFX_WideString& info) {
  if (m_bBusy)
    return 0;
  m_bBusy = 1;
  const CFX_WideString target = m_pEventHandler->TargetName();
  const int nKind = m_pEventHandler->Kind();
  if (!m_pRuntime->EnterEvent(target, nKind)) {
    m_bBusy = 0;
    return 0;
  }
  // Members reach the event through the runtime's current context.
  CJS_Context* pPrevious = m_pRuntime->GetCurrentContext();
  m_pRuntime->SetCurrentContext(this);
  int bRet = 0;
  if (!script.IsEmpty()) {
    CJS_EngineContext::RunError error;
    if (m_pRuntime->RunInEngine(script, &error)) {
      bRet = 1;
    } else {
      info.Format(u"[ Line: %05d { %s } ] : %s", error.bStopped ? 0 : error.line - 1,
                  error.name.c_str(), error.message.c_str());
      // A stopped run is no ordinary script error: the console and the log
      // say why the script ended.
      if (error.bStopped && m_pRuntime->GetModule())
        m_pRuntime->GetModule()->ReportStoppedScript(error.message);
    }
  }
  m_pRuntime->SetCurrentContext(pPrevious ? pPrevious : this);
  // What the run changed in persistent globals reaches their file now.
  if (m_pRuntime->GetModule())
    m_pRuntime->GetModule()->CommitGlobals();
  m_pRuntime->LeaveEvent(target, nKind);
  m_pEventHandler->Clear();
  m_bBusy = 0;
  return bRet;
}

void CJS_Context::PrepareDoc(int nKind, IPDE_PEDocument* pDoc) {
  m_pEventHandler->Reset(nKind);
  m_pEventHandler->m_pDocument = pDoc;
}

void CJS_Context::PrepareMouse(int nKind, int bModifier, int bShift, const CFX_WideString& target) {
  m_pEventHandler->Reset(nKind);
  m_pEventHandler->m_bModifier = bModifier;
  m_pEventHandler->m_bShift = bShift;
  m_pEventHandler->m_TargetName = target;
}

void CJS_Context::PrepareScreen(int nKind, int bModifier, int bShift, CPDF_Annot* pScreen) {
  m_pEventHandler->Reset(nKind);
  m_pEventHandler->m_bModifier = bModifier;
  m_pEventHandler->m_bShift = bShift;
  m_pEventHandler->m_pScreen = pScreen;
}

void CJS_Context::OnAppInit() { m_pEventHandler->Reset(1); }

void CJS_Context::OnDocOpen(IPDE_PEDocument* pDoc, const CFX_WideString& scriptName) {
  PrepareDoc(2, pDoc);
  m_pEventHandler->m_TargetName = scriptName;
}

void CJS_Context::OnDocWillPrint(IPDE_PEDocument* pDoc) { PrepareDoc(3, pDoc); }
void CJS_Context::OnDocDidPrint(IPDE_PEDocument* pDoc) { PrepareDoc(4, pDoc); }
void CJS_Context::OnDocWillSave(IPDE_PEDocument* pDoc) { PrepareDoc(5, pDoc); }
void CJS_Context::OnDocDidSave(IPDE_PEDocument* pDoc) { PrepareDoc(6, pDoc); }
void CJS_Context::OnDocWillClose(IPDE_PEDocument* pDoc) { PrepareDoc(7, pDoc); }
void CJS_Context::OnPageOpen(IPDE_PEDocument* pDoc) { PrepareDoc(8, pDoc); }
void CJS_Context::OnPageClose(IPDE_PEDocument* pDoc) { PrepareDoc(9, pDoc); }
void CJS_Context::OnPageInView(IPDE_PEDocument* pDoc) { PrepareDoc(10, pDoc); }
void CJS_Context::OnPageOutView(IPDE_PEDocument* pDoc) { PrepareDoc(11, pDoc); }

void CJS_Context::OnFieldMouseDownByName(int bModifier, int bShift, const CFX_WideString& name) {
  PrepareMouse(12, bModifier, bShift, name);
}
void CJS_Context::OnFieldMouseDown(int bModifier, int bShift, CPDF_FormField* pTarget) {
  PrepareMouse(12, bModifier, bShift, FieldName(pTarget));
}
void CJS_Context::OnFieldMouseEnterByName(int bModifier, int bShift, const CFX_WideString& name) {
  PrepareMouse(14, bModifier, bShift, name);
}
void CJS_Context::OnFieldMouseEnter(int bModifier, int bShift, CPDF_FormField* pTarget) {
  PrepareMouse(14, bModifier, bShift, FieldName(pTarget));
}
void CJS_Context::OnFieldMouseExitByName(int bModifier, int bShift, const CFX_WideString& name) {
  PrepareMouse(15, bModifier, bShift, name);
}
void CJS_Context::OnFieldMouseExit(int bModifier, int bShift, CPDF_FormField* pTarget) {
  PrepareMouse(15, bModifier, bShift, FieldName(pTarget));
}
void CJS_Context::OnFieldMouseUpByName(int bModifier, int bShift, const CFX_WideString& name) {
  PrepareMouse(13, bModifier, bShift, name);
}
void CJS_Context::OnFieldMouseUp(int bModifier, int bShift, CPDF_FormField* pTarget) {
  PrepareMouse(13, bModifier, bShift, FieldName(pTarget));
}

void CJS_Context::OnFieldFocusByName(int bModifier, int bShift, const CFX_WideString& name,
                                     CFX_WideString& value) {
  PrepareMouse(16, bModifier, bShift, name);
  m_pEventHandler->m_pValue = &value;
}
void CJS_Context::OnFieldFocus(int bModifier, int bShift, CPDF_FormField* pTarget, CFX_WideString& value) {
  OnFieldFocusByName(bModifier, bShift, FieldName(pTarget), value);
}
void CJS_Context::OnFieldBlurByName(int bModifier, int bShift, const CFX_WideString& name,
                                    CFX_WideString& value) {
  PrepareMouse(17, bModifier, bShift, name);
  m_pEventHandler->m_pValue = &value;
}
void CJS_Context::OnFieldBlur(int bModifier, int bShift, CPDF_FormField* pTarget, CFX_WideString& value) {
  OnFieldBlurByName(bModifier, bShift, FieldName(pTarget), value);
}

void CJS_Context::OnFieldCalculateByName(const CFX_WideString& source, const CFX_WideString& target,
                                         CFX_WideString& value, int& bRc) {
  m_pEventHandler->Reset(20);
  m_pEventHandler->m_SourceName = source;
  m_pEventHandler->m_TargetName = target;
  m_pEventHandler->m_pValue = &value;
  m_pEventHandler->m_pRc = &bRc;
}
void CJS_Context::OnFieldCalculate(CPDF_FormField* pSource, CPDF_FormField* pTarget, CFX_WideString& value,
                                   int& bRc) {
  OnFieldCalculateByName(FieldName(pSource), FieldName(pTarget), value, bRc);
}

void CJS_Context::OnFieldFormatByName(int nCommitKey, const CFX_WideString& target, CFX_WideString& value,
                                      int bWillCommit) {
  m_pEventHandler->Reset(21);
  m_pEventHandler->m_nCommitKey = nCommitKey;
  m_pEventHandler->m_TargetName = target;
  m_pEventHandler->m_pValue = &value;
  m_pEventHandler->m_bWillCommit = bWillCommit;
}
void CJS_Context::OnFieldFormat(int nCommitKey, CPDF_FormField* pTarget, CFX_WideString& value,
                                int bWillCommit) {
  OnFieldFormatByName(nCommitKey, FieldName(pTarget), value, bWillCommit);
}

void CJS_Context::OnFieldKeystrokeByName(int nCommitKey, CFX_WideString& change, const CFX_WideString& changeEx,
                                         int bKeyDown, int bModifier, int& nSelEnd, int& nSelStart, int bShift,
                                         const CFX_WideString& target, CFX_WideString& value, int bWillCommit,
                                         int bFieldFull, int& bRc) {
  m_pEventHandler->Reset(18);
  CJS_EventHandler& e = *m_pEventHandler;
  e.m_nCommitKey = nCommitKey;
  e.m_pChange = &change;
  e.m_ChangeEx = changeEx;
  e.m_bKeyDown = bKeyDown;
  e.m_bModifier = bModifier;
  e.m_pSelEnd = &nSelEnd;
  e.m_pSelStart = &nSelStart;
  e.m_bShift = bShift;
  e.m_TargetName = target;
  e.m_pValue = &value;
  e.m_bWillCommit = bWillCommit;
  e.m_bFieldFull = bFieldFull;
  e.m_pRc = &bRc;
}
void CJS_Context::OnFieldKeystroke(int nCommitKey, CFX_WideString& change, const CFX_WideString& changeEx,
                                   int bKeyDown, int bModifier, int& nSelEnd, int& nSelStart, int bShift,
                                   CPDF_FormField* pTarget, CFX_WideString& value, int bWillCommit,
                                   int bFieldFull, int& bRc) {
  OnFieldKeystrokeByName(nCommitKey, change, changeEx, bKeyDown, bModifier, nSelEnd, nSelStart, bShift,
                         FieldName(pTarget), value, bWillCommit, bFieldFull, bRc);
}

void CJS_Context::OnFieldValidateByName(CFX_WideString* pChange, const CFX_WideString& changeEx, int bKeyDown,
                                        int bModifier, int bShift, const CFX_WideString& target,
                                        CFX_WideString& value, int* pRc) {
  m_pEventHandler->Reset(19);
  CJS_EventHandler& e = *m_pEventHandler;
  e.m_pChange = pChange;
  e.m_ChangeEx = changeEx;
  e.m_bKeyDown = bKeyDown;
  e.m_bModifier = bModifier;
  e.m_bShift = bShift;
  e.m_TargetName = target;
  e.m_pValue = &value;
  e.m_pRc = pRc;
}
void CJS_Context::OnFieldValidate(CFX_WideString* pChange, const CFX_WideString& changeEx, int bKeyDown,
                                  int bModifier, int bShift, CPDF_FormField* pTarget, CFX_WideString& value,
                                  int* pRc) {
  OnFieldValidateByName(pChange, changeEx, bKeyDown, bModifier, bShift, FieldName(pTarget), value, pRc);
}

void CJS_Context::OnScreenFocus(int m, int s, CPDF_Annot* p) { PrepareScreen(22, m, s, p); }
void CJS_Context::OnScreenBlur(int m, int s, CPDF_Annot* p) { PrepareScreen(23, m, s, p); }
void CJS_Context::OnScreenOpen(int m, int s, CPDF_Annot* p) { PrepareScreen(24, m, s, p); }
void CJS_Context::OnScreenClose(int m, int s, CPDF_Annot* p) { PrepareScreen(25, m, s, p); }
void CJS_Context::OnScreenMouseDown(int m, int s, CPDF_Annot* p) { PrepareScreen(26, m, s, p); }
void CJS_Context::OnScreenMouseUp(int m, int s, CPDF_Annot* p) { PrepareScreen(27, m, s, p); }
void CJS_Context::OnScreenMouseEnter(int m, int s, CPDF_Annot* p) { PrepareScreen(28, m, s, p); }
void CJS_Context::OnScreenMouseExit(int m, int s, CPDF_Annot* p) { PrepareScreen(29, m, s, p); }
void CJS_Context::OnScreenInView(int m, int s, CPDF_Annot* p) { PrepareScreen(30, m, s, p); }
void CJS_Context::OnScreenOutView(int m, int s, CPDF_Annot* p) { PrepareScreen(31, m, s, p); }

void CJS_Context::OnBookmarkMouseUp(CPDF_Bookmark* pBookmark) {
  m_pEventHandler->Reset(36);
  m_pEventHandler->m_pBookmark = pBookmark;
}

void CJS_Context::OnLinkMouseUp(IPDE_PEDocument* pDoc) { PrepareDoc(37, pDoc); }

void CJS_Context::OnMenuExec(IPDE_PEDocument* pDoc, const CFX_WideString& menuItem) {
  PrepareDoc(33, pDoc);
  m_pEventHandler->m_TargetName = menuItem;
}

void CJS_Context::OnBatchExec(IPDE_PEDocument* pDoc) { PrepareDoc(32, pDoc); }
void CJS_Context::OnConsoleExec() { m_pEventHandler->Reset(34); }
void CJS_Context::OnExternalExec() { m_pEventHandler->Reset(35); }
