/*
 * Stands in for a script engine: each event handler stores the event's details in the context, and
 * RunScriptAlt then reads them while it carries out the commands. Value, change and result are
 * kept as pointers to the caller's variables, so a command's change reaches the caller directly.
 * The script must therefore run while those variables still exist. What the scripts record
 * collects in the runtime, which outlasts the single context.
 */
#include "forms/tests/scripted_runtime_support.h"

#include <QWidget>

#include "api/CReader_InterForm.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "app/shell/tests/shell_test_env.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "forms/CBF_InterForm.h"
#include "forms/CBF_Widget.h"
#include "platform/ui/window_functions.h"

namespace fvtest {

namespace {

// Takes control 0 only, so for a radio group this is its first button. A field without controls
// gives null.
CBF_Widget* FirstWidget(IPDE_PEDocument* pDoc, CPDF_FormField* pField) {
  auto* pForm = pDoc ? dynamic_cast<CBF_InterForm*>(pDoc->GetFormHandler()) : nullptr;
  return pForm && pField && pField->CountControls() ? pForm->GetWidget(pField->GetControl(0)) : nullptr;
}

CPDF_FormField* FieldNamed(IPDE_PEDocument* pDoc, const std::string& name) {
  CReader_InterForm* pForm = pDoc ? pDoc->GetFormHandler() : nullptr;
  return pForm ? pForm->GetInterForm()->GetFieldByFullName(W(name)) : nullptr;
}

}  // namespace

// The field that caused the calculation is ignored; m_pField is the one being calculated. The
// trigger letter is C.
void ScriptedContext::OnFieldCalculate(CPDF_FormField*, CPDF_FormField* pTarget, CFX_WideString& value, int& bRc) {
  Prepare('C', pTarget);
  m_pValue = &value;
  m_pRc = &bRc;
}

// The trigger letter is T. No result pointer is stored, so in a new context "rc=0" does nothing
// here.
void ScriptedContext::OnFieldFormat(int nCommitKey, CPDF_FormField* pTarget, CFX_WideString& value, int) {
  Prepare('T', pTarget);
  m_nCommitKey = nCommitKey;
  m_pValue = &value;
}

void ScriptedContext::OnFieldKeystroke(int nCommitKey, CFX_WideString& change, const CFX_WideString&, int, int, int&,
                                       int&, int, CPDF_FormField* pTarget, CFX_WideString& value, int bWillCommit,
                                       int, int& bRc) {
  Prepare('K', pTarget);
  m_nCommitKey = nCommitKey;
  m_bWillCommit = bWillCommit;
  m_pChange = &change;
  m_pValue = &value;
  m_pRc = &bRc;
}

// The change may be null, unlike in a keystroke, which is why the commands test m_pChange before
// using it.
void ScriptedContext::OnFieldValidate(CFX_WideString* pChange, const CFX_WideString&, int, int, int,
                                      CPDF_FormField* pTarget, CFX_WideString& value, int* pRc) {
  Prepare('V', pTarget);
  m_pChange = pChange;
  m_pValue = &value;
  m_pRc = pRc;
}

void ScriptedContext::OnFieldFocus(int, int, CPDF_FormField* pTarget, CFX_WideString& value) {
  Prepare('F', pTarget);
  m_pValue = &value;
}

void ScriptedContext::OnFieldBlur(int, int, CPDF_FormField* pTarget, CFX_WideString& value) {
  Prepare('B', pTarget);
  m_pValue = &value;
}

int ScriptedContext::RunScriptAlt(const CFX_WideString& script, CFX_WideString&) {
  // Counts every script run, even an empty one or one with no known command.
  ++m_pRuntime->runs;
  IPDE_PEDocument* pDoc = m_pRuntime->m_pDoc;
  const std::string text = U8(script);
  size_t start = 0;
  // For "log a;rc=0" (10 characters) the first pass cuts at 5 and goes on from 6; the second finds
  // no ";", takes "rc=0" and sets start to 11, which ends the loop. Blanks are not trimmed, and a
  // command that is unknown or lacks its pointer is passed over silently.
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos)
      end = text.size();
    const std::string command = text.substr(start, end - start);
    start = end + 1;
    if (command.rfind("log ", 0) == 0) {
      m_pRuntime->log.push_back(command.substr(4));
    } else if (command == "event") {
      // A missing change or value is written as empty text, so a keystroke commit with key 0, no
      // change and the value Rome gives "K:0:1::Rome".
      m_pRuntime->log.push_back(std::string(1, m_Trigger) + ":" + std::to_string(m_nCommitKey) + ":" +
                                std::to_string(m_bWillCommit) + ":" + (m_pChange ? U8(*m_pChange) : "") + ":" +
                                (m_pValue ? U8(*m_pValue) : ""));
    } else if (command.rfind("value=", 0) == 0 && m_pValue) {
      *m_pValue = W(command.substr(6));
    } else if (command.rfind("change=", 0) == 0 && m_pChange) {
      *m_pChange = W(command.substr(7));
    } else if (command == "rc=0" && m_pRc) {
      *m_pRc = 0;
    } else if (command.rfind("set ", 0) == 0) {
      // The first blank after the name ends it, so the value may hold blanks but the name may not:
      // "set name Ann Lee" splits at 8 into "name" and "Ann Lee".
      const size_t blank = command.find(' ', 4);
      if (CPDF_FormField* pField = FieldNamed(pDoc, command.substr(4, blank - 4)))
        pField->SetValue(W(command.substr(blank + 1)), TRUE);
    } else if (command.rfind("focus ", 0) == 0) {
      if (CBF_Widget* pWidget = FirstWidget(pDoc, FieldNamed(pDoc, command.substr(6))))
        pDoc->SetFocusAnnot(pWidget, 0);
    } else if (command == "delete") {
      // Does nothing for events without a field, such as OnExternalExec, or for a widget without a
      // page.
      CBF_Widget* pWidget = FirstWidget(pDoc, m_pField);
      if (IPDE_PEPage* pPage = pWidget ? pWidget->GetPage() : nullptr)
        pPage->DeleteAnnot(pWidget);
    } else if (command == "cursor") {
      IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr;
      QWidget* pViewer = pView ? platform::WidgetFromWindow(pView->GetViewerWindow()) : nullptr;
      // The number is Qt's cursor shape, so the plain arrow records as "cursor 0".
      m_pRuntime->log.push_back(pViewer ? "cursor " + std::to_string(pViewer->cursor().shape()) : "no viewer");
    } else if (command == "close") {
      if (pDoc)
        pDoc->GetApp()->CloseDocument(pDoc, 0, 0, 0);
    }
  }
  // Returned even when a script refuses; a refusal travels through m_pRc only.
  return 1;
}

}  // namespace fvtest
